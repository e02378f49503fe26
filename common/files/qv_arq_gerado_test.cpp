// CQVArqGerado: a generated file appears under its name only whole.
#include "common/files/qv_arq_gerado.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files/arq_test_util.h"
#include "common/files/file_codes.h"

namespace {

using qv::arq_test::ReadWholeFile;
using qv::arq_test::WriteWholeFile;
using CQVArqGeradoTest = qv::arq_test::ArqTest;

bool Existe(const std::string& caminho) {
  return std::filesystem::exists(caminho);
}

TEST_F(CQVArqGeradoTest, TheFileTakesItsNameWhenItIsClosed) {
  const std::string caminho = Path("CNCO0125.txt");
  const std::string parcial = Path(".parcial/.CNCO0125.txt.parcial");
  EXPECT_EQ(CQVArqGerado::CaminhoParcial(caminho), parcial);
  EXPECT_EQ(CQVArqGerado::CaminhoParcial("CNCO0125.txt"), ".parcial/.CNCO0125.txt.parcial");
  WriteWholeFile(caminho, "the earlier run\r\n");

  CQVArqGerado arquivo;
  ASSERT_EQ(arquivo.Cria(caminho), QVARQ_OK);
  // More than a block, so that part of it reaches the temporary file.
  const std::string linha(100, 'x');
  std::string esperado;
  for (size_t escrito = 0; escrito <= CQVArqGerado::kBloco; escrito += linha.size()) {
    ASSERT_EQ(arquivo.Grava(linha.data(), linha.size()), QVARQ_OK);
    esperado += linha;
  }
  EXPECT_EQ(ReadWholeFile(caminho), "the earlier run\r\n") << "untouched until the file is whole";
  EXPECT_GE(ReadWholeFile(parcial).size(), CQVArqGerado::kBloco);

  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(caminho), esperado);
  EXPECT_FALSE(Existe(parcial));
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK) << "nothing left to do";
}

// A run that ends early keeps what it built, as before: the destructor puts
// the file in place; starting the next file does the same.
TEST_F(CQVArqGeradoTest, AnUnfinishedFileIsPutInPlace) {
  {
    CQVArqGerado arquivo;
    ASSERT_EQ(arquivo.Cria(Path("a.txt")), QVARQ_OK);
    ASSERT_EQ(arquivo.Grava("abc\r\n", 5), QVARQ_OK);
    ASSERT_EQ(arquivo.Cria(Path("b.txt")), QVARQ_OK);
    ASSERT_EQ(arquivo.Grava("de\r\n", 4), QVARQ_OK);
  }
  EXPECT_EQ(ReadWholeFile(Path("a.txt")), "abc\r\n");
  EXPECT_EQ(ReadWholeFile(Path("b.txt")), "de\r\n");
  EXPECT_FALSE(Existe(Path(".parcial/.a.txt.parcial")));
  EXPECT_FALSE(Existe(Path(".parcial/.b.txt.parcial")));
}

// What the file's name and its temporary name held before the run: the
// file ends with the run's bytes alone, under one name, the file it
// replaced and the temporary file gone; what is not a plain file of that
// name (a directory, a link) is treated as the rename treats it.
TEST_F(CQVArqGeradoTest, TheFileReplacesWhatItsNameHeld) {
  namespace fs = std::filesystem;
  enum class Antes { kNada, kArquivo, kOutraCaixa, kLink, kParcialDeUmaMorte };
  struct Caso {
    const char* nome;
    Antes antes;
  };
  const Caso casos[] = {
      {"first run", Antes::kNada},
      {"over the earlier run's file", Antes::kArquivo},
      {"over the earlier file spelt in another case", Antes::kOutraCaixa},
      {"over a link to another file", Antes::kLink},
      {"over a killed run's longer temporary file", Antes::kParcialDeUmaMorte},
  };
  const std::string novo = "the new run\r\n";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string dir = Path(std::string("caso") + std::to_string(&c - casos) + "/");
    fs::create_directories(dir + ".parcial");
    const std::string caminho = dir + "CNCO0125.txt";
    std::string nome_final = "CNCO0125.txt";
    switch (c.antes) {
      case Antes::kNada:
        break;
      case Antes::kArquivo:
        WriteWholeFile(caminho, std::string(100000, 'e'));
        break;
      case Antes::kOutraCaixa:
        WriteWholeFile(dir + "cnco0125.TXT", "earlier\r\n");
        nome_final = "cnco0125.TXT";
        break;
      case Antes::kLink:
        WriteWholeFile(dir + "alvo.txt", "pointed to\r\n");
        fs::create_symlink("alvo.txt", caminho);
        break;
      case Antes::kParcialDeUmaMorte:
        WriteWholeFile(CQVArqGerado::CaminhoParcial(caminho), std::string(5000, 'k'));
        break;
    }

    CQVArqGerado arquivo;
    ASSERT_EQ(arquivo.Cria(caminho), QVARQ_OK);
    ASSERT_EQ(arquivo.Grava(novo.data(), novo.size()), QVARQ_OK);
    ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);

    EXPECT_EQ(ReadWholeFile(dir + nome_final), novo);
    EXPECT_FALSE(fs::is_symlink(dir + nome_final));
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(dir)) nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    std::vector<std::string> esperados = {".parcial", nome_final};
    if (c.antes == Antes::kLink) esperados.push_back("alvo.txt");
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(nomes, esperados);
    EXPECT_TRUE(fs::is_empty(dir + ".parcial")) << "the replaced file is not kept";
    if (c.antes == Antes::kLink) {
      EXPECT_EQ(ReadWholeFile(dir + "alvo.txt"), "pointed to\r\n");
    }
  }
}

// A directory of the file's name is not replaced: the file cannot be put in
// place, and its bytes stay under the temporary name.
TEST_F(CQVArqGeradoTest, ADirectoryOfTheNameIsNotReplaced) {
  const std::string caminho = Path("CNCO0125.txt");
  std::filesystem::create_directories(caminho);
  WriteWholeFile(caminho + "/dentro", "x");
  CQVArqGerado arquivo;
  ASSERT_EQ(arquivo.Cria(caminho), QVARQ_OK);
  ASSERT_EQ(arquivo.Grava("abc\r\n", 5), QVARQ_OK);
  EXPECT_NE(arquivo.Fecha(), QVARQ_OK);
  EXPECT_TRUE(std::filesystem::is_directory(caminho));
  EXPECT_EQ(ReadWholeFile(caminho + "/dentro"), "x");
  EXPECT_EQ(ReadWholeFile(CQVArqGerado::CaminhoParcial(caminho)), "abc\r\n");
}

TEST_F(CQVArqGeradoTest, AFileThatCannotBeStartedAnswersItsCode) {
  CQVArqGerado arquivo;
  EXPECT_EQ(arquivo.Cria(Path("nao-existe/a.txt")), QVARQ_BADPATH);
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
}

}  // namespace

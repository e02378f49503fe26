// CQVArqGerado: a generated file appears under its name only whole.
#include "common/files/qv_arq_gerado.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

TEST_F(CQVArqGeradoTest, AFileThatCannotBeStartedAnswersItsCode) {
  CQVArqGerado arquivo;
  EXPECT_EQ(arquivo.Cria(Path("nao-existe/a.txt")), QVARQ_BADPATH);
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
}

}  // namespace

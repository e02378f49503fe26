#include "viewer/descricao_relatorio.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error/hresult.h"

namespace lintor {
namespace {

// The start of a receipt as the server writes it (code page 1252, CR LF).
constexpr char kRecibo[] =
    "*T|EMPRESA DEMONSTRA\xC7\xC3O LTDA\r\n"
    "*FF|\r\n"
    "*T|Relat\xF3rio de Acompanhamento\r\n"
    "*P||\r\n"
    "*C| |4\r\n"
    "*C| |40\r\n"
    "*C| |60\r\n"
    "D|||\r\n"
    "D|1|Arquivo|CNLC0115.DAT\r\n"
    "D\\2|Arquivo|CNSM0115.DAT\r\n"
    "D|\r\n";

// Covers the header kinds together with both row markers. The row marked "D\" must begin the
// second section and be its first row, not merely a separator.
TEST(LeDescricaoRelatorio, ReadsTheReceiptHeaderAndSections) {
  DescricaoRelatorio d;
  std::string erro;
  ASSERT_EQ(LeDescricaoRelatorio(kRecibo, "rel.tmp", d, erro), ERROR_SUCCESS) << erro;
  EXPECT_EQ(d.titulos, (std::vector<std::string>{"EMPRESA DEMONSTRA\xC7\xC3O LTDA",
                                                 "Relat\xF3rio de Acompanhamento"}));
  EXPECT_TRUE(d.tem_fonte);
  EXPECT_EQ(d.fonte, "F");
  EXPECT_TRUE(d.tem_pagina);
  EXPECT_EQ(d.pagina, (std::vector<std::string>{"", ""}));
  ASSERT_EQ(d.colunas.size(), 3u);
  EXPECT_EQ(d.colunas[0].titulo, " ");
  EXPECT_EQ(d.colunas[1].largura, 40);
  // The 2 stands for the blanks between three columns, so the total is 106.
  EXPECT_EQ(d.LarguraTotal(), 4 + 40 + 60 + 2);
  ASSERT_EQ(d.secoes.size(), 2u);
  ASSERT_EQ(d.secoes[0].linhas.size(), 2u);
  EXPECT_EQ(d.secoes[0].linhas[0].campos, (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(d.secoes[0].linhas[1].campos,
            (std::vector<std::string>{"1", "Arquivo", "CNLC0115.DAT"}));
  ASSERT_EQ(d.secoes[1].linhas.size(), 2u);
  EXPECT_EQ(d.secoes[1].linhas[0].campos,
            (std::vector<std::string>{"2", "Arquivo", "CNSM0115.DAT"}));
  // A bare "D|" has one empty field although the report has three columns: short rows stay short.
  EXPECT_EQ(d.secoes[1].linhas[1].campos, std::vector<std::string>{""});
}

// One line after a fixed header of two columns, and what it becomes.
TEST(LeDescricaoRelatorio, DataRowsFillTheColumns) {
  // `secoes` is the number of sections the single row must produce, 1 even for the "D\" marker.
  // "D|" and "D||" differ by one field, since a closing bar starts another, empty one.
  const struct {
    const char* linha;
    std::vector<std::string> campos;
    std::size_t secoes;
  } casos[] = {
      {"D|", {""}, 1},
      {"D||", {"", ""}, 1},
      {"D|a|b", {"a", "b"}, 1},
      {"D\\a|b", {"a", "b"}, 1},                   // a first row opens no empty section
      {"D|a|b|c|d", {"a", "b|c|d"}, 1},            // bars beyond the columns stay in the last
      {"D|\xC9 \x80 5|", {"\xC9 \x80 5", ""}, 1},  // code-page bytes kept as they are
      {"D|a\tb|", {"a\tb", ""}, 1},                // control bytes are the text form's business
  };
  for (const auto& c : casos) {
    // The two columns come first because a data row is refused until a column exists; two are
    // enough to show surplus fields being joined into the last.
    const std::string arquivo = std::string("*C|A|5\n*C|B|5\n") + c.linha + "\n";
    DescricaoRelatorio d;
    std::string erro;
    ASSERT_EQ(LeDescricaoRelatorio(arquivo, "x", d, erro), ERROR_SUCCESS)
        << c.linha << ": " << erro;
    ASSERT_EQ(d.secoes.size(), c.secoes) << c.linha;
    EXPECT_EQ(d.secoes[0].linhas.at(0).campos, c.campos) << c.linha;
  }
}

// The second case has four columns: 10 + 30 + 15 + 15 is 70, plus 3 blanks, 73. An empty `fonte`
// or `pagina` here means that the directive is absent.
TEST(LeDescricaoRelatorio, AcceptsEveryHeaderTheWritersProduce) {
  const struct {
    const char* arquivo;
    const char* fonte;
    std::vector<std::string> pagina;
    int largura_total;
  } casos[] = {
      {"*T|E\n*FF|\n*T|DUMP\n*P|P\n*C| |100\nD|\n", "F", {"P"}, 100},
      {"*T|E\r\n*F10|\r\n*T|Leiaute dos Registros\r\n*P|P|1\r\n*C|Seq\xFC\xEAncia|10\r\n"
       "*C|Campo|30\r\n*C|Tamanho|15\r\n*C|Posi\xE7\xE3o Inicial|15\r\nD||||\r\n",
       "10",
       {"P", "1"},
       73},
      {"*T|E\n*T|Sem linhas de dados\n*C|A|3", "", {}, 3},  // no final line end
      {"", "", {}, 0},                                      // an empty file is an empty report
  };
  for (const auto& c : casos) {
    DescricaoRelatorio d;
    std::string erro;
    ASSERT_EQ(LeDescricaoRelatorio(c.arquivo, "x", d, erro), ERROR_SUCCESS)
        << c.arquivo << ": " << erro;
    EXPECT_EQ(d.fonte, c.fonte) << c.arquivo;
    EXPECT_EQ(d.pagina, c.pagina) << c.arquivo;
    EXPECT_EQ(d.LarguraTotal(), c.largura_total) << c.arquivo;
  }
}

// Files that must be refused, the line the message must name and a piece of
// what it must say.
TEST(LeDescricaoRelatorio, RefusesBadLinesNamingFileAndLine) {
  // Each description has exactly one bad line, usually preceded by valid ones, so the expected
  // number also proves that counting starts at 1 and includes accepted lines. The twenty-digit
  // width must be refused as out of range, not wrap round to some valid number. Widths 999 and 1
  // are each allowed, but with the blank between them make 1001.
  const struct {
    const char* arquivo;
    const char* inicio;  // "<file>:<line>: "
    const char* trecho;
  } casos[] = {
      {"*T|E\n\n*C|A|5\n", "r.tmp:2: ", "linha vazia"},
      {"*T|E\r\n\r\n", "r.tmp:2: ", "linha vazia"},
      {"*T|E\n*X|1\n", "r.tmp:2: ", "tipo de linha desconhecido"},
      {"T|E\n", "r.tmp:1: ", "tipo de linha desconhecido"},
      {"*C|A|5\nD-1\n", "r.tmp:2: ", "tipo de linha desconhecido"},
      {"*C|A|5\nd|1\n", "r.tmp:2: ", "tipo de linha desconhecido"},
      {"*T|A\n*T|B\n*T|C\n", "r.tmp:3: ", "terceiro título"},
      {"*F|\n", "r.tmp:1: ", "diretiva de fonte sem nome"},
      {"*FF\n", "r.tmp:1: ", "sem a barra"},
      {"*FF|\n*F10|\n", "r.tmp:2: ", "segunda diretiva de fonte (a primeira está na linha 1)"},
      {"*P|P\n*T|A\n*P||\n", "r.tmp:3: ", "segunda diretiva de página"},
      {"*C|A\n", "r.tmp:1: ", "coluna sem largura"},
      {"*C|A|\n", "r.tmp:1: ", "coluna sem largura"},
      {"*C|A|x\n", "r.tmp:1: ", "não é um número"},
      {"*C|A|-3\n", "r.tmp:1: ", "não é um número"},
      {"*C|A| 5\n", "r.tmp:1: ", "não é um número"},
      {"*C|A|0\n", "r.tmp:1: ", "fora de 1 a 999"},
      {"*C|A|1000\n", "r.tmp:1: ", "fora de 1 a 999"},
      {"*C|A|99999999999999999999\n", "r.tmp:1: ", "fora de 1 a 999"},
      {"*C|A|999\n*C|B|1\n", "r.tmp:2: ", "largura máxima de 1000"},
      {"*T|E\nD|1\n", "r.tmp:2: ", "antes de qualquer coluna"},
      {"*C|A|5\nD|1\n*T|Tarde\n",
       "r.tmp:3: ", "título depois da primeira linha de dados (linha 2)"},
      {"*C|A|5\nD|1\n*C|B|5\n", "r.tmp:3: ", "coluna depois da primeira linha de dados"},
      {"*C|A|5\nD\\1\n*FF|\n", "r.tmp:3: ", "diretiva de fonte depois"},
      {"*C|A|5\nD|1\nD|2\n*P||\n", "r.tmp:4: ", "diretiva de página depois"},
  };
  for (const auto& c : casos) {
    DescricaoRelatorio d;
    std::string erro;
    EXPECT_EQ(LeDescricaoRelatorio(c.arquivo, "r.tmp", d, erro), ERROR_INVALID_DATA) << c.arquivo;
    // rfind with position 0 tries only the start of the text, so this is a "starts with" test.
    EXPECT_EQ(erro.rfind(c.inicio, 0), 0u) << c.arquivo << " -> " << erro;
    EXPECT_NE(erro.find(c.trecho), std::string::npos) << c.arquivo << " -> " << erro;
    // A refused file must give no partial model, even when valid titles or columns came before the
    // bad line.
    EXPECT_TRUE(d.colunas.empty() && d.titulos.empty() && d.secoes.empty()) << c.arquivo;
  }
}

TEST(LeDescricaoRelatorio, MessageQuotesTheLineReadably) {
  DescricaoRelatorio d;
  std::string erro;
  // 103 bytes, over the 60 that a message quotes, so the excerpt must end in "..." after its
  // closing quote.
  const std::string longa = "*Q|" + std::string(100, 'x');
  ASSERT_EQ(LeDescricaoRelatorio("*T|A\n*Z|Relat\xF3rio\x1B[2J\n", "r", d, erro),
            ERROR_INVALID_DATA);
  // Only the escape byte becomes "?"; the "[2J" after it is printable and stays. The accented
  // letter arrives as one byte and must leave as UTF-8.
  EXPECT_NE(erro.find("\"*Z|Relatório?[2J\""), std::string::npos) << erro;  // UTF-8, no ESC
  ASSERT_EQ(LeDescricaoRelatorio(longa, "r", d, erro), ERROR_INVALID_DATA);
  EXPECT_NE(erro.find("xxx\"..."), std::string::npos) << erro;
  // The message is 137 bytes with the excerpt cut; quoting the whole line would make it 177, so
  // the limit of 150 tells the two apart.
  EXPECT_LT(erro.size(), 150u) << erro;
}

// Gives each test a directory of its own, with the test's name in the path so that two tests of
// this fixture do not share files. TearDown removes it with all its contents.
class CarregaDescricaoRelatorioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lintor_carrega_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Escreve(const std::string& nome, const std::string& bytes) {
    const std::string caminho = (dir_ / nome).string();
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed
    // and the file closed before the caller loads it. Binary mode keeps the CR LF pairs as given.
    std::ofstream(caminho, std::ios::binary) << bytes;
    return caminho;
  }
  std::filesystem::path dir_;
};

TEST_F(CarregaDescricaoRelatorioTest, ReadsAFileAndNamesItInErrors) {
  DescricaoRelatorio d;
  std::string erro;
  EXPECT_EQ(CarregaDescricaoRelatorio(Escreve("bom.tmp", kRecibo), d, erro), ERROR_SUCCESS) << erro;
  EXPECT_EQ(d.secoes.size(), 2u);

  const std::string ruim = Escreve("ruim.tmp", "*T|A\n*C|B|x\n");
  // Reuses `d` and `erro` from the successful load, as a caller may: the loader resets both before
  // it reads. The message must carry the full path, since the loader passes it on as the file
  // name.
  EXPECT_EQ(CarregaDescricaoRelatorio(ruim, d, erro), ERROR_INVALID_DATA);
  EXPECT_EQ(erro.rfind(ruim + ":2: ", 0), 0u) << erro;
}

TEST_F(CarregaDescricaoRelatorioTest, MissingFileOrDirectoryIsRefused) {
  DescricaoRelatorio d;
  std::string erro;
  const std::string ausente = (dir_ / "ausente.tmp").string();
  EXPECT_EQ(CarregaDescricaoRelatorio(ausente, d, erro), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(erro, ausente + ": relatório não encontrado");
  // The directory exists, so stat succeeds and the regular-file check must refuse it, with a
  // different result from that of a missing path.
  EXPECT_EQ(CarregaDescricaoRelatorio(dir_.string(), d, erro), ERROR_READ_FAULT);
  EXPECT_NE(erro.find("não é um arquivo"), std::string::npos) << erro;
}

}  // namespace
}  // namespace lintor

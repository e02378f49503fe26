/*
 * Runs ExpandeHistorico and compares whole texts, first with room for the result and then without.
 * Expande hands back the finished text for the table of cases and the tests of the template limit.
 * The Transbordo fixture works with results longer than the buffer: ExpandeEm fences the buffer
 * with guard bytes, checks them and the terminator itself, and leaves the text to its caller. The
 * caller then expects the uncut text's prefix, one character shorter than the buffer because of
 * the terminator.
 */
#include "common/data/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr size_t kBufferDosGeradores = 512;

std::string Expande(const char* modelo, const char* complemento, const char* d = nullptr,
                    const char* c = nullptr, const char* gd = nullptr, const char* gc = nullptr,
                    size_t tamanho = kBufferDosGeradores) {
  // One zero byte beyond the size the function is told, so the text read back ends inside the
  // vector even when tamanho is 0.
  std::vector<char> saida(tamanho + 1, '\0');
  ExpandeHistorico(modelo, complemento, saida.data(), tamanho, d, c, gd, gc);
  return saida.data();
}

// Filled by position in the table, so the order of the fields matters. Any input may be null, but
// esperado may not: it is compared with a std::string.
struct Caso {
  const char* modelo;
  const char* complemento;
  const char* d;
  const char* c;
  const char* gd;
  const char* gc;
  const char* esperado;
};

std::ostream& operator<<(std::ostream& os, const Caso& caso) {
  // Null prints without quotes, which tells an absent text from an empty one in a failure message.
  auto texto = [](const char* t) { return t ? '"' + std::string(t) + '"' : std::string("null"); };
  return os << "template " << texto(caso.modelo) << ", complement " << texto(caso.complemento)
            << ", D " << texto(caso.d) << ", C " << texto(caso.c) << ", GD " << texto(caso.gd)
            << ", GC " << texto(caso.gc);
}

TEST(ExpandeHistorico, TableOfCases) {
  // Two rows need tracing. In "*N-*N" the carriage return ends line "A" and the line feed then
  // ends an empty second line, so "B" is never reached. In "**N *X *G" the first asterisk is
  // followed by another, matches no keyword and stays; the second one takes "A".
  const Caso casos[] = {
      {"PAGTO NF *N DE *DMA", "123\n05/03/2004", nullptr, nullptr, nullptr, nullptr,
       "PAGTO NF 123 DE 05/03/2004"},
      {"pagto nf *n de *dma", "123\n05/03/2004", nullptr, nullptr, nullptr, nullptr,
       "pagto nf 123 de 05/03/2004"},
      {"REF. *MA", "03/2004", nullptr, nullptr, nullptr, nullptr, "REF. 03/2004"},
      {"NF *, SERIE * UNICA", "77\nA", nullptr, nullptr, nullptr, nullptr, "NF 77, SERIE A UNICA"},
      {"TRANSF. *D P/ *C", "", "CAIXA", "BANCO", nullptr, nullptr, "TRANSF. CAIXA P/ BANCO"},
      {"TRANSF. *D P/ *C", "", nullptr, nullptr, nullptr, nullptr, "TRANSF. *D P/ *C"},
      {"TRANSF. *d P/ *c", "", "", "", nullptr, nullptr, "TRANSF. *d P/ *c"},
      {"GRUPO *GD / *GC", "", nullptr, nullptr, "ATIVO", "PASSIVO", "GRUPO ATIVO / PASSIVO"},
      {"GRUPO *GD / *GC", "", "D", "C", nullptr, nullptr, "GRUPO *GD / *GC"},
      {"*DM", "", "CAIXA", nullptr, nullptr, nullptr, "CAIXAM"},  // "*D", not "*DMA"
      {"VALOR *", "10", nullptr, nullptr, nullptr, nullptr, "VALOR 10 "},
      {"*", "X", nullptr, nullptr, nullptr, nullptr, "X "},
      {"*N E *N E *N", "1\n2", nullptr, nullptr, nullptr, nullptr, "1 E 2 E "},
      {"*N *N *D", "1", "CX", nullptr, nullptr, nullptr, "1  CX"},
      {"*N|*N|*N", "A\n\nC", nullptr, nullptr, nullptr, nullptr, "A||C"},  // an empty line
      {"*N-*N", "A\r\nB", nullptr, nullptr, nullptr, nullptr, "A-"},       // a CR also ends a line
      {"**N *X *G", "A", nullptr, nullptr, nullptr, nullptr, "*A *X *G"},
      {"", "L1\nL2", nullptr, nullptr, nullptr, nullptr, "L1\nL2"},
      {"", "", nullptr, nullptr, nullptr, nullptr, ""},
      {nullptr, "L1", nullptr, nullptr, nullptr, nullptr, "L1"},
      {"NF *N", nullptr, nullptr, nullptr, nullptr, nullptr, "NF "},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(Expande(caso.modelo, caso.complemento, caso.d, caso.c, caso.gd, caso.gc),
              caso.esperado)
        << caso;
  }
}

TEST(ExpandeHistorico, OnlyTheFirst500CharactersOfTheTemplateCount) {
  // The default buffer holds 511 characters, so the cut at 500 comes from the template limit and
  // not from the buffer.
  EXPECT_EQ(Expande(std::string(600, 'A').c_str(), ""), std::string(500, 'A'));
  // A cut that leaves an asterisk at the end makes it a final asterisk.
  const std::string cortado = std::string(499, 'A') + "*N" + std::string(99, 'B');
  // The asterisk is character 500 and its N falls outside. It is read as "* ", takes the line "7",
  // and the added blank follows as ordinary text.
  EXPECT_EQ(Expande(cortado.c_str(), "7", nullptr, nullptr, nullptr, nullptr, 4096),
            std::string(499, 'A') + "7 ");
}

// Expansions far longer than the callers' buffer: a full template of
// placeholders, each filled with a long complement line.
class Transbordo : public ::testing::Test {
 protected:
  // 250 times "*N" is exactly the 500 characters that count, so all 250 lines are used: 250 * 100
  // = 25000 characters, the line feeds being consumed. Neighbouring lines use different letters,
  // so a skipped or repeated line changes the text.
  void SetUp() override {
    for (int i = 0; i < 250; ++i) modelo_ += "*N";
    for (int i = 0; i < 250; ++i) {
      complemento_ += std::string(100, static_cast<char>('a' + i % 26));
      complemento_ += '\n';
    }
    completo_ =
        Expande(modelo_.c_str(), complemento_.c_str(), nullptr, nullptr, nullptr, nullptr, 100000);
    ASSERT_EQ(completo_.size(), 25000u);
  }

  // Expands into a buffer of exactly `tamanho` bytes followed by guard bytes.
  std::string ExpandeEm(size_t tamanho, const char* modelo, const char* complemento,
                        const char* d = nullptr) {
    // Filled with a character that none of the test texts contains. A stray write shows in the
    // guard, and a NUL found inside the buffer must have come from the function. With size 0 the
    // guard is the whole buffer.
    std::vector<char> buffer(tamanho + kGuarda, '#');
    ExpandeHistorico(modelo, complemento, buffer.data(), tamanho, d);
    for (size_t i = tamanho; i < buffer.size(); ++i) {
      EXPECT_EQ(buffer[i], '#') << "size " << tamanho << ": byte " << i << " written";
    }
    // Nothing was written, so there is no terminator and the buffer can't be read as text.
    if (tamanho == 0) return std::string();
    EXPECT_NE(std::find(buffer.begin(), buffer.begin() + tamanho, '\0'), buffer.begin() + tamanho)
        << "size " << tamanho << ": not terminated";
    return buffer.data();
  }

  static constexpr size_t kGuarda = 16;
  std::string modelo_;
  std::string complemento_;
  std::string completo_;  // the expansion with room to spare
};

TEST_F(Transbordo, StopsAtTheEndOfTheCallersBuffer) {
  // 511 characters are five whole lines and 11 characters of the sixth, so the cut falls inside a
  // placeholder's value.
  EXPECT_EQ(ExpandeEm(kBufferDosGeradores, modelo_.c_str(), complemento_.c_str()),
            completo_.substr(0, kBufferDosGeradores - 1));
}

TEST_F(Transbordo, TinyBuffersKeepThePrefix) {
  // The sizes straddle the first line of 100 characters: 100 cuts its last one, 101 holds it
  // exactly, 102 lets in one character of the second. Size 0 is tested apart below, since 0 - 1
  // would wrap and substr would give the whole text.
  for (size_t tamanho : {0, 1, 2, 3, 50, 99, 100, 101, 102}) {
    EXPECT_EQ(ExpandeEm(tamanho, modelo_.c_str(), complemento_.c_str()),
              completo_.substr(0, tamanho ? tamanho - 1 : 0))
        << "size " << tamanho;
  }
}

TEST_F(Transbordo, TextsAndTheBareComplementAreCutToo) {
  // Longer than the largest buffer here, so the first "*D" already overflows and two copies are
  // enough for the expected text.
  const std::string conta(600, 'C');
  const std::string modelo = "*D *D *D";
  for (size_t tamanho : {size_t{1}, size_t{10}, kBufferDosGeradores}) {
    EXPECT_EQ(ExpandeEm(tamanho, modelo.c_str(), "", conta.c_str()),
              (conta + " " + conta).substr(0, tamanho - 1))
        << "size " << tamanho;
    // With an empty template the complement is copied as it is, line feeds included.
    EXPECT_EQ(ExpandeEm(tamanho, "", complemento_.c_str()), complemento_.substr(0, tamanho - 1))
        << "size " << tamanho;
  }
}

TEST_F(Transbordo, EveryBufferSizeGivesAPrefixOfTheExpansion) {
  const std::string modelo = "PAGTO *D NF *N DE *DMA * FIM *GD*";
  const char* complemento = "12345\n05/03/2004\nXYZ\nULTIMA";
  // GD is not given, so "*GD" stays as text, and the final asterisk right after it takes the
  // fourth line and adds a blank.
  const std::string completo = Expande(modelo.c_str(), complemento, "CAIXA GERAL");
  ASSERT_EQ(completo, "PAGTO CAIXA GERAL NF 12345 DE 05/03/2004 XYZ FIM *GDULTIMA ");
  // size() + 1 is the first size that holds the text and its terminator; the last pass has a byte
  // to spare.
  for (size_t tamanho = 0; tamanho <= completo.size() + 2; ++tamanho) {
    EXPECT_EQ(ExpandeEm(tamanho, modelo.c_str(), complemento, "CAIXA GERAL"),
              completo.substr(0, tamanho ? tamanho - 1 : 0))
        << "size " << tamanho;
  }
}

}  // namespace

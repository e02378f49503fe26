// The read-ahead buffer of CQVArqEx: what it serves, when it goes stale (a
// clock that moves only when told), and how writes in the process empty it.
// Changes "from elsewhere" are written to the file directly, as another
// process would write them.
#include <gtest/gtest.h>

#include <string>

#include "common/files/arq_test_util.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"

namespace {

using qv::arq_test::ArqTest;
using qv::arq_test::RelogioParado;
using qv::arq_test::WriteWholeFile;

constexpr int32_t kTamanho = 10;

class BufferTest : public ArqTest {
 protected:
  void SetUp() override {
    ArqTest::SetUp();
    caminho_ = Path("a.dat");
    WriteWholeFile(caminho_, std::string(kTamanho, 'a') + std::string(kTamanho, 'b'));
  }

  // Record `n` of `arquivo`, or the code as text.
  static std::string Le(CQVArqEx& arquivo, int64_t n) {
    std::string destino(kTamanho, '\0');
    const int32_t codigo = arquivo.LeRegistro(n, destino.data());
    return codigo == QVARQ_OK ? destino : "code " + std::to_string(codigo);
  }

  // The file as another process changes it, behind every buffer.
  void MudaPorFora(char letra) {
    WriteWholeFile(caminho_, std::string(kTamanho, letra) + std::string(kTamanho, 'b'));
  }

  RelogioParado relogio_{1000};
  std::string caminho_;
};

TEST_F(BufferTest, ServesRecordsUntilSixtySecondsAfterTheFill) {
  CQVArqEx arquivo(relogio_);
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', kTamanho, false, true), QVARQ_OK);
  ASSERT_EQ(Le(arquivo, 0), std::string(kTamanho, 'a'));
  MudaPorFora('x');

  relogio_.Define(1000 + 60000);
  EXPECT_EQ(Le(arquivo, 0), std::string(kTamanho, 'a'));  // still fresh
  relogio_.Define(1000 + 60001);
  EXPECT_EQ(Le(arquivo, 0), std::string(kTamanho, 'x'));  // stale: read again
}

TEST_F(BufferTest, AgesAcrossTheWrapOfTheTickCount) {
  relogio_.Define(0xFFFFFFF0u);
  CQVArqEx arquivo(relogio_);
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', kTamanho, false, true), QVARQ_OK);
  ASSERT_EQ(Le(arquivo, 0), std::string(kTamanho, 'a'));
  MudaPorFora('x');
  relogio_.Define(100);  // 116 ms later
  EXPECT_EQ(Le(arquivo, 0), std::string(kTamanho, 'a'));
  relogio_.Define(60001 - 16);
  EXPECT_EQ(Le(arquivo, 0), std::string(kTamanho, 'x'));
}

// The buffer survives a close and a lazy reopen: the read is served without
// opening the file at all.
TEST_F(BufferTest, OutlivesACloseOfTheSamePath) {
  CQVArqEx arquivo(relogio_);
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', kTamanho, false, true), QVARQ_OK);
  ASSERT_EQ(Le(arquivo, 0), std::string(kTamanho, 'a'));  // the fill starts at record 0
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  MudaPorFora('x');
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', kTamanho, false, false), QVARQ_OK);
  EXPECT_EQ(Le(arquivo, 0), std::string(kTamanho, 'a'));
  EXPECT_EQ(Le(arquivo, 1), std::string(kTamanho, 'b'));
  EXPECT_FALSE(arquivo.Aberto());
}

TEST_F(BufferTest, AnotherPathStartsAFreshBuffer) {
  const std::string outro = Path("b.dat");
  WriteWholeFile(outro, std::string(kTamanho, 'o'));
  CQVArqEx arquivo(relogio_);
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', kTamanho, false, true), QVARQ_OK);
  ASSERT_EQ(Le(arquivo, 0), std::string(kTamanho, 'a'));
  ASSERT_EQ(arquivo.Abre(outro, 'L', kTamanho, false, false), QVARQ_OK);
  EXPECT_EQ(Le(arquivo, 0), std::string(kTamanho, 'o'));
  EXPECT_EQ(CQVArqEx::MarcadorBuffer(), kTamanho);
}

// Appends and writes at the start, by this object or another one of the
// process, empty the process-wide marker: every buffer reads the file again.
TEST_F(BufferTest, WritesInTheProcessEmptyEveryBuffer) {
  struct Case {
    const char* descricao;
    bool mesmo_objeto;
    bool no_inicio;  // write at start; otherwise an append at record 0
  };
  for (const Case c :
       {Case{"same object, write at start", true, true}, Case{"same object, append", true, false},
        Case{"other object, write at start", false, true},
        Case{"other object, append", false, false}}) {
    SCOPED_TRACE(c.descricao);
    WriteWholeFile(caminho_, std::string(kTamanho, 'a') + std::string(kTamanho, 'b'));
    CQVArqEx leitor(relogio_);
    ASSERT_EQ(leitor.Abre(caminho_, 'G', kTamanho, false, true), QVARQ_OK);
    ASSERT_EQ(Le(leitor, 0), std::string(kTamanho, 'a'));
    EXPECT_EQ(CQVArqEx::MarcadorBuffer(), 2 * kTamanho);

    CQVArqEx outro(relogio_);
    if (!c.mesmo_objeto) {
      ASSERT_EQ(leitor.Fecha(), QVARQ_OK);  // "G" excludes a second writer
      ASSERT_EQ(outro.Abre(caminho_, 'G', kTamanho, false, true), QVARQ_OK);
    }
    CQVArqEx& escritor = c.mesmo_objeto ? leitor : outro;
    const std::string novo(kTamanho, 'n');
    int64_t registro = 0;
    ASSERT_EQ(c.no_inicio ? escritor.GravaInicio(novo.data(), novo.size())
                          : escritor.Acrescenta(novo.data(), registro),
              QVARQ_OK);
    EXPECT_EQ(CQVArqEx::MarcadorBuffer(), -1);
    if (!c.mesmo_objeto) {
      ASSERT_EQ(escritor.Fecha(), QVARQ_OK);
    }

    // Record 0 changed only by the write at start, but it is read again
    // either way: an outside change made before shows too.
    if (!c.no_inicio) MudaPorFora('x');
    EXPECT_EQ(Le(leitor, 0), std::string(kTamanho, c.no_inicio ? 'n' : 'x'));
  }
}

// A later fill of another buffer sets the marker again; that must not bring
// back a buffer that missed a write.
TEST_F(BufferTest, AFillElsewhereDoesNotReviveABufferThatMissedAWrite) {
  CQVArqEx leitor(relogio_);
  ASSERT_EQ(leitor.Abre(caminho_, 'L', kTamanho, false, true), QVARQ_OK);
  ASSERT_EQ(Le(leitor, 0), std::string(kTamanho, 'a'));

  CQVArqEx escritor(relogio_);
  ASSERT_EQ(escritor.Abre(caminho_, 'G', kTamanho, false, true), QVARQ_OK);
  ASSERT_EQ(escritor.GravaInicio(std::string(kTamanho, 'n').data(), kTamanho), QVARQ_OK);
  ASSERT_EQ(Le(escritor, 1), std::string(kTamanho, 'b'));  // a fill: the marker is set again
  ASSERT_NE(CQVArqEx::MarcadorBuffer(), -1);

  EXPECT_EQ(Le(leitor, 0), std::string(kTamanho, 'n'));
}

TEST_F(BufferTest, AWriteAtTheEndKeepsTheBufferAndAWriteInsideEmptiesIt) {
  CQVArqEx arquivo(relogio_);
  ASSERT_EQ(arquivo.Abre(caminho_, 'G', kTamanho, false, true), QVARQ_OK);
  ASSERT_EQ(Le(arquivo, 0), std::string(kTamanho, 'a'));
  const std::string novo(kTamanho, 'n');
  int64_t registro = 0;
  ASSERT_EQ(arquivo.GravaRegistro(novo.data(), registro, novo.size()), QVARQ_OK);
  EXPECT_EQ(CQVArqEx::MarcadorBuffer(), 2 * kTamanho);
  EXPECT_EQ(Le(arquivo, 2), novo);  // beyond what the buffer held: read from the file

  registro = 1;
  ASSERT_EQ(arquivo.GravaRegistro(novo.data(), registro, novo.size()), QVARQ_OK);
  EXPECT_EQ(CQVArqEx::MarcadorBuffer(), -1);
  EXPECT_EQ(Le(arquivo, 1), novo);
}

// A record that straddles the end of what a fill brought is read again from
// its own offset.
TEST_F(BufferTest, ARecordAcrossTheBufferEndIsReadWhole) {
  constexpr int32_t kRegistro = 100;  // 32768 is not a multiple of it
  std::string bytes;
  for (int i = 0; i < 400; ++i) bytes += std::string(kRegistro, static_cast<char>('A' + i % 26));
  WriteWholeFile(caminho_, bytes);
  CQVArqEx arquivo(relogio_);
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', kRegistro, false, true), QVARQ_OK);
  for (const int n : {0, 327, 328, 0, 399}) {
    std::string destino(kRegistro, '\0');
    ASSERT_EQ(arquivo.LeRegistro(n, destino.data()), QVARQ_OK) << n;
    EXPECT_EQ(destino, bytes.substr(static_cast<size_t>(n) * kRegistro, kRegistro)) << n;
  }
}

// A record longer than the default buffer still fits the buffer.
TEST_F(BufferTest, RecordsLongerThanTheBuffer) {
  constexpr int32_t kRegistro = CQVArqEx::kTamanhoBuffer + 1000;
  const std::string bytes =
      std::string(kRegistro, '1') + std::string(kRegistro, '2') + std::string(500, '3');
  WriteWholeFile(caminho_, bytes);
  CQVArqEx arquivo(relogio_);
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', kRegistro, false, true), QVARQ_OK);
  std::string destino(kRegistro, '\0');
  ASSERT_EQ(arquivo.LeRegistro(1, destino.data()), QVARQ_OK);
  EXPECT_EQ(destino, std::string(kRegistro, '2'));
  ASSERT_EQ(arquivo.LeRegistro(0, destino.data()), QVARQ_OK);
  EXPECT_EQ(destino, std::string(kRegistro, '1'));
  destino.assign(kRegistro, '#');
  ASSERT_EQ(arquivo.LeRegistro(2, destino.data()), QVARQ_OK);
  EXPECT_EQ(destino, std::string(500, '3') + std::string(kRegistro - 500, '#'));
}

}  // namespace

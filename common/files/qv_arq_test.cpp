// CQVarq: opening at once, positioning, reading bytes and records, its
// buffer, and its own rule for the control file.
#include "common/files/qv_arq.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/files/arq_test_util.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"

namespace {

using qv::arq_test::ArqTest;
using qv::arq_test::ChaveErros;
using qv::arq_test::DefineChaveErros;
using qv::arq_test::LeChaveErros;
using qv::arq_test::ReadWholeFile;
using qv::arq_test::Registrado;
using qv::arq_test::WriteWholeFile;

const std::string kConteudo = "0123456789abcdefghijKLMNOPQRST";  // 30 bytes

class CQVarqTest : public ArqTest {
 protected:
  void SetUp() override {
    ArqTest::SetUp();
    caminho_ = Path("CNLH0115.DAT");
    WriteWholeFile(caminho_, kConteudo);
  }
  std::string caminho_;
};

TEST_F(CQVarqTest, OpensAtOnceInEveryMode) {
  for (const char modo : {'L', 'G', 'C'}) {
    SCOPED_TRACE(modo);
    WriteWholeFile(caminho_, kConteudo);
    CQVarq arquivo;
    ASSERT_EQ(arquivo.Abre(caminho_, modo, 10, false), QVARQ_OK);
    EXPECT_TRUE(arquivo.Aberto());
    EXPECT_EQ(ReadWholeFile(caminho_), modo == 'C' ? "" : kConteudo);
    EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
    EXPECT_FALSE(arquivo.Aberto());
    EXPECT_EQ(arquivo.TamanhoBuffer(), 0u);
  }
  CQVarq ausente;
  EXPECT_EQ(ausente.Abre(Path("x.dat"), 'L', 10, false), QVARQ_FILENOTFOUND);
  EXPECT_EQ(LeChaveErros(), Registrado("x.dat"));
}

TEST_F(CQVarqTest, PositionsAndReadsBytes) {
  CQVarq arquivo;
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', 500, false), QVARQ_OK);
  int64_t posicao = 12;
  ASSERT_EQ(arquivo.Posiciona('P', posicao), QVARQ_OK);
  char bytes[5];
  ASSERT_EQ(arquivo.LeBytes(5, bytes), QVARQ_OK);
  EXPECT_EQ(std::string(bytes, 5), "cdefg");
  ASSERT_EQ(arquivo.LeBytes(3, bytes), QVARQ_OK);  // on from where it stopped
  EXPECT_EQ(std::string(bytes, 3), "hij");

  ASSERT_EQ(arquivo.Posiciona('I', posicao), QVARQ_OK);
  EXPECT_EQ(posicao, 0);
  ASSERT_EQ(arquivo.LeBytes(2, bytes), QVARQ_OK);
  EXPECT_EQ(std::string(bytes, 2), "01");

  ASSERT_EQ(arquivo.Posiciona('F', posicao), QVARQ_OK);
  EXPECT_EQ(posicao, 30);
  EXPECT_EQ(arquivo.LeBytes(1, bytes), QVARQ_ENDOFFILE);

  posicao = 29;  // the last byte
  ASSERT_EQ(arquivo.Posiciona('P', posicao), QVARQ_OK);
  ASSERT_EQ(arquivo.LeBytes(1, bytes), QVARQ_OK);
  EXPECT_EQ(bytes[0], 'T');
  EXPECT_EQ(LeChaveErros(), ChaveErros{});
}

// The counting read tells how many bytes came, also for a short read, and
// refuses what the plain one refuses.
TEST_F(CQVarqTest, TheCountingReadTellsHowManyBytesCame) {
  CQVarq arquivo;
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', 500, false), QVARQ_OK);
  int64_t posicao = 26;
  ASSERT_EQ(arquivo.Posiciona('P', posicao), QVARQ_OK);
  std::string destino(8, '#');
  size_t lidos = 99;
  EXPECT_EQ(arquivo.LeBytes(destino.size(), destino.data(), lidos), QVARQ_ENDOFFILE);
  EXPECT_EQ(lidos, 4u);
  EXPECT_EQ(destino, "QRST####");
  ASSERT_EQ(arquivo.Posiciona('I', posicao), QVARQ_OK);
  EXPECT_EQ(arquivo.LeBytes(3, destino.data(), lidos), QVARQ_OK);
  EXPECT_EQ(lidos, 3u);
  lidos = 99;
  EXPECT_EQ(arquivo.LeBytes(3, nullptr, lidos), QVARQ_INVALIDREQUEST);
  EXPECT_EQ(lidos, 0u);
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  lidos = 99;
  EXPECT_EQ(arquivo.LeBytes(3, destino.data(), lidos), QVARQ_INVALIDFILE);
  EXPECT_EQ(lidos, 0u);
}

// A short read copies what there is and is the end of the file; it is not
// recorded. A position beyond the end is, and the position stays.
TEST_F(CQVarqTest, TheEndOfTheFile) {
  CQVarq arquivo;
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', 500, false), QVARQ_OK);
  int64_t posicao = 25;
  ASSERT_EQ(arquivo.Posiciona('P', posicao), QVARQ_OK);
  std::string destino(10, '#');
  EXPECT_EQ(arquivo.LeBytes(10, destino.data()), QVARQ_ENDOFFILE);
  EXPECT_EQ(destino, "PQRST#####");
  EXPECT_EQ(LeChaveErros(), ChaveErros{});

  for (const int64_t alem : {int64_t{30}, int64_t{1000}}) {
    posicao = alem;
    EXPECT_EQ(arquivo.Posiciona('P', posicao), QVARQ_ENDOFFILE) << alem;
    EXPECT_EQ(LeChaveErros(), Registrado("CNLH0115.DAT"));
  }
  posicao = -1;
  EXPECT_EQ(arquivo.Posiciona('P', posicao), QVARQ_BADSEEK);
}

TEST_F(CQVarqTest, RefusedRequestsLeaveTheErrorKeyAlone) {
  DefineChaveErros("5", "ANTES.DAT");
  CQVarq arquivo;
  EXPECT_EQ(arquivo.Abre("", 'L', 10, true), QVARQ_INVALIDREQUEST);
  EXPECT_EQ(arquivo.Abre(caminho_, 'X', 10, true), QVARQ_INVALIDREQUEST);
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', 10, false), QVARQ_OK);
  for (const char tipo : {'Z', 'i', 'p', '\0'}) {
    int64_t posicao = 0;
    EXPECT_EQ(arquivo.Posiciona(tipo, posicao), QVARQ_INVALIDREQUEST) << tipo;
  }
  EXPECT_EQ(LeChaveErros(), (ChaveErros{"5", "ANTES.DAT"}));
}

TEST_F(CQVarqTest, OperationsOnAClosedObjectAreAnInvalidHandle) {
  CQVarq arquivo;
  int64_t posicao = 0;
  EXPECT_EQ(arquivo.Posiciona('I', posicao), QVARQ_INVALIDFILE);
  char bytes[1];
  EXPECT_EQ(arquivo.LeBytes(1, bytes), QVARQ_INVALIDFILE);
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
}

// The largest multiple of the record length not above 65536 bytes, at least
// one record.
TEST_F(CQVarqTest, BufferSize) {
  struct Case {
    int32_t tamanho_registro;
    size_t buffer;
  };
  for (const Case c : {Case{500, 65500}, Case{1, 65536}, Case{3, 65535}, Case{65536, 65536},
                       Case{65537, 65537}, Case{100000, 100000}, Case{0, 0}}) {
    CQVarq arquivo;
    ASSERT_EQ(arquivo.Abre(caminho_, 'L', c.tamanho_registro, false), QVARQ_OK);
    EXPECT_EQ(arquivo.TamanhoBuffer(), c.buffer) << c.tamanho_registro;
  }
}

TEST_F(CQVarqTest, ReadsRecordsThroughItsBuffer) {
  CQVarq arquivo;
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', 10, false), QVARQ_OK);
  char registro[10];
  ASSERT_EQ(arquivo.LeRegistro(1, registro), QVARQ_OK);
  EXPECT_EQ(std::string(registro, 10), "abcdefghij");

  // Served from the buffer: no expiry, no outside change seen.
  WriteWholeFile(caminho_, std::string(30, 'x'));
  ASSERT_EQ(arquivo.LeRegistro(2, registro), QVARQ_OK);
  EXPECT_EQ(std::string(registro, 10), "KLMNOPQRST");
  // Record 0 lies before the buffer: refilled from there.
  ASSERT_EQ(arquivo.LeRegistro(0, registro), QVARQ_OK);
  EXPECT_EQ(std::string(registro, 10), std::string(10, 'x'));

  EXPECT_EQ(arquivo.LeRegistro(3, registro), QVARQ_ENDOFFILE);
  EXPECT_EQ(LeChaveErros(), Registrado("CNLH0115.DAT"));

  // A closed and reopened object starts with a fresh buffer.
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', 10, false), QVARQ_OK);
  ASSERT_EQ(arquivo.LeRegistro(2, registro), QVARQ_OK);
  EXPECT_EQ(std::string(registro, 10), std::string(10, 'x'));
}

TEST_F(CQVarqTest, ThePartialLastRecordEndsInZeros) {
  WriteWholeFile(caminho_, kConteudo + "uv");
  CQVarq arquivo;
  ASSERT_EQ(arquivo.Abre(caminho_, 'L', 10, false), QVARQ_OK);
  std::string registro(10, '#');
  ASSERT_EQ(arquivo.LeRegistro(3, registro.data()), QVARQ_OK);
  EXPECT_EQ(registro, std::string("uv") + std::string(8, '\0'));
}

// --- Creating a missing file ------------------------------------------------

std::string RegistroControle(const std::string& nome) {
  std::string registro = nome.substr(0, 32);
  registro.resize(32, '\0');
  return registro;
}

TEST_F(CQVarqTest, CreatesAMissingFileThroughTheControlFile) {
  CQVarq arquivo;
  ASSERT_EQ(arquivo.Abre(Path("Novo.dat"), 'L', 7, true), QVARQ_OK);
  EXPECT_TRUE(arquivo.Aberto());
  EXPECT_EQ(ReadWholeFile(Path("Novo.dat")), std::string(7, '\0'));
  EXPECT_EQ(ReadWholeFile(Path("QVCTLARQ.DAT")),
            std::string(32, '\0') + RegistroControle("NOVO.DAT"));
  // Reopened to read: a writer gets in.
  CQVArqEx escritor;
  EXPECT_EQ(escritor.Abre(Path("Novo.dat"), 'G', 7, false, true), QVARQ_OK);
}

// Names are stored up to 30 bytes, and compared in upper case on both
// sides.
TEST_F(CQVarqTest, StoresThirtyBytesAndComparesInUpperCase) {
  const std::string longo = std::string(26, 'q') + ".dat";  // 30 bytes
  CQVarq arquivo;
  // A longer name cannot be listed whole, and is not created.
  EXPECT_EQ(arquivo.Abre(Path(longo + "x"), 'G', 2, true), QVARQ_INVALIDREQUEST);
  EXPECT_FALSE(std::filesystem::exists(Path(longo + "x")));
  ASSERT_EQ(arquivo.Abre(Path(longo), 'G', 2, true), QVARQ_OK);
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(Path("QVCTLARQ.DAT")),
            std::string(32, '\0') + RegistroControle(std::string(26, 'Q') + ".DAT"));
  ASSERT_TRUE(std::filesystem::remove(Path(longo)));
  EXPECT_EQ(arquivo.Abre(Path(longo), 'G', 2, true), QVARQ_FILENOTFOUND);
  EXPECT_FALSE(std::filesystem::exists(Path(longo)));

  // A name stored in lower case by someone else is found in any case.
  WriteWholeFile(Path("QVCTLARQ.DAT"), std::string(32, '\0') + RegistroControle("misto.dat"));
  for (const char* nome : {"MISTO.DAT", "Misto.Dat"}) {
    EXPECT_EQ(arquivo.Abre(Path(nome), 'L', 2, true), QVARQ_FILENOTFOUND) << nome;
    EXPECT_FALSE(std::filesystem::exists(Path(nome)));
    EXPECT_EQ(LeChaveErros(), Registrado(nome));
  }
}

}  // namespace

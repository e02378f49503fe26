// CQVArqEx reading and writing records in one process: the end of the file,
// the positions of writes, their failures, and open-append-close.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/files/arq_test_util.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"

namespace {

using qv::arq_test::ArqTest;
using qv::arq_test::ChaveErros;
using qv::arq_test::kFilhoFalhou;
using qv::arq_test::LeChaveErros;
using qv::arq_test::ReadWholeFile;
using qv::arq_test::Registrado;
using qv::arq_test::RodaNoFilho;
using qv::arq_test::WriteWholeFile;

// Records of `tamanho` bytes, record i made of the digit i.
std::string Registros(int quantos, int tamanho) {
  std::string bytes;
  // The digit only holds for up to ten records, since '0' + 10 is already ':'. Registros(2, 5)
  // gives "0000011111", so record i starts at byte i * tamanho and a misplaced read or write shows
  // up as the wrong digit.
  for (int i = 0; i < quantos; ++i) bytes += std::string(tamanho, static_cast<char>('0' + i));
  return bytes;
}

bool Existe(const std::string& caminho) {
  return std::filesystem::exists(caminho);
}

using CQVArqExTest = ArqTest;

// --- Reading ----------------------------------------------------------------

TEST_F(CQVArqExTest, ReadingRecordZeroOfAnEmptyFileIsTheEndAndIsRecorded) {
  WriteWholeFile(Path("Vazio.dat"), "");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("Vazio.dat"), 'L', 10, false, true), QVARQ_OK);
  char destino[10];
  // Record 0 starts at offset 0, which is already the length of an empty file, so there is not one
  // byte to copy. The result is the end of the file and not a short record.
  EXPECT_EQ(arquivo.LeRegistro(0, destino), QVARQ_ENDOFFILE);
  EXPECT_EQ(LeChaveErros(), Registrado("Vazio.dat"));
}

TEST_F(CQVArqExTest, ReadsEveryRecordAndStopsAtTheEnd) {
  WriteWholeFile(Path("a.dat"), Registros(3, 10));
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'L', 10, false, true), QVARQ_OK);
  // The records are read out of order, so a read that simply continued from where the last one
  // stopped would return the wrong digit.
  for (int n : {2, 0, 1}) {
    char destino[10];
    ASSERT_EQ(arquivo.LeRegistro(n, destino), QVARQ_OK) << n;
    EXPECT_EQ(std::string(destino, 10), std::string(10, static_cast<char>('0' + n)));
  }
  char destino[10];
  EXPECT_EQ(arquivo.LeRegistro(3, destino), QVARQ_ENDOFFILE);
  // 2^62 records of 10 bytes lie past what a signed 64-bit offset can hold. The answer must still
  // be the end of the file, not a read at some wrapped offset.
  EXPECT_EQ(arquivo.LeRegistro(int64_t{1} << 62, destino), QVARQ_ENDOFFILE);
}

TEST_F(CQVArqExTest, TheLastPartialRecordCopiesTheBytesThatExist) {
  // The file has 25 bytes: record 2 starts at 20 and only 5 of its 10 bytes exist.
  WriteWholeFile(Path("a.dat"), Registros(2, 10) + "22222");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'L', 10, false, true), QVARQ_OK);
  // Filled with a marker so that the bytes past the end of the file can be seen to stay untouched;
  // they are neither zeroed nor padded.
  std::string destino(10, '#');
  EXPECT_EQ(arquivo.LeRegistro(2, destino.data()), QVARQ_OK);
  EXPECT_EQ(destino, "22222#####");
  EXPECT_EQ(LeChaveErros(), ChaveErros{});
}

TEST_F(CQVArqExTest, ANegativeRecordNumberIsABadSeek) {
  WriteWholeFile(Path("a.dat"), Registros(1, 10));
  CQVArqEx arquivo;
  // Mode G, because in mode L the write below would be refused for the mode before its record
  // number mattered.
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'G', 10, false, true), QVARQ_OK);
  char destino[10];
  EXPECT_EQ(arquivo.LeRegistro(-1, destino), QVARQ_BADSEEK);
  EXPECT_EQ(LeChaveErros(), Registrado("a.dat"));
  int64_t registro = -1;
  // Zero is the number that means "at the end"; a negative one must not be taken for it, so the
  // file is compared afterwards.
  EXPECT_EQ(arquivo.GravaRegistro("x", registro, 1), QVARQ_BADSEEK);
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), Registros(1, 10));
}

// --- Writing ----------------------------------------------------------------

struct WriteCase {
  const char* descricao;
  int64_t registro;
  // This count, not the record length given to Abre, is what the record number is multiplied by to
  // find the position.
  size_t bytes;
  size_t deslocamento;      // where the bytes land
  // The landing offset divided by the record length given to Abre, which is 10 in these cases
  // whatever the byte count is.
  int64_t registro_depois;  // the record number returned
};

// GoogleTest prints the parameter of a failing case through this operator; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const WriteCase& c) {
  return out << c.descricao;
}

class WriteRecordTest : public ArqTest, public ::testing::WithParamInterface<WriteCase> {};

// A file of three 10-byte records.
TEST_P(WriteRecordTest, WritesAtRecordTimesByteCount) {
  const WriteCase& c = GetParam();
  const std::string antes = Registros(3, 10);
  WriteWholeFile(Path("a.dat"), antes);
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'G', 10, false, true), QVARQ_OK);
  const std::string dados(c.bytes, 'w');
  // A copy, because GravaRegistro takes the number by reference and replaces it with the record it
  // wrote, while the parameter is const.
  int64_t registro = c.registro;
  ASSERT_EQ(arquivo.GravaRegistro(dados.data(), registro, c.bytes), QVARQ_OK);
  EXPECT_EQ(registro, c.registro_depois);

  std::string esperado = antes;
  // A write past the end leaves a gap that reads as zeros: for offset 50 the expected text grows
  // from 30 to 50 bytes first. It also keeps the subtraction in the next statement from going
  // below zero.
  if (esperado.size() < c.deslocamento) esperado.resize(c.deslocamento, '\0');
  // Replaces only what exists at the offset. At offset 30 of 30 bytes the count is 0 and the data
  // is added; at offset 10 it is 10 and one record is overwritten.
  esperado.replace(c.deslocamento, std::min(c.bytes, esperado.size() - c.deslocamento), dados);
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), esperado);
}

// The descriptions become test names, which GoogleTest limits to letters, digits and underscores.
// In the third case 2 * 5 bytes gives offset 10, and 10 / 10 gives record 1, so the number
// returned differs from the one passed in.
INSTANTIATE_TEST_SUITE_P(
    Positions, WriteRecordTest,
    ::testing::Values(WriteCase{"zero_appends_at_the_end", 0, 10, 30, 3},
                      WriteCase{"record_one_replaces", 1, 10, 10, 1},
                      WriteCase{"position_counts_bytes_not_records", 2, 5, 10, 1},
                      WriteCase{"beyond_the_end_leaves_zeros", 5, 10, 50, 5},
                      WriteCase{"short_append_gives_the_record_it_starts", 0, 4, 30, 3}),
    [](const auto& info) { return std::string(info.param.descricao); });

TEST_F(CQVArqExTest, AppendAndWriteAtStart) {
  WriteWholeFile(Path("a.dat"), Registros(2, 5));
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'G', 5, false, true), QVARQ_OK);
  int64_t registro = 0;
  // Number 0 appends at offset 10, which is record 2 in records of 5. The number stays in
  // `registro`, so the next call writes at 2 * 5 = 10 again and replaces these bytes instead of
  // adding to them.
  ASSERT_EQ(arquivo.Acrescenta("AAAAA", registro), QVARQ_OK);
  EXPECT_EQ(registro, 2);
  ASSERT_EQ(arquivo.Acrescenta("BBBBB", registro), QVARQ_OK);  // record 2 itself
  EXPECT_EQ(registro, 2);
  // Writes just the two bytes given, so the other three bytes of record 0 stay as they were.
  ASSERT_EQ(arquivo.GravaInicio("zz", 2), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), "zz00011111BBBBB");
}

struct WriteFailureCase {
  const char* descricao;
  const char* caminho;  // nullptr: a file of the scratch directory
  char modo;
  int32_t codigo;
};

std::ostream& operator<<(std::ostream& out, const WriteFailureCase& c) {
  return out << c.descricao;
}

class WriteFailureTest : public ArqTest, public ::testing::WithParamInterface<WriteFailureCase> {};

// Sixty attempts, at once one after the other, then the code.
TEST_P(WriteFailureTest, EveryWayOfWritingGivesTheCode) {
  const WriteFailureCase& c = GetParam();
  const std::string caminho = c.caminho != nullptr ? c.caminho : Path("a.dat");
  // Only a scratch file is prepared; a device path is used as it stands.
  if (c.caminho == nullptr) WriteWholeFile(caminho, "0123456789");
  CQVArqEx arquivo;
  const int32_t aberto = arquivo.Abre(caminho, c.modo, 10, false, true);
  // Systems without the device, or without access to it, skip the case, since the failure under
  // test is that of writing and not of opening.
  if (aberto != QVARQ_OK) GTEST_SKIP() << caminho << " cannot be opened here: " << aberto;
  const std::string nome(qv::arq::NomeDoCaminho(caminho));
  int64_t registro = 0;
  EXPECT_EQ(arquivo.GravaRegistro("abcdefghij", registro, 10), c.codigo);
  EXPECT_EQ(LeChaveErros(), Registrado(nome));
  // Now a numbered position instead of the end, so that both ways of choosing the place are seen
  // to fail with the same code.
  registro = 1;
  EXPECT_EQ(arquivo.Acrescenta("abcdefghij", registro), c.codigo);
  EXPECT_EQ(arquivo.GravaInicio("abcdefghij", 10), c.codigo);
  // A failed write leaves the object open, and closing it afterwards does not repeat the write's
  // error.
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
  if (c.caminho == nullptr) {
    EXPECT_EQ(ReadWholeFile(caminho), "0123456789");
  }
}

// /dev/full is a Linux device that opens normally and fails each write with ENOSPC, which gives a
// full disk without filling one.
INSTANTIATE_TEST_SUITE_P(
    Causes, WriteFailureTest,
    ::testing::Values(WriteFailureCase{"opened_to_read", nullptr, 'L', QVARQ_ACCESSDENIED},
                      WriteFailureCase{"full_device", "/dev/full", 'G', QVARQ_DISKFULL}),
    [](const auto& info) { return std::string(info.param.descricao); });

// A full disk takes part of a write: the file is cut back to the records it
// held, never left with a half line at its end. The child process writes
// under a file-size limit, which fails the write (EFBIG) as a full disk
// does, after the bytes that fit.
TEST_F(CQVArqExTest, AFullDiskLeavesNoPartOfTheFailedWrite) {
  // With 20 bytes in the file and a limit of 25, only 5 more fit: half of the single record, or an
  // eighth of the batch of four.
  const struct {
    const char* nome;
    size_t bytes;  // in records of 10
  } casos[] = {{"um.dat", 10}, {"lote.dat", 40}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    WriteWholeFile(Path(c.nome), "0123456789abcdefghij");  // two whole records
    const std::string caminho = Path(c.nome);
    // The limit and the ignored signal apply to a whole process, so they are set in a child; here
    // they would stop later tests from writing their files.
    const int32_t codigo = RodaNoFilho([&] {
      // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
      // the write return EFBIG for the class to handle.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limite{25, 25};
      if (setrlimit(RLIMIT_FSIZE, &limite) != 0) return kFilhoFalhou;
      CQVArqEx arquivo;
      if (arquivo.Abre(caminho, 'G', 10, false, true) != QVARQ_OK) return kFilhoFalhou;
      const std::string lote(c.bytes, 'x');
      int64_t registro = 0;
      const int32_t resultado = arquivo.GravaRegistro(lote.data(), registro, lote.size());
      (void)arquivo.Fecha();
      return resultado;
    });
    EXPECT_EQ(codigo, QVARQ_DISKFULL);
    // Read by the parent once the child is done. The 5 bytes that fitted must be gone, or the next
    // append would start in the middle of a record.
    EXPECT_EQ(ReadWholeFile(caminho), "0123456789abcdefghij");
  }
}

// --- Open, append and close -------------------------------------------------

TEST_F(CQVArqExTest, OpenAppendCloseAddsALineAtTheEnd) {
  WriteWholeFile(Path("CNLC0115.dat"), "");
  CQVArqEx arquivo;
  int64_t registro = 0;
  // The byte count also serves as the record length, so the number returned is the offset of the
  // line divided by the line's own length: 0 / 8 here.
  ASSERT_EQ(arquivo.AbreAcrescentaFecha(Path("CNLC0115.dat"), "linha1\r\n", 8, registro, false),
            QVARQ_OK);
  EXPECT_EQ(registro, 0);
  EXPECT_FALSE(arquivo.Aberto());
  registro = 0;
  ASSERT_EQ(arquivo.AbreAcrescentaFecha(Path("CNLC0115.dat"), "l2\r\n", 4, registro, false),
            QVARQ_OK);
  EXPECT_EQ(registro, 2);  // offset 8 in records of 4
  EXPECT_FALSE(arquivo.Aberto());
  EXPECT_EQ(ReadWholeFile(Path("CNLC0115.dat")), "linha1\r\nl2\r\n");
  // Another process could open it for writing at once: nothing holds it.
  CQVArqEx outro;
  EXPECT_EQ(outro.Abre(Path("CNLC0115.dat"), 'G', 4, false, true), QVARQ_OK);
}

TEST_F(CQVArqExTest, OpenAppendCloseOfAMissingFile) {
  CQVArqEx arquivo;
  int64_t registro = 0;
  EXPECT_EQ(arquivo.AbreAcrescentaFecha(Path("a.dat"), "abc", 3, registro, false),
            QVARQ_FILENOTFOUND);
  EXPECT_FALSE(Existe(Path("a.dat")));

  // With create-if-missing the line follows the created zero record.
  ASSERT_EQ(arquivo.AbreAcrescentaFecha(Path("a.dat"), "abc", 3, registro, true), QVARQ_OK);
  EXPECT_EQ(registro, 1);
  EXPECT_FALSE(arquivo.Aberto());
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), std::string(3, '\0') + "abc");
}

}  // namespace

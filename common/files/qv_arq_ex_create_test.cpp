// Creation of a missing file by CQVArqEx and the directory's control file
// QVCTLARQ.DAT.
#include <gtest/gtest.h>

#include <chrono>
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
using qv::arq_test::ProcessoQueSegura;
using qv::arq_test::ReadWholeFile;
using qv::arq_test::Registrado;
using qv::arq_test::WriteWholeFile;

// The record a name takes in the control file.
std::string RegistroControle(const std::string& nome) {
  std::string registro = nome.substr(0, 32);
  registro.resize(32, '\0');
  return registro;
}

const std::string kRegistroZero(32, '\0');

class CreateTest : public ArqTest {
 protected:
  std::string Controle() const { return Path("QVCTLARQ.DAT"); }
  bool Existe(const std::string& nome) const { return std::filesystem::exists(Path(nome)); }
};

TEST_F(CreateTest, CreatesTheControlFileAndOneZeroRecord) {
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("InMestreCpl.dat"), 'L', 120, true, true), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(Controle()), kRegistroZero + RegistroControle("INMESTRECPL.DAT"));
  // The file keeps the name it was asked for: on this file system the
  // upper-cased name would be another file.
  EXPECT_EQ(ReadWholeFile(Path("InMestreCpl.dat")), std::string(120, '\0'));
  EXPECT_FALSE(Existe("INMESTRECPL.DAT"));

  // Open again in the mode asked for: a reader, who lets a writer in.
  EXPECT_TRUE(arquivo.Aberto());
  EXPECT_EQ(arquivo.Modo(), 'L');
  EXPECT_EQ(arquivo.Caminho(), Path("InMestreCpl.dat"));
  char registro[120];
  ASSERT_EQ(arquivo.LeRegistro(0, registro), QVARQ_OK);
  EXPECT_EQ(std::string(registro, 120), std::string(120, '\0'));
  CQVArqEx escritor;
  EXPECT_EQ(escritor.Abre(Path("InMestreCpl.dat"), 'G', 120, false, true), QVARQ_OK);
}

TEST_F(CreateTest, TheModeAskedForIsTheOneReopened) {
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("g.dat"), 'G', 4, true, true), QVARQ_OK);
  EXPECT_EQ(arquivo.Modo(), 'G');
  int64_t registro = 0;
  ASSERT_EQ(arquivo.Acrescenta("abcd", registro), QVARQ_OK);
  EXPECT_EQ(registro, 1);
  EXPECT_EQ(arquivo.TamanhoRegistro(), 4);
  EXPECT_EQ(ReadWholeFile(Path("g.dat")), std::string(4, '\0') + "abcd");
}

TEST_F(CreateTest, EachNewFileIsAppendedToTheControlFile) {
  for (const char* nome : {"a.dat", "Fiscal.dat",
                           "\xc7"
                           "ad.dat"}) {
    CQVArqEx arquivo;
    ASSERT_EQ(arquivo.Abre(Path(nome), 'G', 8, true, true), QVARQ_OK) << nome;
  }
  EXPECT_EQ(ReadWholeFile(Controle()), kRegistroZero + RegistroControle("A.DAT") +
                                           RegistroControle("FISCAL.DAT") +
                                           RegistroControle("\xc7"
                                                            "AD.DAT"));
}

// A file that was created once and has since disappeared is reported as not
// found, never silently created again.
TEST_F(CreateTest, AListedButMissingFileIsNotFoundAndNothingIsCreated) {
  WriteWholeFile(Controle(), kRegistroZero + RegistroControle("OUTRO.DAT") +
                                 RegistroControle("INMESTRECPL.DAT"));
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Abre(Path("InMestreCpl.dat"), 'L', 120, true, true), QVARQ_FILENOTFOUND);
  EXPECT_FALSE(arquivo.Aberto());
  EXPECT_FALSE(Existe("InMestreCpl.dat"));
  EXPECT_FALSE(Existe("INMESTRECPL.DAT"));
  EXPECT_EQ(ReadWholeFile(Controle()),
            kRegistroZero + RegistroControle("OUTRO.DAT") + RegistroControle("INMESTRECPL.DAT"));
  EXPECT_EQ(LeChaveErros(), Registrado("InMestreCpl.dat"));
  EXPECT_EQ(arquivo.Caminho(), Path("InMestreCpl.dat"));
}

// The names stored are compared as bytes: a name written there in lower
// case by someone else does not match.
TEST_F(CreateTest, StoredNamesAreComparedAsTheyAreStored) {
  WriteWholeFile(Controle(), kRegistroZero + RegistroControle("a.dat"));
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'G', 8, true, true), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(Controle()),
            kRegistroZero + RegistroControle("a.dat") + RegistroControle("A.DAT"));
}

// A name of 32 bytes fills its record without a terminator, and is found
// again by those 32 bytes.
TEST_F(CreateTest, LongNames) {
  struct Case {
    std::string nome;
    std::string registro;
  };
  const std::string n31(27, 'm');  // + ".dat": 31 bytes
  const std::string n32(28, 'm');
  for (const Case& c : {Case{n31 + ".dat", std::string(27, 'M') + ".DAT" + std::string(1, '\0')},
                        Case{n32 + ".dat", std::string(28, 'M') + ".DAT"}}) {
    SCOPED_TRACE(c.nome);
    std::filesystem::remove(Controle());
    CQVArqEx arquivo;
    ASSERT_EQ(arquivo.Abre(Path(c.nome), 'G', 2, true, true), QVARQ_OK);
    ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
    EXPECT_EQ(ReadWholeFile(Controle()), kRegistroZero + c.registro);

    ASSERT_TRUE(std::filesystem::remove(Path(c.nome)));
    EXPECT_EQ(arquivo.Abre(Path(c.nome), 'G', 2, true, true), QVARQ_FILENOTFOUND);
    EXPECT_FALSE(Existe(c.nome));
    EXPECT_EQ(ReadWholeFile(Controle()), kRegistroZero + c.registro);
  }
}

// A name longer than a record cannot be listed whole, so it is not created
// through the control file: the second of two names with the same first 32
// bytes would otherwise be "lost" without ever having been made. An existing
// file of such a name opens as any other.
TEST_F(CreateTest, NamesLongerThanARecordAreRefused) {
  const std::string inicio = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  CQVArqEx arquivo;
  for (const std::string& nome : {inicio + "_one.dat", inicio + "_two.dat", inicio + "6"}) {
    EXPECT_EQ(arquivo.Abre(Path(nome), 'G', 2, true, true), QVARQ_INVALIDREQUEST) << nome;
    EXPECT_FALSE(Existe(nome)) << nome;
  }
  EXPECT_FALSE(Existe("QVCTLARQ.DAT"));
  WriteWholeFile(Path(inicio + "_one.dat"), "ab");
  ASSERT_EQ(arquivo.Abre(Path(inicio + "_one.dat"), 'G', 2, true, true), QVARQ_OK);
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
}

// The control file as another program may have left it: empty, or with a
// last partial record.
TEST_F(CreateTest, AnOddControlFileIsReadAndExtended) {
  WriteWholeFile(Controle(), "");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'G', 2, true, true), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(Controle()), RegistroControle("A.DAT"));

  WriteWholeFile(Controle(), kRegistroZero + "B.DAT");  // a partial record matches too
  CQVArqEx b;
  EXPECT_EQ(b.Abre(Path("b.dat"), 'G', 2, true, true), QVARQ_FILENOTFOUND);

  CQVArqEx c;
  ASSERT_EQ(c.Abre(Path("c.dat"), 'G', 2, true, true), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(Controle()),
            kRegistroZero + RegistroControle("B.DAT") + RegistroControle("C.DAT"));
}

TEST_F(CreateTest, WithoutCreateIfMissingTheControlFileIsNotTouched) {
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'G', 2, false, true), QVARQ_FILENOTFOUND);
  EXPECT_FALSE(Existe("QVCTLARQ.DAT"));
}

// The control file sits beside the file, whatever the working directory.
TEST_F(CreateTest, TheControlFileIsInTheFilesDirectory) {
  std::filesystem::create_directory(Path("sub"));
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("sub/a.dat"), 'G', 2, true, true), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(Path("sub/QVCTLARQ.DAT")), kRegistroZero + RegistroControle("A.DAT"));
  EXPECT_FALSE(Existe("QVCTLARQ.DAT"));
}

// A create-open clears the error key when it names the same file.
TEST_F(CreateTest, ACreateOpenClearsTheErrorKeyOfItsName) {
  WriteWholeFile(Path("Vazio.dat"), "");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("Vazio.dat"), 'L', 10, false, true), QVARQ_OK);
  char destino[10];
  ASSERT_EQ(arquivo.LeRegistro(0, destino), QVARQ_ENDOFFILE);
  ASSERT_EQ(LeChaveErros(), Registrado("Vazio.dat"));

  CQVArqEx outro;
  ASSERT_EQ(outro.Abre(Path("Outro.dat"), 'C', 10, false, true), QVARQ_OK);
  EXPECT_EQ(LeChaveErros(), Registrado("Vazio.dat"));
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  ASSERT_EQ(arquivo.Abre(Path("Vazio.dat"), 'C', 10, false, true), QVARQ_OK);
  EXPECT_EQ(LeChaveErros(), Registrado(" "));

  DefineChaveErros("3", "Vazio.dat");
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  ASSERT_EQ(arquivo.Abre(Path("Vazio.dat"), 'C', 10, false, false), QVARQ_OK);  // lazy
  EXPECT_EQ(LeChaveErros(), (ChaveErros{"3", "Vazio.dat"}));
  ASSERT_EQ(arquivo.GravaInicio("x", 1), QVARQ_OK);
  EXPECT_EQ(LeChaveErros(), Registrado(" "));
}

// A control file held by another writer: the open's own attempts, then one
// more try after 50 ms, then its code; the file is not created.
TEST_F(CreateTest, ABusyControlFileIsTriedTwiceThenReported) {
  WriteWholeFile(Controle(), kRegistroZero);
  ProcessoQueSegura outro;
  ASSERT_EQ(outro.Inicia(Controle(), 'G', 32), QVARQ_OK);
  const auto inicio = std::chrono::steady_clock::now();
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'G', 2, true, true), QVARQ_SHARINGVIOLATION);
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(2 * 590 + 50));
  EXPECT_FALSE(Existe("a.dat"));
  EXPECT_EQ(LeChaveErros(), Registrado("a.dat"));
  outro.Libera();

  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'G', 2, true, true), QVARQ_OK);
  EXPECT_TRUE(Existe("a.dat"));
}

}  // namespace

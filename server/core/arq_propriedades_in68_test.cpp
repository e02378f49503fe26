/*
 * Checks the properties object against real files in a temporary company directory. The tests
 * write raw bytes, call Le or GravaPropriedade, and compare the record or the files byte by byte,
 * so that the layout is checked independently of the code's own field table. Buffers are filled
 * beforehand with visible patterns, which exposes bytes left unwritten or written in the wrong
 * place. Later tests cover missing, empty and short files, changes made between two reads, and a
 * write that fails halfway.
 */
#include "server/core/arq_propriedades_in68.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "common/files/file_codes.h"
#include "platform/file/file.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Binary mode and stream-buffer iterators keep zero bytes and white space as they are. A file that
// cannot be opened gives an empty string.
std::string LeBytes(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void GravaBytes(const std::string& caminho, const std::string& bytes) {
  // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
  // the file is closed before the object under test opens it.
  std::ofstream(caminho, std::ios::binary | std::ios::trunc) << bytes;
}

// A field of `largura` bytes: the text, zero-padded.
std::string Campo(const std::string& texto, size_t largura) {
  std::string campo = texto.substr(0, largura);
  campo.resize(largura, '\0');
  return campo;
}

// The field's bytes up to its terminator, at most its width.
template <size_t N>
std::string Texto(const char (&campo)[N]) {
  // Bounded by N because a field filled to its width, such as a 50-letter e-mail, has no
  // terminator.
  return std::string(campo, strnlen(campo, N));
}

template <size_t N>
void Poe(char (&campo)[N], const std::string& texto) {
  std::memset(campo, 0, N);
  // Text longer than the field is cut, and text that fills it leaves no terminator; the tests use
  // this to hand over unterminated fields.
  std::memcpy(campo, texto.data(), std::min(texto.size(), N));
}

// InMestre.dat with every byte set (none zero), so that a byte written where
// it should not be shows.
std::string InMestreCheio() {
  std::string bytes(kTamanhoInMestre, '\0');
  // Values run from 0x21 to 0x7A (0x21 + 89) and then repeat. All stay below 0x80, so a signed
  // char does not turn negative when the bytes are combined into 16-bit values.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x21 + i % 90);
  return bytes;
}

// Gives each test a fresh company directory and one object pointed at it. home_ is declared first,
// so it is built before prop_ and destroyed after it.
class ArqPropriedadesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The closing slash is needed because file names are appended by plain concatenation.
    dir_ = home_.dir() + "/empresa/";
    fs::create_directories(dir_);
    SetPaths(prop_, dir_);
  }

  // Separate from SetUp so that a test can point the same object, with its used images and
  // buffers, at another directory.
  static void SetPaths(CArqPropriedadesIN68& prop, const std::string& dir) {
    prop.DefineCaminho(dir + "InMestre.dat");
    prop.DefineCaminhoComplementar(dir + "InMestreCpl.dat");
  }
  std::string Principal() const { return dir_ + "InMestre.dat"; }
  std::string Complementar() const { return dir_ + "InMestreCpl.dat"; }

  qv::testing::TempHome home_;  // the error key of the record files lives here
  std::string dir_;
  CArqPropriedadesIN68 prop_;
};

TEST_F(ArqPropriedadesTest, ReadsBothFilesIntoTheRecord) {
  std::string principal(kTamanhoInMestre, '\0');
  // Low byte first: 44 00 is 0x0044 and 02 01 is 0x0102, which would show swapped bytes. FF FF
  // must come out as 0xFFFF, not as a negative number.
  const unsigned char cabeca[9] = {0x44, 0x00, 0x02, 0x01, 0xFF, 0xFF, 0x05, 0x00, 'S'};
  std::memcpy(principal.data(), cabeca, sizeof cabeca);
  principal.replace(9, 40, Campo("Maria da Silva", 40));
  principal.replace(49, 20, Campo("123.456.789-00", 20));
  principal.replace(69, 20, Campo("(11) 5555-0001", 20));
  principal.replace(89, 20, Campo("(11) 5555-0002", 20));
  principal.replace(109, 40, Campo(std::string(40, 'A'), 40));  // fills its field
  principal.replace(149, 20, Campo("(11) 5555-0003", 20));
  principal.replace(169, 20, Campo("(11) 5555-0004", 20));
  principal.replace(189, 40, Campo("Servidor X", 40));
  principal.replace(229, 20, Campo("Linux \xC9", 20));  // code page 1252 kept as is
  principal.replace(249, 63, std::string(63, 'R'));     // reserved: never shown
  GravaBytes(Principal(), principal);
  GravaBytes(Complementar(), Campo("maria@exemplo.com.br", 50) + Campo("ana@exemplo.com.br", 50) +
                                 Campo("CD-ROM", 20));

  _REG_IN_MESTREPS r;
  // The pattern is not zero, so a field byte that Le fails to write shows up in the comparisons
  // below.
  std::memset(&r, 0x7E, sizeof r);
  ASSERT_EQ(prop_.Le(&r), QVARQ_OK);
  EXPECT_EQ(r.iVersaoSistema, 0x0044);
  EXPECT_EQ(r.iSessaoUso, 0x0102);
  EXPECT_EQ(r.iCodigoCliente, 0xFFFF);
  EXPECT_EQ(r.iQtdTerminais, 5);
  EXPECT_EQ(r.cUsaVPN, 'S');
  EXPECT_EQ(Texto(r.cNomeResponsavel), "Maria da Silva");
  EXPECT_EQ(Texto(r.cCPFResponsavel), "123.456.789-00");
  EXPECT_EQ(Texto(r.cTelefoneResponsavel), "(11) 5555-0001");
  EXPECT_EQ(Texto(r.cFaxResponsavel), "(11) 5555-0002");
  EXPECT_EQ(Texto(r.cNomeAnalista), std::string(40, 'A'));  // terminated in the record
  EXPECT_EQ(Texto(r.cTelefoneAnalista), "(11) 5555-0003");
  EXPECT_EQ(Texto(r.cFaxAnalista), "(11) 5555-0004");
  EXPECT_EQ(Texto(r.cEquipamento), "Servidor X");
  EXPECT_EQ(Texto(r.cSistemaOperacional), "Linux \xC9");
  EXPECT_EQ(Texto(r.cEmailResponsavel), "maria@exemplo.com.br");
  EXPECT_EQ(Texto(r.cEmailAnalista), "ana@exemplo.com.br");
  EXPECT_EQ(Texto(r.cMeioFisico), "CD-ROM");
  // The rest of each interface field is zero.
  EXPECT_EQ(std::string(r.cNomeResponsavel, 42), Campo("Maria da Silva", 42));
  // The record field is two bytes wider than the file's 40, so even a name that fills the file
  // field is followed by two zeros.
  EXPECT_EQ(std::string(r.cNomeAnalista, 42), Campo(std::string(40, 'A'), 42));
}

TEST_F(ArqPropriedadesTest, MissingComplementaryFileIsCreatedEmpty) {
  // Nine zero bytes stand for the leading values, which puts the name at offset 9; Campo pads the
  // rest to the full record.
  GravaBytes(Principal(), Campo(std::string(9, '\0') + "Maria", kTamanhoInMestre));
  _REG_IN_MESTREPS r;
  std::memset(&r, 0x7E, sizeof r);
  ASSERT_EQ(prop_.Le(&r), QVARQ_OK);
  EXPECT_EQ(Texto(r.cNomeResponsavel), "Maria");
  // The whole width is compared, since Texto would stop at the first zero and miss 0x7E bytes left
  // behind it.
  EXPECT_EQ(std::string(r.cEmailResponsavel, 50), std::string(50, '\0'));
  EXPECT_EQ(std::string(r.cEmailAnalista, 50), std::string(50, '\0'));
  EXPECT_EQ(std::string(r.cMeioFisico, 20), std::string(20, '\0'));
  EXPECT_EQ(LeBytes(Complementar()), std::string(kTamanhoInMestreCpl, '\0'));
  // After the creation the control file holds 32 zero bytes and then the file's name, in upper
  // case, in an entry of 32 bytes.
  EXPECT_EQ(LeBytes(dir_ + "QVCTLARQ.DAT"), std::string(32, '\0') + Campo("INMESTRECPL.DAT", 32));
}

TEST_F(ArqPropriedadesTest, ComplementaryFileListedAsCreatedButMissingIsNotFound) {
  GravaBytes(Principal(), std::string(kTamanhoInMestre, '\0'));
  // The same control file content that a creation leaves, but without the data file: the listing
  // alone makes the open answer "not found" instead of creating the file again.
  GravaBytes(dir_ + "QVCTLARQ.DAT", std::string(32, '\0') + Campo("INMESTRECPL.DAT", 32));
  _REG_IN_MESTREPS r{};
  EXPECT_EQ(prop_.Le(&r), QVARQ_FILENOTFOUND);
  EXPECT_FALSE(fs::exists(Complementar()));
}

TEST_F(ArqPropriedadesTest, MissingMainFileChangesNothing) {
  _REG_IN_MESTREPS r;
  std::memset(&r, 0x7E, sizeof r);
  EXPECT_EQ(prop_.Le(&r), QVARQ_FILENOTFOUND);
  // Goes over the raw bytes of the whole struct, so a partly filled record would also be caught.
  for (size_t i = 0; i < sizeof r; ++i) {
    ASSERT_EQ(reinterpret_cast<const unsigned char*>(&r)[i], 0x7E) << "byte " << i;
  }
  _REG_PROPRIEDADEPS p{};
  Poe(p.cNomeResponsavel, "Maria");
  EXPECT_EQ(prop_.GravaPropriedade(p), QVARQ_FILENOTFOUND);
  // This system never creates InMestre.dat, nor anything else for it.
  EXPECT_TRUE(fs::is_empty(dir_));
}

// A main file without any byte is an error, while one that merely ends early is read successfully,
// as ShortMainFileShowsNothingOfAnEarlierRead shows.
TEST_F(ArqPropriedadesTest, EmptyMainFileIsEndOfFile) {
  GravaBytes(Principal(), "");
  _REG_IN_MESTREPS r{};
  EXPECT_EQ(prop_.Le(&r), QVARQ_ENDOFFILE);
}

TEST_F(ArqPropriedadesTest, GravaPropriedadeWritesTheFieldsAndKeepsTheRest) {
  const std::string antes = InMestreCheio();
  GravaBytes(Principal(), antes);
  GravaBytes(Complementar(), std::string(kTamanhoInMestreCpl, 'z'));

  _REG_PROPRIEDADEPS p;
  std::memset(&p, 'x', sizeof p);                 // bytes after a terminator must not be stored
  Poe(p.cNomeResponsavel, std::string(42, 'N'));  // a longer name, cut by the caller
  Poe(p.cCPFResponsavel, "123");
  // "123" has its terminator at index 3, so this byte lies behind it. The file must hold "123" and
  // 17 zeros, which proves that the copy stops at the terminator.
  p.cCPFResponsavel[4] = 'x';  // after the terminator
  // Fills the 22-byte record field without a terminator; the file keeps the first 20 digits.
  Poe(p.cTelefoneResponsavel, std::string(22, '1'));
  // An empty text must clear the field: the file held nonzero bytes there, and 20 zeros are
  // expected.
  Poe(p.cFaxResponsavel, "");
  Poe(p.cNomeAnalista, "Ana");
  Poe(p.cTelefoneAnalista, "2");
  Poe(p.cFaxAnalista, "3");
  Poe(p.cEquipamento, "PC");
  Poe(p.cSistemaOperacional, "Linux");
  Poe(p.cEmailResponsavel, std::string(50, 'e'));  // fills the file's field
  Poe(p.cEmailAnalista, "ana@x");
  Poe(p.cMeioFisico, std::string(20, 'm'));
  ASSERT_EQ(prop_.GravaPropriedade(p), QVARQ_OK);

  const std::string depois = LeBytes(Principal());
  ASSERT_EQ(depois.size(), antes.size());
  EXPECT_EQ(depois.substr(0, 9), antes.substr(0, 9));
  EXPECT_EQ(depois.substr(249), antes.substr(249));
  // The nine widths add up to 240, covering bytes 9 to 248 without a gap, so a field shifted by
  // one byte fails the comparison.
  EXPECT_EQ(depois.substr(9, 240), std::string(40, 'N') + Campo("123", 20) + std::string(20, '1') +
                                       Campo("", 20) + Campo("Ana", 40) + Campo("2", 20) +
                                       Campo("3", 20) + Campo("PC", 40) + Campo("Linux", 20));
  // None of the 'z' bytes may remain: 50 + 50 + 20 covers all 120 bytes of this file.
  EXPECT_EQ(LeBytes(Complementar()),
            std::string(50, 'e') + Campo("ana@x", 50) + std::string(20, 'm'));

  // Read back: the cut name comes terminated, the full e-mail without room
  // for a terminator.
  _REG_IN_MESTREPS r;
  std::memset(&r, 0x7E, sizeof r);
  ASSERT_EQ(prop_.Le(&r), QVARQ_OK);
  EXPECT_EQ(std::string(r.cNomeResponsavel, 42), std::string(40, 'N') + std::string(2, '\0'));
  EXPECT_EQ(std::string(r.cEmailResponsavel, 50), std::string(50, 'e'));
  EXPECT_EQ(Texto(r.cEmailAnalista), "ana@x");
  EXPECT_EQ(std::string(r.cMeioFisico, 20), std::string(20, 'm'));
  // The five leading fields are those of the file.
  EXPECT_EQ(r.iVersaoSistema, static_cast<uint16_t>(antes[0] | (antes[1] << 8)));
  // Byte 8 of the pattern is 0x29, so the flag is seen to come from the file and not from a zeroed
  // record.
  EXPECT_EQ(r.cUsaVPN, static_cast<uint8_t>(antes[8]));
}

TEST_F(ArqPropriedadesTest, ChangesMadeByAnotherProgramAreSeen) {
  GravaBytes(Principal(), Campo(std::string(9, '\0') + "Primeiro", kTamanhoInMestre));
  _REG_IN_MESTREPS r{};
  ASSERT_EQ(prop_.Le(&r), QVARQ_OK);
  ASSERT_EQ(Texto(r.cNomeResponsavel), "Primeiro");

  // The new content has the same size as the old, so nothing but a fresh read of the file can tell
  // them apart; a kept buffer would still answer "Primeiro".
  GravaBytes(Principal(), Campo(std::string(9, '\0') + "Segundo", kTamanhoInMestre));
  GravaBytes(Complementar(), Campo("novo@x", kTamanhoInMestreCpl));
  ASSERT_EQ(prop_.Le(&r), QVARQ_OK);
  EXPECT_EQ(Texto(r.cNomeResponsavel), "Segundo");
  EXPECT_EQ(Texto(r.cEmailResponsavel), "novo@x");
}

TEST_F(ArqPropriedadesTest, ShortMainFileShowsNothingOfAnEarlierRead) {
  // A full file of one company, then a short one of another, through the
  // same object.
  GravaBytes(Principal(), InMestreCheio());
  _REG_IN_MESTREPS r{};
  ASSERT_EQ(prop_.Le(&r), QVARQ_OK);

  const std::string outro = home_.dir() + "/outra/";
  fs::create_directories(outro);
  // The file ends after byte 59, inside the field that starts at 49. cSistemaOperacional, at 229,
  // lies wholly past the end, and there the first company's pattern would show if the image still
  // held it.
  GravaBytes(outro + "InMestre.dat", Campo(std::string(9, '\0') + "Curto", 60));
  SetPaths(prop_, outro);
  ASSERT_EQ(prop_.Le(&r), QVARQ_OK);
  EXPECT_EQ(Texto(r.cNomeResponsavel), "Curto");
  EXPECT_EQ(Texto(r.cCPFResponsavel), "");
  EXPECT_EQ(Texto(r.cSistemaOperacional), "");
}

TEST_F(ArqPropriedadesTest, SecondWriteFailingKeepsTheFirst) {
  GravaBytes(Principal(), std::string(kTamanhoInMestre, '\0'));
  GravaBytes(Complementar(), std::string(kTamanhoInMestreCpl, '\0'));
  // Another writer holds InMestreCpl.dat: it may be read, not written.
  CFile outro;
  // This share mode lets others read, so the read at the start of GravaPropriedade and the write
  // of InMestre.dat succeed, and only the write of InMestreCpl.dat is refused.
  ASSERT_TRUE(outro.Open(Complementar(), CFile::modeReadWrite | CFile::shareDenyWrite).ok());

  _REG_PROPRIEDADEPS p{};
  Poe(p.cNomeResponsavel, "Novo");
  Poe(p.cEmailResponsavel, "novo@x");
  EXPECT_EQ(prop_.GravaPropriedade(p), QVARQ_SHARINGVIOLATION);
  EXPECT_EQ(LeBytes(Principal()).substr(9, 40), Campo("Novo", 40));
  EXPECT_EQ(LeBytes(Complementar()), std::string(kTamanhoInMestreCpl, '\0'));

  (void)outro.Close();
  _REG_IN_MESTREPS r{};
  // With the other handle closed, the read shows the mixed state on disk: the new name from the
  // first file beside the old, empty e-mail from the second.
  ASSERT_EQ(prop_.Le(&r), QVARQ_OK);
  EXPECT_EQ(Texto(r.cNomeResponsavel), "Novo");
  EXPECT_EQ(Texto(r.cEmailResponsavel), "");
}

}  // namespace

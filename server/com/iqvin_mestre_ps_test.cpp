// What crosses with each call of IQVIN_Mestre: every method's strings and
// records, results, out-parameters left unset, pointers refused.
#include "server/com/iqvin_mestre_ps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "platform/text/cp1252.h"
#include "server/com/testdata/lavro_falso_test_util.h"

namespace qv::lavro {
namespace {

using qv::testing::FakeLavroTest;

// A string of the table: null, or these UTF-16 units.
struct Texto {
  // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Kept apart from units, because an empty u16string could not tell a null BSTR from an empty
  // one.
  bool null;
  std::u16string units;

  CComBSTR Bstr() const {
    CComBSTR bstr;
    // The explicit length keeps embedded NULs: the row "embedded_nuls" gives a BSTR of five units.
    // Attach hands the new string to bstr, which frees it.
    if (!null) bstr.Attach(SysAllocStringLen(units.data(), static_cast<uint32_t>(units.size())));
    return bstr;
  }
};

// googletest finds this by argument-dependent lookup when it prints a parameter, so a failure
// shows the row's name and not its 300000 units.
void PrintTo(const Texto& row, std::ostream* out) {
  *out << row.name;
}

// Whether `got` is exactly `want`: null as null, every unit equal.
::testing::AssertionResult Igual(const Texto& want, BSTR got) {
  // True when just one side is null. Two nulls pass both checks and count as equal, while null
  // against empty fails here.
  if (want.null != (got == nullptr)) {
    return ::testing::AssertionFailure()
           << want.name << ": " << (got == nullptr ? "null" : "not null") << " arrived";
  }
  // The length comes from SysStringLen and not from a search for a terminator, so units after a
  // NUL are compared too.
  if (got != nullptr && std::u16string(got, SysStringLen(got)) != want.units) {
    return ::testing::AssertionFailure()
           << want.name << ": " << SysStringLen(got) << " units arrived, not the "
           << want.units.size() << " sent";
  }
  return ::testing::AssertionSuccess();
}

// The summaries compared through this are plain ASCII, which code page 1252 leaves unchanged.
std::string Ascii(BSTR text) {
  return qv::com::BstrToCp1252(text);
}

class IdaEVolta : public FakeLavroTest, public ::testing::WithParamInterface<Texto> {
 protected:
  void SetUp() override {
    FakeLavroTest::SetUp();
    ASSERT_EQ(Cria(mestre_), S_OK);
  }
  void TearDown() override {
    // Releases the object first, so that the fixture holds no proxy when the base class tears
    // down.
    mestre_.Reset();
    FakeLavroTest::TearDown();
  }
  // The two strings and the summary the server kept of the last call.
  void Lembrado(const Texto& primeiro, const Texto& segundo, const std::string& resumo) {
    // Reads back what methods without out-strings received. Call it right after the method under
    // test, before another one replaces what the server remembers.
    CComBSTR a, b, c;
    ASSERT_EQ(mestre_->BuscaNomeArquivos(a.Receive(), b.Receive()), S_OK);
    EXPECT_TRUE(Igual(primeiro, a));
    EXPECT_TRUE(Igual(segundo, b));
    ASSERT_EQ(mestre_->PegaCaminho(c.Receive()), S_OK);
    EXPECT_EQ(Ascii(c), resumo);
  }

  ComPtr<IQVIN_Mestre> mestre_;
};

const Texto kNulo{"null", true, u""};
// Fills the other string slot of the two-string methods, so that a swap of the two would show.
const Texto kConstante{"constante", false, u"relatorio.rel"};

TEST_P(IdaEVolta, EveryMethodCarriesTheStringAsItIs) {
  const Texto& v = GetParam();
  const CComBSTR bstr = v.Bstr();
  const CComBSTR constante = kConstante.Bstr();

  EXPECT_EQ(mestre_->Inicializa(bstr, 7, -123456, 87), S_OK);
  // Inicializa carries a single string, so the second one remembered is null.
  Lembrado(v, kNulo, "Inicializa 7 -123456 87");

  CComBSTR dir, lista;
  // The server returns the last argument as the result, which lets the test choose it: 16055
  // stands for a positive file error, -5 and E_FAIL for negative ones. The out-strings must arrive
  // in each case.
  EXPECT_EQ(mestre_->GeraArquivos(bstr, 1990, 2002, dir.Receive(), lista.Receive(), 16055), 16055);
  EXPECT_TRUE(Igual(v, dir));
  EXPECT_EQ(Ascii(lista), "GeraArquivos 1990 2002 16055");

  EXPECT_EQ(mestre_->GeraArquivos86(3, bstr, 5, 6, dir.Receive(), lista.Receive(), -5), -5);
  EXPECT_TRUE(Igual(v, dir));
  EXPECT_EQ(Ascii(lista), "GeraArquivos86 3 5 6 -5");

  EXPECT_EQ(mestre_->GeraAcompanhamento(bstr, 1, 2, constante, E_FAIL), E_FAIL);
  Lembrado(v, kConstante, "GeraAcompanhamento 1 2 " + std::to_string(E_FAIL));
  // The tested string is now in the second slot, and 65535 must come back as it is, not as -1.
  EXPECT_EQ(mestre_->GeraDump(constante, 65535, 0, bstr, 16217), 16217);
  Lembrado(kConstante, v, "GeraDump 65535 0 16217");
  // The same BSTR in both slots must arrive as two equal strings.
  EXPECT_EQ(mestre_->GeraLeiaute(bstr, 3, 4, bstr, 0), S_OK);
  Lembrado(v, v, "GeraLeiaute 3 4 0");
}

// The NUL row gives its length, as the literal alone would end at the first NUL. The surrogate row
// is one character in two units, and the long row takes 600000 bytes.
INSTANTIATE_TEST_SUITE_P(
    Textos, IdaEVolta,
    ::testing::Values(kNulo, Texto{"empty", false, u""}, Texto{"module", false, u"CN"},
                      Texto{"accents", false,
                            u"A\u00E7\u00E3o Fiscal \u2014 S\u00E3o Paulo \u20AC"},
                      Texto{"embedded_nuls", false, std::u16string(u"a\0b\0\0", 5)},
                      Texto{"surrogate_pair", false, u"\U0001F4C4 arquivo"},
                      Texto{"long", false, std::u16string(300000, u'\u00C7')}),
    [](const ::testing::TestParamInfo<Texto>& info) { return std::string(info.param.name); });

// Fills a field to its last byte, without terminator, with code-page text.
template <size_t N>
void Preenche(char (&field)[N], char first) {
  // Seven consecutive characters repeated: 'A' gives ABCDEFGABC and so on, so a shifted or cut
  // field does not compare equal.
  for (size_t i = 0; i < N; ++i) field[i] = static_cast<char>(first + static_cast<char>(i % 7));
}

TEST_F(FakeLavroTest, RecordsTravelByValue) {
  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(Cria(mestre), S_OK);
  // The digits of each number differ, so the fields that Le fills from them below can be told
  // apart.
  ASSERT_EQ(mestre->Inicializa(nullptr, 0xABCD, 0x12345678, 68), S_OK);

  _REG_IN_MESTREPS lido;
  // A pattern other than zero shows afterwards which bytes the call wrote.
  std::memset(&lido, 0xCC, sizeof lido);
  EXPECT_EQ(mestre->Le(&lido), 16055) << "no properties yet: the server's file error";
  EXPECT_EQ(lido.iVersaoSistema, 68) << "the record is filled whatever the result";
  EXPECT_EQ(lido.cNomeResponsavel[0], 0);

  _REG_PROPRIEDADEPS gravado;
  Preenche(gravado.cNomeResponsavel, '\xC0');  // À, Á, Â ...
  Preenche(gravado.cCPFResponsavel, '0');
  Preenche(gravado.cTelefoneResponsavel, '1');
  Preenche(gravado.cFaxResponsavel, '2');
  Preenche(gravado.cNomeAnalista, '\xE7');  // ç, è, é ...
  Preenche(gravado.cTelefoneAnalista, '3');
  Preenche(gravado.cFaxAnalista, '4');
  Preenche(gravado.cEquipamento, 'A');
  Preenche(gravado.cSistemaOperacional, 'L');
  Preenche(gravado.cEmailResponsavel, 'a');
  Preenche(gravado.cEmailAnalista, 'n');
  std::memset(gravado.cMeioFisico, 0, sizeof gravado.cMeioFisico);
  // Six bytes: C, D, NUL, R, O, M. A copy that stopped at the NUL would lose the last three.
  std::memcpy(gravado.cMeioFisico, "CD\0ROM", 6);  // an embedded NUL travels too
  const _REG_PROPRIEDADEPS copia = gravado;
  EXPECT_EQ(mestre->GravaPropriedade(&gravado), S_OK);
  EXPECT_EQ(std::memcmp(&gravado, &copia, sizeof copia), 0) << "an in-record comes back unchanged";

  std::memset(&lido, 0xCC, sizeof lido);
  ASSERT_EQ(mestre->Le(&lido), S_OK);
  EXPECT_EQ(lido.iVersaoSistema, 68);
  // The server splits 0x12345678: the low half, 0x5678, arrives here and the high half, 0x1234, in
  // iQtdTerminais.
  EXPECT_EQ(lido.iSessaoUso, 0x5678);
  EXPECT_EQ(lido.iCodigoCliente, 0xABCD);
  EXPECT_EQ(lido.iQtdTerminais, 0x1234);
  EXPECT_EQ(lido.cUsaVPN, 0xE7);
  // One comparison covers the whole sent record, because the text fields lie in the same order in
  // both structures, starting at cNomeResponsavel.
  EXPECT_EQ(std::memcmp(lido.cNomeResponsavel, &gravado, sizeof gravado), 0)
      << "all twelve text fields, byte for byte";
  // This byte was 0xCC before the call.
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&lido)[sizeof lido - 1], 0)
      << "all 388 bytes are written, the padding too";
}

TEST_F(FakeLavroTest, OutStringsTheServerLeavesUnsetArriveNull) {
  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(Cria(mestre), S_OK);
  // A plain array and not an allocated BSTR, so it must never be freed. Starting from non-null
  // pointers proves that the proxy sets them to null.
  OLECHAR lixo[] = u"nao e meu";
  BSTR dir = lixo, lista = lixo;  // not owned: the proxy only overwrites them
  CComBSTR pt(u"PT");
  EXPECT_EQ(mestre->GeraArquivos(pt, 1, 2, &dir, &lista, 0), S_OK);
  EXPECT_EQ(dir, nullptr);
  EXPECT_EQ(lista, nullptr);
}

TEST_F(FakeLavroTest, MessagesBeyondTheMaximumFailThatCallOnly) {
  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(Cria(mestre), S_OK);
  const std::u16string enorme(9 << 20, u'a');  // 18 MiB of UTF-16
  CComBSTR grande(enorme);
  EXPECT_EQ(mestre->Inicializa(grande, 1, 2, 68), E_INVALIDARG) << "not sent";
  EXPECT_EQ(Count("call"), 0);

  // BIG asks the server for a list of that many units; 9437184 is 9 << 20, again 18 MiB. Here the
  // request is small and the reply is too large.
  CComBSTR big(u"BIG 9437184"), dir, lista;
  EXPECT_EQ(mestre->GeraArquivos(big, 1, 2, dir.Receive(), lista.Receive(), 0), E_OUTOFMEMORY)
      << "the server cannot send the list back";
  EXPECT_EQ(lista.get(), nullptr);

  CComBSTR caminho;
  EXPECT_EQ(mestre->PegaCaminho(caminho.Receive()), S_OK) << "the connection goes on";
  // 4194304 units are 8 MiB, which still fits, so the limit lies between 8 and 18 MiB.
  CComBSTR cabe(u"BIG 4194304");
  EXPECT_EQ(mestre->GeraArquivos(cabe, 1, 2, dir.Receive(), lista.Receive(), 0), S_OK);
  EXPECT_EQ(lista.Length(), 4194304u);
}

TEST_F(FakeLavroTest, NullPointersAreRefusedWithoutACall) {
  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(Cria(mestre), S_OK);
  // A valid target for the other out-pointer, so that one null out-pointer is enough to be
  // refused. The null in-strings are not the cause, since a null string may be sent.
  BSTR um = nullptr;
  EXPECT_EQ(mestre->Le(nullptr), E_POINTER);
  EXPECT_EQ(mestre->GravaPropriedade(nullptr), E_POINTER);
  EXPECT_EQ(mestre->GeraArquivos(nullptr, 1, 2, &um, nullptr, 0), E_POINTER);
  EXPECT_EQ(mestre->GeraArquivos86(0, nullptr, 1, 2, nullptr, &um, 0), E_POINTER);
  EXPECT_EQ(mestre->BuscaNomeArquivos(nullptr, &um), E_POINTER);
  EXPECT_EQ(mestre->PegaCaminho(nullptr), E_POINTER);
  EXPECT_EQ(Count("call"), 0);
}

}  // namespace
}  // namespace qv::lavro

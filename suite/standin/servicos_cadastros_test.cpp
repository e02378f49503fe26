// The register services of the financial files against the company of
// financeiro_test_util.h: document types, the document-type lookup, the CFRT
// register and the chart's answer for a participant, each record field read
// at its byte offset, directly and through the Tamblo connections.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suite/chart_services.h"
#include "suite/financial_services.h"
#include "suite/standin/financeiro_test_util.h"
#include "suite/suite_results.h"
#include "suite/tamblo/conexoes.h"

namespace qv::suite::teste {
namespace {

// The list gets one record more than the count of 3, so the same call shows both the types in code
// order and what happens to a record beyond them.
TEST_F(FinanceiroTeste, DocumentTypesAreListedAndRead) {
  auto documentos = Cria<IQVDF_Documento>(CLSID_QVDF_Documento, IID_IQVDF_Documento);
  CComBSTR empresa{u"Peq_1"}, um{u"1"}, dois{u"2"};
  ASSERT_EQ(documentos->Abre(empresa, 1, 1), S_OK);
  uint16_t n = 0;
  // The selection "2" is refused before "1" is accepted, so the count checked below comes from the
  // second call.
  EXPECT_EQ(documentos->ContaDocumentos(dois, &n), E_INVALIDARG);
  ASSERT_EQ(documentos->ContaDocumentos(um, &n), S_OK);
  ASSERT_EQ(n, 3);
  _REG_DOCUMENTOPS lista[4];
  // The 0xAB fill sets bytes the service wrote apart from bytes it left alone. The zero expected
  // in lista[3] must therefore have been written by the call.
  std::memset(lista, 0xAB, sizeof lista);
  ASSERT_EQ(documentos->ListaDocumentos(4, lista), S_OK);
  const std::pair<int32_t, const char*> esperados[] = {
      {1, "NOTA FISCAL"}, {2, "DUPLICATA"}, {10, "RECIBO"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Em<int32_t>(&lista[i], 0), esperados[i].first) << i;
    EXPECT_EQ(TextoEm(&lista[i], 8, 52), esperados[i].second) << i;
  }
  // The text at offset 60 is the type's number padded to three digits: 10 gives "010", 2 gives
  // "002" and 1 gives "001".
  EXPECT_EQ(TextoEm(&lista[2], 60, 8), "010");
  EXPECT_EQ(Em<int32_t>(&lista[3], 0), 0);

  _REG_DOCUMENTOPS d;
  ASSERT_EQ(documentos->LeDocumento(2, &d), S_OK);
  EXPECT_EQ(TextoEm(&d, 8, 52), "DUPLICATA");
  EXPECT_EQ(TextoEm(&d, 60, 8), "002");
  // A key absent from the company is answered with an error code, not with the nearest type; 5
  // lies between the existing 2 and 10.
  EXPECT_EQ(documentos->LeDocumento(5, &d), QVDB_E_NAO_ENCONTRADO);

  // Through the connection the generators use.
  CConexaoTipoDocumento conexao;
  // The qualified name picks the Inicializa of CConexaoDFSTDC. Le follows it directly, with no
  // CriaServidor call as the CFRT connection gets further down.
  ASSERT_EQ(conexao.CConexaoDFSTDC::Inicializa("Peq_1", 1, 1), S_OK);
  ASSERT_EQ(conexao.Le(1, &d), S_OK);
  EXPECT_EQ(TextoEm(&d, 60, 8), "001");
  ASSERT_NE(conexao.GetInterface(), nullptr);
}

TEST_F(FinanceiroTeste, TheLookupServiceAnswersSeriesAndFiscalModel) {
  auto consulta =
      Cria<IQVDF_ConsultaDocumento>(CLSID_QVDF_ConsultaDocumento, IID_IQVDF_ConsultaDocumento);
  // Value initialization zeroes the fields not set here, so the service never sees stray stack
  // bytes in them. The company name must fit cEmpresa with its terminator, as strcpy checks
  // nothing.
  _REG_ABRECONSULTADOCPS abertura{};
  std::strcpy(abertura.cEmpresa, "Peq_1");
  abertura.iUsuario = 1;
  abertura.lSessao = 5;
  ASSERT_EQ(consulta->Abre(abertura), S_OK);
  _REG_CONSULTADOCUMENTOPS d;
  std::memset(&d, 0xAB, sizeof d);
  ASSERT_EQ(consulta->LeDocumento(1, &d, 0), S_OK);
  EXPECT_EQ(Em<int32_t>(&d, 0), 1);
  EXPECT_EQ(TextoEm(&d, 8, 52), "NOTA FISCAL");
  EXPECT_EQ(TextoEm(&d, 60, 8), "001");
  EXPECT_EQ(TextoEm(&d, 206, 6), "1");
  EXPECT_EQ(TextoEm(&d, 218, 8), "55");
  // The record was filled with 0xAB, so a zero at 249 was written by the service.
  EXPECT_EQ(Em<uint8_t>(&d, 249), 0);
  ASSERT_EQ(consulta->LeDocumento(10, &d, 0), S_OK);
  // The record still holds "1" and "55" from type 1, so the empty texts show that each read
  // overwrites what the previous one left.
  EXPECT_EQ(TextoEm(&d, 206, 6), "");
  EXPECT_EQ(TextoEm(&d, 218, 8), "");  // not a fiscal document
  // Type 10 was just read with 0 as the last argument, so the 1 alone causes this refusal.
  EXPECT_EQ(consulta->LeDocumento(10, &d, 1), E_INVALIDARG);
  EXPECT_EQ(consulta->LeDocumento(3, &d, 0), QVDB_E_NAO_ENCONTRADO);

  auto outra =
      Cria<IQVDF_ConsultaDocumento>(CLSID_QVDF_ConsultaDocumento, IID_IQVDF_ConsultaDocumento);
  // A new object does not share the opening of the first one: each must be opened before it reads.
  EXPECT_EQ(outra->LeDocumento(1, &d, 0), QVDB_E_NAO_ABERTO);
  // The other fields keep the values that opened the company before, which leaves the name as the
  // sole reason for the error.
  std::strcpy(abertura.cEmpresa, "NAO_EXISTE");
  EXPECT_EQ(outra->Abre(abertura), QVDB_E_EMPRESA);
}

// Every test of this fixture starts with its own register service, already open on the small
// company, so no category or read position carries over from another test.
class RegistroTest : public FinanceiroTeste {
 protected:
  void SetUp() override {
    // The base prepares the company first; the opening below would not find it otherwise.
    FinanceiroTeste::SetUp();
    cfrt_ = Cria<IQVDF_CFRT>(CLSID_QVDF_CFRT, IID_IQVDF_CFRT);
    ASSERT_TRUE(cfrt_);
    ASSERT_EQ(cfrt_->Abre(empresa_, 1, 1), S_OK);
  }
  int32_t Conta(const char16_t* categoria, const char16_t* selecao = u"X") {
    CComBSTR c{categoria}, s{selecao};
    // Starting at -1 keeps a count that was never written from passing as an empty category. The
    // check is an EXPECT because the fatal gtest assertions need a function returning void.
    int32_t n = -1;
    EXPECT_EQ(cfrt_->ContaCategoria(c, s, &n), S_OK) << std::string(c.ToCp1252());
    return n;
  }
  CComBSTR empresa_{u"Peq_1"};
  ComPtr<IQVDF_CFRT> cfrt_;
};

TEST_F(RegistroTest, CategoriesHandOutKeysInBatches) {
  EXPECT_EQ(Conta(u"R"), 0);
  EXPECT_EQ(Conta(u"T"), 0);
  // A count also selects the category that LeChaves hands out next: after F the keys are 8 and 9,
  // after C they are 7 and 9.
  ASSERT_EQ(Conta(u"F"), 2);
  uint32_t chaves[3] = {1, 1, 1};
  // Three keys are asked for and two exist, so the call answers S_FALSE and writes 0 in the third
  // place, over the 1 it held.
  ASSERT_EQ(cfrt_->LeChaves(3, chaves), S_FALSE);
  EXPECT_EQ(std::vector<uint32_t>(chaves, chaves + 3), (std::vector<uint32_t>{8, 9, 0}));

  ASSERT_EQ(Conta(u"c"), 2);  // lower case is taken as upper
  // A batch that is filled answers S_OK even if it takes the last key. The end shows only in the
  // next call, which answers S_FALSE with a zero key.
  ASSERT_EQ(cfrt_->LeChaves(1, chaves), S_OK);
  EXPECT_EQ(chaves[0], 7u);
  ASSERT_EQ(cfrt_->LeChaves(1, chaves), S_OK);  // goes on where the last batch stopped
  EXPECT_EQ(chaves[0], 9u);
  ASSERT_EQ(cfrt_->LeChaves(1, chaves), S_FALSE);
  EXPECT_EQ(chaves[0], 0u);
}

TEST_F(RegistroTest, ACategoryListRefusesWhatItDoesNotServe) {
  // Refused are an unknown letter, two letters at once, no letter, and two selections other than
  // the "X" that Conta passes.
  const std::pair<const char16_t*, const char16_t*> casos[] = {
      {u"X", u"X"}, {u"CF", u"X"}, {u"", u"X"}, {u"C", u"Y"}, {u"C", u"67"}};
  for (const auto& [categoria, selecao] : casos) {
    CComBSTR c{categoria}, s{selecao};
    // The 5 makes it visible that a refusal also resets the count to 0.
    int32_t n = 5;
    EXPECT_EQ(cfrt_->ContaCategoria(c, s, &n), E_INVALIDARG) << c.ToCp1252() << s.ToCp1252();
    EXPECT_EQ(n, 0);
  }
}

TEST_F(RegistroTest, EntriesCarryEveryFieldAtItsOffset) {
  // The missing key 42 stands between two good ones, to show that a miss does not end the batch:
  // r[2] is filled although the call returns an error.
  const uint32_t chaves[3] = {7, 42, 8};
  _REG_CFRTPS r[3];
  std::memset(r, 0xAB, sizeof r);
  EXPECT_EQ(cfrt_->LeRegistros(3, chaves, r), QVDB_E_NAO_ENCONTRADO);  // 42 is no participant

  EXPECT_EQ(Em<uint32_t>(&r[0], 0), 7u);
  EXPECT_EQ(TextoEm(&r[0], 4, 5), "C");
  // The letter goes with the number at offset 166: F for the entry with 11 digits, J for key 8
  // with its 14 digits.
  EXPECT_EQ(Em<char>(&r[0], 9), 'F');
  EXPECT_EQ(TextoEm(&r[0], 12, 21), "ISENTO");
  EXPECT_EQ(TextoEm(&r[0], 33, 21), "");
  // Twelve digits and the terminator take up all 13 bytes of the field.
  EXPECT_EQ(TextoEm(&r[0], 54, 13), "123456789012");
  EXPECT_EQ(TextoEm(&r[0], 67, 61), "Rua A");
  EXPECT_EQ(Em<int32_t>(&r[0], 128), 10);
  EXPECT_EQ(Em<char>(&r[0], 132), 'N');
  EXPECT_EQ(TextoEm(&r[0], 133, 33), "Sala 2");
  EXPECT_EQ(TextoEm(&r[0], 166, 20), "123.456.789-01");
  EXPECT_EQ(TextoEm(&r[0], 186, 21), "Centro");
  EXPECT_EQ(TextoEm(&r[0], 207, 21), "S\xE3o Paulo");  // code page 1252
  EXPECT_EQ(TextoEm(&r[0], 228, 3), "SP");
  EXPECT_EQ(TextoEm(&r[0], 231, 21), "Brasil");
  EXPECT_EQ(TextoEm(&r[0], 252, 11), "01310-100");
  EXPECT_EQ(Em<uint8_t>(&r[0], 511), 0);

  EXPECT_EQ(Em<uint32_t>(&r[1], 0), 0u);  // the missing one is zero
  EXPECT_EQ(Em<uint8_t>(&r[1], 166), 0);

  EXPECT_EQ(Em<uint32_t>(&r[2], 0), 8u);
  EXPECT_EQ(Em<char>(&r[2], 9), 'J');
  EXPECT_EQ(TextoEm(&r[2], 33, 21), "9.876.543-2");
  // Key 8 has 0 as its number and 'S' at 132, where key 7 has 10 and 'N'.
  EXPECT_EQ(Em<int32_t>(&r[2], 128), 0);
  EXPECT_EQ(Em<char>(&r[2], 132), 'S');
  EXPECT_EQ(TextoEm(&r[2], 166, 20), "12.345.678/0001-90");

  // Through the connection, as the IN68 generator reads one entry.
  CConexaoCFRT conexao;
  ASSERT_EQ(conexao.Inicializa("Peq_1", 1, 1), S_OK);
  // GetInterface is dereferenced below without a check, so both steps must have succeeded; ASSERT
  // stops the test if either fails.
  ASSERT_EQ(conexao.CriaServidor(), S_OK);
  // Key 9 was handed out under both F and C in the batch test, and its entry accordingly reads
  // "CF".
  const uint32_t chave = 9;
  ASSERT_EQ(conexao.GetInterface()->LeRegistros(1, &chave, r), S_OK);
  EXPECT_EQ(TextoEm(&r[0], 4, 5), "CF");
}

TEST_F(RegistroTest, TheChartAnswersAParticipantsNameCodeAndCNPJ) {
  auto plano = Cria<IQVDF_Plano>(CLSID_QVDF_Plano, IID_IQVDF_Plano);
  _REG_ABREPLANOPS abertura{};
  std::strcpy(abertura.cEmpresa, "Peq_1");
  abertura.cPlano = 'C';
  ASSERT_EQ(plano->Abre(abertura), S_OK);
  _RegContaPS conta;
  ASSERT_EQ(plano->LeConta(7, &conta), S_OK);
  EXPECT_EQ(TextoEm(&conta, 58, 52), "CLIENTE JOS\xC9 DA SILVA");
  // This is the number the register gives for key 7 at its offset 166, here reached through the
  // chart.
  EXPECT_EQ(TextoEm(&conta, 112, 20), "123.456.789-01");  // the participant's
  EXPECT_EQ(TextoEm(&conta, 132, 33), "1121");
  ASSERT_EQ(plano->LeConta(9, &conta), S_OK);
  EXPECT_EQ(TextoEm(&conta, 112, 20), "98.765.432/0001-10");  // the account's own
  ASSERT_EQ(plano->LeConta(2, &conta), S_OK);
  EXPECT_EQ(TextoEm(&conta, 112, 20), "00.000.000/0001-91");  // not a participant
  ASSERT_EQ(plano->LeConta(1, &conta), S_OK);
  // The same record held the number of account 2, so the empty text shows it was cleared for an
  // account without one.
  EXPECT_EQ(TextoEm(&conta, 112, 20), "");
}

}  // namespace
}  // namespace qv::suite::teste

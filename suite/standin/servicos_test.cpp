// Every call of the stand-in services against the small company of
// empresa_test_util.h, each record field read at its byte offset.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "suite/accounting_services.h"
#include "suite/chart_services.h"
#include "suite/company_service.h"
#include "suite/standin/empresa_test_util.h"
#include "suite/standin/sqlite.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

// Each test runs on the company that EmpresaTeste sets up and opens its services by the code in
// empresa_. The chart service differs: it takes the code in a fixed char array inside an opening
// record.
class ServicosTest : public EmpresaTeste {
 protected:
  CComBSTR empresa_{u"Peq_1"};
};

TEST_F(ServicosTest, EntriesAreListedByDaysAndReadByKey) {
  auto lancamentos = Cria<IQVCN_Lancamento>(CLSID_QVCN_Lancamento, IID_IQVCN_Lancamento);
  ASSERT_EQ(lancamentos->Abre(empresa_, 1, 1), S_OK);
  const uint16_t janeiro = MesParaNumero(1, 2025);
  ASSERT_EQ(lancamentos->PreparaMes(janeiro), S_OK);
  uint32_t n = 0;
  // The count comes first because ListaLancamentos takes no days of its own: it lists the entries
  // of the range given here.
  ASSERT_EQ(lancamentos->ContaLancamentos(DiaDoMes(1, janeiro), UltimoDiaDoMes(janeiro), &n), S_OK);
  ASSERT_EQ(n, 3u);
  // Two slots more than the three entries, preset to 1, so that the zeros expected at the end must
  // have been written by the call.
  uint32_t chaves[5] = {1, 1, 1, 1, 1};
  ASSERT_EQ(lancamentos->ListaLancamentos(5, chaves), S_OK);
  EXPECT_EQ(std::vector<uint32_t>(chaves, chaves + 5), (std::vector<uint32_t>{11, 9, 10, 0, 0}));

  _REG_LANCAMENTOPS registro;
  // The 0xAB fill makes a byte that the service leaves alone show up as nonzero in the check at
  // offset 14.
  std::memset(&registro, 0xAB, sizeof registro);
  ASSERT_EQ(lancamentos->LeLancamento(10, &registro), S_OK);
  EXPECT_EQ(Em<int32_t>(&registro, 0), 10);  // the number defaults to the key
  EXPECT_EQ(Em<int32_t>(&registro, 4), 2);   // after the CRs of 11 and 9 in CNLH0125.DAT
  EXPECT_EQ(Em<int64_t>(&registro, 18), 1501234);
  EXPECT_EQ(Em<uint32_t>(&registro, 34), 1u);
  EXPECT_EQ(Em<uint32_t>(&registro, 38), 4u);
  EXPECT_EQ(Em<uint16_t>(&registro, 44), 7);
  EXPECT_EQ(Em<uint16_t>(&registro, 48), DiaParaNumero(15, 1, 2025));
  EXPECT_EQ(Em<uint8_t>(&registro, 14), 0);  // reserved bytes are zero, not left as they were

  ASSERT_EQ(lancamentos->LeLancamentoMes(11, janeiro, &registro), S_OK);
  // Entry 11 has a number of its own, 57, where entry 10 above falls back to its key.
  EXPECT_EQ(Em<int32_t>(&registro, 0), 57);
  EXPECT_EQ(Em<int32_t>(&registro, 4), 0);
  EXPECT_EQ(Em<int64_t>(&registro, 18), 200000);
  EXPECT_EQ(Em<uint32_t>(&registro, 34), 5u);
  EXPECT_EQ(Em<uint32_t>(&registro, 38), 0u);  // no credit side
  EXPECT_EQ(Em<uint16_t>(&registro, 44), 0);   // no history

  CComBSTR complemento;
  ASSERT_EQ(lancamentos->LeComplemento(complemento.Receive(), janeiro, 10), S_OK);
  EXPECT_EQ(std::u16string(complemento.get(), complemento.Length()), u"NF 123\nCliente José");
  ASSERT_EQ(lancamentos->LeComplemento(complemento.Receive(), janeiro, 11), S_OK);
  // An entry without a complement succeeds with an allocated empty string. Length alone could not
  // tell this from a null BSTR, whose length is also 0.
  EXPECT_NE(complemento.get(), nullptr);
  EXPECT_EQ(complemento.Length(), 0u);

  // The company is open here, so a missing key has its own code, distinct from the
  // QVDB_E_NAO_ABERTO of a service not yet opened.
  EXPECT_EQ(lancamentos->LeLancamento(99, &registro), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(lancamentos->LeComplemento(complemento.Receive(), janeiro, 99), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(lancamentos->EncerraMes(), S_OK);
}

TEST_F(ServicosTest, ChartIndexFollowsTheChartOrderAndCountsEveryAccount) {
  auto plano = Cria<IQVDF_Plano>(CLSID_QVDF_Plano, IID_IQVDF_Plano);
  _REG_ABREPLANOPS abertura{};
  // strcpy checks no bounds: the code and its terminator must fit the 24 bytes of cEmpresa.
  std::strcpy(abertura.cEmpresa, kCodigo);
  abertura.cPlano = kPlanoContabil;
  ASSERT_EQ(plano->Abre(abertura), S_OK);
  ASSERT_EQ(plano->PreparaContas(), S_OK);
  ASSERT_EQ(plano->PreparaIndice(), S_OK);

  uint32_t k = 0;
  CComBSTR todas(u"X");
  ASSERT_EQ(plano->ContaIndice(todas, 0, &k), S_OK);
  ASSERT_EQ(k, 6u);
  // One slot more than the six accounts, to see that the unused one comes back with key 0.
  _REGCON_INDEXPS indice[7];
  ASSERT_EQ(plano->LeIndice(7, indice), S_OK);
  std::vector<uint32_t> chaves;
  // The key is in the low 24 bits of the first word and the mask drops the top byte: a word of
  // 0x01000003 would give key 3.
  for (const auto& entrada : indice) chaves.push_back(Em<uint32_t>(&entrada, 0) & 0xFFFFFF);
  // Chart order is not key order: account 3, the parent of 2, comes ahead of it.
  EXPECT_EQ(chaves, (std::vector<uint32_t>{3, 1, 2, 4, 5, 6, 0}));

  // A reader that walks the numbers 1 while i < N meets all six accounts.
  uint32_t quantidade = 0;
  // The value is one more than the number of accounts, an exclusive bound: six accounts give 7,
  // and the loop below reads 1 to 6.
  ASSERT_EQ(plano->QuantidadeContas(&quantidade), S_OK);
  EXPECT_EQ(quantidade, 7u);
  for (uint32_t i = 1; i < quantidade; ++i) {
    _RegContaPS conta;
    EXPECT_EQ(plano->LeConta(i, &conta), S_OK) << "account " << i;
  }

  _RegContaPS conta;
  ASSERT_EQ(plano->LeConta(2, &conta), S_OK);
  EXPECT_EQ(Em<uint32_t>(&conta, 0), 2u);
  EXPECT_EQ(Em<uint32_t>(&conta, 4), 3u);
  EXPECT_EQ(TextoEm(&conta, 14, 44), "1.1.02");
  // A hex escape in a literal runs on for as long as hex digits follow. The O after \xC3 ends it;
  // a letter from A to F there would be taken into the escape.
  EXPECT_EQ(TextoEm(&conta, 58, 52), "BANCO A\xC7\xC3O");  // code page 1252
  EXPECT_EQ(Em<char>(&conta, 110), 'A');
  EXPECT_EQ(TextoEm(&conta, 112, 20), "00.000.000/0001-91");
  EXPECT_EQ(TextoEm(&conta, 132, 33), "1102");
  ASSERT_EQ(plano->LeConta(3, &conta), S_OK);
  EXPECT_EQ(Em<char>(&conta, 110), 'T');
  EXPECT_EQ(Em<uint32_t>(&conta, 4), 0u);  // no parent

  // 7 is the bound QuantidadeContas returned, so it is the first number past the accounts.
  EXPECT_EQ(plano->LeConta(7, &conta), QVDB_E_NAO_ENCONTRADO);
  CComBSTR outro(u"A");
  EXPECT_EQ(plano->ContaIndice(outro, 0, &k), E_INVALIDARG);
}

TEST_F(ServicosTest, ChartOpensOnlyTheAccountingChart) {
  auto plano = Cria<IQVDF_Plano>(CLSID_QVDF_Plano, IID_IQVDF_Plano);
  _REG_ABREPLANOPS abertura{};
  std::strcpy(abertura.cEmpresa, kCodigo);
  abertura.cPlano = 'F';
  // The company code is a valid one, so the refusal can come only from the chart type.
  EXPECT_EQ(plano->Abre(abertura), E_INVALIDARG);
  // A code that fills its 24 bytes without a terminator is read up to them.
  std::memset(abertura.cEmpresa, 'A', sizeof abertura.cEmpresa);
  // With the chart type valid again, the failure below is about the company code: 24 letters A
  // name no company.
  abertura.cPlano = kPlanoContabil;
  EXPECT_EQ(plano->Abre(abertura), QVDB_E_EMPRESA);
}

TEST_F(ServicosTest, HistoriesInFileOrder) {
  auto historicos = Cria<IQVCN_Historico>(CLSID_QVCN_Historico, IID_IQVCN_Historico);
  ASSERT_EQ(historicos->Abre(empresa_, 1, 1), S_OK);
  uint16_t h = 0;
  ASSERT_EQ(historicos->ContaHistoricos(&h), S_OK);
  ASSERT_EQ(h, 2);
  uint16_t codigos[4] = {9, 9, 9, 9};
  // The count goes both ways: room in the array on entry, codes written on return.
  int32_t quantidade = 4;  // room for more than there are: the count drops
  ASSERT_EQ(historicos->ListaCodigos(0, 1, 0, &quantidade, codigos), S_OK);
  EXPECT_EQ(quantidade, 2);
  EXPECT_EQ(codigos[0], 20);
  EXPECT_EQ(codigos[1], 7);
  quantidade = 1;
  // Too little room is still S_OK here, unlike LeSaldos of the balances service, which answers
  // S_FALSE for a short array.
  ASSERT_EQ(historicos->ListaCodigos(0, 1, 0, &quantidade, codigos), S_OK);
  EXPECT_EQ(quantidade, 1);

  _REG_HISTORICOPS historico;
  std::memset(&historico, 0xAB, sizeof historico);
  ASSERT_EQ(historicos->LeHistorico(7, &historico), S_OK);
  EXPECT_EQ(TextoEm(&historico, 10, 82), "VENDA NF *1");
  EXPECT_EQ(Em<uint16_t>(&historico, 0), 7);
  // The record still holds history 7 from the read above, so the empty text checked next shows
  // that a failed read clears it too.
  EXPECT_EQ(historicos->LeHistorico(8, &historico), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(TextoEm(&historico, 10, 82), "");  // left zero-filled
}

TEST_F(ServicosTest, CompanyNameAndRecord) {
  auto empresa = Cria<IQVDF_Empresa>(CLSID_QVDF_Empresa, IID_IQVDF_Empresa);
  ASSERT_EQ(empresa->Abre(empresa_, 1, 1), S_OK);
  CComBSTR nome;
  ASSERT_EQ(empresa->LeNome(kEmpresaMatriz, nome.Receive(), 0), S_OK);
  EXPECT_EQ(std::u16string(nome.get(), nome.Length()), u"Comércio Pequeno Ltda");
  // Filled with 0xAB so that the zero expected at byte 4817, far beyond the last text read here
  // (462 + 20 = 482), must come from the service.
  std::vector<char> registro(sizeof(_REG_EMPRESAPS), '\xAB');
  auto* r = reinterpret_cast<_REG_EMPRESAPS*>(registro.data());
  ASSERT_EQ(empresa->LeRegistro(kEmpresaMatriz, r, 1), S_OK);
  EXPECT_EQ(TextoEm(r, 0, 24), "Peq_1");
  EXPECT_EQ(TextoEm(r, 24, 226), "Com\xE9rcio Pequeno Ltda");
  EXPECT_EQ(TextoEm(r, 250, 192), "S\xE3o Paulo");
  EXPECT_EQ(TextoEm(r, 442, 20), "12.345.678/0001-90");
  EXPECT_EQ(TextoEm(r, 462, 20), "111.222.333.444");
  EXPECT_EQ(registro[4817], 0);
  EXPECT_EQ(empresa->LeNome(2, nome.Receive(), 0), E_INVALIDARG);
}

TEST_F(ServicosTest, CompanyPeriodAndNumbering) {
  auto periodo = Cria<IQVDF_PeriodoEmpresa>(CLSID_QVDF_PeriodoEmpresa, IID_IQVDF_PeriodoEmpresa);
  uint16_t dia = 0;
  // A new object that has not been opened refuses the read; the same call succeeds below after
  // Abre and Prepara.
  EXPECT_EQ(periodo->LeDataInicial(&dia), QVDB_E_NAO_ABERTO);
  ASSERT_EQ(periodo->Abre(empresa_, 1, 1), S_OK);
  ASSERT_EQ(periodo->Prepara(), S_OK);
  ASSERT_EQ(periodo->LeDataInicial(&dia), S_OK);
  EXPECT_EQ(dia, DiaParaNumero(1, 1, 2025));
  ASSERT_EQ(periodo->LeDataFinal(&dia), S_OK);
  EXPECT_EQ(dia, DiaParaNumero(31, 12, 2025));
  int32_t numera = 0;
  ASSERT_EQ(periodo->LeNumeraLancamentos(&numera), S_OK);
  EXPECT_EQ(numera, 1);
}

TEST_F(ServicosTest, CallsBeforeOpeningAndUnknownCompanies) {
  auto lancamentos = Cria<IQVCN_Lancamento>(CLSID_QVCN_Lancamento, IID_IQVCN_Lancamento);
  // Preset to 5 so that the 0 checked below shows the output is cleared even when the call fails.
  uint32_t n = 5;
  EXPECT_EQ(lancamentos->ContaLancamentos(1, 2, &n), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(n, 0u);
  _REG_LANCAMENTOPS registro;
  EXPECT_EQ(lancamentos->LeLancamento(10, &registro), QVDB_E_NAO_ABERTO);
  // The service is still unopened, yet the answer is E_POINTER: the null pointer is checked before
  // the open state.
  EXPECT_EQ(lancamentos->LeLancamento(10, nullptr), E_POINTER);

  // Codes with path separators count as unknown companies as well: "../Peq_1" must not lead to
  // Peq_1.
  const char16_t* desconhecidas[] = {u"NINGUEM", u"", u"Peq_1\\IN", u"../Peq_1"};
  for (const char16_t* codigo : desconhecidas) {
    CComBSTR texto(codigo);
    EXPECT_EQ(lancamentos->Abre(texto, 1, 1), QVDB_E_EMPRESA) << qv::text::Utf16ToUtf8(codigo);
  }
  // Company codes compare without regard to case, as registry keys do.
  CComBSTR outra_grafia(u"PEQ_1");
  // The same object refused the codes above; a failed Abre does not keep a later one from
  // succeeding.
  EXPECT_EQ(lancamentos->Abre(outra_grafia, 1, 1), S_OK);
}

TEST_F(ServicosTest, DatabaseProblemsAreReported) {
  const std::string banco = importada_.diretorio + "empresa.db";
  const bool compartilhado = qv::testing::TestePostgres();
  {
    // A newer suite's data: the version is one this program does not read.
    CBanco escrita;
    ASSERT_EQ(AbreBancoDaEmpresa(escrita), SQLITE_OK);
    // The version is kept in a table on PostgreSQL and in the file's user_version on SQLite.
    ASSERT_EQ(escrita.Executa(compartilhado ? "UPDATE corvena.versao SET versao = 99"
                                            : "PRAGMA user_version = 99"),
              SQLITE_OK);
  }
  auto saldos = Cria<IQVCN_Saldo>(CLSID_QVCN_Saldo, IID_IQVCN_Saldo);
  EXPECT_EQ(saldos->Abre(empresa_, 1, 1, 0), QVDB_E_VERSAO);
  if (compartilhado) {
    // The data gone from under the catalog: a failure, and nothing made.
    CBanco escrita;
    ASSERT_EQ(AbreBancoDaEmpresa(escrita), SQLITE_OK);
    // The version goes back to 2 first; left at 99, it could be reported as QVDB_E_VERSAO and hide
    // the missing tables. PQexec runs both statements as one transaction.
    ASSERT_EQ(escrita.Executa("UPDATE corvena.versao SET versao = 2; "
                              "DROP TABLE lancamentos, saldos_iniciais, contas CASCADE"),
              SQLITE_OK);
    EXPECT_EQ(saldos->Abre(empresa_, 1, 1, 0), QVDB_E_BANCO);
    return;
  }
  std::filesystem::remove(banco);
  // The company is still known and only its file is gone, hence QVDB_E_BANCO and not
  // QVDB_E_EMPRESA.
  EXPECT_EQ(saldos->Abre(empresa_, 1, 1, 0), QVDB_E_BANCO);
  EXPECT_FALSE(std::filesystem::exists(banco));  // never created by a reader
}

TEST_F(ServicosTest, AServiceReadsTheCompanyAsItStoodWhenOpened) {
  auto lancamentos = Cria<IQVCN_Lancamento>(CLSID_QVCN_Lancamento, IID_IQVCN_Lancamento);
  ASSERT_EQ(lancamentos->Abre(empresa_, 1, 1), S_OK);
  {
    CBanco escrita;
    ASSERT_EQ(AbreBancoDaEmpresa(escrita), SQLITE_OK);
    ASSERT_EQ(escrita.Executa("UPDATE lancamentos SET valor = 1 WHERE chave = 10"), SQLITE_OK);
  }
  _REG_LANCAMENTOPS registro;
  // This is the first read of the entry, made after the update, so the view must have been fixed
  // by Abre and not by the first read.
  ASSERT_EQ(lancamentos->LeLancamento(10, &registro), S_OK);
  EXPECT_EQ(Em<int64_t>(&registro, 18), 1501234);
  // A service opened after the change sees it.
  auto depois = Cria<IQVCN_Lancamento>(CLSID_QVCN_Lancamento, IID_IQVCN_Lancamento);
  // A second object is used so that the first keeps its older view; opening is what picks up the
  // new amount.
  ASSERT_EQ(depois->Abre(empresa_, 1, 1), S_OK);
  ASSERT_EQ(depois->LeLancamento(10, &registro), S_OK);
  EXPECT_EQ(Em<int64_t>(&registro, 18), 1);
}

TEST_F(ServicosTest, TextsLongerThanTheirFieldAreCutNotSpilled) {
  {
    CBanco escrita;
    ASSERT_EQ(AbreBancoDaEmpresa(escrita), SQLITE_OK);
    // Both texts exceed their fields: 80 letters for the 52 bytes of the name, 50 for the 33 bytes
    // of the code.
    const std::string sql = "UPDATE contas SET nome = '" + std::string(80, 'N') + "', codigo = '" +
                            std::string(50, 'C') + "' WHERE chave = 1";
    ASSERT_EQ(escrita.Executa(sql.c_str()), SQLITE_OK);
  }
  auto plano = Cria<IQVDF_Plano>(CLSID_QVDF_Plano, IID_IQVDF_Plano);
  _REG_ABREPLANOPS abertura{};
  std::strcpy(abertura.cEmpresa, kCodigo);
  abertura.cPlano = kPlanoContabil;
  ASSERT_EQ(plano->Abre(abertura), S_OK);
  _RegContaPS conta;
  ASSERT_EQ(plano->LeConta(1, &conta), S_OK);
  // One byte of the field is kept for the terminator: 52 - 1 = 51 letters, with the zero at 58 +
  // 51 = 109.
  EXPECT_EQ(TextoEm(&conta, 58, 52), std::string(51, 'N'));
  EXPECT_EQ(Em<char>(&conta, 109), '\0');
  // Offset 110 comes right after the name field, so a name written past its end would overwrite
  // this 'A'.
  EXPECT_EQ(Em<char>(&conta, 110), 'A');
  EXPECT_EQ(TextoEm(&conta, 132, 33), std::string(32, 'C'));
  // The code ends the same way: 32 letters from 132, then the zero at 132 + 32 = 164, the field's
  // last byte.
  EXPECT_EQ(Em<char>(&conta, 164), '\0');
}

}  // namespace
}  // namespace qv::suite::teste

// The entries service keeps the entries of the period it last read whole
// (ContaLancamentos, or PreparaMes for a month outside it): every record and
// every complement read by key afterwards equals what the per-key queries
// give, field for field, for the entries of that period and for those of
// other months alike.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "server/generators/accounting/contabil_test_util.h"
#include "suite/accounting_services.h"
#include "suite/suite_results.h"

namespace qv::contabilidade::teste {
namespace {

class LancamentosDoMesTest : public ContabilTeste {
 protected:
  ComPtr<IQVCN_Lancamento> Abre() {
    ComPtr<IQVCN_Lancamento> servico;
    CComBSTR empresa(u"CONTAB_1");
    EXPECT_EQ(CoCreateInstance(CLSID_QVCN_Lancamento, nullptr, CLSCTX_SERVER, IID_IQVCN_Lancamento,
                               servico.ReceiveVoid()),
              S_OK);
    if (servico) {
      EXPECT_EQ(servico->Abre(empresa, 1, 7), S_OK);
    }
    return servico;
  }

  // The keys of every entry of the fixture's period.
  std::vector<uint32_t> TodasAsChaves(IQVCN_Lancamento& servico) {
    uint32_t n = 0;
    EXPECT_EQ(servico.ContaLancamentos(DiaDoMes(1, MesParaNumero(1, 2025)),
                                       UltimoDiaDoMes(MesParaNumero(12, 2026)), &n),
              S_OK);
    std::vector<uint32_t> chaves(n);
    if (n > 0) {
      EXPECT_EQ(servico.ListaLancamentos(n, chaves.data()), S_OK);
    }
    return chaves;
  }
};

// Compares every entry read by `servico` with the per-key query of a service
// that never read a period.
void ComparaComAConsultaPorChave(IQVCN_Lancamento& servico, IQVCN_Lancamento& por_chave,
                                 const std::vector<uint32_t>& chaves, const char* depois_de) {
  for (const uint32_t chave : chaves) {
    _REG_LANCAMENTOPS esperado;
    _REG_LANCAMENTOPS lido;
    std::memset(&esperado, 0x5A, sizeof esperado);
    std::memset(&lido, 0xA5, sizeof lido);
    ASSERT_EQ(por_chave.LeLancamento(chave, &esperado), S_OK) << chave;
    ASSERT_EQ(servico.LeLancamento(chave, &lido), S_OK) << depois_de << ", key " << chave;
    EXPECT_EQ(std::memcmp(&lido, &esperado, sizeof lido), 0) << depois_de << ", key " << chave;

    CComBSTR complemento_esperado;
    CComBSTR complemento_lido;
    ASSERT_EQ(por_chave.LeComplemento(complemento_esperado.Receive(), lido.iMes, chave), S_OK);
    ASSERT_EQ(servico.LeComplemento(complemento_lido.Receive(), lido.iMes, chave), S_OK);
    ASSERT_NE(complemento_lido.get(), nullptr) << depois_de << ", key " << chave;
    ASSERT_EQ(complemento_lido.Length(), complemento_esperado.Length()) << chave;
    EXPECT_EQ(std::memcmp(complemento_lido.get(), complemento_esperado.get(),
                          complemento_lido.ByteLength()),
              0)
        << depois_de << ", complement of key " << chave;
  }
}

TEST_F(LancamentosDoMesTest, RecordsKeptFromAPeriodAreThoseOfTheQueryByKey) {
  ComPtr<IQVCN_Lancamento> lista = Abre();
  ComPtr<IQVCN_Lancamento> por_chave = Abre();
  ComPtr<IQVCN_Lancamento> servico = Abre();
  ASSERT_TRUE(lista && por_chave && servico);
  const std::vector<uint32_t> chaves = TodasAsChaves(*lista.get());
  ASSERT_GT(chaves.size(), 5u);
  for (const uint16_t mes :
       {MesParaNumero(1, 2025), MesParaNumero(2, 2025), MesParaNumero(12, 2026)}) {
    SCOPED_TRACE(mes);
    ASSERT_EQ(servico->PreparaMes(mes), S_OK);
    ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), chaves, "PreparaMes");
    EXPECT_EQ(servico->EncerraMes(), S_OK);

    // The month's count keeps its entries; PreparaMes then has nothing to read.
    uint32_t n = 0;
    ASSERT_EQ(servico->ContaLancamentos(DiaDoMes(1, mes), UltimoDiaDoMes(mes), &n), S_OK);
    ASSERT_GT(n, 0u);
    ASSERT_EQ(servico->PreparaMes(mes), S_OK);
    ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), chaves, "ContaLancamentos");
    EXPECT_EQ(servico->EncerraMes(), S_OK);
    ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), chaves, "EncerraMes");
  }
  // A key that no entry has is still not found, with or without a kept period.
  _REG_LANCAMENTOPS registro{};
  ASSERT_EQ(servico->PreparaMes(MesParaNumero(1, 2025)), S_OK);
  EXPECT_EQ(servico->LeLancamento(999999, &registro), QVDB_E_NAO_ENCONTRADO);
  CComBSTR complemento;
  EXPECT_EQ(servico->LeComplemento(complemento.Receive(), MesParaNumero(1, 2025), 999999),
            QVDB_E_NAO_ENCONTRADO);
}

}  // namespace
}  // namespace qv::contabilidade::teste

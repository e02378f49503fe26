// The entries service keeps the keys of the period it last read
// (ContaLancamentos, or PreparaMes for a month outside it) and reads their
// records in windows: every record and every complement read by key
// afterwards equals what the per-key queries give, field for field, for the
// entries of that period and for those of other months alike, in the listed
// order (across windows), backwards and out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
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

// A month of several windows of entries, a few days of many entries each (so
// that windows begin in the middle of a day), their keys out of the order of
// their days, with complements of accented text of varying lengths.
TEST_F(LancamentosDoMesTest, AMonthOfManyWindowsReadsAsTheQueryByKey) {
  std::string json = LeArquivo(DadosDeTeste("empresa_contabil.json"));
  const std::string marca = "\"lancamentos\": [";
  const size_t onde = json.find(marca);
  ASSERT_NE(onde, std::string::npos);
  std::string novos;
  constexpr int kEntradas = 9000;  // over two windows
  for (int i = 0; i < kEntradas; ++i) {
    const int chave = 200000 - 7 * i;
    const int dia = 3 + (i * 5) % 4;
    novos += "{\"chave\": " + std::to_string(chave) + ", \"data\": \"2025-01-0" +
             std::to_string(dia) + "\", \"debito\": 3, \"credito\": 7, \"valor\": \"" +
             std::to_string(i + 1) + ".25\", \"complemento\": \"AÇÃO " +
             std::string(static_cast<size_t>(i % 37), 'x') + std::to_string(i) + "\"},\n";
  }
  json.insert(onde + marca.size(), novos);
  OpcoesImportacao substitui;
  substitui.substituir = true;
  std::string mensagem;
  ASSERT_EQ(ImportaEmpresaTexto(json, substitui, mensagem, nullptr), S_OK) << mensagem;

  ComPtr<IQVCN_Lancamento> por_chave = Abre();
  ComPtr<IQVCN_Lancamento> servico = Abre();
  ASSERT_TRUE(por_chave && servico);
  const uint16_t janeiro = MesParaNumero(1, 2025);
  uint32_t n = 0;
  ASSERT_EQ(servico->ContaLancamentos(DiaDoMes(1, janeiro), UltimoDiaDoMes(janeiro), &n), S_OK);
  ASSERT_GT(n, static_cast<uint32_t>(kEntradas));
  std::vector<uint32_t> chaves(n);
  ASSERT_EQ(servico->ListaLancamentos(n, chaves.data()), S_OK);
  // Listed in day and key order, whatever the order of the keys.
  std::vector<uint32_t> esperadas;
  for (const uint32_t chave : chaves) {
    _REG_LANCAMENTOPS r{};
    ASSERT_EQ(por_chave->LeLancamento(chave, &r), S_OK);
    esperadas.push_back(r.iData);
  }
  for (size_t i = 1; i < chaves.size(); ++i) {
    ASSERT_TRUE(esperadas[i - 1] < esperadas[i] ||
                (esperadas[i - 1] == esperadas[i] && chaves[i - 1] < chaves[i]))
        << i;
  }

  ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), chaves, "in order");
  std::vector<uint32_t> inversas(chaves.rbegin(), chaves.rend());
  ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), inversas, "backwards");
  // Jumps, each followed by a run in order from where it landed.
  std::vector<uint32_t> saltos;
  for (size_t inicio : {size_t{5000}, size_t{10}, size_t{8990}, size_t{3000}}) {
    for (size_t i = inicio; i < std::min(chaves.size(), inicio + 4200); ++i) {
      saltos.push_back(chaves[i]);
    }
  }
  ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), saltos, "out of order");
  ASSERT_EQ(servico->PreparaMes(MesParaNumero(2, 2025)), S_OK);
  ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), chaves, "PreparaMes");
}

}  // namespace
}  // namespace qv::contabilidade::teste

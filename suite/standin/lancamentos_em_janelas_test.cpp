// The entries service reads a listed period through one query stepped a
// window at a time (on PostgreSQL a cursor fetched in batches): over a month
// of many windows and key batches, every record and complement it gives is
// the one a query by key gives, whatever other statements run between two
// steps and wherever a run in order starts again; the list of the month
// survives the keeping of another; a query cut off in the middle fails the
// reads it can no longer serve instead of answering them with something else;
// a complement asked for after its window was read without complements is
// still the one a query by key gives.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "suite/accounting_services.h"
#include "suite/standin/empresa_test_util.h"
#include "suite/standin/sqlite.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

// More entries than the service's windows (4096) and its batches of keys
// (16384) hold, on four days of January (so that windows begin in the middle
// of a day), their keys falling while their days rise and fall.
constexpr int kEntradas = 20000;

class LancamentosEmJanelasTest : public EmpresaTeste {
 protected:
  std::string Descricao() const override {
    std::string json = kEmpresaPequena;
    const std::string marca = "\"lancamentos\": [";
    std::string novos;
    for (int i = 0; i < kEntradas; ++i) {
      const int chave = 500000 - 7 * i;
      const int dia = 3 + (i * 5) % 4;
      novos += "{\"chave\": " + std::to_string(chave) + ", \"data\": \"2025-01-0" +
               std::to_string(dia) + "\", \"debito\": 1, \"credito\": 4, \"valor\": \"" +
               std::to_string(i + 1) + ".25\", \"complemento\": \"AÇÃO " +
               std::string(static_cast<size_t>(i % 37), 'x') + std::to_string(i) + "\"},\n";
    }
    json.insert(json.find(marca) + marca.size(), novos);
    return json;
  }

  ComPtr<IQVCN_Lancamento> Abre() {
    auto servico = Cria<IQVCN_Lancamento>(CLSID_QVCN_Lancamento, IID_IQVCN_Lancamento);
    if (servico) {
      EXPECT_EQ(servico->Abre(empresa_, 1, 1), S_OK);
    }
    return servico;
  }

  // January's keys, as the service lists them.
  static std::vector<uint32_t> Lista(IQVCN_Lancamento& servico) {
    const uint16_t janeiro = MesParaNumero(1, 2025);
    uint32_t n = 0;
    EXPECT_EQ(servico.ContaLancamentos(DiaDoMes(1, janeiro), UltimoDiaDoMes(janeiro), &n), S_OK);
    std::vector<uint32_t> chaves(n);
    if (n > 0) {
      EXPECT_EQ(servico.ListaLancamentos(n, chaves.data()), S_OK);
    }
    return chaves;
  }

  struct Esperado {
    _REG_LANCAMENTOPS registro;
    std::u16string complemento;
  };

  // What a service that never kept a period reads for each key.
  std::vector<Esperado> PorChave(const std::vector<uint32_t>& chaves) {
    auto por_chave = Abre();
    std::vector<Esperado> esperados(chaves.size());
    for (size_t i = 0; i < chaves.size(); ++i) {
      std::memset(&esperados[i].registro, 0x5A, sizeof esperados[i].registro);
      EXPECT_EQ(por_chave->LeLancamento(chaves[i], &esperados[i].registro), S_OK) << chaves[i];
      CComBSTR texto;
      EXPECT_EQ(por_chave->LeComplemento(texto.Receive(), 0, chaves[i]), S_OK) << chaves[i];
      esperados[i].complemento.assign(texto.get(), texto.Length());
    }
    return esperados;
  }

  // Reads position `i` of the list through `servico` and compares it with
  // what the query by key gave.
  static void Confere(IQVCN_Lancamento& servico, const std::vector<uint32_t>& chaves,
                      const std::vector<Esperado>& esperados, size_t i, const char* onde) {
    _REG_LANCAMENTOPS lido;
    std::memset(&lido, 0xA5, sizeof lido);
    ASSERT_EQ(servico.LeLancamento(chaves[i], &lido), S_OK) << onde << ", position " << i;
    EXPECT_EQ(std::memcmp(&lido, &esperados[i].registro, sizeof lido), 0)
        << onde << ", position " << i;
    CComBSTR texto;
    ASSERT_EQ(servico.LeComplemento(texto.Receive(), lido.iMes, chaves[i]), S_OK);
    EXPECT_EQ(std::u16string(texto.get(), texto.Length()), esperados[i].complemento)
        << onde << ", complement at position " << i;
  }

  // A service open on January, its list, and what the query by key reads
  // for each of its keys.
  struct Janeiro {
    ComPtr<IQVCN_Lancamento> servico;
    std::vector<uint32_t> chaves;
    std::vector<Esperado> esperados;
  };
  void AbreJaneiro(Janeiro& janeiro) {
    janeiro.servico = Abre();
    ASSERT_TRUE(janeiro.servico);
    janeiro.chaves = Lista(*janeiro.servico.get());
    ASSERT_EQ(janeiro.chaves.size(), static_cast<size_t>(kEntradas) + 3);
    janeiro.esperados = PorChave(janeiro.chaves);
  }

  CComBSTR empresa_{u"Peq_1"};
};

TEST_F(LancamentosEmJanelasTest, AMonthOfManyWindowsReadsAsTheQueryByKeyBetweenOtherReads) {
  Janeiro janeiro;
  AbreJaneiro(janeiro);
  ASSERT_FALSE(HasFailure());
  // Named references rather than a structured binding, which the lambdas
  // below could not capture in every compiler the tree is checked with.
  ComPtr<IQVCN_Lancamento>& servico = janeiro.servico;
  const std::vector<uint32_t>& chaves = janeiro.chaves;
  const std::vector<Esperado>& esperados = janeiro.esperados;

  // In order, with reads of other months' entries (statements of their own
  // between two steps of the month's query) every so often.
  _REG_LANCAMENTOPS outro{};
  for (size_t i = 0; i < chaves.size(); ++i) {
    Confere(*servico.get(), chaves, esperados, i, "in order");
    if (i % 1500 == 0) {
      ASSERT_EQ(servico->LeLancamento(12, &outro), S_OK);
      EXPECT_EQ(outro.iData, DiaParaNumero(1, 2, 2025));
    }
    if (HasFailure()) return;
  }
  // Runs in order that start elsewhere than where the query stands: back in
  // the middle of a day, forward past windows never read, and again at the
  // first entry.
  for (const size_t inicio : {size_t{100}, size_t{15000}, size_t{4095}, size_t{0}}) {
    for (size_t i = inicio; i < std::min(chaves.size(), inicio + 4500); ++i) {
      Confere(*servico.get(), chaves, esperados, i, "from a jump");
      if (HasFailure()) return;
    }
  }

  // Another month kept leaves January's list as it was listed.
  ASSERT_EQ(servico->PreparaMes(MesParaNumero(2, 2025)), S_OK);
  std::vector<uint32_t> de_novo(chaves.size());
  ASSERT_EQ(servico->ListaLancamentos(static_cast<uint32_t>(de_novo.size()), de_novo.data()), S_OK);
  EXPECT_EQ(de_novo, chaves);
  Confere(*servico.get(), chaves, esperados, 7000, "after February was kept");
  EXPECT_EQ(servico->EncerraMes(), S_OK);
  ASSERT_EQ(servico->ListaLancamentos(static_cast<uint32_t>(de_novo.size()), de_novo.data()), S_OK);
  EXPECT_EQ(de_novo, chaves);
}

// The windows are read without the complements until one is asked for: a
// complement asked for after its window (or the whole month) was read
// without them, in the middle of a window or out of order, is the one a
// query by key gives, and so are the records read after it.
TEST_F(LancamentosEmJanelasTest,
       ComplementsAskedForAfterRecordsReadWithoutThemReadAsTheQueryByKey) {
  Janeiro janeiro;
  AbreJaneiro(janeiro);
  ASSERT_FALSE(HasFailure());
  ComPtr<IQVCN_Lancamento>& servico = janeiro.servico;
  const std::vector<uint32_t>& chaves = janeiro.chaves;
  const std::vector<Esperado>& esperados = janeiro.esperados;

  const auto registro = [&](size_t i, const char* onde) {
    _REG_LANCAMENTOPS lido;
    std::memset(&lido, 0xA5, sizeof lido);
    ASSERT_EQ(servico->LeLancamento(chaves[i], &lido), S_OK) << onde << ", position " << i;
    EXPECT_EQ(std::memcmp(&lido, &esperados[i].registro, sizeof lido), 0)
        << onde << ", position " << i;
  };
  const auto complemento = [&](size_t i, const char* onde) {
    CComBSTR texto;
    ASSERT_EQ(servico->LeComplemento(texto.Receive(), 0, chaves[i]), S_OK)
        << onde << ", position " << i;
    EXPECT_EQ(std::u16string(texto.get(), texto.Length()), esperados[i].complemento)
        << onde << ", complement at position " << i;
  };

  // Records of the whole month (five windows), then the complement of an
  // entry in the middle of the last window, then the rest in order.
  for (size_t i = 0; i < chaves.size(); ++i) registro(i, "records only");
  complemento(chaves.size() - 100, "after the month's records");
  for (size_t i = chaves.size() - 99; i < chaves.size(); ++i) complemento(i, "rest of the window");
  for (size_t i = 0; i < chaves.size(); ++i) {
    Confere(*servico.get(), chaves, esperados, i, "in order after");
    if (HasFailure()) return;
  }

  // The next month kept starts again without the complements: its first
  // complement is asked for in the middle of a window read in order.
  ASSERT_EQ(servico->EncerraMes(), S_OK);
  ASSERT_EQ(Lista(*servico.get()), chaves);
  for (size_t i = 0; i < 6000; ++i) registro(i, "records of the month kept again");
  for (const size_t i : {size_t{5000}, size_t{4096}, size_t{6100}, size_t{3}, size_t{20002}}) {
    complemento(i, "out of order");
  }
  for (size_t i = 6000; i < chaves.size(); ++i) {
    Confere(*servico.get(), chaves, esperados, i, "in order after out of order");
    if (HasFailure()) return;
  }
  // A month read by complements alone.
  ASSERT_EQ(servico->EncerraMes(), S_OK);
  ASSERT_EQ(Lista(*servico.get()), chaves);
  for (size_t i = 0; i < chaves.size(); ++i) {
    complemento(i, "complements only");
    if (HasFailure()) return;
  }
}

// The server ends the service's connection while the month's query is in
// its first window: what the window holds is still what it read, and every
// read it cannot serve fails.
TEST_F(LancamentosEmJanelasTest, AQueryCutOffFailsTheReadsItCannotServe) {
  std::string uri;
  if (!UriBancoCompartilhado(uri)) GTEST_SKIP() << "the shared store's connection";
  Janeiro janeiro;
  AbreJaneiro(janeiro);
  if (HasFatalFailure()) return;
  ComPtr<IQVCN_Lancamento>& servico = janeiro.servico;
  const std::vector<uint32_t>& chaves = janeiro.chaves;
  const std::vector<Esperado>& esperados = janeiro.esperados;
  for (size_t i = 0; i < 10; ++i) Confere(*servico.get(), chaves, esperados, i, "before the cut");
  {
    CBanco banco;
    ASSERT_EQ(banco.AbrePostgres(uri), SQLITE_OK) << banco.Erro();
    ASSERT_EQ(banco.Executa("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                            "WHERE datname = current_database() AND pid <> pg_backend_pid()"),
              SQLITE_OK)
        << banco.Erro();
  }
  for (size_t i = 10; i < 4096; ++i) {
    Confere(*servico.get(), chaves, esperados, i, "after the cut, in the window");
    if (HasFailure()) return;
  }
  _REG_LANCAMENTOPS lido{};
  EXPECT_NE(servico->LeLancamento(chaves[4096], &lido), S_OK);
  EXPECT_NE(servico->LeLancamento(chaves[9000], &lido), S_OK);
  CComBSTR texto;
  EXPECT_NE(servico->LeComplemento(texto.Receive(), 0, chaves[9001]), S_OK);
}

}  // namespace
}  // namespace qv::suite::teste

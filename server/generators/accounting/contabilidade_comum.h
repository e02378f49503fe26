// What the IN68 and IN86 paths of CINContabilidade share: the chart map,
// the fixed-width field forms, the account check of an entry and the
// out-parameters of a successful run.
//
// Internal to server/generators/accounting. Plain functions and values used
// by one generator run, on its thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/data/dates.h"
#include "common/files/qv_arq_ex.h"
#include "platform/com/bstr.h"
#include "platform/com/class_table.h"
#include "platform/com/unknown.h"
#include "platform/error/hresult.h"
#include "server/generators/gerador_comum.h"
#include "suite/accounting_services.h"
#include "suite/chart_services.h"
#include "suite/records_accounting.h"
#include "suite/tamblo/conexoes.h"

namespace qv::contabilidade {

// The services both paths open before anything else, in this order: the
// entries service (slot 8), the chart and history connections, the balances
// service (slot 4). Owns them for the whole run.
struct ServicosContabeis {
  CComBSTR empresa;  // the company code, as the services take it
  CConexaoPlano plano;
  CConexaoHistorico historico;
  ComPtr<IQVCN_Lancamento> lancamentos;
  ComPtr<IQVCN_Saldo> saldos;
};

// Opens them for the session; S_OK, or the first creation or opening that
// failed (E_OUTOFMEMORY when the code cannot become a BSTR). The connections'
// own results are not examined.
[[nodiscard]] HRESULT AbreServicosContabeis(const std::string& empresa, uint16_t usuario,
                                            int32_t sessao, ServicosContabeis& servicos);

// The chart as the generator holds it for a whole run: the index in chart
// order and a copy of every account record, by key.
struct PlanoContas {
  std::vector<_REGCON_INDEXPS> indice;               // as the chart service listed it
  std::unordered_map<uint32_t, _RegContaPS> contas;  // key -> record; always holds key 0

  // The record of `chave`, or null when the chart does not list it.
  const _RegContaPS* Conta(uint32_t chave) const {
    const auto it = contas.find(chave);
    return it == contas.end() ? nullptr : &it->second;
  }
};

// The account key of an index entry (its low 24 bits).
inline uint32_t ChaveDoIndice(const _REGCON_INDEXPS& entrada) {
  return entrada.lChave & kMascaraChaveIndice;
}

// Loads the chart: the count K (slot 14, filter "X"), the index (slot 15),
// every account by its key (slot 4); then, when the chart has no key 0, a
// record for key 0 whose code is `codigo_chave_zero` and whose other bytes
// are zero. The statuses of the three queries are not examined: an empty
// answer gives an empty chart. Fails only when the chart service cannot be
// reached (its creation's status) or memory runs out.
[[nodiscard]] HRESULT CarregaPlano(CConexaoPlano& conexao, std::string_view codigo_chave_zero,
                                   PlanoContas& plano);

// The text of a NUL-terminated field of `largura` bytes (it may fill the
// field without a terminator).
inline std::string_view TextoDoCampo(const char* campo, size_t largura) {
  return std::string_view(campo, strnlen(campo, largura));
}
template <size_t N>
std::string_view TextoDoCampo(const char (&campo)[N]) {
  return TextoDoCampo(campo, N);
}

// "%-Ns": the text, then blanks up to at least `largura` characters; a
// longer text is kept whole.
inline void AcrescentaEsquerda(std::string& linha, std::string_view texto, size_t largura) {
  linha += texto;
  if (texto.size() < largura) linha.append(largura - texto.size(), ' ');
}
// "%Ns": blanks up to at least `largura` characters, then the text.
inline void AcrescentaDireita(std::string& linha, std::string_view texto, size_t largura) {
  if (texto.size() < largura) linha.append(largura - texto.size(), ' ');
  linha += texto;
}

// The text forms of an entry's date, kept for the last date asked: entries
// come in date order, so most entries reuse the forms of the one before.
class FormasDaData {
 public:
  // DDMMYYYY of the day.
  const std::string& DDMMAAAA(uint16_t dia) {
    Atualiza(dia);
    return ddmmaaaa_;
  }
  // MMYY of the month holding the day.
  const std::string& MMAA(uint16_t dia) {
    Atualiza(dia);
    return mmaa_;
  }

 private:
  void Atualiza(uint16_t dia);

  bool valida_ = false;  // the texts below are those of dia_
  uint16_t dia_ = 0;
  std::string ddmmaaaa_;
  std::string mmaa_;
};

// The archive number of an entry: MMYY of the month of its date, "-", the
// key in decimal padded with "0" to at least 7 digits ("0125-0000010").
std::string NumeroArquivamento(FormasDaData& formas, uint16_t data, uint32_t chave);
// The same written at `destino` from the month's MMYY text, with room for
// mmaa.size() + kDigitosDaChave characters (not terminated); returns its
// length.
inline constexpr size_t kDigitosDaChave = 1 + 10;  // "-" and a 32-bit key
size_t EscreveNumeroArquivamento(std::string_view mmaa, uint32_t chave, char* destino);

// QVCN_E_CONTA_FORA_DO_PLANO, after writing to the event log which entry of
// which file names which unknown account key (`lado`: "débito" or
// "crédito", UTF-8).
[[nodiscard]] HRESULT ContaForaDoPlano(uint32_t lancamento, std::string_view arquivo,
                                       std::string_view lado, uint32_t conta);
// The same for a balance record of an account the chart does not list.
[[nodiscard]] HRESULT SaldoForaDoPlano(std::string_view arquivo, uint32_t conta);

// QVCN_E_TOTAL_NEGATIVO, after writing to the event log the account, the
// file and the total (`total`: "débitos" or "créditos", UTF-8).
[[nodiscard]] HRESULT TotalNegativo(std::string_view arquivo, uint32_t conta,
                                    std::string_view total, int64_t valor);

// S_OK when both non-zero account keys of the entry `chave` are in the
// chart; otherwise ContaForaDoPlano for the first unknown one (debit first).
[[nodiscard]] HRESULT VerificaContas(const PlanoContas& plano, uint32_t chave,
                                     const _REG_LANCAMENTOPS& registro, std::string_view arquivo);

// The balances of one month, for both versions: reads the month's balance
// records (slot 42, room for one per account of the chart; its status is not
// examined) and hands each, with its account, to `linha(saldo, conta)` in the
// service's order, which writes it and answers 0 or the code that ends the
// run. SaldoForaDoPlano for a record of an account the chart does not list,
// `arquivo` naming the month's file. `registros` is the caller's room, kept
// from month to month.
template <class Linha>
[[nodiscard]] HRESULT PercorreSaldosDoMes(IQVCN_Saldo& saldos, const PlanoContas& contas,
                                          const MesDoPeriodo& mes, std::string_view arquivo,
                                          std::vector<REG_SALDO_IN68_PS>& registros,
                                          Linha&& linha) {
  const uint32_t capacidade = static_cast<uint32_t>(contas.indice.size());
  registros.clear();
  registros.resize(capacidade, REG_SALDO_IN68_PS{});
  uint32_t lidos = 0;
  (void)saldos.LeSaldos(mes.primeiro_dia, mes.ultimo_dia, capacidade, &lidos, registros.data(), 0);
  for (uint32_t i = 0; i < lidos && i < capacidade; ++i) {
    const REG_SALDO_IN68_PS& saldo = registros[i];
    const _RegContaPS* conta = contas.Conta(saldo.lConta);
    if (conta == nullptr) return SaldoForaDoPlano(arquivo, saldo.lConta);
    if (const HRESULT hr = linha(saldo, *conta); hr != S_OK) return hr;
  }
  return S_OK;
}

// The closing balance opening + debits - credits in 64 bits; a sum beyond
// the range wraps as the 64-bit arithmetic of the files always has.
inline int64_t SaldoFinal(const REG_SALDO_IN68_PS& saldo) {
  return static_cast<int64_t>(static_cast<uint64_t>(saldo.cySaldoAnterior) +
                              static_cast<uint64_t>(saldo.cyDebitos) -
                              static_cast<uint64_t>(saldo.cyCreditos));
}

using qv::gerador::ComBitsDeArquivo;
using qv::gerador::DevolveSaidas;
using qv::gerador::ListaArquivo;

}  // namespace qv::contabilidade

/*
 * Gives both generator paths their common groundwork. A run opens its services, loads the chart
 * into memory, and then looks accounts up in that copy instead of asking the chart service again
 * for each entry. Date texts and archive numbers are built from small cached forms. An account
 * missing from the chart, or a negative total, becomes an event log entry plus a failure code that
 * the caller hands back to end the run.
 */
#include "server/generators/accounting/contabilidade_comum.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/data/dates.h"
#include "common/data/digits.h"
#include "platform/eventlog/eventlog.h"
#include "platform/text/cp1252.h"
#include "server/generators/accounting/in_contabilidade.h"

namespace qv::contabilidade {

namespace {

constexpr char kOrigemEventos[] = "Corvena";
constexpr char kFiltroTodasAsContas[] = "X";

// Writes the entry (its text in UTF-8, converted here) and returns the
// failure it reports.
HRESULT ReportaFalha(const std::string& utf8, HRESULT falha = QVCN_E_CONTA_FORA_DO_PLANO) {
  (void)qv::eventlog::Report(kOrigemEventos, qv::eventlog::Kind::Error, 0,
                             static_cast<uint32_t>(falha), {qv::text::Utf8ToCp1252(utf8)});
  // The result of the log write is dropped, so a failed write never changes the code the caller
  // gets.
  return falha;
}

// An amount in ten-thousandths as "-1.0001", the whole 64-bit range
// included.
std::string TextoDoValor(int64_t valor) {
  // Negating in unsigned arithmetic keeps the lowest 64-bit value defined, where negating the
  // signed value would overflow. The sign is printed apart because the quotient can lose it: -5000
  // gives 0 and 5000, hence "-0.5000".
  const uint64_t magnitude =
      valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%s%llu.%04llu", valor < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 10000),
                static_cast<unsigned long long>(magnitude % 10000));
  return texto;
}

constexpr char kForaDoPlano[] = ", que o plano de contas não lista; a geração foi interrompida";

}  // namespace

HRESULT AbreServicosContabeis(const std::string& empresa, uint16_t usuario, int32_t sessao,
                              ServicosContabeis& servicos) {
  if (FAILED(servicos.empresa.AssignCp1252(empresa))) return E_OUTOFMEMORY;

  HRESULT hr = CoCreateInstance(CLSID_QVCN_Lancamento, nullptr, CLSCTX_SERVER, IID_IQVCN_Lancamento,
                                servicos.lancamentos.ReceiveVoid());
  if (FAILED(hr)) return hr;
  if (!servicos.lancamentos) return E_POINTER;
  // Anything but S_OK stops here, success codes such as S_FALSE included, and is returned
  // unchanged. What was already created stays owned by `servicos`.
  if (hr = servicos.lancamentos->Abre(servicos.empresa, usuario, sessao); hr != S_OK) {
    return hr;
  }

  (void)servicos.plano.Inicializa(empresa, usuario, sessao, kPlanoContabil, '0', '0');
  (void)servicos.historico.Inicializa(empresa, usuario, sessao);

  hr = CoCreateInstance(CLSID_QVCN_Saldo, nullptr, CLSCTX_SERVER, IID_IQVCN_Saldo,
                        servicos.saldos.ReceiveVoid());
  if (FAILED(hr)) return hr;
  if (!servicos.saldos) return E_POINTER;
  return servicos.saldos->Abre(servicos.empresa, usuario, sessao, 0);
}

HRESULT CarregaPlano(CConexaoPlano& conexao, std::string_view codigo_chave_zero,
                     PlanoContas& plano) {
  IQVDF_Plano* servico = conexao.GetInterface();
  // A connection without an interface gets one attempt to create its server. If creation reports
  // success but there is still no interface, the answer is E_POINTER, so the code below never sees
  // null.
  if (servico == nullptr) {
    const HRESULT criou = conexao.CriaServidor();
    servico = conexao.GetInterface();
    if (servico == nullptr) return FAILED(criou) ? criou : E_POINTER;
  }

  // The count K and the index in chart order.
  CComBSTR filtro;
  if (FAILED(filtro.AssignCp1252(kFiltroTodasAsContas))) return E_OUTOFMEMORY;
  uint32_t quantidade = 0;
  (void)servico->ContaIndice(filtro, 0, &quantidade);
  // Drops the index of any earlier load and zero-fills the records before the service writes into
  // them.
  plano.indice.assign(quantidade, _REGCON_INDEXPS{});
  if (quantidade > 0) (void)servico->LeIndice(quantidade, plano.indice.data());

  // Every account by its key, in index order.
  plano.contas.clear();
  // The extra place is for the key 0 record that may be added after the loop.
  plano.contas.reserve(plano.indice.size() + 1);
  for (const _REGCON_INDEXPS& entrada : plano.indice) {
    const uint32_t chave = ChaveDoIndice(entrada);
    _RegContaPS conta{};
    (void)servico->LeConta(chave, &conta);
    // Stored whatever the read answered, so every key of the index counts as listed when Conta()
    // looks it up. A repeated key keeps the last record read.
    plano.contas[chave] = conta;
  }

  // The counterpart of a one-sided entry prints as the code of key 0.
  if (!plano.contas.contains(0)) {
    _RegContaPS zero{};
    // Copies at most one byte less than the field, so a longer code is cut and the zeroed last
    // byte still ends the text.
    std::memcpy(zero.cCodigo, codigo_chave_zero.data(),
                std::min(codigo_chave_zero.size(), sizeof zero.cCodigo - 1));
    plano.contas.emplace(0, zero);
  }
  return S_OK;
}

void FormasDaData::Atualiza(uint16_t dia) {
  // The flag matters for day 0: dia_ starts at 0, and without it a first request for that day
  // would return empty texts.
  if (valida_ && dia == dia_) return;
  ddmmaaaa_ = FormataDiaDDMMAAAA(dia);
  mmaa_ = FormataMesMMAA(MesDoDia(dia));
  dia_ = dia;
  valida_ = true;
}

size_t EscreveNumeroArquivamento(std::string_view mmaa, uint32_t chave, char* destino) {
  std::memcpy(destino, mmaa.data(), mmaa.size());
  char* p = destino + mmaa.size();
  *p++ = '-';
  return static_cast<size_t>(EscreveZerosEDigitos(p, chave, 7) - destino);
}

std::string NumeroArquivamento(FormasDaData& formas, uint16_t data, uint32_t chave) {
  const std::string& mmaa = formas.MMAA(data);
  // Sized for the longest key, then cut to what was written: with "0125" the buffer has 4 + 11 =
  // 15 characters, and key 10 uses 12 of them.
  std::string texto(mmaa.size() + kDigitosDaChave, '\0');
  texto.resize(EscreveNumeroArquivamento(mmaa, chave, texto.data()));
  return texto;
}

HRESULT ContaForaDoPlano(uint32_t lancamento, std::string_view arquivo, std::string_view lado,
                         uint32_t conta) {
  std::string texto = "CINContabilidade: o lançamento de chave " + std::to_string(lancamento);
  texto += " (" + std::string(arquivo) + ") nomeia como conta de " + std::string(lado);
  texto += " a conta de chave " + std::to_string(conta) + kForaDoPlano;
  return ReportaFalha(texto);
}

HRESULT SaldoForaDoPlano(std::string_view arquivo, uint32_t conta) {
  std::string texto = "CINContabilidade: um saldo de " + std::string(arquivo);
  texto += " é da conta de chave " + std::to_string(conta) + kForaDoPlano;
  return ReportaFalha(texto);
}

HRESULT TotalNegativo(std::string_view arquivo, uint32_t conta, std::string_view total,
                      int64_t valor) {
  std::string texto = "CINContabilidade: o saldo da conta de chave " + std::to_string(conta);
  texto += " em " + std::string(arquivo) + " tem total de " + std::string(total);
  texto += " negativo (" + TextoDoValor(valor) + "), que o campo sem sinal do arquivo não leva";
  texto += "; a geração foi interrompida";
  return ReportaFalha(texto, QVCN_E_TOTAL_NEGATIVO);
}

HRESULT VerificaContas(const PlanoContas& plano, uint32_t chave, const _REG_LANCAMENTOPS& registro,
                       std::string_view arquivo) {
  // Key 0 means the entry has no account on that side, so it passes without a lookup.
  if (registro.lContaDebito != 0 && plano.Conta(registro.lContaDebito) == nullptr) {
    return ContaForaDoPlano(chave, arquivo, "débito", registro.lContaDebito);
  }
  if (registro.lContaCredito != 0 && plano.Conta(registro.lContaCredito) == nullptr) {
    return ContaForaDoPlano(chave, arquivo, "crédito", registro.lContaCredito);
  }
  return S_OK;
}

}  // namespace qv::contabilidade

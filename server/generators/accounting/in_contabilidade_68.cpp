// The IN68 path of CINContabilidade: CNLC and CNSM files month by month,
// then TBPlano.dat and TBHist.dat. Every line is appended by opening the
// file, writing the line and closing it (CArquivosDeLinhas, through the
// company directory held for the run).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/dates.h"
#include "common/files/arquivos_de_linhas.h"
#include "common/files/file_codes.h"
#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/accounting/contabilidade_comum.h"
#include "server/generators/accounting/in_contabilidade.h"
#include "server/generators/accounting/linhas_in68.h"
#include "server/generators/gerador_comum.h"
#include "suite/accounting_services.h"
#include "suite/tamblo/conexoes.h"

using qv::gerador::CDestinoDeLinhas;
using namespace qv::contabilidade;

namespace {

constexpr char kCodigoContaZero[] = "00000";
constexpr char kArquivoPlano[] = "TBPlano.dat";
constexpr char kArquivoHistoricos[] = "TBHist.dat";

// The entries files (CNLC): month by month, the month's file created empty,
// then one line per side of each entry that names an account, in the
// service's order.
// The first pass of the run: a stop asked is taken here, between months.
HRESULT EscreveLancamentos(IQVCN_Lancamento& lancamentos, const PlanoContas& contas,
                           uint16_t mes_inicial, uint16_t mes_final, CDestinoDeLinhas& destino,
                           qv::gerador::CParadaEntreMeses& parada) {
  FormasDaData formas;
  LancamentoIN68 campos;
  std::string texto;  // the complement in code page 1252, its room kept from entry to entry
  std::string linha;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
    if (parada.Para(mes.mes)) break;
    const std::string nome = "CNLC" + FormataMesMMAA(mes.mes) + ".dat";
    std::string caminho;
    if (const int32_t codigo = destino.CriaVazio(nome, caminho); codigo != QVARQ_OK) return codigo;

    // The keys of the month's entries, in the service's order.
    uint32_t quantidade = 0;
    (void)lancamentos.ContaLancamentos(mes.primeiro_dia, mes.ultimo_dia, &quantidade);
    std::vector<uint32_t> chaves(quantidade, 0);
    if (quantidade > 0) (void)lancamentos.ListaLancamentos(quantidade, chaves.data());

    for (const uint32_t chave : chaves) {
      _REG_LANCAMENTOPS registro{};
      HRESULT hr = lancamentos.LeLancamentoMes(chave, mes.mes, &registro);
      if (hr != S_OK) return hr;
      CComBSTR complemento;
      if (hr = lancamentos.LeComplemento(complemento.Receive(), mes.mes, chave); hr != S_OK) {
        return hr;
      }
      if (hr = VerificaContas(contas, chave, registro, nome); hr != S_OK) return hr;

      qv::text::Utf16ToCp1252(std::u16string_view(complemento.get(), complemento.Length()), texto);
      CamposLancamentoIN68(formas, chave, registro,
                           std::string_view(texto).substr(0, texto.find('\0')),
                           TextoDoCampo(contas.Conta(registro.lContaDebito)->cCodigo),
                           TextoDoCampo(contas.Conta(registro.lContaCredito)->cCodigo), campos);
      for (const char lado : {'D', 'C'}) {
        if ((lado == 'D' ? registro.lContaDebito : registro.lContaCredito) == 0) continue;
        MontaLinhaCNLC(campos, lado, linha);
        if (const int32_t codigo = destino.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
          return codigo;
        }
      }
    }
  }
  return S_OK;
}

// The balances files (CNSM): month by month, the month's file created
// empty, then one line per balance record.
HRESULT EscreveSaldos(IQVCN_Saldo& saldos, const PlanoContas& contas, uint16_t mes_inicial,
                      uint16_t mes_final, CDestinoDeLinhas& destino) {
  std::vector<REG_SALDO_IN68_PS> registros;
  std::string linha;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
    const std::string nome = "CNSM" + FormataMesMMAA(mes.mes) + ".dat";
    std::string caminho;
    if (const int32_t codigo = destino.CriaVazio(nome, caminho); codigo != QVARQ_OK) return codigo;
    const std::string data = FormataDiaDDMMAAAA(mes.primeiro_dia);
    const HRESULT hr = PercorreSaldosDoMes(
        saldos, contas, mes, nome, registros,
        [&](const REG_SALDO_IN68_PS& saldo, const _RegContaPS& conta) -> HRESULT {
          MontaLinhaCNSM(data, TextoDoCampo(conta.cCodigo), saldo, linha);
          return destino.Acrescenta(caminho, linha);
        });
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

// The chart file (TBPlano.dat), in index order.
HRESULT EscrevePlano(const PlanoContas& contas, CDestinoDeLinhas& destino) {
  std::string caminho;
  if (const int32_t codigo = destino.CriaVazio(kArquivoPlano, caminho); codigo != QVARQ_OK)
    return codigo;
  std::string linha;
  for (const _REGCON_INDEXPS& entrada : contas.indice) {
    MontaLinhaTBPlano(*contas.Conta(ChaveDoIndice(entrada)), linha);
    if (const int32_t codigo = destino.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
      return codigo;
    }
  }
  return S_OK;
}

// The standard histories file (TBHist.dat), in the order of the service's
// code list; each history read through the connection.
HRESULT EscreveHistoricos(CConexaoHistorico& historico, CDestinoDeLinhas& destino) {
  std::string caminho;
  if (const int32_t codigo = destino.CriaVazio(kArquivoHistoricos, caminho); codigo != QVARQ_OK)
    return codigo;
  IQVCN_Historico* servico = historico.GetInterface();
  if (servico == nullptr) {
    const HRESULT criou = historico.CriaServidor();
    servico = historico.GetInterface();
    if (servico == nullptr) return FAILED(criou) ? criou : E_POINTER;
  }
  uint16_t total = 0;
  (void)servico->ContaHistoricos(&total);
  std::vector<uint16_t> codigos(total, 0);
  int32_t quantidade = total;
  if (total > 0) (void)servico->ListaCodigos(0, 1, 0, &quantidade, codigos.data());
  const size_t contados = quantidade < 0 ? 0 : std::min<size_t>(quantidade, codigos.size());
  std::string linha;
  for (size_t i = 0; i < contados; ++i) {
    _REG_HISTORICOPS registro{};
    (void)historico.Le(codigos[i], &registro);
    MontaLinhaTBHist(codigos[i], registro, linha);
    if (const int32_t codigo = destino.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
      return codigo;
    }
  }
  return S_OK;
}

}  // namespace

// The files in the order they are made: the entries, the balances, the
// chart, the histories. The services are opened and the chart read before
// any file is written; the services are released as the run ends.
HRESULT CINContabilidade::Gera68(uint16_t mes_inicial, uint16_t mes_final, std::string& lista) {
  ServicosContabeis servicos;
  HRESULT hr =
      AbreServicosContabeis(m_base.Empresa(), m_base.Usuario(), m_base.NumeroSessao(), servicos);
  if (hr != S_OK) return hr;
  PlanoContas contas;
  if (hr = CarregaPlano(servicos.plano, kCodigoContaZero, contas); hr != S_OK) return hr;

  CDestinoDeLinhas destino(m_base.Diretorio(), lista);
  qv::gerador::CParadaEntreMeses parada;
  hr = EscreveLancamentos(*servicos.lancamentos.get(), contas, mes_inicial, mes_final, destino,
                          parada);
  if (hr != S_OK) return hr;
  hr = EscreveSaldos(*servicos.saldos.get(), contas, mes_inicial, parada.MesFinal(mes_final),
                     destino);
  if (hr != S_OK) return hr;
  if (hr = EscrevePlano(contas, destino); hr != S_OK) return hr;
  if (hr = EscreveHistoricos(servicos.historico, destino); hr != S_OK) return hr;
  return parada.Resultado();
}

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
#include "suite/accounting_services.h"
#include "suite/tamblo/conexoes.h"

using namespace qv::contabilidade;

namespace {

constexpr char kCodigoContaZero[] = "00000";
constexpr char kArquivoPlano[] = "TBPlano.dat";
constexpr char kArquivoHistoricos[] = "TBHist.dat";

}  // namespace

HRESULT CINContabilidade::Gera68(uint16_t mes_inicial, uint16_t mes_final, std::string& lista) {
  const std::string& diretorio = m_base.Diretorio();
  const uint16_t usuario = m_base.Usuario();
  const int32_t sessao = m_base.NumeroSessao();

  // The services and the connections.
  ServicosContabeis servicos;
  HRESULT hr = AbreServicosContabeis(m_base.Empresa(), usuario, sessao, servicos);
  if (hr != S_OK) return hr;
  CConexaoPlano& plano = servicos.plano;
  CConexaoHistorico& historico = servicos.historico;
  ComPtr<IQVCN_Lancamento>& lancamentos = servicos.lancamentos;
  ComPtr<IQVCN_Saldo>& saldos = servicos.saldos;

  // The chart, once, before any file is written.
  PlanoContas contas;
  if (hr = CarregaPlano(plano, kCodigoContaZero, contas); hr != S_OK) return hr;

  CArquivosDeLinhas arquivos(diretorio);
  std::string linha;

  // Entries, month by month: the month's file, created empty, then its lines.
  FormasDaData formas;
  LancamentoIN68 campos;
  std::string texto;  // the complement in code page 1252, its room kept from entry to entry
  for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
    const std::string nome = "CNLC" + FormataMesMMAA(mes.mes) + ".dat";
    const std::string caminho = diretorio + nome;
    ListaArquivo(lista, nome);
    if (const int32_t codigo = arquivos.CriaVazio(caminho); codigo != QVARQ_OK) {
      return codigo;
    }

    // The keys of the month's entries, in the service's order.
    uint32_t quantidade = 0;
    (void)lancamentos->ContaLancamentos(mes.primeiro_dia, mes.ultimo_dia, &quantidade);  // slot 6
    std::vector<uint32_t> chaves(quantidade, 0);
    if (quantidade > 0) (void)lancamentos->ListaLancamentos(quantidade, chaves.data());  // slot 7

    // One CNLC line per entry, appended to the month's file.
    for (const uint32_t chave : chaves) {
      _REG_LANCAMENTOPS registro{};
      if (hr = lancamentos->LeLancamentoMes(chave, mes.mes, &registro); hr != S_OK) {  // slot 52
        return hr;
      }
      CComBSTR complemento;
      if (hr = lancamentos->LeComplemento(complemento.Receive(), mes.mes, chave);  // slot 46
          hr != S_OK) {
        return hr;
      }
      if (hr = VerificaContas(contas, chave, registro, nome); hr != S_OK) return hr;

      qv::text::Utf16ToCp1252(std::u16string_view(complemento.get(), complemento.Length()), texto);
      CamposLancamentoIN68(formas, chave, registro,
                           std::string_view(texto).substr(0, texto.find('\0')),
                           TextoDoCampo(contas.Conta(registro.lContaDebito)->cCodigo),
                           TextoDoCampo(contas.Conta(registro.lContaCredito)->cCodigo), campos);
      if (registro.lContaDebito != 0) {
        MontaLinhaCNLC(campos, 'D', linha);
        if (const int32_t codigo = arquivos.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
          return codigo;
        }
      }
      if (registro.lContaCredito != 0) {
        MontaLinhaCNLC(campos, 'C', linha);
        if (const int32_t codigo = arquivos.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
          return codigo;
        }
      }
    }
  }

  // Balances, month by month.
  const uint32_t capacidade = static_cast<uint32_t>(contas.indice.size());
  std::vector<REG_SALDO_IN68_PS> registros;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
    const std::string nome = "CNSM" + FormataMesMMAA(mes.mes) + ".dat";
    const std::string caminho = diretorio + nome;
    ListaArquivo(lista, nome);
    if (const int32_t codigo = arquivos.CriaVazio(caminho); codigo != QVARQ_OK) {
      return codigo;
    }
    registros.clear();
    registros.resize(capacidade, REG_SALDO_IN68_PS{});
    uint32_t lidos = 0;
    (void)saldos->LeSaldos(mes.primeiro_dia, mes.ultimo_dia, capacidade, &lidos,  // slot 42
                           registros.data(), 0);
    const std::string data = FormataDiaDDMMAAAA(mes.primeiro_dia);
    for (uint32_t i = 0; i < lidos && i < capacidade; ++i) {
      const REG_SALDO_IN68_PS& saldo = registros[i];
      const _RegContaPS* conta = contas.Conta(saldo.lConta);
      if (conta == nullptr) return SaldoForaDoPlano(nome, saldo.lConta);
      MontaLinhaCNSM(data, TextoDoCampo(conta->cCodigo), saldo, linha);
      if (const int32_t codigo = arquivos.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
        return codigo;
      }
    }
  }

  // The chart, in index order.
  {
    const std::string caminho = diretorio + kArquivoPlano;
    ListaArquivo(lista, kArquivoPlano);
    if (const int32_t codigo = arquivos.CriaVazio(caminho); codigo != QVARQ_OK) {
      return codigo;
    }
    for (const _REGCON_INDEXPS& entrada : contas.indice) {
      MontaLinhaTBPlano(*contas.Conta(ChaveDoIndice(entrada)), linha);
      if (const int32_t codigo = arquivos.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
        return codigo;
      }
    }
  }

  // The standard histories, in the order of the code list.
  {
    const std::string caminho = diretorio + kArquivoHistoricos;
    ListaArquivo(lista, kArquivoHistoricos);
    if (const int32_t codigo = arquivos.CriaVazio(caminho); codigo != QVARQ_OK) {
      return codigo;
    }
    IQVCN_Historico* servico = historico.GetInterface();
    if (servico == nullptr) {
      const HRESULT criou = historico.CriaServidor();
      servico = historico.GetInterface();
      if (servico == nullptr) return FAILED(criou) ? criou : E_POINTER;
    }
    uint16_t total = 0;
    (void)servico->ContaHistoricos(&total);  // slot 17
    std::vector<uint16_t> codigos(total, 0);
    int32_t quantidade = total;
    if (total > 0) (void)servico->ListaCodigos(0, 1, 0, &quantidade, codigos.data());  // slot 14
    const size_t contados = quantidade < 0 ? 0 : std::min<size_t>(quantidade, codigos.size());
    for (size_t i = 0; i < contados; ++i) {
      _REG_HISTORICOPS registro{};
      (void)historico.Le(codigos[i], &registro);
      MontaLinhaTBHist(codigos[i], registro, linha);
      if (const int32_t codigo = arquivos.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
        return codigo;
      }
    }
  }

  // The services are released as the run ends.
  return S_OK;
}

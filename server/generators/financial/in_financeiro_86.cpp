// The IN86 path of CINFinanceiro: the FNFI files of the period, created
// first and held open, FNPlano.dat, the participants file, then the bills
// and their settlements, each line into the file of its month.
#include <algorithm>
#include <compare>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/data/clock.h"
#include "common/data/dates.h"
#include "common/data/money.h"
#include "common/files/file_codes.h"
#include "platform/com/class_table.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/financial/financeiro_comum.h"
#include "server/generators/financial/in_financeiro.h"
#include "server/generators/financial/linhas_financeiro.h"
#include "server/generators/financial/participantes.h"
#include "suite/chart_services.h"
#include "suite/financial_services.h"
#include "suite/suite_results.h"
#include "suite/tamblo/cfrt_dados.h"

using namespace qv::financeiro;

namespace {

constexpr char kArquivoPlano[] = "FNPlano.dat";

// The four services of the path, in the order they are created and opened.
struct ServicosIN86 {
  ComPtr<IQVDF_Plano> plano;
  ComPtr<IQVFN_RecPag> titulos;
  ComPtr<IQVDF_ConsultaDocumento> documentos;
  ComPtr<IQVCN_Historico> historicos;
};

// A plain creation with every server context: no retry and nothing logged
// when it fails (only the participant reader goes through the activation
// routine); the path answers the service's fixed code.
template <class I>
HRESULT Cria(const CLSID& clsid, const IID& iid, ComPtr<I>& servico, HRESULT se_falhar) {
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, servico.ReceiveVoid())) ||
      !servico) {
    return se_falhar;
  }
  return S_OK;
}

HRESULT CriaEAbre(const std::string& empresa_texto, BSTR empresa, uint16_t usuario, int32_t sessao,
                  ServicosIN86& s) {
  HRESULT hr = Cria(CLSID_QVDF_Plano, IID_IQVDF_Plano, s.plano, QVFN_E_CRIA_PLANO);
  if (hr == S_OK) hr = Cria(CLSID_QVFN_RecPag, IID_IQVFN_RecPag, s.titulos, QVFN_E_CRIA_TITULOS);
  if (hr == S_OK) {
    hr = Cria(CLSID_QVDF_ConsultaDocumento, IID_IQVDF_ConsultaDocumento, s.documentos,
              QVFN_E_CRIA_CONSULTA_DOCUMENTO);
  }
  if (hr == S_OK) {
    hr = Cria(CLSID_QVCN_Historico, IID_IQVCN_Historico, s.historicos, QVFN_E_CRIA_HISTORICO);
  }
  if (hr != S_OK) return hr;

  _REG_ABREPLANOPS plano{};
  std::memcpy(plano.cEmpresa, empresa_texto.data(),
              std::min(empresa_texto.size(), sizeof plano.cEmpresa - 1));
  plano.iUsuario = usuario;
  plano.lSessao = sessao;
  plano.cPlano = kPlanoContabil;
  if (FAILED(s.plano->Abre(plano))) return QVFN_E_ABRE_PLANO;
  if (FAILED(s.titulos->Abre(empresa, usuario, sessao))) return QVFN_E_ABRE_TITULOS;
  _REG_ABRECONSULTADOCPS consulta{};
  std::memcpy(consulta.cEmpresa, empresa_texto.data(),
              std::min(empresa_texto.size(), sizeof consulta.cEmpresa - 1));
  consulta.iUsuario = usuario;
  consulta.lSessao = sessao;
  if (FAILED(s.documentos->Abre(consulta))) return QVFN_E_ABRE_CONSULTA_DOCUMENTO;
  if (FAILED(s.historicos->Abre(empresa, usuario, sessao))) return QVFN_E_ABRE_HISTORICO;
  return S_OK;
}

// The answers of the run's lookups, by key. Participants, document types and
// standard histories do not change while the files are generated, so each
// key is asked once; a failed answer ends the run and is not kept.
class CConsultas {
 public:
  CConsultas(CQVCFRTDados& participantes, IQVDF_ConsultaDocumento& documentos,
             IQVCN_Historico& historicos)
      : participantes_(participantes), documentos_(documentos), historicos_(historicos) {}

  // The participant code of a register key.
  HRESULT Participante(uint32_t chave, std::string& codigo) {
    if (const auto lido = codigos_.find(chave); lido != codigos_.end()) {
      codigo = lido->second;
      return S_OK;
    }
    DadosParticipante dados;
    CQVCFRTDados::Limpa(dados);
    dados.lChave = chave;
    if (HRESULT hr = participantes_.Le(dados, 0); hr != S_OK) return hr;
    codigo = std::string(Texto(dados.cCodigo));
    codigos_.emplace(chave, codigo);
    return S_OK;
  }

  // The code text of a document type; a positive status is no failure.
  HRESULT TipoDocumento(int32_t codigo, std::string& texto) {
    if (const auto lido = tipos_.find(codigo); lido != tipos_.end()) {
      texto = lido->second;
      return S_OK;
    }
    _REG_CONSULTADOCUMENTOPS registro{};
    if (HRESULT hr = documentos_.LeDocumento(codigo, &registro, 0); FAILED(hr)) return hr;
    texto = std::string(Texto(registro.cCodigo));
    tipos_.emplace(codigo, texto);
    return S_OK;
  }

  // The template text of a standard history.
  HRESULT Historico(int32_t codigo, std::string& texto) {
    if (const auto lido = historicos_lidos_.find(codigo); lido != historicos_lidos_.end()) {
      texto = lido->second;
      return S_OK;
    }
    _REG_HISTORICOPS registro{};
    if (HRESULT hr = historicos_.LeHistorico(codigo, &registro); hr != S_OK) return hr;
    texto = std::string(Texto(registro.cTexto));
    historicos_lidos_.emplace(codigo, texto);
    return S_OK;
  }

 private:
  CQVCFRTDados& participantes_;
  IQVDF_ConsultaDocumento& documentos_;
  IQVCN_Historico& historicos_;
  std::unordered_map<uint32_t, std::string> codigos_;
  std::unordered_map<int32_t, std::string> tipos_;
  std::unordered_map<int32_t, std::string> historicos_lidos_;
};

// FNPlano.dat: accounts 1 to N - 1, each with the code of its superior.
// A key that names no account (a gap the chart left) is passed over.
HRESULT EscrevePlano(IQVDF_Plano& plano, const std::string& caminho, const std::string& hoje) {
  CArquivoRegistros arquivo;
  if (const int32_t codigo = arquivo.Cria(caminho, kTamanhoFNPlano); codigo != QVARQ_OK) {
    return ComBitsDeArquivo(codigo);
  }
  uint32_t quantidade = 0;
  if (HRESULT hr = plano.QuantidadeContas(&quantidade); hr != S_OK) {
    return ComBitsDeArquivo(hr);
  }
  for (uint32_t i = 1; i < quantidade; ++i) {
    _RegContaPS conta{};
    if (HRESULT hr = plano.LeConta(i, &conta); hr != S_OK) {
      if (hr == QVDB_E_NAO_ENCONTRADO) continue;
      return ComBitsDeArquivo(hr);
    }
    _RegContaPS superior{};
    if (conta.lContaPai != 0) {
      if (HRESULT hr = plano.LeConta(conta.lContaPai, &superior); hr != S_OK) {
        return ComBitsDeArquivo(hr);
      }
    }
    RegistroFNPlano registro;
    MontaFNPlano(hoje, conta, superior, registro);
    if (const int32_t codigo = arquivo.Grava(registro.bytes); codigo != QVARQ_OK) {
      return ComBitsDeArquivo(codigo);
    }
  }
  if (const int32_t codigo = arquivo.Fecha(); codigo != QVARQ_OK) return ComBitsDeArquivo(codigo);
  return S_OK;
}

// The FNFI files of the period, one per month, created empty before
// anything else and held open until the end; a line goes into the file of
// its month.
class CArquivosFNFI {
 public:
  // Creates the file of every month of the period, in month order.
  [[nodiscard]] HRESULT Cria(const std::string& diretorio, uint16_t mes_inicial,
                             uint16_t mes_final) {
    mes_inicial_ = mes_inicial;
    for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
      const std::string nome = "FNFI" + FormataMesMMAA(mes.mes) + ".dat";
      ListaArquivo(nomes_, nome);
      arquivos_.push_back(std::make_unique<CArquivoRegistros>());
      if (const int32_t codigo = arquivos_.back()->Cria(diretorio + nome, kTamanhoFNFI);
          codigo != QVARQ_OK) {
        return ComBitsDeArquivo(codigo);
      }
    }
    return S_OK;
  }

  // Writes `registro` into the file of `mes`, a month of the period.
  [[nodiscard]] HRESULT Grava(uint16_t mes, const RegistroFNFI& registro) {
    const int32_t codigo = arquivos_[mes - mes_inicial_]->Grava(registro.bytes);
    return codigo == QVARQ_OK ? S_OK : ComBitsDeArquivo(codigo);
  }

  // Closes every file, in month order, and puts each in place.
  [[nodiscard]] HRESULT Fecha() {
    for (const auto& arquivo : arquivos_) {
      if (const int32_t codigo = arquivo->Fecha(); codigo != QVARQ_OK) {
        return ComBitsDeArquivo(codigo);
      }
    }
    return S_OK;
  }

  // The names, each followed by a carriage return.
  const std::string& Nomes() const { return nomes_; }

 private:
  uint16_t mes_inicial_ = 0;
  std::vector<std::unique_ptr<CArquivoRegistros>> arquivos_;
  std::string nomes_;
};

// The bills up to the end of the period and their settlements: a bill
// entered in the period and each of its settlements dated in the period
// give one FNFI line each, in the file of the line's month.
class CEscritorTitulos {
 public:
  // Everything given outlives the object.
  CEscritorTitulos(IQVFN_RecPag& titulos, CConsultas& consultas, uint16_t mes_inicial,
                   uint16_t mes_final, CArquivosFNFI& fnfi)
      : titulos_(titulos),
        consultas_(consultas),
        mes_inicial_(mes_inicial),
        mes_final_(mes_final),
        primeiro_dia_(DiaDoMes(1, mes_inicial)),
        ultimo_dia_(UltimoDiaDoMes(mes_final)),
        fnfi_(fnfi) {
    filtro_.iDiaInicial = primeiro_dia_;
    filtro_.iDiaFinal = ultimo_dia_;
    filtro_.cSituacao = kSituacaoLancada;
  }

  [[nodiscard]] HRESULT Escreve() {
    CComBSTR selecao, situacao;
    if (FAILED(selecao.AssignCp1252(kSelecaoTodos)) ||
        FAILED(situacao.AssignCp1252(kSituacaoLancadaTexto))) {
      return E_OUTOFMEMORY;
    }
    // Asked for an empty period too: no bill or settlement then falls
    // inside it, but a failing service still ends the run.
    int32_t quantidade = 0;
    HRESULT hr = titulos_.ConsultaPeriodo(selecao, 0, ultimo_dia_, 0, 0, situacao, &quantidade);
    if (hr != S_OK) return hr;
    (void)titulos_.Prepara();
    std::vector<tagREG_POSRECPAGPS> posicoes(static_cast<size_t>(std::max(quantidade, 0)));
    if (!posicoes.empty()) {
      if (hr = titulos_.LePosicoes(quantidade, posicoes.data()); hr != S_OK) return hr;
    }
    for (const tagREG_POSRECPAGPS& posicao : posicoes) {
      if (hr = EscreveTitulo(posicao); hr != S_OK) return hr;
    }
    return S_OK;
  }

 private:
  HRESULT EscreveTitulo(const tagREG_POSRECPAGPS& posicao);
  HRESULT EscreveBaixas(const tagREG_POSRECPAGPS& posicao, const tagREG_RECPAGPS& titulo,
                        const std::string& valor_titulo);

  IQVFN_RecPag& titulos_;
  CConsultas& consultas_;
  const uint16_t mes_inicial_;
  const uint16_t mes_final_;
  const uint16_t primeiro_dia_;
  const uint16_t ultimo_dia_;
  CArquivosFNFI& fnfi_;
  _REG_FILTROBAIXAPS filtro_{};
  CDatas datas_;
  // Room kept from line to line.
  std::string participante_, tipo_documento_, modelo_;
  std::vector<_REG_BAIXAPS> baixas_;
};

// The bill at `posicao`: its own line when it was entered in the period
// (into the file of its entry month), then its settlements.
HRESULT CEscritorTitulos::EscreveTitulo(const tagREG_POSRECPAGPS& posicao) {
  tagREG_RECPAGPS titulo{};
  CComBSTR complemento;
  HRESULT hr = titulos_.LeTitulo(posicao.lSequencia, posicao.iMes, &titulo, complemento.Receive());
  if (hr != S_OK) return hr;
  const uint32_t chave_participante = titulo.lParticipante & 0xFFFFu;
  const std::string valor_titulo = CampoValorIN86(titulo.cyValor);

  if (primeiro_dia_ <= titulo.iDataEntrada && titulo.iDataEntrada <= ultimo_dia_) {
    if (hr = consultas_.Participante(chave_participante, participante_); hr != S_OK) return hr;
    if (hr = consultas_.TipoDocumento(titulo.iTipoDocumento, tipo_documento_); FAILED(hr)) {
      return hr;
    }
    modelo_.clear();
    if (titulo.iHistorico > 0) {
      if (hr = consultas_.Historico(titulo.iHistorico, modelo_); hr != S_OK) return hr;
    }
    const std::string historico =
        HistoricoFNFI(titulo.iHistorico > 0, modelo_, complemento.ToCp1252());
    RegistroFNFI registro;
    MontaFNFI({participante_, titulo.iDataEntrada, historico, titulo.cyValor, 'C', tipo_documento_,
               &titulo, valor_titulo},
              datas_, registro);
    if (hr = fnfi_.Grava(MesDoDia(titulo.iDataEntrada), registro); hr != S_OK) return hr;
  }
  return EscreveBaixas(posicao, titulo, valor_titulo);
}

// The settlements of a bill dated in the period, each into the file of its
// month, whether or not the bill's own line was written.
HRESULT CEscritorTitulos::EscreveBaixas(const tagREG_POSRECPAGPS& posicao,
                                        const tagREG_RECPAGPS& titulo,
                                        const std::string& valor_titulo) {
  (void)titulos_.DefineFiltroBaixas(filtro_);
  (void)titulos_.Prepara();
  uint16_t k = 0, total = 0;
  HRESULT hr = titulos_.ContaBaixas(posicao.iMes, posicao.lSequencia, &k, &total);
  if (hr != S_OK) return hr;
  if (k == 0) return S_OK;
  baixas_.assign(k, _REG_BAIXAPS{});
  if (hr = titulos_.LeBaixas(posicao.iMes, posicao.lSequencia, k, baixas_.data()); hr != S_OK) {
    return hr;
  }
  for (const _REG_BAIXAPS& baixa : baixas_) {
    const uint16_t mes = MesDoDia(baixa.iData);
    if (mes < mes_inicial_ || mes > mes_final_) continue;
    if (hr = consultas_.Participante(baixa.iParticipante, participante_); hr != S_OK) return hr;
    if (hr = consultas_.TipoDocumento(titulo.iTipoDocumento, tipo_documento_); FAILED(hr)) {
      return hr;
    }
    int64_t valor = 0;
    if (hr = ValorDaBaixa(baixa, valor); hr != S_OK) return hr;
    const char operacao =
        std::is_eq(ComparaMoeda(baixa.cyValores[kBaixaPrincipal], 0.0)) ? 'B' : titulo.cTipo;
    RegistroFNFI registro;
    MontaFNFI(
        {participante_, baixa.iData, "", valor, operacao, tipo_documento_, &titulo, valor_titulo},
        datas_, registro);
    if (hr = fnfi_.Grava(mes, registro); hr != S_OK) return hr;
  }
  return S_OK;
}

}  // namespace

// The files in the order they are made: the FNFI files created empty, the
// chart, the participants, then the bill and settlement lines into the FNFI
// files, which close last. The file list names the FNFI files last.
HRESULT CINFinanceiro::Gera86(uint16_t mes_inicial, uint16_t mes_final, std::string& lista) {
  const std::string& diretorio = m_base.Diretorio();
  CArquivosFNFI fnfi;
  HRESULT hr = fnfi.Cria(diretorio, mes_inicial, mes_final);
  if (hr != S_OK) return hr;

  // The services, created and opened in this order.
  CComBSTR empresa;
  if (FAILED(empresa.AssignCp1252(m_base.Empresa()))) return E_OUTOFMEMORY;
  ServicosIN86 servicos;
  hr = CriaEAbre(m_base.Empresa(), empresa, m_base.Usuario(), m_base.NumeroSessao(), servicos);
  if (hr != S_OK) return hr;

  // The chart. One date of generation for the whole run: the clock is
  // read once.
  const std::string hoje = SoDigitos(DataHoje(true, m_relogio));
  if (hr = EscrevePlano(*servicos.plano.get(), diretorio + kArquivoPlano, hoje); hr != S_OK) {
    return hr;
  }
  ListaArquivo(lista, kArquivoPlano);

  // The participants; the reader stays open for the bill lines.
  CQVCFRTDados participantes;
  std::string nome_participantes;
  if (hr = EscreveParticipantes(m_base, participantes, hoje, nome_participantes); hr != S_OK) {
    return hr;
  }
  ListaArquivo(lista, nome_participantes);

  CConsultas consultas(participantes, *servicos.documentos.get(), *servicos.historicos.get());
  CEscritorTitulos titulos(*servicos.titulos.get(), consultas, mes_inicial, mes_final, fnfi);
  if (hr = titulos.Escreve(); hr != S_OK) return hr;
  if (hr = fnfi.Fecha(); hr != S_OK) return hr;
  // The design ends the list with one more CR, an empty name that every
  // reader of the list would count as a file; the list ends with the last
  // name's CR instead.
  lista += fnfi.Nomes();
  return S_OK;
}

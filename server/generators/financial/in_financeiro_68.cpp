// The IN68 path of CINFinanceiro: one FNCF file per month, then TBCatego.dat
// and TBTipDoc.dat. Every line is appended by opening the file, writing the
// line and closing it (CArquivosDeLinhas, through the company directory held
// for the run).
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/data/dates.h"
#include "common/files/arquivos_de_linhas.h"
#include "common/files/file_codes.h"
#include "platform/com/class_table.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/financial/financeiro_comum.h"
#include "server/generators/financial/in_financeiro.h"
#include "server/generators/financial/linhas_financeiro.h"
#include "server/generators/gerador_comum.h"
#include "suite/financial_services.h"
#include "suite/tamblo/conexoes.h"

using qv::gerador::CDestinoDeLinhas;
using namespace qv::financeiro;

namespace {

constexpr char kArquivoCategorias[] = "TBCatego.dat";
constexpr char kArquivoTiposDocumento[] = "TBTipDoc.dat";
constexpr char kFiltroTodosOsTipos[] = "1";
// The bills read in one call of the record read.
constexpr size_t kTitulosPorLeitura = 4096;

// Creates the service and opens it with the company, user and session.
template <class I>
HRESULT CriaEAbre(const CLSID& clsid, const IID& iid, BSTR empresa, uint16_t usuario,
                  int32_t sessao, ComPtr<I>& servico) {
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, iid, servico.ReceiveVoid());
  if (FAILED(hr)) return hr;
  if (!servico) return E_POINTER;
  return servico->Abre(empresa, usuario, sessao);
}

// The bills files (FNCF): one per month, created empty even when the month
// has no bill, then one line per bill whose entry date lies in the month, in
// the order received. The register and the document types do not change
// while the files are generated: each key is asked once a run.
class CEscritorFNCF {
 public:
  // Everything given outlives the object.
  CEscritorFNCF(IQVFN_RecPag& titulos, IQVDF_Documento& documentos, CConexaoTipoDocumento& tipos,
                CConexaoCFRT& cfrt, CDestinoDeLinhas& destino)
      : titulos_(titulos), documentos_(documentos), tipos_(tipos), cfrt_(cfrt), destino_(destino) {}

  // A stop asked is taken between months.
  [[nodiscard]] HRESULT Escreve(uint16_t mes_inicial, uint16_t mes_final,
                                qv::gerador::CParadaEntreMeses& parada) {
    if (FAILED(selecao_.AssignCp1252("")) ||
        FAILED(situacao_.AssignCp1252(kSituacaoLancadaTexto))) {
      return E_OUTOFMEMORY;
    }
    for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
      if (parada.Para(mes.mes)) break;
      if (const HRESULT hr = EscreveMes(mes); hr != S_OK) return hr;
    }
    return S_OK;
  }

 private:
  HRESULT EscreveMes(const MesDoPeriodo& mes);
  const std::string& Cnpj(uint32_t chave_participante);
  const std::string& CodigoDoTipo(uint16_t tipo_documento);

  IQVFN_RecPag& titulos_;
  IQVDF_Documento& documentos_;
  CConexaoTipoDocumento& tipos_;
  CConexaoCFRT& cfrt_;
  CDestinoDeLinhas& destino_;
  CComBSTR selecao_, situacao_;
  std::string linha_;
  std::vector<tagREG_POSRECPAGPS> posicoes_;
  std::vector<tagREG_RECPAGPS> registros_;
  std::unordered_map<uint32_t, std::string> cnpjs_;    // participant key -> register's CNPJ/CPF
  std::unordered_map<uint16_t, std::string> codigos_;  // document type -> its code text
};

HRESULT CEscritorFNCF::EscreveMes(const MesDoPeriodo& mes) {
  const std::string nome = "FNCF" + FormataMesMMAA(mes.mes) + ".dat";
  std::string caminho;
  if (const int32_t codigo = destino_.CriaVazio(nome, caminho); codigo != QVARQ_OK) return codigo;

  // The bills whose entry date lies in the month.
  int32_t quantidade = 0;
  if (const HRESULT hr = titulos_.ConsultaPeriodo(selecao_, mes.primeiro_dia, mes.ultimo_dia, 0, 0,
                                                  situacao_, &quantidade);
      hr != S_OK) {
    return hr;
  }
  if (quantidade <= 0) return S_OK;

  // Their positions, then their records in pieces of kTitulosPorLeitura (a
  // month of bills, 676 bytes each, is not held at once); the results of the
  // reads are not examined.
  posicoes_.assign(static_cast<size_t>(quantidade), tagREG_POSRECPAGPS{});
  (void)titulos_.LePosicoes(quantidade, posicoes_.data());
  for (size_t inicio = 0; inicio < posicoes_.size(); inicio += kTitulosPorLeitura) {
    const size_t n = std::min(kTitulosPorLeitura, posicoes_.size() - inicio);
    registros_.assign(n, tagREG_RECPAGPS{});
    (void)titulos_.LeTitulos(static_cast<int32_t>(n), posicoes_.data() + inicio, registros_.data());
    for (size_t i = 0; i < n; ++i) {
      const tagREG_RECPAGPS& titulo = registros_[i];
      const std::string& cnpj = Cnpj(titulo.lParticipante);
      const std::string& codigo_tipo = CodigoDoTipo(titulo.iTipoDocumento);
      MontaLinhaFNCF({&titulo, cnpj, codigo_tipo, posicoes_[inicio + i].lSequencia}, linha_);
      if (const int32_t codigo = destino_.Acrescenta(caminho, linha_); codigo != QVARQ_OK) {
        return codigo;
      }
    }
  }
  return S_OK;
}

// The register's CNPJ/CPF of a participant key; the key is taken by value:
// the record is packed, a reference to its field would be misaligned.
const std::string& CEscritorFNCF::Cnpj(uint32_t chave_participante) {
  auto [cnpj, novo] = cnpjs_.try_emplace(chave_participante);
  if (novo) {
    _REG_CFRTPS participante{};
    if (IQVDF_CFRT* servico = cfrt_.GetInterface(); servico != nullptr) {
      (void)servico->LeRegistros(1, &chave_participante, &participante);
    }
    cnpj->second = Texto(participante.cCNPJ);
  }
  return cnpj->second;
}

// The code text of a document type: the service's answer, then the
// connection's into the same record.
const std::string& CEscritorFNCF::CodigoDoTipo(uint16_t tipo_documento) {
  auto [codigo, novo] = codigos_.try_emplace(tipo_documento);
  if (novo) {
    _REG_DOCUMENTOPS documento{};
    (void)documentos_.LeDocumento(tipo_documento, &documento);
    (void)tipos_.Le(tipo_documento, &documento);
    codigo->second = Texto(documento.cCodigo);
  }
  return codigo->second;
}

// The categories file (TBCatego.dat): its two lines.
HRESULT EscreveCategorias(CDestinoDeLinhas& destino) {
  std::string caminho;
  if (const int32_t codigo = destino.CriaVazio(kArquivoCategorias, caminho); codigo != QVARQ_OK) {
    return codigo;
  }
  return destino.Acrescenta(caminho, LinhasTBCatego());
}

// The document types file (TBTipDoc.dat): the service's list, then the
// connection's, into the same count and array; the connection's answer is
// the one written.
HRESULT EscreveTiposDocumento(IQVDF_Documento& documentos, CConexaoTipoDocumento& tipos,
                              CDestinoDeLinhas& destino) {
  CComBSTR filtro;
  if (FAILED(filtro.AssignCp1252(kFiltroTodosOsTipos))) return E_OUTOFMEMORY;
  uint16_t quantidade = 0;
  std::vector<_REG_DOCUMENTOPS> lidos;
  (void)documentos.ContaDocumentos(filtro, &quantidade);
  lidos.assign(quantidade, _REG_DOCUMENTOPS{});
  if (quantidade > 0) (void)documentos.ListaDocumentos(quantidade, lidos.data());
  if (tipos.GetInterface() == nullptr) (void)tipos.CriaServidor();
  if (IQVDF_Documento* conexao = tipos.GetInterface(); conexao != nullptr) {
    (void)conexao->ContaDocumentos(filtro, &quantidade);
    lidos.resize(quantidade, _REG_DOCUMENTOPS{});
    if (quantidade > 0) (void)conexao->ListaDocumentos(quantidade, lidos.data());
  }

  std::string caminho;
  if (const int32_t codigo = destino.CriaVazio(kArquivoTiposDocumento, caminho);
      codigo != QVARQ_OK) {
    return codigo;
  }
  std::string linha;
  for (const _REG_DOCUMENTOPS& documento : lidos) {
    MontaLinhaTBTipDoc(Texto(documento.cCodigo), Texto(documento.cNome), linha);
    if (const int32_t codigo = destino.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
      return codigo;
    }
  }
  return S_OK;
}

}  // namespace

// The files in the order they are made: the bills, the categories, the
// document types. The services are opened before any file is written and
// released as the run ends.
HRESULT CINFinanceiro::Gera68(uint16_t mes_inicial, uint16_t mes_final, std::string& lista) {
  const uint16_t usuario = m_base.Usuario();
  const int32_t sessao = m_base.NumeroSessao();

  // The bills service, then the document-type service.
  CComBSTR empresa;
  if (FAILED(empresa.AssignCp1252(m_base.Empresa()))) return E_OUTOFMEMORY;
  ComPtr<IQVFN_RecPag> titulos;
  HRESULT hr = CriaEAbre(CLSID_QVFN_RecPag, IID_IQVFN_RecPag, empresa, usuario, sessao, titulos);
  if (hr != S_OK) return hr;
  ComPtr<IQVDF_Documento> documentos;
  hr = CriaEAbre(CLSID_QVDF_Documento, IID_IQVDF_Documento, empresa, usuario, sessao, documentos);
  if (hr != S_OK) return hr;

  // The document-type and CFRT connections; their results are not
  // examined (a register that cannot be reached gives empty entries).
  CConexaoTipoDocumento tipos;
  (void)tipos.Inicializa(m_base.Empresa(), usuario, sessao);
  CConexaoCFRT cfrt;
  (void)cfrt.Inicializa(m_base.Empresa(), usuario, sessao);
  (void)cfrt.CriaServidor();

  CDestinoDeLinhas destino(m_base.Diretorio(), lista);
  CEscritorFNCF fncf(*titulos.get(), *documentos.get(), tipos, cfrt, destino);
  qv::gerador::CParadaEntreMeses parada;
  if (hr = fncf.Escreve(mes_inicial, mes_final, parada); hr != S_OK) return hr;
  if (hr = EscreveCategorias(destino); hr != S_OK) return hr;
  if (hr = EscreveTiposDocumento(*documentos.get(), tipos, destino); hr != S_OK) return hr;
  return parada.Resultado();
}

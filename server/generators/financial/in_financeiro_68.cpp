// The IN68 path of CINFinanceiro: one FNCF file per month, then TBCatego.dat
// and TBTipDoc.dat. Every line is appended by opening the file, writing the
// line and closing it (CArquivosDeLinhas, through the company directory held
// for the run).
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
#include "suite/financial_services.h"
#include "suite/tamblo/conexoes.h"

using namespace qv::financeiro;

namespace {

constexpr char kArquivoCategorias[] = "TBCatego.dat";
constexpr char kArquivoTiposDocumento[] = "TBTipDoc.dat";
constexpr char kFiltroTodosOsTipos[] = "1";

// Creates the service and opens it with the company, user and session.
template <class I>
HRESULT CriaEAbre(const CLSID& clsid, const IID& iid, BSTR empresa, uint16_t usuario,
                  int32_t sessao, ComPtr<I>& servico) {
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, iid, servico.ReceiveVoid());
  if (FAILED(hr)) return hr;
  if (!servico) return E_POINTER;
  return servico->Abre(empresa, usuario, sessao);  // slot 3
}

}  // namespace

HRESULT CINFinanceiro::Gera68(uint16_t mes_inicial, uint16_t mes_final, std::string& lista) {
  const std::string& diretorio = m_base.Diretorio();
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

  // One FNCF file per month, created empty even when the month has no bill.
  CComBSTR selecao, situacao;
  if (FAILED(selecao.AssignCp1252("")) || FAILED(situacao.AssignCp1252(kSituacaoLancadaTexto))) {
    return E_OUTOFMEMORY;
  }
  CArquivosDeLinhas arquivos(diretorio);
  std::string linha;
  std::vector<tagREG_POSRECPAGPS> posicoes;
  std::vector<tagREG_RECPAGPS> registros;
  std::unordered_map<uint32_t, std::string> cnpjs;    // participant key -> register's CNPJ/CPF
  std::unordered_map<uint16_t, std::string> codigos;  // document type -> its code text
  for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
    const std::string nome = "FNCF" + FormataMesMMAA(mes.mes) + ".dat";
    const std::string caminho = diretorio + nome;
    ListaArquivo(lista, nome);
    if (const int32_t codigo = arquivos.CriaVazio(caminho); codigo != QVARQ_OK) {
      return codigo;
    }

    // The bills whose entry date lies in the month.
    int32_t quantidade = 0;
    if (hr = titulos->ConsultaPeriodo(selecao, mes.primeiro_dia, mes.ultimo_dia, 0, 0,  // slot 4
                                      situacao, &quantidade);
        hr != S_OK) {
      return hr;
    }
    if (quantidade <= 0) continue;

    // Their positions and records; the results of the two reads are not
    // examined.
    posicoes.assign(static_cast<size_t>(quantidade), tagREG_POSRECPAGPS{});
    registros.assign(static_cast<size_t>(quantidade), tagREG_RECPAGPS{});
    (void)titulos->LePosicoes(quantidade, posicoes.data());                   // slot 6
    (void)titulos->LeTitulos(quantidade, posicoes.data(), registros.data());  // slot 7

    // One line per bill in the order received. The register and the
    // document types do not change while the files are generated: each key
    // is asked once a run.
    for (size_t i = 0; i < registros.size(); ++i) {
      const tagREG_RECPAGPS& titulo = registros[i];
      // Copies: the record is packed, a reference to its fields would be
      // misaligned.
      const uint32_t chave_participante = titulo.lParticipante;
      const uint16_t tipo_documento = titulo.iTipoDocumento;
      auto [cnpj, novo_participante] = cnpjs.try_emplace(chave_participante);
      if (novo_participante) {
        _REG_CFRTPS participante{};
        if (IQVDF_CFRT* servico = cfrt.GetInterface(); servico != nullptr) {
          (void)servico->LeRegistros(1, &chave_participante, &participante);  // slot 22
        }
        cnpj->second = Texto(participante.cCNPJ);
      }
      auto [codigo, novo_tipo] = codigos.try_emplace(tipo_documento);
      if (novo_tipo) {
        _REG_DOCUMENTOPS documento{};
        (void)documentos->LeDocumento(tipo_documento, &documento);  // slot 4
        (void)tipos.Le(tipo_documento, &documento);
        codigo->second = Texto(documento.cCodigo);
      }
      MontaLinhaFNCF({&titulo, cnpj->second, codigo->second, posicoes[i].lSequencia}, linha);
      if (const int32_t codigo = arquivos.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
        return codigo;
      }
    }
  }

  // The two categories.
  {
    const std::string caminho = diretorio + kArquivoCategorias;
    ListaArquivo(lista, kArquivoCategorias);
    if (const int32_t codigo = arquivos.CriaVazio(caminho); codigo != QVARQ_OK) {
      return codigo;
    }
    if (const int32_t codigo = arquivos.Acrescenta(caminho, LinhasTBCatego());
        codigo != QVARQ_OK) {
      return codigo;
    }
  }

  // The document types: the service's list, then the connection's, into
  // the same count and array; the connection's answer is the one written.
  {
    CComBSTR filtro;
    if (FAILED(filtro.AssignCp1252(kFiltroTodosOsTipos))) return E_OUTOFMEMORY;
    uint16_t quantidade = 0;
    std::vector<_REG_DOCUMENTOPS> lidos;
    (void)documentos->ContaDocumentos(filtro, &quantidade);  // slot 5
    lidos.assign(quantidade, _REG_DOCUMENTOPS{});
    if (quantidade > 0) (void)documentos->ListaDocumentos(quantidade, lidos.data());  // slot 6
    if (tipos.GetInterface() == nullptr) (void)tipos.CriaServidor();
    if (IQVDF_Documento* conexao = tipos.GetInterface(); conexao != nullptr) {
      (void)conexao->ContaDocumentos(filtro, &quantidade);  // slot 5
      lidos.resize(quantidade, _REG_DOCUMENTOPS{});
      if (quantidade > 0) (void)conexao->ListaDocumentos(quantidade, lidos.data());  // slot 6
    }

    const std::string caminho = diretorio + kArquivoTiposDocumento;
    ListaArquivo(lista, kArquivoTiposDocumento);
    if (const int32_t codigo = arquivos.CriaVazio(caminho); codigo != QVARQ_OK) {
      return codigo;
    }
    for (const _REG_DOCUMENTOPS& documento : lidos) {
      MontaLinhaTBTipDoc(Texto(documento.cCodigo), Texto(documento.cNome), linha);
      if (const int32_t codigo = arquivos.Acrescenta(caminho, linha); codigo != QVARQ_OK) {
        return codigo;
      }
    }
  }

  // The services are released as the run ends.
  return S_OK;
}

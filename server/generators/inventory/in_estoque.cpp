// The generation of CINEstoque, in the order of its steps: the three
// services, the product register, then month by month the movements of the
// branch and its inventory on the month's last day.
#include "server/generators/inventory/in_estoque.h"

#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "common/data/dates.h"
#include "common/env/qv_exception.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq_gerado.h"
#include "platform/com/class_table.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/gerador_comum.h"
#include "server/generators/inventory/linhas_estoque.h"
#include "suite/financial_services.h"
#include "suite/inventory_services.h"

using namespace qv::estoque;
using qv::gerador::ComBitsDeArquivo;
using qv::gerador::ListaArquivo;

namespace {

constexpr char kArquivoProdutos[] = "ESProdut.dat";

// The three services of a run, created and opened in this order.
struct Servicos {
  ComPtr<IQVES_Produto> produtos;
  ComPtr<IQVES_Estoque> estoque;
  ComPtr<IQVDF_ConsultaDocumento> documentos;
};

HRESULT AbreServicos(const CBaseINMestre& base, Servicos& s) {
  // Created in order, then opened in order; each failure has its code.
  if (FAILED(CoCreateInstance(CLSID_QVES_Produto, nullptr, CLSCTX_ALL, IID_IQVES_Produto,
                              s.produtos.ReceiveVoid())) ||
      !s.produtos) {
    return QVES_E_CRIA_PRODUTOS;
  }
  if (FAILED(CoCreateInstance(CLSID_QVES_Estoque, nullptr, CLSCTX_ALL, IID_IQVES_Estoque,
                              s.estoque.ReceiveVoid())) ||
      !s.estoque) {
    return QVES_E_CRIA_ESTOQUE;
  }
  if (FAILED(CoCreateInstance(CLSID_QVDF_ConsultaDocumento, nullptr, CLSCTX_ALL,
                              IID_IQVDF_ConsultaDocumento, s.documentos.ReceiveVoid())) ||
      !s.documentos) {
    return QVES_E_CRIA_DOCUMENTOS;
  }
  CComBSTR empresa;
  if (FAILED(empresa.AssignCp1252(base.Empresa()))) return E_OUTOFMEMORY;
  if (FAILED(s.produtos->Abre(empresa, base.Usuario(), base.NumeroSessao(), 0))) {
    return QVES_E_ABRE_PRODUTOS;
  }
  if (FAILED(s.estoque->Abre(empresa, base.Usuario(), base.NumeroSessao(), kAberturaEstoque))) {
    return QVES_E_ABRE_ESTOQUE;
  }
  _REG_ABRECONSULTADOCPS abertura{};
  std::strncpy(abertura.cEmpresa, base.Empresa().c_str(), sizeof abertura.cEmpresa - 1);
  abertura.iUsuario = base.Usuario();
  abertura.lSessao = base.NumeroSessao();
  if (FAILED(s.documentos->Abre(abertura))) return QVES_E_ABRE_DOCUMENTOS;
  return S_OK;
}

// The products and document types read during the run, by key and by code.
// The services read the company as it stood when they were opened, so each
// is read once; a read that fails is not kept (the run ends with it).
class CCadastrosLidos {
 public:
  explicit CCadastrosLidos(Servicos& servicos) : servicos_(servicos) {}

  HRESULT Produto(uint32_t chave, const _REG_PRODUTOPS*& produto) {
    if (const auto lido = produtos_.find(chave); lido != produtos_.end()) {
      produto = &lido->second;
      return S_OK;
    }
    _REG_PRODUTOPS registro{};
    const HRESULT hr = servicos_.produtos->LeProduto(chave, 1, &registro);
    if (FAILED(hr)) return hr;
    produto = &produtos_.emplace(chave, registro).first->second;
    return hr;
  }

  HRESULT Documento(uint16_t codigo, const _REG_CONSULTADOCUMENTOPS*& documento) {
    if (const auto lido = documentos_.find(codigo); lido != documentos_.end()) {
      documento = &lido->second;
      return S_OK;
    }
    _REG_CONSULTADOCUMENTOPS registro{};
    const HRESULT hr = servicos_.documentos->LeDocumento(codigo, &registro, 0);
    if (FAILED(hr)) return hr;
    documento = &documentos_.emplace(codigo, registro).first->second;
    return hr;
  }

 private:
  Servicos& servicos_;  // not owned
  std::unordered_map<uint32_t, _REG_PRODUTOPS> produtos_;
  std::unordered_map<uint16_t, _REG_CONSULTADOCUMENTOPS> documentos_;
};

// Closes a file the run wrote: 0, or the close's code with the file bits.
HRESULT FechaArquivo(CQVArqGerado& arquivo) {
  const int32_t codigo = arquivo.Fecha();
  return codigo == QVARQ_OK ? S_OK : ComBitsDeArquivo(codigo);
}

// The files of one run for one branch, each written through CQVArqGerado
// and listed once it is in place: the product register, then month by
// month the movements and the inventory.
class CEscritorEstoque {
 public:
  // Everything given outlives the object. `hoje` is the date of generation
  // (DDMMYYYY), one for the whole run.
  CEscritorEstoque(Servicos& servicos, uint16_t filial, const std::string& hoje,
                   const std::string& diretorio, std::string& lista)
      : servicos_(servicos),
        cadastros_(servicos),
        filial_(filial),
        hoje_(hoje),
        diretorio_(diretorio),
        lista_(lista) {}

  // The product register (ESProdut.dat), every product of the service's
  // list in its order.
  HRESULT EscreveProdutos();

  // The movements file of the month (ESCT<MMYY>.dat): written and listed
  // only when the month has movements; only those of the branch go in.
  HRESULT EscreveMovimentos(const MesDoPeriodo& mes);

  // The inventory file of the month (ESIN<MMYY>.dat): the branch's stock on
  // the month's last day; the file is created even when there is none, and
  // listed only when there is.
  HRESULT EscreveInventario(const MesDoPeriodo& mes);

 private:
  // Creates the file `nome` in the company directory.
  HRESULT Cria(CQVArqGerado& arquivo, const std::string& nome) {
    const int32_t codigo = arquivo.Cria(diretorio_ + nome);
    return codigo == QVARQ_OK ? S_OK : ComBitsDeArquivo(codigo);
  }

  Servicos& servicos_;
  CCadastrosLidos cadastros_;
  const uint16_t filial_;
  const std::string& hoje_;
  const std::string& diretorio_;
  std::string& lista_;
  DatasDosMovimentos datas_;
  std::vector<uint32_t> chaves_;             // room kept from month to month
  std::vector<_REG_INVENTARIOPS> entradas_;  // room kept from month to month
};

HRESULT CEscritorEstoque::EscreveProdutos() {
  CComBSTR filtro;
  if (FAILED(filtro.AssignCp1252(kFiltroTodosProdutos))) return E_OUTOFMEMORY;
  uint32_t quantidade = 0;
  HRESULT hr = servicos_.produtos->ContaProdutos(filtro, 0, &quantidade);
  if (FAILED(hr)) return hr;
  chaves_.assign(quantidade, 0);
  if (quantidade > 0) {
    if (hr = servicos_.produtos->ListaProdutos(quantidade, chaves_.data()); FAILED(hr)) return hr;
  }
  CQVArqGerado arquivo;
  if (hr = Cria(arquivo, kArquivoProdutos); hr != S_OK) return hr;
  for (const uint32_t chave : chaves_) {
    const _REG_PRODUTOPS* produto = nullptr;
    if (hr = cadastros_.Produto(chave, produto); FAILED(hr)) return hr;
    LinhaProduto linha;
    MontaLinhaProduto(hoje_, *produto, linha);
    if (arquivo.Grava(linha.bytes, sizeof linha.bytes) != QVARQ_OK) return QVES_E_GRAVA_PRODUTO;
  }
  if (hr = FechaArquivo(arquivo); hr != S_OK) return hr;
  ListaArquivo(lista_, kArquivoProdutos);
  return S_OK;
}

HRESULT CEscritorEstoque::EscreveMovimentos(const MesDoPeriodo& mes) {
  uint32_t quantidade = 0;
  HRESULT hr = servicos_.estoque->ContaMovimentos(mes.primeiro_dia, mes.ultimo_dia, &quantidade);
  if (FAILED(hr)) return hr;
  if (quantidade == 0) return S_OK;
  chaves_.assign(quantidade, 0);
  if (hr = servicos_.estoque->ListaMovimentos(quantidade, 0, chaves_.data()); FAILED(hr)) {
    return hr;
  }
  const std::string nome = "ESCT" + FormataMesMMAA(mes.mes) + ".dat";
  CQVArqGerado arquivo;
  if (hr = Cria(arquivo, nome); hr != S_OK) return hr;
  for (const uint32_t chave : chaves_) {
    _REG_MOVESTOQUEPS movimento{};
    if (hr = servicos_.estoque->LeMovimento(chave, &movimento); FAILED(hr)) return hr;
    if (movimento.iFilial != filial_) continue;
    const _REG_PRODUTOPS* produto = nullptr;
    if (hr = cadastros_.Produto(movimento.lProduto, produto); FAILED(hr)) return hr;
    const _REG_CONSULTADOCUMENTOPS* documento = nullptr;
    if (hr = cadastros_.Documento(movimento.iTipoDocumento, documento); FAILED(hr)) return hr;
    LinhaMovimento linha;
    if (hr = MontaLinhaMovimento(movimento, *produto, *documento, datas_, linha); FAILED(hr)) {
      return hr;
    }
    if (const int32_t codigo = arquivo.Grava(linha.bytes, sizeof linha.bytes); codigo != QVARQ_OK) {
      return ComBitsDeArquivo(codigo);
    }
  }
  if (hr = FechaArquivo(arquivo); hr != S_OK) return hr;
  ListaArquivo(lista_, nome);
  return S_OK;
}

HRESULT CEscritorEstoque::EscreveInventario(const MesDoPeriodo& mes) {
  const std::string nome = "ESIN" + FormataMesMMAA(mes.mes) + ".dat";
  CQVArqGerado arquivo;
  HRESULT hr = Cria(arquivo, nome);
  if (hr != S_OK) return hr;
  uint32_t quantidade = 0;
  hr = servicos_.estoque->ContaInventario(filial_, 0, mes.ultimo_dia, 0, 1, &quantidade);
  if (FAILED(hr)) return hr;
  if (quantidade > 0) {
    entradas_.assign(quantidade, _REG_INVENTARIOPS{});
    if (hr = servicos_.estoque->LeInventario(quantidade, entradas_.data()); FAILED(hr)) return hr;
    for (const _REG_INVENTARIOPS& entrada : entradas_) {
      const _REG_PRODUTOPS* produto = nullptr;
      if (hr = cadastros_.Produto(entrada.lProduto, produto); FAILED(hr)) return hr;
      LinhaInventario linha;
      if (hr = MontaLinhaInventario(hoje_, entrada, *produto, linha); FAILED(hr)) return hr;
      if (const int32_t codigo = arquivo.Grava(linha.bytes, sizeof linha.bytes);
          codigo != QVARQ_OK) {
        return ComBitsDeArquivo(codigo);
      }
    }
  }
  if (hr = FechaArquivo(arquivo); hr != S_OK) return hr;
  if (quantidade > 0) ListaArquivo(lista_, nome);
  return S_OK;
}

}  // namespace

CINEstoque::CINEstoque(CBaseINMestre& base, const RelogioReal& relogio)
    : m_base(base), m_relogio(relogio) {}

HRESULT CINEstoque::GeraArquivos(uint16_t filial, const std::string&, uint16_t mes_inicial,
                                 uint16_t mes_final, BSTR* diretorio, BSTR* arquivos) {
  if (diretorio == nullptr || arquivos == nullptr) return E_POINTER;
  return qv::gerador::SemExcecoes([&]() -> HRESULT {
    std::string lista;
    const HRESULT hr = Gera(filial, mes_inicial, mes_final, lista);
    // The outs, both or neither.
    return qv::gerador::ConcluiGeracao(hr, m_base.Diretorio(), lista, diretorio, arquivos);
  });
}

// The files in the order they are made: the product register, then month
// by month the movements and the inventory. The services are opened before
// any file is written and released as the run ends.
HRESULT CINEstoque::Gera(uint16_t filial, uint16_t mes_inicial, uint16_t mes_final,
                         std::string& lista) {
  Servicos servicos;
  HRESULT hr = AbreServicos(m_base, servicos);
  if (hr != S_OK) return hr;
  // One date of generation for the whole run: the clock is read once.
  const std::string hoje = SoDigitos(DataHoje(true, m_relogio));

  CEscritorEstoque escritor(servicos, filial, hoje, m_base.Diretorio(), lista);
  if (hr = escritor.EscreveProdutos(); hr != S_OK) return hr;
  qv::gerador::CParadaEntreMeses parada;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
    if (parada.Para(mes.mes)) break;
    if (hr = escritor.EscreveMovimentos(mes); hr != S_OK) return hr;
    if (hr = escritor.EscreveInventario(mes); hr != S_OK) return hr;
  }
  return parada.Resultado();
}

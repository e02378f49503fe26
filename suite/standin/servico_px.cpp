// The PX Fiscal and PX Patrimonial services: they write the files of the
// table arquivos_px, each with those of its lines (linhas_px) whose date falls
// in the period asked for (an undated line belongs to every period), into the
// company directory, the directory registered under "IN". PX Fiscal then
// writes the index "fiscal.dat" of the files it wrote. The database is opened
// for each call, since the company comes with the call.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/data/dates.h"
#include "common/env/products.h"
#include "common/env/registry_paths.h"
#include "platform/text/cp1252.h"
#include "suite/px_services.h"
#include "suite/standin/arquivos_px.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"

namespace qv::suite {

namespace {

constexpr char kArquivos[] =
    "SELECT id, nome, descricao FROM arquivos_px WHERE produto = ?1 ORDER BY ordem";
constexpr char kLinhas[] =
    "SELECT texto FROM linhas_px WHERE arquivo = ?1 AND (data IS NULL OR data BETWEEN ?2 AND ?3) "
    "ORDER BY ordem";

struct ArquivoPX {
  int64_t id = 0;
  std::string nome;       // code page 1252 (ASCII, checked)
  std::string descricao;  // code page 1252
};

// One run of a service: the files of `produto` for the dates `de` to `ate`
// (ISO texts), and, for PX Fiscal, their index. `falha` receives the
// request result that names what went wrong.
class CGeracao {
 public:
  CGeracao(ProdutoPX produto, std::string de, std::string ate)
      : produto_(produto), de_(std::move(de)), ate_(std::move(ate)) {}

  HRESULT Executa(const std::string& empresa, uint16_t& falha) {
    // The database first: opening it also refuses a code that could not
    // name one registry key.
    HRESULT hr = banco_.Abre(empresa);
    if (FAILED(hr)) {
      falha = hr == QVDB_E_EMPRESA ? kPXFalhaEmpresa : kPXFalhaBanco;
      return hr;
    }
    std::string diretorio;
    if (DiretorioEmpresa(ProdutoCodigo(kProdutoIN68), empresa, diretorio) != 1 ||
        diretorio.empty()) {
      falha = kPXFalhaEmpresa;
      return QVDB_E_EMPRESA;
    }
    falha = kPXFalhaBanco;
    std::vector<ArquivoPX> arquivos;
    if (hr = LeArquivos(arquivos); FAILED(hr)) return hr;
    // Every name is checked before anything is written: a name that could
    // leave the directory writes nothing at all.
    for (const ArquivoPX& a : arquivos) {
      std::string motivo;
      if (!NomeArquivoPXValido(a.nome, produto_, motivo)) return QVDB_E_BANCO;
    }
    // Each file's lines go into a temporary file as they are read; the files
    // take their names only once every one is whole, so that a failing read
    // or write replaces none of them.
    std::vector<std::unique_ptr<CArquivoPXNovo>> novos;
    for (const ArquivoPX& a : arquivos) {
      novos.push_back(std::make_unique<CArquivoPXNovo>());
      falha = kPXFalhaGravacao;
      if (hr = novos.back()->Cria(diretorio, a.nome); FAILED(hr)) return hr;
      if (hr = MontaArquivo(a.id, *novos.back(), falha); FAILED(hr)) return hr;
      falha = kPXFalhaGravacao;
      if (hr = novos.back()->Termina(); FAILED(hr)) return hr;
    }
    falha = kPXFalhaGravacao;
    for (const auto& novo : novos) {
      if (hr = novo->Coloca(); FAILED(hr)) return hr;
    }
    if (produto_ == ProdutoPX::kFiscal) {
      if (hr = GravaArquivoPX(diretorio, kArquivoIndiceFiscal, Indice(arquivos)); FAILED(hr)) {
        return hr;
      }
    }
    falha = kPXResultadoOk;
    return S_OK;
  }

 private:
  HRESULT LeArquivos(std::vector<ArquivoPX>& arquivos) {
    CComando c;
    if (HRESULT hr = PreparaComando(banco_, c, kArquivos); FAILED(hr)) return hr;
    const char* produto = produto_ == ProdutoPX::kFiscal ? kModuloFiscal : kModuloPatrimonio;
    if (c.LigaTexto(1, produto) != SQLITE_OK) return QVDB_E_BANCO;
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      ArquivoPX a;
      a.id = c.Inteiro(0);
      a.nome = qv::text::Utf8ToCp1252(c.Texto(1));
      a.descricao = qv::text::Utf8ToCp1252(c.Texto(2));
      arquivos.push_back(std::move(a));
    }
    return rc == SQLITE_DONE ? S_OK : QVDB_E_BANCO;
  }

  // The file's lines of the period, each ended by CR LF, into `arquivo`;
  // `falha` names what failed.
  HRESULT MontaArquivo(int64_t id, CArquivoPXNovo& arquivo, uint16_t& falha) {
    falha = kPXFalhaBanco;
    if (!linhas_preparado_) {
      if (HRESULT hr = PreparaComando(banco_, linhas_, kLinhas); FAILED(hr)) return hr;
      linhas_preparado_ = true;
    }
    linhas_.Reinicia();
    if (linhas_.LigaInteiro(1, id) != SQLITE_OK || linhas_.LigaTexto(2, de_) != SQLITE_OK ||
        linhas_.LigaTexto(3, ate_) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    int rc;
    std::string linha;
    while ((rc = linhas_.Passo()) == SQLITE_ROW) {
      linha = qv::text::Utf8ToCp1252(linhas_.Texto(0));
      linha += "\r\n";
      if (HRESULT hr = arquivo.Acrescenta(linha); FAILED(hr)) {
        linhas_.Reinicia();
        falha = kPXFalhaGravacao;
        return hr;
      }
    }
    linhas_.Reinicia();  // frees the rows a PostgreSQL run holds
    return rc == SQLITE_DONE ? S_OK : QVDB_E_BANCO;
  }

  // "fiscal.dat": one 96-byte record per file, the name NUL-padded in the
  // first 32 bytes and the description in the other 64.
  static std::string Indice(const std::vector<ArquivoPX>& arquivos) {
    std::string indice(arquivos.size() * kTamanhoRegistroFiscal, '\0');
    for (size_t i = 0; i < arquivos.size(); ++i) {
      char* registro = indice.data() + i * kTamanhoRegistroFiscal;
      const ArquivoPX& a = arquivos[i];
      std::memcpy(registro, a.nome.data(), std::min(a.nome.size(), kMaxNomeArquivoPX));
      std::memcpy(registro + kMaxNomeArquivoPX + 1, a.descricao.data(),
                  std::min(a.descricao.size(), kMaxDescricaoArquivoPX));
    }
    return indice;
  }

  ProdutoPX produto_;
  std::string de_, ate_;  // the period's first and last dates, ISO
  CBancoEmpresa banco_;   // before the statement that uses it
  CComando linhas_;
  bool linhas_preparado_ = false;
};

class CFiscal final : public CServico<IQVPX_Fiscal> {
 public:
  CFiscal() : CServico(IID_IQVPX_Fiscal) {}

  HRESULT GeraArquivos(_REG_PXFISCALPS* requisicao, uint16_t*) override {
    if (requisicao == nullptr) return E_POINTER;
    if (requisicao->iDiaInicial == 0 || requisicao->iDiaInicial > requisicao->iDiaFinal) {
      requisicao->iResultado = kPXFalhaPeriodo;
      return E_INVALIDARG;
    }
    const std::string empresa(requisicao->cEmpresa,
                              strnlen(requisicao->cEmpresa, sizeof requisicao->cEmpresa));
    uint16_t falha = kPXFalhaBanco;
    HRESULT hr;
    try {
      CGeracao geracao(ProdutoPX::kFiscal, IsoDeDia(requisicao->iDiaInicial),
                       IsoDeDia(requisicao->iDiaFinal));
      hr = geracao.Executa(empresa, falha);
    } catch (const std::bad_alloc&) {
      hr = E_OUTOFMEMORY;
    }
    requisicao->iResultado = falha;
    return hr;
  }
};

// "YYYY-MM-DD" of day `dia` of a month number (day 31 stands for the last
// day of any month: the dates compare as texts).
std::string IsoDoMes(uint16_t mes, int dia) {
  uint16_t m = 0, ano = 0;
  NumeroParaMes(mes, &m, &ano);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04u-%02u-%02d", static_cast<unsigned>(ano),
                static_cast<unsigned>(m), dia);
  return texto;
}

class CPatrimonio final : public CServico<IQVPX_Patrimonio> {
 public:
  CPatrimonio() : CServico(IID_IQVPX_Patrimonio) {}

  HRESULT GeraArquivos(BSTR empresa, uint16_t, uint16_t mes_inicial, uint16_t mes_final) override {
    if (mes_inicial == 0 || mes_inicial > mes_final) return E_INVALIDARG;
    try {
      CGeracao geracao(ProdutoPX::kPatrimonio, IsoDoMes(mes_inicial, 1), IsoDoMes(mes_final, 31));
      uint16_t falha = 0;
      return geracao.Executa(qv::com::BstrToCp1252(empresa), falha);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
};

}  // namespace

HRESULT CriaServicoPXFiscal(const IID& iid, void** objeto) {
  return CriaObjeto<CFiscal>(iid, objeto);
}

HRESULT CriaServicoPXPatrimonio(const IID& iid, void** objeto) {
  return CriaObjeto<CPatrimonio>(iid, objeto);
}

}  // namespace qv::suite

#include "server/core/base_in_mestre.h"

#include "common/env/company_code.h"
#include "common/env/local_copy.h"
#include "common/env/registry_paths.h"
#include "common/env/trava_empresa.h"
#include "common/files/file_codes.h"

namespace {

constexpr char kSistemaIN[] = "IN";
constexpr char kArquivoPrincipal[] = "InMestre.dat";
constexpr char kArquivoComplementar[] = "InMestreCpl.dat";

// Sets *saida to a new BSTR of `texto`; E_OUTOFMEMORY when it cannot be
// allocated (*saida is then null).
HRESULT DevolveTexto(std::string_view texto, BSTR* saida) {
  *saida = qv::com::Cp1252ToBstr(texto);
  return *saida != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

CBaseINMestre::CBaseINMestre(CRotasIN& rotas) : m_rotas(rotas) {}

HRESULT CBaseINMestre::Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao,
                                  uint16_t versao_in) {
  // 1. The session.
  m_iUsuario = usuario;
  m_lNumeroSessao = sessao;
  m_sEmpresa = std::string(empresa);
  m_sSistema = kSistemaIN;

  // 2. The company directory. It is cleared first, so that a company the
  // registry does not know never keeps the directory of the one before it;
  // a code that cannot name one key below Empresas is not looked up at all.
  // With the shared store, a company this installation has not installed
  // yet (or holds an older copy of) is installed from it first.
  m_sDiretorio.clear();
  if (CodigoEmpresaValido(m_sEmpresa)) {
    (void)AtualizaCopiaLocal(m_sEmpresa, true);
    (void)DiretorioEmpresa(m_sSistema, m_sEmpresa, m_sDiretorio);
  }

  // 3. Version code and variant flag.
  m_bVarianteIN86 = 0;
  if (versao_in == kVersaoIN86Variante) {
    m_iVersaoIN = kVersaoIN86;
    m_bVarianteIN86 = 1;
  } else {
    m_iVersaoIN = versao_in;
  }

  // 4. The properties files, by plain concatenation.
  m_Propriedades.DefineCaminho(m_sDiretorio + kArquivoPrincipal);
  m_Propriedades.DefineCaminhoComplementar(m_sDiretorio + kArquivoComplementar);

  // The report writers' scratch state belongs to the session before.
  m_ArquivosGerados.clear();
  m_sDiretorioArquivosGerados.clear();
  m_Descricoes.clear();
  m_DescricaoPorNome.clear();
  return S_OK;
}

HRESULT CBaseINMestre::Le(_REG_IN_MESTREPS* registro) {
  if (registro == nullptr) return E_POINTER;
  if (SemDiretorio()) return QVARQ_FILENOTFOUND;
  CTravaEmpresa trava;
  (void)trava.CompartilhaCopiaAtual(m_sEmpresa);
  return m_Propriedades.Le(registro);
}

HRESULT CBaseINMestre::GravaPropriedade(const _REG_PROPRIEDADEPS* registro) {
  if (registro == nullptr) return E_POINTER;
  if (SemDiretorio()) return QVARQ_FILENOTFOUND;
  CTravaEmpresa trava;
  (void)trava.CompartilhaCopiaAtual(m_sEmpresa);
  const HRESULT hr = m_Propriedades.GravaPropriedade(*registro);
  if (hr == S_OK) {
    // The other workstations sharing the store see the change too.
    for (const char* arquivo : {kArquivoPrincipal, kArquivoComplementar}) {
      (void)PublicaArquivoLocal(m_sEmpresa, m_sDiretorio + arquivo);
    }
  }
  return hr;
}

HRESULT CBaseINMestre::GeraArquivos(uint16_t filial, const std::string& modulo,
                                    uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                    BSTR* arquivos, int32_t arquivo_unico) {
  const bool tem_gerador = ((modulo == "CN" || modulo == "FN") &&
                            (m_iVersaoIN == kVersaoIN68 || m_iVersaoIN == kVersaoIN86)) ||
                           modulo == "EF" || modulo == "ES";
  if (!tem_gerador) return S_OK;  // "PT", unknown modules and versions: nothing to do
  if (diretorio == nullptr || arquivos == nullptr) return E_POINTER;
  // Without a directory a generator fails; the tax-book list is empty.
  if (SemDiretorio()) return modulo == "EF" ? S_OK : QVARQ_FILENOTFOUND;
  // The company is not replaced while its files are written.
  CTravaEmpresa trava;
  (void)trava.CompartilhaCopiaAtual(m_sEmpresa);

  if (modulo == "CN") {
    if (m_iVersaoIN == kVersaoIN86) {
      return m_rotas.ContabilidadeIN86(*this, modulo, mes_inicial, mes_final, diretorio, arquivos,
                                       arquivo_unico);
    }
    // IN68 writes one file per month whatever the caller asked.
    return m_rotas.ContabilidadeIN68(*this, modulo, mes_inicial, mes_final, diretorio, arquivos, 0);
  }
  if (modulo == "FN") {
    if (m_iVersaoIN == kVersaoIN86) {
      return m_rotas.FinanceiroIN86(*this, modulo, mes_inicial, mes_final, diretorio, arquivos,
                                    m_bVarianteIN86);
    }
    return m_rotas.FinanceiroIN68(*this, modulo, mes_inicial, mes_final, diretorio, arquivos);
  }
  // The tax-book list answers 0 unless its index lists more than one reply
  // carries, which the client is told rather than a reply it cannot take.
  // The inventory generator's result goes back to the client: a run that
  // could not create a service or write a file is not a success.
  if (modulo == "EF") {
    const HRESULT hr = m_rotas.ListaEscritaFiscal(*this, modulo, mes_inicial, mes_final, diretorio,
                                                  arquivos, m_bVarianteIN86);
    return hr == QVEF_E_INDICE_GRANDE ? hr : S_OK;
  }
  return m_rotas.Estoque(*this, filial, modulo, mes_inicial, mes_final, diretorio, arquivos);
}

HRESULT CBaseINMestre::GeraAcompanhamento(const std::string& modulo, uint16_t mes_inicial,
                                          uint16_t mes_final, const std::string& relatorio,
                                          int32_t arquivo_unico) {
  if (SemDiretorio()) return QVARQ_FILENOTFOUND;
  CTravaEmpresa trava;
  (void)trava.CompartilhaCopiaAtual(m_sEmpresa);
  return m_rotas.Acompanhamento(*this, modulo, mes_inicial, mes_final, relatorio, arquivo_unico);
}

HRESULT CBaseINMestre::GeraDump(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                                const std::string& relatorio, int32_t arquivo_unico) {
  if (SemDiretorio()) return QVARQ_FILENOTFOUND;
  CTravaEmpresa trava;
  (void)trava.CompartilhaCopiaAtual(m_sEmpresa);
  return m_rotas.Dump(*this, modulo, mes_inicial, mes_final, relatorio, arquivo_unico);
}

HRESULT CBaseINMestre::GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                   uint16_t mes_final, const std::string& relatorio,
                                   int32_t arquivo_unico) {
  const bool tem_leiaute = ((modulo == "CN" || modulo == "FN") &&
                            (m_iVersaoIN == kVersaoIN68 || m_iVersaoIN == kVersaoIN86)) ||
                           modulo == "EF" || modulo == "ES" || modulo == "PT";
  if (tem_leiaute && SemDiretorio()) return QVARQ_FILENOTFOUND;
  CTravaEmpresa trava;
  if (tem_leiaute) (void)trava.CompartilhaCopiaAtual(m_sEmpresa);
  if (modulo == "CN") {
    if (m_iVersaoIN == kVersaoIN86) {
      return m_rotas.LeiauteContabilidadeIN86(*this, modulo, mes_inicial, mes_final, relatorio,
                                              arquivo_unico);
    }
    if (m_iVersaoIN == kVersaoIN68) {
      return m_rotas.LeiauteContabilidadeIN68(*this, modulo, mes_inicial, mes_final, relatorio);
    }
    return S_OK;
  }
  if (modulo == "FN") {
    if (m_iVersaoIN == kVersaoIN86) {
      return m_rotas.LeiauteFinanceiroIN86(*this, modulo, mes_inicial, mes_final, relatorio);
    }
    if (m_iVersaoIN == kVersaoIN68) {
      return m_rotas.LeiauteFinanceiroIN68(*this, modulo, mes_inicial, mes_final, relatorio);
    }
    return S_OK;
  }
  if (modulo == "EF") {
    return m_rotas.LeiauteEscritaFiscal(*this, modulo, mes_inicial, mes_final, relatorio);
  }
  if (modulo == "ES") {
    return m_rotas.LeiauteEstoque(*this, modulo, mes_inicial, mes_final, relatorio);
  }
  if (modulo == "PT") {
    return m_rotas.LeiautePatrimonial(*this, modulo, mes_inicial, mes_final, relatorio);
  }
  return S_OK;
}

HRESULT CBaseINMestre::BuscaNomeArquivos(BSTR* diretorio, BSTR* nomes) {
  if (diretorio == nullptr || nomes == nullptr) return E_POINTER;
  std::string texto_diretorio;
  std::string texto_nomes;
  BuscaArquivos("X", texto_diretorio, texto_nomes);
  *diretorio = nullptr;
  *nomes = nullptr;
  HRESULT hr = DevolveTexto(texto_diretorio, diretorio);
  if (SUCCEEDED(hr)) hr = DevolveTexto(texto_nomes, nomes);
  if (FAILED(hr)) {
    // Nothing half-done goes back to the caller.
    SysFreeString(*diretorio);
    *diretorio = nullptr;
  }
  return hr;
}

HRESULT CBaseINMestre::PegaCaminho(BSTR* caminho) {
  if (caminho == nullptr) return E_POINTER;
  return DevolveTexto(m_sDiretorio, caminho);
}

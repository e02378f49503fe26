// CQVArqEx: construction, opening (with the creation of a missing file) and
// closing. Reading, writing and the buffer are in qv_arq_ex_io.cpp.
#include <algorithm>
#include <vector>

#include "common/files/control_file.h"
#include "common/files/error_key.h"
#include "common/files/file_codes.h"
#include "common/files/open_attempts.h"
#include "common/files/qv_arq_ex.h"
#include "platform/text/cp1252.h"

CQVArqEx::CQVArqEx(const RelogioTicks& relogio) : m_pRelogio(&relogio) {}

CQVArqEx::~CQVArqEx() {
  (void)Fecha();
}

int32_t CQVArqEx::Abre(std::string_view caminho, char modo, int32_t tamanho_registro,
                       bool cria_se_nao_existe, bool abre_agora) {
  // The stored mode must be the mode the file is open in: an object still
  // open is closed before it takes the new parameters.
  if (m_bAberto) (void)Fecha();
  if (!m_buffer.empty() && caminho != m_sCaminho) LiberaBuffer();
  m_sCaminho.assign(caminho);
  m_cModo = modo;
  m_nTamanhoRegistro = tamanho_registro;
  m_bCria = cria_se_nao_existe;
  if (m_buffer.empty()) {
    AlocaBuffer();
    return Abertura();
  }
  return abre_agora ? Abertura() : QVARQ_OK;
}

int32_t CQVArqEx::AbreSeNecessario() {
  return m_bAberto ? QVARQ_OK : Abertura();
}

int32_t CQVArqEx::Abertura() {
  // The request checked, the sixty attempts and the code of every cause but
  // a missing file, which is created here when the caller asked for it.
  bool nao_encontrado = false;
  const int32_t codigo = qv::arq::TentaAbrir(*this, m_sCaminho, m_cModo, m_bTestaSomenteLeitura,
                                             nao_encontrado, m_opcoesAbertura);
  if (nao_encontrado) {
    if (m_bCria) {
      const int32_t criado = CriaArquivo();
      if (criado > 0) (void)qv::arq::RegistraArquivoComErro(m_sCaminho);
      return criado;
    }
    (void)qv::arq::RegistraArquivoComErro(m_sCaminho);
    return QVARQ_FILENOTFOUND;
  }
  if (codigo != QVARQ_OK) return codigo;
  // Opened: the buffer exists from the first open on.
  if (m_buffer.empty()) AlocaBuffer();
  m_bAberto = true;
  return AposAbrir();
}

int32_t CQVArqEx::CriaArquivo() {
  const char modo_pedido = m_cModo;
  const int32_t tamanho_registro = m_nTamanhoRegistro;

  // 1. Directory and name.
  const std::string_view nome = qv::arq::NomeDoCaminho(m_sCaminho);
  if (nome.empty()) return QVARQ_ENDOFFILE;
  const std::string diretorio = m_sCaminho.substr(0, m_sCaminho.size() - nome.size());
  const std::string nome_maiusculo = qv::text::ToUpperCp1252(nome);

  // 2. The control file.
  if (m_bUsaControle) {
    qv::arq::RegraControle regra = qv::arq::RegraCQVArqEx(nome_maiusculo);
    regra.testa_somente_leitura = m_bTestaSomenteLeitura;
    if (const int32_t codigo = qv::arq::ConsultaArquivoControle(diretorio, regra); codigo > 0) {
      return codigo;
    }
    EsvaziaBuffer();
  }

  // 3. The file is created under the name as it was asked for: on a file
  // system that tells letter cases apart, the upper-cased name would be
  // another file, and the one asked for would stay missing (and, now listed,
  // be reported as not found ever after). The control file keeps the upper
  // case, so names that differ only in case count as one there.
  // The create-or-truncate writes its zero record at offset 0, so it is
  // opened without the options; the opening in the mode asked for takes
  // them again.
  const std::string caminho = m_sCaminho;
  const CFileOpenOptions opcoes = m_opcoesAbertura;
  m_opcoesAbertura = {};
  const int32_t criou = Abre(caminho, 'C', tamanho_registro, true, true);
  m_opcoesAbertura = opcoes;
  if (criou > 0) return criou;

  // 4. One record of zero bytes.
  const std::vector<unsigned char> zeros(static_cast<size_t>(std::max(tamanho_registro, 0)));
  const int32_t gravou = GravaInicio(zeros.data(), zeros.size());
  const int32_t fechou = Fecha();

  // The first failing code, else the file reopened in the mode first asked for.
  if (gravou != QVARQ_OK) return gravou;
  if (fechou != QVARQ_OK) return fechou;
  return Abre(caminho, modo_pedido, tamanho_registro, true, true);
}

int32_t CQVArqEx::Fecha() {
  if (!m_bAberto) return QVARQ_OK;
  const CFileError erro = Close();
  // The platform file is closed even when it reports a failure; an object
  // left marked open could never be opened or closed again.
  m_bAberto = false;
  if (!erro.ok()) return qv::arq::CodigoDeFechamento(erro, m_sCaminho);
  return QVARQ_OK;
}

int32_t CQVArqEx::AposAbrir() {
  return QVARQ_OK;
}

int32_t CQVArqEx::AbreAcrescentaFecha(std::string_view caminho, const void* origem,
                                      int32_t tamanho_registro, int64_t& registro,
                                      bool cria_se_nao_existe) {
  int32_t codigo = Abre(caminho, 'G', tamanho_registro, cria_se_nao_existe, true);
  if (codigo == QVARQ_OK) codigo = Acrescenta(origem, registro);
  const int32_t fechou = Fecha();
  return codigo != QVARQ_OK ? codigo : fechou;
}

int32_t CQVArqEx::AbreAcrescentaFecha(std::string_view caminho, const void* origem,
                                      int32_t tamanho_registro, bool cria_se_nao_existe,
                                      const CFileDirectory* diretorio, const CFile* partilha) {
  m_opcoesAbertura = {.directory = diretorio, .append = true, .share_holder = partilha};
  int32_t codigo = Abre(caminho, 'G', tamanho_registro, cria_se_nao_existe, true);
  m_opcoesAbertura = {};
  if (codigo == QVARQ_OK) codigo = AcrescentaNoFim(origem);
  const int32_t fechou = Fecha();
  return codigo != QVARQ_OK ? codigo : fechou;
}

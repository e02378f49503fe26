#include "server/core/relatorio.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "common/env/registry_paths.h"
#include "common/files/cause_codes.h"
#include "common/files/file_codes.h"
#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "suite/company_service.h"

namespace {

constexpr std::string_view kFimDeLinha = "\r\n";
// Lines are kept in memory up to this many bytes before they go to the file.
constexpr size_t kLimitePendente = 64 * 1024;
// The record length the temporary file is opened with: lines are appended
// byte by byte, whatever their length.
constexpr int32_t kRegistroByte = 1;

// The header lines of each report, in UTF-8.
constexpr std::string_view kCabecalhoAcompanhamento[] = {
    "*FF|", "*T|Relatório de Acompanhamento", "*P||", "*C| |4", "*C| |40", "*C| |60", "D|||"};
constexpr std::string_view kCabecalhoDump[] = {"*FF|", "*T|DUMP", "*P|P", "*C| |100", "D|"};
constexpr std::string_view kCabecalhoLeiaute[] = {
    "*F10|",         "*T|Leiaute dos Registros", "*P|P|1", "*C|Seqüência|10", "*C|Campo|30",
    "*C|Tamanho|15", "*C|Posição Inicial|15",    "D||||"};

template <size_t N>
std::vector<std::string> EmCp1252(const std::string_view (&linhas)[N]) {
  std::vector<std::string> convertidas;
  for (std::string_view linha : linhas) convertidas.push_back(qv::text::Utf8ToCp1252(linha));
  return convertidas;
}

// The header after the company's title, in code page 1252.
const std::vector<std::string>& LinhasDoCabecalho(TipoRelatorio tipo) {
  static const std::vector<std::string> acompanhamento = EmCp1252(kCabecalhoAcompanhamento);
  static const std::vector<std::string> dump = EmCp1252(kCabecalhoDump);
  static const std::vector<std::string> leiaute = EmCp1252(kCabecalhoLeiaute);
  switch (tipo) {
    case TipoRelatorio::kAcompanhamento:
      return acompanhamento;
    case TipoRelatorio::kDump:
      return dump;
    case TipoRelatorio::kLeiaute:
      break;
  }
  return leiaute;
}

// Eight characters 0-9 / A-Z that no other report of this moment is likely
// to draw: the temporary file's name beside the report.
std::string SufixoTemporario() {
  static constexpr char kDigitos[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  uint64_t semente = 0;
  try {
    std::random_device fonte;
    semente = (static_cast<uint64_t>(fonte()) << 32) ^ fonte();
  } catch (...) {
    // No entropy source: the clock still separates one report from the next.
  }
  semente ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937_64 gerador(semente);
  std::string sufixo;
  for (int i = 0; i < 8; ++i) sufixo += kDigitos[gerador() % (sizeof kDigitos - 1)];
  return sufixo;
}

// A failed rename or removal of the platform file, as a file error code.
int32_t CodigoDoErro(const CFileError& erro) {
  if (erro.ok()) return QVARQ_OK;
  return qv::arq::CodigoDaCausa(erro.cause, qv::arq::Operacao::Renomear).value_or(QVARQ_GENERIC);
}

}  // namespace

HRESULT ValidaNomeRelatorio(std::string_view nome) {
  if (nome.empty() || nome == "." || nome == "..") return E_INVALIDARG;
  if (nome.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return E_INVALIDARG;
  }
  return S_OK;
}

std::string_view MarcaSecao(size_t posicao) {
  return posicao == 0 ? "D|" : "D\\";
}

CRelatorioIN::CRelatorioIN(CBaseINMestre& base) : m_base(base) {}

CRelatorioIN::~CRelatorioIN() {
  Descarta();
}

HRESULT CRelatorioIN::Preambulo(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                                int32_t arquivo_unico, const std::string& nome,
                                _REG_EMPRESAPS* registro) {
  if (HRESULT hr = ValidaNomeRelatorio(nome); hr != S_OK) return hr;
  // The company's record.
  if (HRESULT hr = LeEmpresa(registro); hr != S_OK) return hr;
  // The list of the module's generated files over the period.
  m_sModulo = qv::text::ToUpperCp1252(modulo);
  if (const int lista = m_base.MontaListaArquivos(m_sModulo, mes_inicial, mes_final, arquivo_unico);
      lista < 0) {
    return lista;  // the tax-book list was refused
  }
  // The report is written under the reports directory.
  m_sCaminho = DiretorioRelatorios() + nome;
  return CriaArquivo();
}

HRESULT CRelatorioIN::LeEmpresa(_REG_EMPRESAPS* registro) {
  ComPtr<IQVDF_Empresa> empresa;
  HRESULT hr = CoCreateInstance(CLSID_QVDF_Empresa, nullptr, CLSCTX_SERVER, IID_IQVDF_Empresa,
                                empresa.ReceiveVoid());
  if (hr != S_OK) return hr;
  if (!empresa) return E_POINTER;

  CComBSTR codigo;
  if (FAILED(codigo.AssignCp1252(m_base.Empresa()))) return E_OUTOFMEMORY;
  hr = empresa->Abre(codigo, m_base.Usuario(), m_base.NumeroSessao());
  if (hr != S_OK) return hr;

  CComBSTR nome;
  hr = empresa->LeNome(kEmpresaMatriz, nome.Receive(), 0);
  if (hr != S_OK) return hr;
  m_sNomeEmpresa = nome.ToCp1252();
  m_sNomeEmpresa.resize(std::min(m_sNomeEmpresa.size(), m_sNomeEmpresa.find('\0')));

  if (registro != nullptr) return empresa->LeRegistro(kEmpresaMatriz, registro, 1);
  return S_OK;
}

HRESULT CRelatorioIN::CriaArquivo() {
  const size_t barra = m_sCaminho.rfind('/');
  const std::string diretorio = barra == std::string::npos ? "" : m_sCaminho.substr(0, barra + 1);
  const std::string temporario = diretorio + ".lavro-" + SufixoTemporario() + ".tmp";
  const int32_t codigo = m_arquivo.Abre(temporario, 'C', kRegistroByte, false, true);
  // An open that failed after it created the file leaves it behind.
  m_sTemporario = temporario;
  if (codigo != QVARQ_OK) {
    Descarta();
    return codigo;
  }
  return S_OK;
}

void CRelatorioIN::EscreveCabecalho(TipoRelatorio tipo) {
  Escreve("*T|");
  Escreve(m_sNomeEmpresa);
  FimDeLinha();
  for (const std::string& linha : LinhasDoCabecalho(tipo)) Linha(linha);
}

void CRelatorioIN::Escreve(std::string_view texto) {
  const size_t inicio = m_sPendente.size();
  m_sPendente += texto;
  std::replace_if(
      m_sPendente.begin() + static_cast<std::ptrdiff_t>(inicio), m_sPendente.end(),
      [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

void CRelatorioIN::FimDeLinha() {
  m_sPendente += kFimDeLinha;
  if (m_sPendente.size() >= kLimitePendente) Descarrega();
}

void CRelatorioIN::Descarrega() {
  if (m_nErro == 0 && !m_sTemporario.empty() && !m_sPendente.empty()) {
    int64_t registro = 0;  // at the end
    m_nErro = m_arquivo.GravaRegistro(m_sPendente.data(), registro, m_sPendente.size());
  }
  m_sPendente.clear();
}

HRESULT CRelatorioIN::Conclui() {
  if (m_sTemporario.empty()) return E_UNEXPECTED;  // no preamble, or it failed
  Descarrega();
  const int32_t fechou = m_arquivo.Fecha();
  if (m_nErro == 0) m_nErro = fechou;
  if (m_nErro == 0) m_nErro = CodigoDoErro(CFile::RenameReplacing(m_sTemporario, m_sCaminho));
  if (m_nErro != 0) {
    Descarta();
    return m_nErro;
  }
  m_sTemporario.clear();
  return S_OK;
}

void CRelatorioIN::Descarta() {
  if (m_sTemporario.empty()) return;
  (void)m_arquivo.Fecha();
  (void)CFile::Remove(m_sTemporario);
  m_sTemporario.clear();
}

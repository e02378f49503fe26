// The tax-book file list of fiscal.dat and the record-length probe of the
// item files.
#include <cstring>
#include <new>
#include <unordered_map>

#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"
#include "platform/eventlog/eventlog.h"
#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/gerador_comum.h"
#include "server/generators/taxbook/in_px_escrita_fiscal.h"

namespace {

// Joined to the directory without a separator, so the directory has to end with its own.
constexpr char kIndiceFiscal[] = "fiscal.dat";
constexpr char kOrigemEventos[] = "Corvena";
constexpr char kCR = '\r';

struct ArquivoItens {
  const char* nome;
  uint64_t tamanho_base;
};
// The position in this array is the item number that TamanhoRegistroAlterado takes. The lengths
// are those of a record with a three-character CFOP.
constexpr ArquivoItens kArquivosItens[] = {{"EFSITENS.TXT", 298}, {"EFEITENS.TXT", 311}};

// Tells the event log that record `indice` of fiscal.dat was left out.
void ReportaRegistroIgnorado(const std::string& diretorio, uint64_t indice,
                             const std::string& motivo) {
  // The index counts from 0 and the message from 1, so index 0 is reported as record 1.
  const std::string texto = "CINPXEscritaFiscal: o registro " + std::to_string(indice + 1) +
                            " de " + diretorio + kIndiceFiscal +
                            " ficou fora da lista de arquivos: " + motivo;
  (void)qv::eventlog::Report(kOrigemEventos, qv::eventlog::Kind::Warning, 0, 0,
                             {qv::text::Utf8ToCp1252(texto)});
}

}  // namespace

// Stops at the first rule broken and puts its reason in motivo; for a valid name motivo is left
// untouched. The empty test has to come first because front() needs at least one character.
bool NomeEscritaFiscalValido(std::string_view nome, std::string& motivo) {
  if (nome.empty()) {
    motivo = "o nome do arquivo está vazio";
    return false;
  }
  if (nome.size() >= CINPXEscritaFiscal::kTamanhoNome) {
    motivo = "o nome do arquivo ocupa os 32 bytes do campo, sem o NUL que o termina";
    return false;
  }
  if (nome.front() == '.') {
    motivo = "o nome do arquivo começa com \".\"";
    return false;
  }
  for (const char c : nome) {
    // Where char is signed, an accented CP1252 letter is negative and would pass for a control
    // character without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\') {
      motivo = "o nome do arquivo contém um separador de diretório";
      return false;
    }
    if (u < 0x20 || u == 0x7F) {
      motivo = "o nome do arquivo contém um caractere de controle";
      return false;
    }
  }
  return true;
}

CINPXEscritaFiscal::CINPXEscritaFiscal(CBaseINMestre& base) : m_base(base) {}

HRESULT CINPXEscritaFiscal::GeraArquivos(const std::string&, uint16_t, uint16_t, BSTR* diretorio,
                                         BSTR* arquivos, int32_t variante_in86) {
  if (diretorio == nullptr || arquivos == nullptr) return E_POINTER;
  m_bVarianteIN86 = variante_in86;
  try {
    // The list of the item files: the directory first, then the pairs.
    std::string lista;
    LeIndice(lista);
    // The list crosses to the client in one reply, as UTF-16: an index whose
    // list would not fit is refused rather than failing on the way.
    const size_t unidades = m_base.Diretorio().size() + lista.size();
    if (unidades > kMaiorListaUnidades) {
      const std::string texto = "CINPXEscritaFiscal: " + m_base.Diretorio() + kIndiceFiscal +
                                " lista mais arquivos do que cabem numa resposta (" +
                                std::to_string(unidades * 2 / 1024) + " KiB de " +
                                std::to_string(kMaiorListaUnidades * 2 / 1024) + " KiB)";
      (void)qv::eventlog::Report(kOrigemEventos, qv::eventlog::Kind::Error, 0, 0,
                                 {qv::text::Utf8ToCp1252(texto)});
      *diretorio = nullptr;
      *arquivos = nullptr;
      return QVEF_E_INDICE_GRANDE;
    }
    return qv::gerador::DevolveSaidas(m_base.Diretorio(), lista, diretorio, arquivos);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

void CINPXEscritaFiscal::LeIndice(std::string& lista) const {
  const std::string& diretorio = m_base.Diretorio();
  CQVArqEx indice;
  if (indice.Abre(diretorio + kIndiceFiscal, 'L', kTamanhoRegistroIndice, false, true) !=
      QVARQ_OK) {
    return;  // no fiscal.dat: no records
  }
  const uint64_t registros = indice.Tamanho() / kTamanhoRegistroIndice;
  // The names listed so far, as the file system of the reports tells them
  // apart (without regard to case), with the record that listed each.
  std::unordered_map<std::string, uint64_t> listados;
  for (uint64_t i = 0; i < registros; ++i) {
    char registro[kTamanhoRegistroIndice] = {};
    if (indice.LeRegistro(static_cast<int64_t>(i), registro) != QVARQ_OK) break;
    const std::string_view nome(registro, strnlen(registro, kTamanhoNome));
    if (std::string motivo; !NomeEscritaFiscalValido(nome, motivo)) {
      ReportaRegistroIgnorado(diretorio, i, motivo);
      continue;
    }
    // A name listed twice is one file: it is listed once, with the first
    // record's description, and its sections are written once.
    if (const auto [primeiro, novo] = listados.try_emplace(qv::text::ToUpperCp1252(nome), i);
        !novo) {
      ReportaRegistroIgnorado(diretorio, i,
                              "o arquivo " + qv::text::Cp1252ToUtf8(std::string(nome)) +
                                  " já está na lista pelo registro " +
                                  std::to_string(primeiro->second + 1));
      continue;
    }
    std::string descricao(registro + kTamanhoNome,
                          strnlen(registro + kTamanhoNome, kTamanhoRegistroIndice - kTamanhoNome));
    for (char& c : descricao) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    lista += nome;
    lista += kCR;
    lista += descricao;
    lista += kCR;
  }
  (void)indice.Fecha();
}

// Ten records of 298 bytes make 2980, remainder 0, so the answer is 0; ten of 299 make 2990,
// remainder 10, so it is 1. An unknown item, a file that does not open or an empty file also gives
// 0.
int32_t CINPXEscritaFiscal::TamanhoRegistroAlterado(int32_t item) const {
  if (item < 0 || item >= static_cast<int32_t>(std::size(kArquivosItens))) return 0;
  const ArquivoItens& arquivo = kArquivosItens[item];
  CQVArqEx itens;
  if (itens.Abre(m_base.Diretorio() + arquivo.nome, 'L', 1, false, true) != QVARQ_OK) return 0;
  const uint64_t tamanho = itens.Tamanho();
  (void)itens.Fecha();
  return tamanho % arquivo.tamanho_base != 0 ? 1 : 0;
}

#include "common/files/qv_arq_gerado.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/files/file_codes.h"
#include "common/files/open_attempts.h"
#include "platform/text/cp1252.h"

namespace {

constexpr char kDiretorioParcial[] = ".parcial/";
constexpr char kSufixoParcial[] = ".parcial";

// The directory of the temporary files beside `caminho`, with its final "/".
std::string DiretorioParcial(const std::string& caminho) {
  const size_t barra = caminho.rfind('/');
  const size_t inicio = barra == std::string::npos ? 0 : barra + 1;
  return caminho.substr(0, inicio) + kDiretorioParcial;
}

// Makes `parcial` as a new, empty file; false when it exists already (or
// cannot be made), for the caller to create it over what is there.
bool CriaNovo(const std::string& parcial) {
  if (parcial.find('\0') != std::string::npos) return false;
  const int fd =
      open(qv::text::Cp1252ToUtf8(parcial).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  (void)close(fd);
  return true;
}

}  // namespace

CQVArqGerado::~CQVArqGerado() {
  (void)Fecha();
}

std::string CQVArqGerado::CaminhoParcial(const std::string& caminho) {
  const size_t barra = caminho.rfind('/');
  const size_t inicio = barra == std::string::npos ? 0 : barra + 1;
  return DiretorioParcial(caminho) + "." + caminho.substr(inicio) + kSufixoParcial;
}

int32_t CQVArqGerado::Cria(const std::string& caminho) {
  (void)Fecha();
  pendente_.clear();
  pendente_.reserve(kBloco);
  // Made when missing, and kept. Where it cannot be made (the file's own
  // directory is missing or not writable) the creation below fails for it.
  std::error_code ignorado;
  std::filesystem::create_directory(qv::text::Cp1252ToUtf8(DiretorioParcial(caminho)), ignorado);
  // A temporary file that does not exist (the usual case: the last one was
  // put in place) is made empty and opened as it is, mode "G" and its share
  // mode. Mode "C" creates it by emptying it, and on ext4 a file emptied
  // once is written to disk at once when it is closed (the file system's
  // guard for programs that replace a file's content in place), so every
  // file of the run would wait for its own writing; an earlier temporary
  // file (a killed run's) is still emptied by mode "C".
  const std::string parcial = CaminhoParcial(caminho);
  const int32_t codigo = CriaNovo(parcial) ? arquivo_.Abre(parcial, 'G', 1, false, true)
                                           : arquivo_.Abre(parcial, 'C', 1, false, true);
  if (codigo == QVARQ_OK) caminho_ = caminho;
  return codigo;
}

int32_t CQVArqGerado::Grava(const void* origem, size_t bytes) {
  pendente_.append(static_cast<const char*>(origem), bytes);
  return pendente_.size() >= kBloco ? Descarrega() : QVARQ_OK;
}

int32_t CQVArqGerado::Descarrega() {
  if (pendente_.empty()) return QVARQ_OK;
  int64_t numero = 0;  // at the end
  const int32_t codigo = arquivo_.GravaRegistro(pendente_.data(), numero, pendente_.size());
  pendente_.clear();
  return codigo;
}

int32_t CQVArqGerado::Fecha() {
  if (caminho_.empty()) return QVARQ_OK;
  const int32_t gravou = Descarrega();
  const int32_t fechou = arquivo_.Fecha();
  int32_t codigo = gravou != QVARQ_OK ? gravou : fechou;
  const std::string parcial = CaminhoParcial(caminho_);
  // Renamed over the earlier file: on ext4 a rename that replaces a file
  // first has the new file's blocks written, so that after a power failure
  // the name holds the earlier file or the new one, never an empty one.
  if (const CFileError erro = CFile::RenameReplacing(parcial, caminho_); !erro.ok()) {
    if (codigo == QVARQ_OK) codigo = qv::arq::CodigoDeLeitura(erro, caminho_);
  }
  caminho_.clear();
  return codigo;
}

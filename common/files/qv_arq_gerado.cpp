#include "common/files/qv_arq_gerado.h"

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
  const int32_t codigo = arquivo_.Abre(CaminhoParcial(caminho), 'C', 1, false, true);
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
  if (const CFileError erro = CFile::RenameReplacing(parcial, caminho_); !erro.ok()) {
    if (codigo == QVARQ_OK) codigo = qv::arq::CodigoDeLeitura(erro, caminho_);
  }
  caminho_.clear();
  return codigo;
}

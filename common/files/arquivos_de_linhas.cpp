#include "common/files/arquivos_de_linhas.h"

#include <algorithm>

#include "common/files/file_codes.h"

namespace {

// The access and share mode of mode "G" (open_attempts.cpp).
constexpr unsigned kModoG = CFile::modeReadWrite | CFile::shareDenyWrite;

}  // namespace

CArquivosDeLinhas::CArquivosDeLinhas(std::string_view diretorio) {
  // Without the directory the opens walk the path, as they always may.
  (void)diretorio_.Open(diretorio);
}

int32_t CArquivosDeLinhas::CriaVazio(const std::string& caminho) {
  // A file made again in the run is let go first, so that its creation
  // meets only the other processes' roles.
  Solta(caminho);
  const int32_t codigo = arquivo_.Abre(caminho, 'C', 1, false, true);
  const int32_t fechou = arquivo_.Fecha();
  if (codigo != QVARQ_OK) return codigo;
  if (fechou != QVARQ_OK) return fechou;
  auto guarda = std::make_unique<CFile>();
  if (guarda->Open(caminho, kModoG, {.directory = &diretorio_}).ok()) {
    if (guardados_.size() == kGuardados) guardados_.pop_front();
    guardados_.push_back({caminho, std::move(guarda)});
  }
  return QVARQ_OK;
}

int32_t CArquivosDeLinhas::Acrescenta(const std::string& caminho, std::string_view linha) {
  return arquivo_.AbreAcrescentaFecha(caminho, linha.data(), static_cast<int32_t>(linha.size()),
                                      false, &diretorio_, Guardado(caminho));
}

const CFile* CArquivosDeLinhas::Guardado(const std::string& caminho) const {
  // The file being written is the newest, looked at first, by reverse
  // iterators: clang-tidy 14 cannot read std::views::reverse.
  // NOLINTNEXTLINE(modernize-loop-convert)
  for (auto it = guardados_.rbegin(); it != guardados_.rend(); ++it) {
    if (it->caminho == caminho) return it->arquivo.get();
  }
  return nullptr;
}

void CArquivosDeLinhas::Solta(const std::string& caminho) {
  guardados_.erase(std::remove_if(guardados_.begin(), guardados_.end(),
                                  [&](const Guarda& g) { return g.caminho == caminho; }),
                   guardados_.end());
}

#include "common/files/error_key.h"

#include <optional>
#include <string>
#include <utility>

#include "common/files/file_codes.h"
#include "platform/error/hresult.h"
#include "platform/registry/registry.h"

namespace qv::arq {

using qv::registry::Root;
using qv::registry::Status;
using qv::registry::Tree;

namespace {

constexpr char kUsuarioDoRegistro[] = "0";
constexpr char kArquivoLimpo[] = " ";

// The registry file holds strings as text, so the stored length question of
// the Windows registry (with or without the terminating NUL) does not arise.
Status GravaValores(Tree& arvore, std::string_view arquivo) {
  if (Status s =
          arvore.SetString(Root::LocalMachine, kChaveErros, kValorUsuario, kUsuarioDoRegistro);
      s != ERROR_SUCCESS) {
    return s;
  }
  return arvore.SetString(Root::LocalMachine, kChaveErros, kValorArquivo, arquivo);
}

// The grouping of this thread: whether one is open, and the value of
// "Arquivo" its changes lead to (none before its first change).
struct Agrupamento {
  int abertos = 0;
  std::optional<std::string> arquivo;
};
thread_local Agrupamento agrupamento;

}  // namespace

CChaveErrosAgrupada::CChaveErrosAgrupada() : externo_(agrupamento.abertos++ == 0) {}

CChaveErrosAgrupada::~CChaveErrosAgrupada() {
  --agrupamento.abertos;
  if (!externo_ || !agrupamento.arquivo) return;
  const std::string arquivo = std::move(*agrupamento.arquivo);
  agrupamento.arquivo.reset();
  (void)qv::registry::Update([&](Tree& arvore) { return GravaValores(arvore, arquivo); });
}

std::string_view NomeDoCaminho(std::string_view caminho) {
  const size_t barra = caminho.rfind('/');
  return barra == std::string_view::npos ? caminho : caminho.substr(barra + 1);
}

int32_t RegistraArquivoComErro(std::string_view caminho) {
  const std::string_view nome = NomeDoCaminho(caminho);
  if (agrupamento.abertos > 0) {
    agrupamento.arquivo.emplace(nome);
    return QVARQ_OK;
  }
  const Status status =
      qv::registry::Update([&](Tree& arvore) { return GravaValores(arvore, nome); });
  return status == ERROR_SUCCESS ? QVARQ_OK : QVARQ_REGISTRY;
}

int32_t LimpaArquivoComErro(std::string_view caminho) {
  const std::string_view nome = NomeDoCaminho(caminho);
  if (agrupamento.arquivo) {
    if (*agrupamento.arquivo == nome) agrupamento.arquivo.emplace(kArquivoLimpo);
    return QVARQ_OK;
  }
  const Status status = qv::registry::Update([&](Tree& arvore) {
    std::string registrado;
    if (Status s = arvore.QueryString(Root::LocalMachine, kChaveErros, kValorArquivo, registrado);
        s != ERROR_SUCCESS) {
      return s;
    }
    if (registrado != nome) return Status{ERROR_SUCCESS};  // another file: nothing changes
    return GravaValores(arvore, kArquivoLimpo);
  });
  return status == ERROR_SUCCESS ? QVARQ_OK : QVARQ_REGISTRY;
}

}  // namespace qv::arq

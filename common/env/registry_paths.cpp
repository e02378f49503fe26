#include "common/env/registry_paths.h"

#include "common/env/products.h"
#include "common/files/file_codes.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"

using qv::registry::Key;
using qv::registry::Root;

namespace {

// Reads one string value of a HKEY_LOCAL_MACHINE key; false when the key or
// the value is missing or the registry cannot be read.
bool LeValor(const std::string& chave, std::string_view nome, std::string& valor) {
  Key key;
  if (Key::Open(Root::LocalMachine, chave, key) != ERROR_SUCCESS) return false;
  return key.QueryString(nome, valor) == ERROR_SUCCESS;
}

}  // namespace

std::string ProblemaDoRegistro() {
  Key raiz;
  const auto status = Key::Open(Root::LocalMachine, "", raiz);
  if (!FalhaAoLerRegistro(status)) return "";
  return qv::text::Cp1252ToUtf8(qv::registry::LastErrorText());
}

bool FalhaAoLerRegistro(int32_t status) {
  for (const int32_t falha : {ERROR_REGISTRY_CORRUPT, ERROR_REGISTRY_IO_FAILED}) {
    if (status == falha || status == HRESULT_FROM_WIN32(falha)) return true;
  }
  return false;
}

void AcrescentaBarra(std::string& diretorio) {
  if (!diretorio.empty() && diretorio.back() != '/') diretorio += '/';
}

int DiretorioEmpresa(std::string_view produto, std::string_view empresa, std::string& diretorio) {
  // 1. The product's row; row 23 keeps row 1's directories.
  int linha = ProdutoLinha(produto);
  const bool nfe = linha == kProdutoNFe;
  if (nfe) linha = kProdutoBase;

  // 2-3. The company's key and the value named by the row's code (a code
  // outside the table names the key's default value).
  std::string texto;
  if (!LeValor(std::string(kChaveEmpresas) + "\\" + std::string(empresa), ProdutoCodigo(linha),
               texto)) {
    return 0;
  }

  // 4-5. An empty stored value stays empty.
  diretorio = texto;
  AcrescentaBarra(diretorio);
  if (nfe && !diretorio.empty()) {
    diretorio += "NFe";
    AcrescentaBarra(diretorio);
  }
  return 1;
}

int32_t CaminhoProduto(std::string_view produto, std::string& diretorio) {
  diretorio.clear();
  int linha = ProdutoLinha(qv::text::ToUpperCp1252(produto));
  if (linha == kProdutoNFe) linha = kProdutoBase;
  const std::string nome = ProdutoNome(linha);
  if (nome.empty()) return QVARQ_REGISTRY;

  std::string texto;
  if (!LeValor(std::string(kChaveCorvena) + "\\" + nome, "Path", texto)) return QVARQ_REGISTRY;
  diretorio = texto;
  AcrescentaBarra(diretorio);
  return QVARQ_OK;
}

int32_t DiretorioRaiz(std::string_view valor, std::string& diretorio) {
  diretorio.clear();
  std::string texto;
  if (!LeValor(kChaveCorvena, valor, texto)) return QVARQ_REGISTRY;
  // An empty value stays empty rather than becoming "/", the file-system root.
  diretorio = texto;
  AcrescentaBarra(diretorio);
  return QVARQ_OK;
}

std::string DiretorioRelatorios() {
  std::string diretorio;
  if (DiretorioRaiz(kValorRelatorios, diretorio) != QVARQ_OK) diretorio.clear();
  return diretorio;
}

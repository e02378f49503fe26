/*
 * Checks the names of PX files and replaces such files in one step. The name check applies the
 * rules common to both products first, then those of the product asked for, and stops at the first
 * broken rule with a message in `motivo`, which stays untouched on success. The write does not
 * repeat that check, so callers validate a name before passing it on. No state is kept between
 * calls.
 */
#include "suite/standin/arquivos_px.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "suite/px_services.h"

namespace qv::suite {

namespace {

char Maiuscula(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only `nome` is folded to capitals, so `prefixo` must already be in capitals or it never matches.
bool ComecaCom(std::string_view nome, std::string_view prefixo) {
  if (nome.size() < prefixo.size()) return false;
  for (size_t i = 0; i < prefixo.size(); ++i) {
    if (Maiuscula(nome[i]) != prefixo[i]) return false;
  }
  return true;
}

// The name without its extension equals `base` (letter case ignored).
bool BaseE(std::string_view nome, std::string_view base) {
  const size_t ponto = nome.find('.');
  // The length test rejects longer names: "TBSITUA2.DAT" begins with TBSITUA, but its first dot is
  // at 8, not 7.
  return ComecaCom(nome, base) &&
         (ponto == std::string_view::npos ? nome.size() : ponto) == base.size();
}

bool EscreveTudo(int fd, std::string_view conteudo) {
  size_t feito = 0;
  while (feito < conteudo.size()) {
    // write may accept only part of the bytes, so each round continues from what is done.
    const ssize_t n = ::write(fd, conteudo.data() + feito, conteudo.size() - feito);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    feito += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool NomeArquivoPXValido(std::string_view nome, ProdutoPX produto, std::string& motivo) {
  const std::string citado = "\"" + std::string(nome) + "\"";
  if (nome.empty() || nome.size() > kMaxNomeArquivoPX) {
    motivo = "nome de arquivo " + citado + " deve ter de 1 a " + std::to_string(kMaxNomeArquivoPX) +
             " caracteres";
    return false;
  }
  for (char c : nome) {
    const bool permitido = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!permitido) {
      motivo = "nome de arquivo " + citado +
               " só pode ter letras sem acento, dígitos, \"_\", \"-\" e \".\"";
      return false;
    }
  }
  if (nome[0] == '.') {
    motivo = "nome de arquivo " + citado + " não pode começar com \".\"";
    return false;
  }
  if (produto == ProdutoPX::kFiscal) {
    if (ComecaCom(nome, "EF")) return true;
    motivo = "nome de arquivo " + citado + " da escrita fiscal deve começar com \"EF\"";
    return false;
  }
  if (ComecaCom(nome, "CP") || BaseE(nome, "TBPLANOPX") || BaseE(nome, "TBCCUSTOS") ||
      BaseE(nome, "TBTPMOV") || BaseE(nome, "TBSITUA")) {
    return true;
  }
  motivo = "nome de arquivo " + citado +
           " do patrimônio deve começar com \"CP\" ou ser TBPLANOPX, TBCCUSTOS, TBTPMOV ou "
           "TBSITUA (com qualquer extensão)";
  return false;
}

HRESULT GravaArquivoPX(const std::string& diretorio, const std::string& nome,
                       std::string_view conteudo) {
  const std::string destino = diretorio + nome;
  // The leading dot keeps the temporary name apart from every valid PX name; the shared directory
  // keeps the rename within one file system.
  std::string modelo = diretorio + "." + nome + ".XXXXXX";
  // mkstemp overwrites the X's in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> temporario(modelo.begin(), modelo.end());
  temporario.push_back('\0');
  const int fd = ::mkstemp(temporario.data());
  if (fd < 0) return QVPX_E_GRAVACAO;
  // mkstemp makes the file for its owner only; the files of the company
  // directory are read by the other programs of the installation as well.
  bool ok = ::fchmod(fd, 0644) == 0 && EscreveTudo(fd, conteudo) && ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even after a failure.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporario.data(), destino.c_str()) == 0;
  if (!ok) {
    (void)::unlink(temporario.data());
    return QVPX_E_GRAVACAO;
  }
  return S_OK;
}

}  // namespace qv::suite

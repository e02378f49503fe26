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

CArquivoPXNovo::~CArquivoPXNovo() {
  if (fd_ >= 0) (void)::close(fd_);
  if (!temporario_.empty() && !colocado_) (void)::unlink(temporario_.c_str());
}

HRESULT CArquivoPXNovo::Cria(const std::string& diretorio, const std::string& nome) {
  destino_ = diretorio + nome;
  std::string modelo = diretorio + "." + nome + ".XXXXXX";
  std::vector<char> temporario(modelo.begin(), modelo.end());
  temporario.push_back('\0');
  fd_ = ::mkstemp(temporario.data());
  if (fd_ < 0) return QVPX_E_GRAVACAO;
  temporario_ = temporario.data();
  // mkstemp makes the file for its owner only; the files of the company
  // directory are read by the other programs of the installation as well.
  if (::fchmod(fd_, 0644) != 0) return QVPX_E_GRAVACAO;
  pendente_.reserve(kPedaco);
  return S_OK;
}

HRESULT CArquivoPXNovo::Acrescenta(std::string_view bytes) {
  if (fd_ < 0) return QVPX_E_GRAVACAO;
  pendente_ += bytes;
  if (pendente_.size() < kPedaco) return S_OK;
  const bool ok = EscreveTudo(fd_, pendente_);
  pendente_.clear();
  return ok ? S_OK : QVPX_E_GRAVACAO;
}

HRESULT CArquivoPXNovo::Termina() {
  if (fd_ < 0) return QVPX_E_GRAVACAO;
  bool ok = EscreveTudo(fd_, pendente_) && ::fsync(fd_) == 0;
  pendente_.clear();
  pendente_.shrink_to_fit();
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  terminado_ = ok;
  return ok ? S_OK : QVPX_E_GRAVACAO;
}

HRESULT CArquivoPXNovo::Coloca() {
  if (!terminado_ || colocado_) return QVPX_E_GRAVACAO;
  if (::rename(temporario_.c_str(), destino_.c_str()) != 0) return QVPX_E_GRAVACAO;
  colocado_ = true;
  return S_OK;
}

HRESULT GravaArquivoPX(const std::string& diretorio, const std::string& nome,
                       std::string_view conteudo) {
  CArquivoPXNovo arquivo;
  HRESULT hr = arquivo.Cria(diretorio, nome);
  if (SUCCEEDED(hr)) hr = arquivo.Acrescenta(conteudo);
  if (SUCCEEDED(hr)) hr = arquivo.Termina();
  if (SUCCEEDED(hr)) hr = arquivo.Coloca();
  return hr;
}

}  // namespace qv::suite

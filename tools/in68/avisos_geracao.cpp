#include "tools/in68/avisos_geracao.h"

#include <filesystem>
#include <fstream>

#include "platform/text/cp1252.h"

namespace in68 {
namespace {

namespace fs = std::filesystem;

// The entry of `diretorio` named `nome` in any letter case; empty when none.
std::string Acha(const std::string& diretorio, const std::string& nome) {
  std::error_code erro;
  for (fs::directory_iterator it(diretorio, erro), fim; !erro && it != fim; it.increment(erro)) {
    const std::string achado = it->path().filename().string();
    if (qv::text::EqualsNoCaseCp1252(achado, nome)) return achado;
  }
  return {};
}

// The branch the note names, or -1 without a note.
int FilialDaNota(const std::string& diretorio) {
  std::ifstream nota(diretorio + kNotaFilialEstoque);
  int filial = -1;
  if (!(nota >> filial)) return -1;
  return filial;
}

}  // namespace

AvisosGeracao AvisosAntes(const std::string& diretorio, const std::string& modulo, int versao,
                          int filial) {
  AvisosGeracao avisos;
  avisos.modulo = modulo;
  if (diretorio.empty()) return avisos;
  if (modulo == "ES") {
    avisos.filial = filial;
    const int anterior = FilialDaNota(diretorio);
    if (anterior >= 0 && anterior != filial && !Acha(diretorio, "ESProdut.dat").empty()) {
      avisos.antes.push_back(
          "aviso: os arquivos de estoque do diretório são da filial " + std::to_string(anterior) +
          "; os desta geração, da filial " + std::to_string(filial) +
          ", os substituem (todas as filiais gravam os mesmos nomes: o diretório guarda os "
          "arquivos de uma filial por vez)");
    }
  } else if (modulo == "FN" && (versao == 86 || versao == 87)) {
    avisos.desta_variante = versao == 87 ? "FNCFRT.dat" : "FNPessoa.dat";
    avisos.outro_variante = Acha(diretorio, versao == 87 ? "FNPessoa.dat" : "FNCFRT.dat");
  }
  return avisos;
}

std::vector<std::string> AvisosDepois(const std::string& diretorio, const AvisosGeracao& antes) {
  std::vector<std::string> avisos;
  if (diretorio.empty()) return avisos;
  if (antes.filial >= 0) {
    std::ofstream(diretorio + kNotaFilialEstoque) << antes.filial << "\n";
  }
  if (!antes.outro_variante.empty() && Acha(diretorio, antes.outro_variante).empty()) {
    avisos.push_back(qv::text::Cp1252ToUtf8(antes.outro_variante) +
                     ", o arquivo de participantes da outra variante da IN86, foi removido: "
                     "entrega-se um só arquivo de participantes, e o desta geração é " +
                     antes.desta_variante);
  }
  return avisos;
}

}  // namespace in68

#include "common/env/nome_relatorio.h"

#include <chrono>

#include "platform/text/cp1252.h"

std::string FazNomeRelatorio(std::minstd_rand& gerador, unsigned contador) {
  std::string nome = "IN";
  while (nome.size() < 5) {
    const char c = static_cast<char>(gerador() & 0xFFu);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) nome += c;
  }
  return nome + std::to_string(contador) + ".tmp";
}

std::string NovoNomeRelatorio() {
  // A program that makes its name right after it starts (in68) would get
  // the same name on every run from a seed of the time it has run.
  static std::minstd_rand gerador = [] {
    std::minstd_rand g;
    try {
      std::random_device fonte;
      g.seed(fonte());
    } catch (...) {
      g.seed(static_cast<std::minstd_rand::result_type>(
          std::chrono::system_clock::now().time_since_epoch().count()));
    }
    return g;
  }();
  static unsigned contador = 1;
  return FazNomeRelatorio(gerador, contador++);
}

std::string NomeProprioRelatorio(const std::string& empresa, const std::string& modulo, int versao,
                                 const std::string& tipo) {
  return qv::text::Cp1252ToUtf8(qv::text::ToUpperCp1252(qv::text::Utf8ToCp1252(empresa))) + "-" +
         modulo + "-" + std::to_string(versao) + "-" + tipo;
}

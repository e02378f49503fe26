// What the generators' benchmarks share: the clock, the ISO text of a day
// number as the company descriptions write dates, the names of a generated
// list and the bytes of a file. Benchmark code; one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/data/dates.h"
#include "platform/com/bstr.h"

namespace qv::bench {

using Relogio = std::chrono::steady_clock;

inline double Segundos(Relogio::time_point inicio) {
  return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// "YYYY-MM-DD" of a day number.
inline std::string Data(uint16_t dia) {
  uint16_t d = 0, m = 0, a = 0;
  NumeroParaDia(dia, &d, &m, &a);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04u-%02u-%02u", a, m, d);
  return texto;
}

// The names of a list of generated files, each ended by a carriage return.
inline std::vector<std::string> Nomes(const CComBSTR& lista) {
  std::vector<std::string> nomes;
  std::stringstream texto(lista.ToCp1252());
  for (std::string nome; std::getline(texto, nome, '\r');) nomes.push_back(nome);
  return nomes;
}

inline std::string LeTudo(const std::string& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  std::ostringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

}  // namespace qv::bench

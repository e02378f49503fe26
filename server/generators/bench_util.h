// What the generators' benchmarks share: the clock, the ISO text of a day
// number as the company descriptions write dates, the names of a generated
// list, the bytes of a file and the buffered-write baseline. Benchmark code; one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The names of a list of generated files, each ended by a carriage return
// (an empty piece, as after the financial list's closing extra CR, is no
// name).
inline std::vector<std::string> Nomes(const CComBSTR& lista) {
  std::vector<std::string> nomes;
  std::stringstream texto(lista.ToCp1252());
  for (std::string nome; std::getline(texto, nome, '\r');) {
    if (!nome.empty()) nomes.push_back(nome);
  }
  return nomes;
}

inline std::string LeTudo(const std::string& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  std::ostringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

// The baseline of a generator's own writes: the bytes of the files, file by
// file, through one buffered file `destino`. The seconds spent writing (the
// reads of the files are not counted); with `bytes`, how many were written.
inline double EscritaBufferizada(const std::string& diretorio,
                                 const std::vector<std::string>& nomes, const std::string& destino,
                                 uint64_t* bytes = nullptr) {
  double tempo = 0;
  if (bytes != nullptr) *bytes = 0;
  // A new file, as the generators' first run writes: emptying an existing
  // one would have ext4 write it to disk at its close.
  std::remove(destino.c_str());
  std::FILE* saida = std::fopen(destino.c_str(), "wb");
  std::vector<char> buffer(1 << 16);
  std::setvbuf(saida, buffer.data(), _IOFBF, buffer.size());
  for (const std::string& nome : nomes) {
    const std::string conteudo = LeTudo(diretorio + nome);
    if (bytes != nullptr) *bytes += conteudo.size();
    const auto inicio = Relogio::now();
    std::fwrite(conteudo.data(), 1, conteudo.size(), saida);
    tempo += Segundos(inicio);
  }
  const auto inicio = Relogio::now();
  std::fclose(saida);
  return tempo + Segundos(inicio);
}

// The same bytes as the files they are: each written through a buffered file
// of its own name in `destino`, a new one, as a generator that delivers
// those files must at least. The seconds spent opening, writing and closing;
// with `bytes`, how many were written.
inline double EscritaPorArquivo(const std::string& diretorio, const std::vector<std::string>& nomes,
                                const std::string& destino, uint64_t* bytes = nullptr) {
  double tempo = 0;
  if (bytes != nullptr) *bytes = 0;
  std::vector<char> buffer(1 << 16);
  for (const std::string& nome : nomes) {
    const std::string conteudo = LeTudo(diretorio + nome);
    if (bytes != nullptr) *bytes += conteudo.size();
    std::remove((destino + nome).c_str());  // a new file, as in EscritaBufferizada
    const auto inicio = Relogio::now();
    std::FILE* saida = std::fopen((destino + nome).c_str(), "wb");
    if (saida == nullptr) std::exit(1);
    std::setvbuf(saida, buffer.data(), _IOFBF, buffer.size());
    std::fwrite(conteudo.data(), 1, conteudo.size(), saida);
    std::fclose(saida);
    tempo += Segundos(inicio);
  }
  return tempo;
}

}  // namespace qv::bench

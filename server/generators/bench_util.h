// What the generators' benchmarks share: the clock, the ISO text of a day
// number as the company descriptions write dates, the names of a generated
// list, the bytes of a file, the buffered-write baseline, the machine's load
// and a generation's time and peak private memory. Benchmark code; one
// thread (and the memory sampler's own).
#pragma once

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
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

// The processor time of this process so far, in user and system mode.
struct Processador {
  double usuario = 0, sistema = 0;
  static Processador Agora() {
    rusage uso{};
    (void)getrusage(RUSAGE_SELF, &uso);
    auto segundos = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {segundos(uso.ru_utime), segundos(uso.ru_stime)};
  }
  Processador operator-(const Processador& o) const {
    return {usuario - o.usuario, sistema - o.sistema};
  }
};

// The process's private memory in kB (Private_Dirty of
// /proc/self/smaps_rollup), or -1.
inline long PrivadaKb() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  const std::string prefixo = "Private_Dirty:";
  for (std::string linha; std::getline(rollup, linha);) {
    if (linha.rfind(prefixo, 0) == 0) {
      return std::strtol(linha.c_str() + prefixo.size(), nullptr, 10);
    }
  }
  return -1;
}

inline double Mb(long kb) {
  return static_cast<double>(kb) / 1024.0;
}

// The highest private memory of the process while `trabalho` runs, read
// every 2 ms by a thread of its own.
inline long PicoPrivadoKb(const std::function<void()>& trabalho) {
  std::atomic<bool> fim{false};
  std::atomic<long> pico{PrivadaKb()};
  std::thread amostras([&]() {
    while (!fim.load()) {
      const long agora = PrivadaKb();
      if (agora > pico.load()) pico.store(agora);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  trabalho();
  fim.store(true);
  amostras.join();
  return std::max(pico.load(), PrivadaKb());
}

// The machine's load average over the last minute, or -1.
inline double Carga() {
  double carga = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &carga) != 1) carga = -1;
    std::fclose(f);
  }
  return carga;
}

// Runs a generation (`geracao` answers its seconds) and prints its time,
// its processor time, its peak private memory and how far that rose above
// the private memory before it, with the load. The memory the process freed
// before is handed back to the system first (malloc_trim), so that the rise
// counts the pages the generation itself takes.
inline void MedeGeracao(const char* nome, const std::function<double()>& geracao) {
  (void)malloc_trim(0);
  const double carga = Carga();
  const long antes_kb = PrivadaKb();
  const Processador antes = Processador::Agora();
  double tempo = 0;
  const long pico_kb = PicoPrivadoKb([&]() { tempo = geracao(); });
  const Processador gasto = Processador::Agora() - antes;
  std::printf("%s generation: %.3f s (processor: user %.3f s, system %.3f s)\n", nome, tempo,
              gasto.usuario, gasto.sistema);
  std::printf("  peak private memory %.1f MB, %.1f MB above the %.1f MB before it (load %.2f)\n",
              Mb(pico_kb), Mb(pico_kb - antes_kb), Mb(antes_kb), carga);
}

}  // namespace qv::bench

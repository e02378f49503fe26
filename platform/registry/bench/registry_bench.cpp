// Reading a registry file whose one key holds many values, as a person or a
// script may leave it: every call of the registry reads and parses the whole
// file, so the time of one lookup is the time of reading the file. The
// figures show that it grows in proportion to the number of values (200,000
// values in well under a second).
//
//   build/platform/registry/qv_registry_bench
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry/registry.h"

namespace {

// A home of its own with a registry of `values` values in one key.
class HomeComValores {
 public:
  explicit HomeComValores(int64_t values) {
    dir_ = std::filesystem::temp_directory_path() /
           ("qv_registry_bench." + std::to_string(values) + "." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    setenv("CORVENA_HOME", dir_.c_str(), 1);
    std::ofstream file(qv::registry::RegistryFilePath(), std::ios::binary);
    file << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Muitos]\n";
    for (int64_t i = 0; i < values; ++i) {
      file << "\"Valor" << i << "\"=\"texto " << i << "\"\n";
    }
  }
  ~HomeComValores() { std::filesystem::remove_all(dir_); }
  HomeComValores(const HomeComValores&) = delete;
  HomeComValores& operator=(const HomeComValores&) = delete;

 private:
  std::filesystem::path dir_;
};

// One value read from the key of N values: the file read and parsed whole.
void UmValorEntreMuitos(benchmark::State& state) {
  const int64_t values = state.range(0);
  HomeComValores home(values);
  qv::registry::Key key;
  if (qv::registry::Key::Open(qv::registry::Root::LocalMachine, "SOFTWARE\\Muitos", key) != 0) {
    state.SkipWithError("cannot open the key");
    return;
  }
  const std::string name = "Valor" + std::to_string(values - 1);
  for (auto _ : state) {
    std::string value;
    if (key.QueryString(name, value) != 0)
      state.SkipWithError(qv::registry::LastErrorText().c_str());
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * values);
}
BENCHMARK(UmValorEntreMuitos)->Arg(5000)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

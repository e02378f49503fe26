// A seeded mutation loop for the tests that feed hostile input to a reader:
// each round takes one of the seeds (good inputs), changes it a few times
// (bytes flipped, inserted, removed, repeated, cut, words of the format put
// in, a piece of another seed spliced in) and hands it to the check, which
// asserts what must hold for any input (no crash, a bounded message, nothing
// left held). The rounds stop at a count or a time budget, whichever comes
// first, so that the test takes a few seconds on any machine; the seed of
// the generator is fixed (QV_MUTACAO_SEMENTE overrides it), so a failure
// names the round and repeats.
//
//   qv::testing::Mutacoes mutacoes(sementes, {"{", "\"", "null"});
//   mutacoes.Roda(20000, std::chrono::seconds(3), [](const std::string& entrada) {
//     ... EXPECT_... on entrada ...
//   });
//
// For tests only; one thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qv::testing {

class Mutacoes {
 public:
  Mutacoes(std::vector<std::string> sementes, std::vector<std::string> palavras)
      : sementes_(std::move(sementes)), palavras_(std::move(palavras)) {
    uint64_t semente = 0x5eed28;
    if (const char* texto = std::getenv("QV_MUTACAO_SEMENTE")) {
      semente = std::strtoull(texto, nullptr, 10);
    }
    gerador_.seed(semente);
  }

  // Runs `verifica` over at most `rodadas` mutated inputs, stopping at
  // `orcamento` or at the first failure; returns the rounds run.
  size_t Roda(size_t rodadas, std::chrono::milliseconds orcamento,
              const std::function<void(const std::string&)>& verifica) {
    const auto fim = std::chrono::steady_clock::now() + orcamento;
    size_t feitas = 0;
    for (; feitas < rodadas && std::chrono::steady_clock::now() < fim; ++feitas) {
      std::string entrada = sementes_[Ate(sementes_.size())];
      const size_t mudancas = 1 + Ate(6);
      for (size_t m = 0; m < mudancas; ++m) Muta(entrada);
      SCOPED_TRACE("round " + std::to_string(feitas));
      verifica(entrada);
      if (::testing::Test::HasFailure()) break;
    }
    return feitas;
  }

  // One change of `entrada`.
  void Muta(std::string& entrada) {
    const size_t tamanho = entrada.size();
    switch (Ate(8)) {
      case 0:  // a byte flipped
        if (tamanho > 0) entrada[Ate(tamanho)] ^= static_cast<char>(1u << Ate(8));
        break;
      case 1:  // a byte of any value put in
        entrada.insert(entrada.begin() + static_cast<std::ptrdiff_t>(Ate(tamanho + 1)),
                       static_cast<char>(Ate(256)));
        break;
      case 2:  // a piece taken out
        if (tamanho > 0) {
          const size_t inicio = Ate(tamanho);
          entrada.erase(inicio, 1 + Ate(std::min<size_t>(tamanho - inicio, 64)));
        }
        break;
      case 3:  // a piece repeated
        if (tamanho > 0) {
          const size_t inicio = Ate(tamanho);
          const std::string pedaco =
              entrada.substr(inicio, 1 + Ate(std::min<size_t>(tamanho - inicio, 256)));
          const size_t vezes = 1 + Ate(Ate(8) == 0 ? 2000 : 4);
          std::string repetido;
          for (size_t v = 0; v < vezes; ++v) repetido += pedaco;
          entrada.insert(Ate(tamanho + 1), repetido);
        }
        break;
      case 4:  // cut short
        if (tamanho > 0) entrada.resize(Ate(tamanho));
        break;
      case 5:  // a word of the format put in, or put in place of a byte
        if (!palavras_.empty()) {
          const std::string& palavra = palavras_[Ate(palavras_.size())];
          const size_t onde = Ate(tamanho + 1);
          if (onde < tamanho && Ate(2) == 0) entrada.erase(onde, 1);
          entrada.insert(std::min(onde, entrada.size()), palavra);
        }
        break;
      case 6: {  // a piece of another seed spliced in
        const std::string& outra = sementes_[Ate(sementes_.size())];
        if (!outra.empty()) {
          const size_t inicio = Ate(outra.size());
          entrada.insert(
              Ate(tamanho + 1),
              outra.substr(inicio, 1 + Ate(std::min<size_t>(outra.size() - inicio, 512))));
        }
        break;
      }
      default:  // two bytes swapped
        if (tamanho > 1) std::swap(entrada[Ate(tamanho)], entrada[Ate(tamanho)]);
        break;
    }
  }

 private:
  // A number from 0 to n - 1 (0 when n is 0).
  size_t Ate(size_t n) { return n == 0 ? 0 : static_cast<size_t>(gerador_() % n); }

  std::vector<std::string> sementes_;
  std::vector<std::string> palavras_;
  std::mt19937_64 gerador_;
};

}  // namespace qv::testing

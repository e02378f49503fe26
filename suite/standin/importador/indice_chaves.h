// A map from the keys of a section's records (1 to UINT32_MAX) to a 32-bit
// value (the index of the record, a count), in one table of open
// addressing kept at most half full. A lookup is one probe into one array
// for most keys, where a map of nodes takes two or three misses of the
// processor's cache once it outgrows it: with a million bills looked up in
// random order that is most of the time of reading their settlements.
// Internal to the importer; one thread.
//
//   CIndiceChaves indice;
//   auto [valor, novo] = indice.Poe(chave, i);   // novo false: *valor is the earlier one's
//   if (const uint32_t* v = indice.Acha(chave)) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qv::suite::importador {

class CIndiceChaves {
 public:
  // Room for `n` keys without growing.
  void Reserva(size_t n) {
    while (2 * n > tabela_.size()) Cresce();
  }
  // The value of `chave`, or null when it was never put.
  const uint32_t* Acha(uint32_t chave) const {
    const Lugar& l = tabela_[Onde(chave)];
    return l.chave == chave ? &l.valor : nullptr;
  }
  uint32_t* Acha(uint32_t chave) {
    Lugar& l = tabela_[Onde(chave)];
    return l.chave == chave ? &l.valor : nullptr;
  }
  bool contains(uint32_t chave) const { return Acha(chave) != nullptr; }
  size_t Tamanho() const { return n_; }
  // Puts `chave` with `valor` when it is new (true); otherwise leaves it and
  // answers its value (false).
  std::pair<uint32_t*, bool> Poe(uint32_t chave, uint32_t valor) {
    if (2 * (n_ + 1) > tabela_.size()) Cresce();
    Lugar& l = tabela_[Onde(chave)];
    if (l.chave == chave) return {&l.valor, false};
    l = {chave, valor};
    ++n_;
    return {&l.valor, true};
  }

  using key_type = uint32_t;

 private:
  struct Lugar {
    uint32_t chave = 0;  // 0: free
    uint32_t valor = 0;
  };
  size_t Onde(uint32_t chave) const {
    const size_t mascara = tabela_.size() - 1;
    size_t i = static_cast<size_t>((chave * uint64_t{0x9E3779B97F4A7C15}) >> desloca_);
    while (tabela_[i].chave != 0 && tabela_[i].chave != chave) i = (i + 1) & mascara;
    return i;
  }
  void Cresce() {
    std::vector<Lugar> antiga(tabela_.size() * 2);
    antiga.swap(tabela_);
    --desloca_;
    for (const Lugar& l : antiga) {
      if (l.chave != 0) tabela_[Onde(l.chave)] = l;
    }
  }

  std::vector<Lugar> tabela_ = std::vector<Lugar>(1024);
  int desloca_ = 64 - 10;  // the top bits of the hash index the table
  size_t n_ = 0;
};

}  // namespace qv::suite::importador

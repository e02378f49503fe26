// The keys and days of a period's records, in the order a service lists them,
// and where a read by key falls among them: what a service keeps of a period
// whose records it reads in windows, one query a window, in that order.
//
// The generators read the keys in the order they were listed, each once or
// twice in a row: such a read finds its key at the position after the last
// one found, or at it, and may read the next window from there. Any other
// read looks the key up in an index of the kept keys by key, built at its
// first use, and is "out of order": it is answered from the window when the
// window holds it, by key otherwise, so that reads out of order do not read
// a window each. A key appears once in a period (the table's primary key).
//
// Memory: 6 bytes a record, 4 more once a read out of order needs the index.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::suite {

// Where a read of a key falls among keys kept in the listed order (the
// lookup of CChavesDoPeriodo, for a service that keeps the keys alone).
class CProcuraDeChaves {
 public:
  static constexpr size_t kNenhuma = SIZE_MAX;

  // Where a read of a key falls: its position among the kept keys
  // (kNenhuma: not kept), and whether it follows the reads before it.
  struct Leitura {
    size_t posicao = kNenhuma;
    bool em_ordem = false;
  };

  // For new keys: the index and the last position found are forgotten.
  void Esquece() {
    por_chave_.clear();
    por_chave_.shrink_to_fit();
    proxima_ = 0;
  }

  // The position of a read of `chave` among `chaves` (the same keys from
  // one Esquece to the next); the next read in order is expected after it.
  Leitura Procura(const std::vector<uint32_t>& chaves, uint32_t chave) {
    const size_t n = chaves.size();
    Leitura l;
    if (proxima_ < n && chaves[proxima_] == chave) {
      l = {proxima_, true};
    } else if (proxima_ > 0 && proxima_ <= n && chaves[proxima_ - 1] == chave) {
      l = {proxima_ - 1, false};  // read again: from the window only if its first read was
    } else if (n > 0) {
      if (por_chave_.empty()) {
        por_chave_.resize(n);
        for (size_t j = 0; j < n; ++j) por_chave_[j] = static_cast<uint32_t>(j);
        std::sort(por_chave_.begin(), por_chave_.end(),
                  [&chaves](uint32_t a, uint32_t b) { return chaves[a] < chaves[b]; });
      }
      const auto it = std::lower_bound(por_chave_.begin(), por_chave_.end(), chave,
                                       [&chaves](uint32_t p, uint32_t k) { return chaves[p] < k; });
      if (it != por_chave_.end() && chaves[*it] == chave) l = {*it, false};
    }
    if (l.posicao != kNenhuma) proxima_ = l.posicao + 1;
    return l;
  }

 private:
  std::vector<uint32_t> por_chave_;  // positions in key order; empty until needed
  size_t proxima_ = 0;               // the position after the last one found
};

class CChavesDoPeriodo {
 public:
  static constexpr size_t kNenhuma = CProcuraDeChaves::kNenhuma;
  using Leitura = CProcuraDeChaves::Leitura;

  void Esquece() {
    chaves_.clear();
    chaves_.shrink_to_fit();
    dias_.clear();
    dias_.shrink_to_fit();
    procura_.Esquece();
  }

  void Acrescenta(uint32_t chave, uint16_t dia) {
    chaves_.push_back(chave);
    dias_.push_back(dia);
  }

  size_t Tamanho() const { return chaves_.size(); }
  uint32_t Chave(size_t posicao) const { return chaves_[posicao]; }
  uint16_t Dia(size_t posicao) const { return dias_[posicao]; }
  const std::vector<uint32_t>& Chaves() const { return chaves_; }

  // The position of a read of `chave`; the next read in order is expected
  // after it.
  Leitura Procura(uint32_t chave) { return procura_.Procura(chaves_, chave); }

 private:
  std::vector<uint32_t> chaves_;
  std::vector<uint16_t> dias_;
  CProcuraDeChaves procura_;
};

}  // namespace qv::suite

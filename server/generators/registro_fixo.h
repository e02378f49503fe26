// RegistroFixo<N>: one fixed-width record of a generated file, N bytes
// zero-filled at construction, with its fields placed by position counted
// from 1, as the layouts number them:
//
//   RegistroFixo<112> registro;
//   registro.PoeEsquerda(9, 28, codigo);  // "%-28s" at bytes 9 to 36
//   registro.FimDeLinha();                // CR LF in the last two bytes
//
// The files that keep a text's line ends inside a field use it as is; those
// whose fields take a blank for every CR and LF of a text (the inventory
// files) use RegistroFixo<N, Quebras::EmBranco>.
//
// Header-only; a plain value used by one generator run, on its thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace qv::gerador {

// What a field does with a CR or LF of the text placed in it.
enum class Quebras { Mantem, EmBranco };

template <size_t N, Quebras kQuebras = Quebras::Mantem>
struct RegistroFixo {
  char bytes[N] = {};

  // Copies the first bytes of `texto`, at most `largura`, to the field that
  // starts at position `inicio`; the rest of the field is left as it was.
  void Poe(size_t inicio, size_t largura, std::string_view texto) {
    const size_t n = texto.size() < largura ? texto.size() : largura;
    char* destino = bytes + inicio - 1;
    if constexpr (kQuebras == Quebras::Mantem) {
      std::memcpy(destino, texto.data(), n);
    } else {
      for (size_t i = 0; i < n; ++i) {
        const char c = texto[i];
        destino[i] = c == '\r' || c == '\n' ? ' ' : c;
      }
    }
  }
  // The text left-justified in the field: blanks after it, cut at the
  // field's width ("%-Ns", then cut).
  void PoeEsquerda(size_t inicio, size_t largura, std::string_view texto) {
    std::memset(bytes + inicio - 1, ' ', largura);
    Poe(inicio, largura, texto);
  }
  // The line end, CR LF, in the last two bytes.
  void FimDeLinha() {
    bytes[N - 2] = '\r';
    bytes[N - 1] = '\n';
  }
};

}  // namespace qv::gerador

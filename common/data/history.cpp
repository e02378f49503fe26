#include "common/data/history.h"

#include <cstring>

namespace {

// The caller's buffer, filled from the start; never written past its size
// and always left with room for the terminator.
class Saida {
 public:
  Saida(char* buffer, size_t tamanho) : buffer_(buffer), tamanho_(buffer ? tamanho : 0) {}

  void Poe(char c) {
    if (n_ + 1 < tamanho_) {
      buffer_[n_++] = c;
    } else {
      cheia_ = true;
    }
  }
  void Poe(const char* texto) { Poe(texto, std::strlen(texto)); }
  // The first `n` characters of `texto`, as many as fit: as if put one by
  // one.
  void Poe(const char* texto, size_t n) {
    const size_t cabem = n_ + 1 < tamanho_ ? tamanho_ - 1 - n_ : 0;
    const size_t postos = n < cabem ? n : cabem;
    if (postos > 0) std::memcpy(buffer_ + n_, texto, postos);
    n_ += postos;
    if (postos < n) cheia_ = true;
  }
  void Termina() {
    if (tamanho_ > 0) buffer_[n_] = '\0';
  }
  // True once a character did not fit: the expansion ends there.
  bool cheia() const { return cheia_; }

 private:
  char* buffer_;
  size_t tamanho_;  // 0 when there is no buffer
  size_t n_ = 0;    // characters written; n_ < tamanho_ whenever tamanho_ > 0
  bool cheia_ = false;
};

// The complement, handed out one line at a time.
class Complemento {
 public:
  explicit Complemento(const char* texto) : texto_(texto ? texto : ""), fim_(std::strlen(texto_)) {}

  // Writes the next line (up to a line feed, a carriage return or the end)
  // and moves past its terminator; nothing once the complement is used up.
  void PoeProximaLinha(Saida& saida) {
    if (lido_ > fim_) return;
    while (lido_ < fim_ && texto_[lido_] != '\n' && texto_[lido_] != '\r' && !saida.cheia()) {
      saida.Poe(texto_[lido_++]);
    }
    ++lido_;
  }

 private:
  const char* texto_;
  size_t fim_;
  size_t lido_ = 0;  // read position; past fim_ once the last line was taken
};

enum class Marcador { Nenhum, Complemento, TextoD, TextoC, TextoGD, TextoGC };

char Maiuscula(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

struct Marca {
  Marcador marcador;
  size_t consumidos;  // the asterisk and the keyword letters
};

// Classifies the characters after an asterisk (a terminated text).
Marca Classifica(const char* depois) {
  const char a = Maiuscula(depois[0]);
  const char b = a != '\0' ? Maiuscula(depois[1]) : '\0';
  const char c = b != '\0' ? Maiuscula(depois[2]) : '\0';
  if (a == 'D' && b == 'M' && c == 'A') return {Marcador::Complemento, 4};
  if (a == 'M' && b == 'A') return {Marcador::Complemento, 3};
  if (a == 'N') return {Marcador::Complemento, 2};
  if (a == ' ' || a == ',') return {Marcador::Complemento, 1};
  if (a == 'D') return {Marcador::TextoD, 2};
  if (a == 'C') return {Marcador::TextoC, 2};
  if (a == 'G' && b == 'D') return {Marcador::TextoGD, 3};
  if (a == 'G' && b == 'C') return {Marcador::TextoGC, 3};
  return {Marcador::Nenhum, 1};
}

}  // namespace

void ExpandeHistorico(const char* historico, const char* complemento, char* saida, size_t tamanho,
                      const char* texto_d, const char* texto_c, const char* texto_gd,
                      const char* texto_gc) {
  // The template, its first 500 characters, with room for the blank that a
  // final asterisk takes.
  char modelo[kHistoricoTamanhoModelo + 2];
  size_t tamanho_modelo = historico ? strnlen(historico, kHistoricoTamanhoModelo) : 0;
  std::memcpy(modelo, historico ? historico : "", tamanho_modelo);
  modelo[tamanho_modelo] = '\0';

  Saida texto(saida, tamanho);
  if (tamanho_modelo == 0) {
    texto.Poe(complemento ? complemento : "");
    texto.Termina();
    return;
  }

  Complemento linhas(complemento);
  size_t i = 0;
  while (i < tamanho_modelo && !texto.cheia()) {
    if (modelo[i] != '*') {
      // The text up to the next asterisk, as it is.
      const void* asterisco = std::memchr(modelo + i, '*', tamanho_modelo - i);
      const size_t fim = asterisco == nullptr
                             ? tamanho_modelo
                             : static_cast<size_t>(static_cast<const char*>(asterisco) - modelo);
      texto.Poe(modelo + i, fim - i);
      i = fim;
      continue;
    }
    if (i + 1 == tamanho_modelo) {  // a final asterisk reads as "* "
      modelo[tamanho_modelo++] = ' ';
      modelo[tamanho_modelo] = '\0';
    }
    const Marca marcador = Classifica(modelo + i + 1);
    const char* valor = nullptr;
    switch (marcador.marcador) {
      case Marcador::Nenhum:
        texto.Poe('*');
        ++i;
        continue;
      case Marcador::Complemento:
        linhas.PoeProximaLinha(texto);
        i += marcador.consumidos;
        continue;
      case Marcador::TextoD:
        valor = texto_d;
        break;
      case Marcador::TextoC:
        valor = texto_c;
        break;
      case Marcador::TextoGD:
        valor = texto_gd;
        break;
      case Marcador::TextoGC:
        valor = texto_gc;
        break;
    }
    if (valor != nullptr && *valor != '\0') {
      texto.Poe(valor);
      i += marcador.consumidos;
    } else {  // unfilled: the asterisk and then its letters stay as text
      texto.Poe('*');
      ++i;
    }
  }
  texto.Termina();
}

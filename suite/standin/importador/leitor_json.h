// Reading a company description: the JSON parser (which also refuses a
// field named twice in one object) and CLeitorJson, which takes the fields
// of the description's objects one by one, checks each against its rule and
// keeps the first refusal, always naming the JSON path:
//
//   $.lancamentos[12].valor: valor "1.23456" tem mais de quatro casas decimais
//
//   CLeitorJson leitor;
//   int64_t chave = 0;
//   std::string nome;
//   if (leitor.Objeto(no, "$.contas[0]", {"chave", "nome"}) &&
//       leitor.Inteiro(no, "$.contas[0]", "chave", kObrigatorio, 1, 99, chave) &&
//       leitor.Texto(no, "$.contas[0]", "nome", kObrigatorio, Ate(51), nome)) ...
//   else mensagem = leitor.Erro();
//
// An optional field that is absent leaves its out-parameter as it was (the
// caller sets the default first). Texts come out as UTF-8 (for the database)
// and, on request, code page 1252 (for the files). Internal to the importer;
// one thread at a time per object.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "suite/standin/importador/texto_json.h"

namespace qv::suite::importador {

using Json = nlohmann::json;

inline constexpr bool kObrigatorio = true;
inline constexpr bool kOpcional = false;

// The containers (objects and lists) the deepest value of a description
// sits in: the root, a section, its element, a field of it that is an object
// or a list, and a list inside that (the rights of a user).
inline constexpr size_t kProfundidadeMaxima = 5;
// Longer than every field name of the description: a longer name is
// refused as soon as the parser has read it.
inline constexpr size_t kMaiorNomeDeCampo = 32;

// A scalar value as the parser read it, for the elements read without a
// tree (ElementoPlano).
struct Escalar {
  enum class Tipo : uint8_t { kAusente, kNulo, kLogico, kInteiro, kSemSinal, kReal, kTexto };
  Tipo tipo = Tipo::kAusente;
  bool logico = false;
  int64_t inteiro = 0;     // kInteiro (the parser's signed integers are negative)
  uint64_t sem_sinal = 0;  // kSemSinal
  double real = 0;         // kReal
  std::string texto;       // kTexto
  // The value the tree would hold; null for kAusente.
  Json ParaJson() const;
};

// An element of a streamed section that is an object whose values are all
// scalars and whose fields are all among the section's `campos`:
// `valores[i]` is the value of campos[i] (kAusente when the element has no
// such field). Reused from one element to the next.
struct ElementoPlano {
  std::vector<Escalar> valores;
  // The object the tree would hold for this element.
  Json ParaJson(const std::vector<std::string_view>& campos) const;
};

// A list section of the root taken element by element while the text is
// parsed: each element is handed out as soon as it is whole and dropped, so
// the tree never holds the whole section (the section stays in it, empty).
// An object of scalars with known fields goes to `plano` (when set), any
// other element as a small tree to `elemento`. `lida` tells whether the
// root had such a list.
struct SecaoEmFluxo {
  std::string_view nome;
  std::function<void(const Json&)> elemento;
  std::vector<std::string_view> campos;
  std::function<void(const ElementoPlano&)> plano;
  // Called once before the first element with the size of the text in
  // bytes (when known), an upper bound for the room the elements need.
  std::function<void(size_t)> tamanho;
  bool lida = false;
};

// The elements of a list section held in a compact binary form
// (MessagePack, a fraction of the tree's size and about that of the text
// without its spaces) from the parse until the section is read in its place,
// so that the section is never held as a tree. The bytes live in blocks that
// never move, and each block is given back as soon as the reading has taken
// its last element. One thread.
class CListaGuardada {
 public:
  void Guarda(const Json& elemento);
  size_t Tamanho() const { return inicios_.size(); }
  // Element `i` as the tree would hold it. The elements are taken once
  // each, in order: the blocks of those before `i` are gone.
  Json Toma(size_t i);

 private:
  static constexpr size_t kBloco = size_t{1} << 20;
  std::vector<std::vector<uint8_t>> blocos_;
  std::vector<uint64_t> inicios_;  // block << 32 | offset of each element
  std::vector<uint8_t> escrito_;   // room reused by the encoding
};

// A file of JSON text read piece by piece, so that the text is never held
// whole. Internal to the parser's callers; one thread.
class CArquivoJson {
 public:
  CArquivoJson() = default;
  ~CArquivoJson();
  CArquivoJson(const CArquivoJson&) = delete;
  CArquivoJson& operator=(const CArquivoJson&) = delete;

  // False when the file cannot be opened or is not a regular file.
  bool Abre(const std::string& caminho);
  // The file's size in bytes.
  size_t Tamanho() const { return tamanho_; }
  // A read failed after the opening (the parse then met a false end).
  bool Falhou() const { return falhou_; }

  // The next bytes: false at the end of the file or after a failure.
  bool Enche();
  // Back to the first byte.
  bool Volta();
  // Skips a byte-order mark at the first byte (right after Volta or Abre):
  // true when there was one.
  bool PulaMarca();
  // The place (from 1, after a leading byte-order mark) of the first NUL
  // byte read so far; 0 while there was none.
  size_t PrimeiroNulo() const;

  const char* pos_ = nullptr;  // the next byte to read
  const char* fim_ = nullptr;  // the end of the bytes read

 private:
  int fd_ = -1;
  size_t tamanho_ = 0;
  bool falhou_ = false;
  std::vector<char> buffer_;
  static constexpr size_t kNenhum = static_cast<size_t>(-1);
  size_t lidos_ = 0;       // bytes read from the file up to the buffer's end
  size_t nulo_ = kNenhum;  // the file offset of the first NUL byte read
  size_t marca_ = 0;       // the bytes of a leading byte-order mark
};

// Parses UTF-8 JSON (a leading byte-order mark is skipped) in one walk: true,
// or false with `erro` naming the place ("$: JSON inválido ...", the path of
// a repeated field, of a field name longer than kMaiorNomeDeCampo or of a
// value nested deeper than kProfundidadeMaxima). A NUL byte anywhere, a
// second byte-order mark and anything but blanks after the value are
// refused at their line and column.
// Such a fault of the text stops the walk; the elements of the `fluxos`'
// sections met before it were handed out already. Each of `fluxos` names a
// different section.
bool AnalisaJson(std::string_view texto, Json& raiz, std::string& erro,
                 std::span<SecaoEmFluxo> fluxos = {});
// The same for the text of an open file; after a failed read (`arquivo`
// Falhou) the result says nothing about the text.
bool AnalisaJson(CArquivoJson& arquivo, Json& raiz, std::string& erro,
                 std::span<SecaoEmFluxo> fluxos = {});

// The message of a syntax error at byte `posicao` (from 1, as the parser
// counts) of `texto`: "$: JSON inválido na linha L, coluna C: " and what the
// parser's English `mensagem` says was expected, in Portuguese, with the
// last text read (`ultimo`) when it is short.
std::string ErroDeSintaxe(std::string_view texto, std::size_t posicao, const std::string& ultimo,
                          const std::string& mensagem);

// "$.a" + "b" -> "$.a.b"; "$.a" + 3 -> "$.a[3]". A long field name is
// shown cut, as Trecho cuts it.
std::string Caminho(const std::string& base, std::string_view campo);
std::string Caminho(const std::string& base, size_t indice);

class CLeitorJson {
 public:
  bool Falhou() const { return !erro_.empty(); }
  // "<path>: <reason>" of the first refusal; empty while there was none.
  const std::string& Erro() const { return erro_; }
  // Records a refusal (only the first counts); always false.
  bool Recusa(const std::string& caminho, std::string_view motivo);
  // Takes the first refusal of `outro` as its own (when it has none yet);
  // always false.
  bool Adota(const CLeitorJson& outro) {
    if (erro_.empty()) erro_ = outro.erro_;
    return false;
  }

  // `no` is an object whose fields are all among `campos`.
  bool Objeto(const Json& no, const std::string& caminho,
              std::initializer_list<std::string_view> campos);
  // `no` is a list.
  bool Lista(const Json& no, const std::string& caminho);
  // The field `campo` of the object `obj`, or null when it is absent (a
  // refusal when it is required).
  const Json* Campo(const Json& obj, const std::string& caminho, std::string_view campo,
                    bool obrigatorio);

  bool Inteiro(const Json& obj, const std::string& caminho, std::string_view campo,
               bool obrigatorio, int64_t minimo, int64_t maximo, int64_t& valor);
  bool Logico(const Json& obj, const std::string& caminho, std::string_view campo, bool obrigatorio,
              bool& valor);
  bool Texto(const Json& obj, const std::string& caminho, std::string_view campo, bool obrigatorio,
             const RegraTexto& regra, std::string& utf8, std::string* cp1252 = nullptr);
  // An ISO date; `iso` keeps its text.
  bool Data(const Json& obj, const std::string& caminho, std::string_view campo, bool obrigatorio,
            uint16_t& dia, std::string& iso);
  // A decimal amount written as a JSON string.
  bool Valor(const Json& obj, const std::string& caminho, std::string_view campo, bool obrigatorio,
             int64_t& valor);

 private:
  // Reads a JSON string field into `texto`; false after a refusal.
  bool TextoBruto(const Json& obj, const std::string& caminho, std::string_view campo,
                  bool obrigatorio, const std::string*& texto);

  std::string erro_;
};

}  // namespace qv::suite::importador

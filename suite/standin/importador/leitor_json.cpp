#include "suite/standin/importador/leitor_json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <set>
#include <utility>
#include <vector>

namespace qv::suite::importador {

namespace {

// Walks the text once. It checks what the library's parser does not
// report: a field named twice in one object (the tree would keep the last
// silently) and a value nested deeper than the format goes; and it builds
// the tree as the library's own builder does, except that it hands out each
// element of a root's list named by one of the `fluxos` as soon as it is
// whole and keeps none of them: that list stays empty in the tree. An
// element that is an object of scalars with known fields is not built at
// all: its values go straight to the section's `plano`. The library's builder with a filter
// callback would drop the elements too, but it looks through the whole enclosing list each time a
// value inside it ends, which makes a long list of objects cost the square of its length.
class CAnalisador final : public nlohmann::json_sax<Json> {
 public:
  CAnalisador(Json& raiz, std::span<SecaoEmFluxo> fluxos) : raiz_(raiz), fluxos_(fluxos) {}

  std::string erro;         // the first fault of the text; empty while there is none
  size_t posicao_erro = 0;  // of a syntax error, as the parser counts (from 1)
  std::string ultimo_lido, mensagem_erro;

  bool null() override {
    return Valor(
        Escalar::Tipo::kNulo, [](Escalar&) {}, [] { return Json(nullptr); });
  }
  bool boolean(bool b) override {
    return Valor(
        Escalar::Tipo::kLogico, [b](Escalar& v) { v.logico = b; }, [b] { return Json(b); });
  }
  bool number_integer(number_integer_t n) override {
    return Valor(
        Escalar::Tipo::kInteiro, [n](Escalar& v) { v.inteiro = n; }, [n] { return Json(n); });
  }
  bool number_unsigned(number_unsigned_t n) override {
    return Valor(
        Escalar::Tipo::kSemSinal, [n](Escalar& v) { v.sem_sinal = n; }, [n] { return Json(n); });
  }
  bool number_float(number_float_t n, const string_t&) override {
    return Valor(
        Escalar::Tipo::kReal, [n](Escalar& v) { v.real = n; }, [n] { return Json(n); });
  }
  bool string(string_t& t) override {
    // Swapped, both keep their room for the next text.
    return Valor(
        Escalar::Tipo::kTexto, [&t](Escalar& v) { v.texto.swap(t); },
        [&t] { return Json(std::move(t)); });
  }
  bool binary(binary_t& b) override {
    Elemento();
    if (plano_ativo_) ParaArvore(true);
    return PoeValor(Json::binary(std::move(b)));
  }

  bool start_object(std::size_t) override {
    if (!Abre(false)) return false;
    if (plano_ativo_) ParaArvore(true);
    if (fluxo_ != nullptr && fluxo_->plano && !pilha_.empty() && pilha_.back() == secao_) {
      plano_ativo_ = true;
      for (Escalar& v : plano_.valores) v.tipo = Escalar::Tipo::kAusente;
      return true;
    }
    pilha_.push_back(Poe(Json::object()));
    return true;
  }
  bool key(string_t& campo) override {
    if (!Chave(campo)) return false;
    if (plano_ativo_) {
      const std::vector<std::string_view>& campos = fluxo_->campos;
      for (size_t i = 0; i < campos.size(); ++i) {
        if (campos[i] == campo) {
          campo_plano_ = i;
          return true;
        }
      }
      ParaArvore(false);
    }
    if (pilha_.size() == 1) {
      proximo_ = nullptr;
      for (SecaoEmFluxo& f : fluxos_) {
        if (campo == f.nome) proximo_ = &f;
      }
    }
    campo_ = &(*pilha_.back())[campo];
    return true;
  }
  bool end_object() override {
    Fecha();
    if (plano_ativo_) {
      plano_ativo_ = false;
      fluxo_->plano(plano_);
      return true;
    }
    return Desempilha();
  }
  bool start_array(std::size_t) override {
    if (!Abre(true)) return false;
    if (plano_ativo_) ParaArvore(true);
    const bool abre_secao = pilha_.size() == 1 && proximo_ != nullptr;
    pilha_.push_back(Poe(Json::array()));
    if (abre_secao) {
      secao_ = pilha_.back();
      fluxo_ = std::exchange(proximo_, nullptr);
      plano_.valores.resize(fluxo_->campos.size());
      fluxo_->lida = true;
      if (fluxo_->tamanho) fluxo_->tamanho(tamanho_texto);
    }
    return true;
  }
  bool end_array() override {
    Fecha();
    if (pilha_.back() == secao_) {
      secao_ = nullptr;
      fluxo_ = nullptr;
    }
    return Desempilha();
  }
  bool parse_error(std::size_t posicao, const std::string& ultimo,
                   const nlohmann::detail::exception& e) override {
    posicao_erro = posicao;
    ultimo_lido = ultimo;
    mensagem_erro = e.what();
    return false;
  }

  size_t tamanho_texto = 0;

 private:
  // The checks of the text, on every value, field name and container.
  struct Nivel {
    bool lista = false;
    size_t elementos = 0;  // elements of a list begun so far
    std::string campo;     // the object's current field
    // The object's fields so far: the few of a record in a short list,
    // looked through; past kPoucos, also in a set.
    static constexpr size_t kPoucos = 16;
    std::vector<std::string> campos;
    std::set<std::string> muitos;

    void Limpa(bool e_lista) {
      lista = e_lista;
      elementos = 0;
      campos.clear();
      muitos.clear();
    }
    bool Novo(const std::string& nome) {
      if (campos.size() < kPoucos) {
        for (const std::string& c : campos) {
          if (c == nome) return false;
        }
        campos.push_back(nome);
        if (campos.size() == kPoucos) muitos.insert(campos.begin(), campos.end());
        return true;
      }
      return muitos.insert(nome).second;
    }
  };

  bool Elemento() {
    if (profundidade_ > 0 && niveis_[profundidade_ - 1].lista) {
      ++niveis_[profundidade_ - 1].elementos;
    }
    return true;
  }
  bool Chave(const std::string& campo) {
    if (campo.size() > kMaiorNomeDeCampo) {
      erro = Caminho(CaminhoAte(profundidade_ - 1), campo) + ": nome de campo de " +
             std::to_string(campo.size()) + " bytes; nenhum campo da descrição passa de " +
             std::to_string(kMaiorNomeDeCampo);
      return false;
    }
    Nivel& nivel = niveis_[profundidade_ - 1];
    nivel.campo = campo;
    if (nivel.Novo(campo)) return true;
    erro = Caminho(CaminhoAte(profundidade_ - 1), campo) + ": campo repetido no mesmo objeto";
    return false;
  }
  // The levels are kept when closed, so that the next object at the same
  // depth reuses their memory.
  bool Abre(bool lista) {
    Elemento();
    if (profundidade_ == kProfundidadeMaxima) {
      erro = CaminhoAte(profundidade_) + ": a descrição tem objetos ou listas com mais de " +
             std::to_string(kProfundidadeMaxima) +
             " níveis (contando a raiz); o formato não vai além disso";
      return false;
    }
    if (niveis_.size() == profundidade_) niveis_.emplace_back();
    niveis_[profundidade_++].Limpa(lista);
    return true;
  }
  void Fecha() { --profundidade_; }
  std::string CaminhoAte(size_t ate) const {
    std::string caminho = "$";
    for (size_t i = 0; i < ate; ++i) {
      caminho = niveis_[i].lista ? Caminho(caminho, niveis_[i].elementos - 1)
                                 : Caminho(caminho, niveis_[i].campo);
    }
    return caminho;
  }

  // A scalar value: into its slot (`guarda`) while the streamed element is
  // read without a tree, otherwise into the tree (`arvore` makes it).
  template <class Guarda, class Arvore>
  bool Valor(Escalar::Tipo tipo, const Guarda& guarda, const Arvore& arvore) {
    Elemento();
    if (Escalar* v = Plano()) {
      v->tipo = tipo;
      guarda(*v);
      return true;
    }
    return PoeValor(arvore());
  }
  // The building of the tree. The slot of the field named last, while the
  // streamed element is read without a tree.
  Escalar* Plano() { return plano_ativo_ ? &plano_.valores[campo_plano_] : nullptr; }
  // The element read so far without a tree becomes one, to take a field or
  // a value (`valor`: of the field named last) the plain form has no room for.
  void ParaArvore(bool valor) {
    plano_ativo_ = false;
    elemento_ = plano_.ParaJson(fluxo_->campos);
    pilha_.push_back(&elemento_);
    if (valor) campo_ = &elemento_[std::string(fluxo_->campos[campo_plano_])];
  }
  // Places a new value where the text puts it: the root, the end of a list,
  // the field just named, or, in the streamed list, the element being built.
  Json* Poe(Json valor) {
    if (pilha_.empty()) {
      raiz_ = std::move(valor);
      return &raiz_;
    }
    Json& topo = *pilha_.back();
    if (&topo == secao_) {
      elemento_ = std::move(valor);
      return &elemento_;
    }
    if (topo.is_array()) {
      topo.push_back(std::move(valor));
      return &topo.back();
    }
    *campo_ = std::move(valor);
    return campo_;
  }
  bool PoeValor(Json valor) {
    Poe(std::move(valor));
    Entrega();
    return true;
  }
  bool Desempilha() {
    pilha_.pop_back();
    Entrega();
    return true;
  }
  // An element of the streamed list is whole when the value just finished
  // sits right inside the list.
  void Entrega() {
    if (secao_ == nullptr || pilha_.empty() || pilha_.back() != secao_) return;
    fluxo_->elemento(elemento_);
    elemento_ = Json();
  }

  std::vector<Nivel> niveis_;
  size_t profundidade_ = 0;  // levels open

  Json& raiz_;
  std::span<SecaoEmFluxo> fluxos_;
  SecaoEmFluxo* fluxo_ = nullptr;    // of the streamed list while it is open
  SecaoEmFluxo* proximo_ = nullptr;  // of the root's field named last, if any
  std::vector<Json*> pilha_;         // the open objects and lists, the innermost last
  Json* campo_ = nullptr;            // the value of the field named last
  Json* secao_ = nullptr;            // the streamed list while it is open
  Json elemento_;                    // the streamed element being built
  ElementoPlano plano_;              // the streamed element read without a tree
  bool plano_ativo_ = false;
  size_t campo_plano_ = 0;  // its field named last
};

// Reads an open file byte by byte for the parser, refilling its buffer.
class CIteradorArquivo {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  explicit CIteradorArquivo(CArquivoJson* arquivo) : arquivo_(arquivo) {}
  reference operator*() const { return *arquivo_->pos_; }
  CIteradorArquivo& operator++() {
    ++arquivo_->pos_;
    return *this;
  }
  // Only "at the end or not" is compared: the end is the iterator without a file.
  bool operator==(const CIteradorArquivo& outro) const { return NoFim() == outro.NoFim(); }
  bool operator!=(const CIteradorArquivo& outro) const { return !(*this == outro); }

 private:
  bool NoFim() const {
    return arquivo_ == nullptr || (arquivo_->pos_ == arquivo_->fim_ && !arquivo_->Enche());
  }
  CArquivoJson* arquivo_;
};

// The line and column of the last character the parser read, byte
// `posicao` (from 1) of a text read in pieces; at the end of the text, of
// its last character.
class CLinhaColuna {
 public:
  explicit CLinhaColuna(std::size_t posicao) : posicao_(posicao) {}
  // Whether the text was seen far enough.
  bool Basta() const { return vistos_ >= posicao_; }
  void Conta(std::string_view pedaco) {
    for (const char c : pedaco) {
      if (++vistos_ >= posicao_) return;  // the character read does not count itself
      antes_ = agora_;
      if (c == '\n') {
        ++agora_.linha;
        agora_.coluna = 1;
      } else if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) {
        ++agora_.coluna;  // UTF-8 continuation bytes do not count
      }
    }
  }
  std::size_t Linha() const { return Final().linha; }
  std::size_t Coluna() const { return Final().coluna; }

 private:
  struct Lugar {
    std::size_t linha = 1, coluna = 1;
  };
  // A text that ends before `posicao` names its last character.
  const Lugar& Final() const { return vistos_ >= posicao_ ? agora_ : antes_; }

  std::size_t posicao_, vistos_ = 0;
  Lugar agora_, antes_;
};

std::string MensagemDeSintaxe(std::size_t linha, std::size_t coluna, const std::string& ultimo,
                              const std::string& mensagem);

std::string MensagemNoLugar(const CLinhaColuna& onde, std::string_view motivo) {
  return "$: JSON inválido na linha " + std::to_string(onde.Linha()) + ", coluna " +
         std::to_string(onde.Coluna()) + ": " + std::string(motivo);
}

constexpr std::string_view kMarca = "\xEF\xBB\xBF";
constexpr std::string_view kMotivoNulo = "byte nulo (U+0000); o texto JSON não tem bytes nulos";
constexpr std::string_view kMotivoMarca =
    "segunda marca de ordem de bytes (BOM); só a primeira, no começo do texto, é aceita";

// Parses the text from `inicio` (after its byte-order mark), `nulo` the
// place (from 1) of its first NUL byte, 0 while none was seen. The parser
// takes a NUL for the end of the text: one the walk reached is reported as
// itself, wherever it is, rather than as an end or as nothing.
template <class Iterador>
bool Analisa(Iterador inicio, Iterador fim, Json& raiz, std::string& erro,
             std::span<SecaoEmFluxo> fluxos, size_t tamanho, const std::function<size_t()>& nulo,
             const std::function<CLinhaColuna(size_t)>& lugar) {
  try {
    CAnalisador analisador(raiz, fluxos);
    analisador.tamanho_texto = tamanho;
    const bool lido = Json::sax_parse(inicio, fim, &analisador);
    const size_t posicao_nulo = nulo();
    const bool no_nulo =
        posicao_nulo != 0 && analisador.erro.empty() &&
        (lido || (!analisador.mensagem_erro.empty() && analisador.posicao_erro >= posicao_nulo));
    if (lido && !no_nulo) return true;
    if (no_nulo) {
      erro = MensagemNoLugar(lugar(posicao_nulo), kMotivoNulo);
    } else if (!analisador.erro.empty()) {
      erro = analisador.erro;
    } else if (!analisador.mensagem_erro.empty()) {
      const CLinhaColuna onde = lugar(analisador.posicao_erro);
      erro = MensagemDeSintaxe(onde.Linha(), onde.Coluna(), analisador.ultimo_lido,
                               analisador.mensagem_erro);
    } else {
      erro = "$: JSON inválido";
    }
  } catch (const std::bad_alloc&) {
    throw;  // not a fault of the text: the caller says the memory ran out
  } catch (const std::exception& e) {
    erro = std::string("$: JSON inválido: ") + e.what();
  }
  raiz = Json();
  return false;
}

}  // namespace

std::string ErroDeSintaxe(std::string_view texto, std::size_t posicao, const std::string& ultimo,
                          const std::string& mensagem) {
  CLinhaColuna onde(posicao);
  onde.Conta(texto);
  return MensagemDeSintaxe(onde.Linha(), onde.Coluna(), ultimo, mensagem);
}

namespace {

std::string MensagemDeSintaxe(std::size_t linha, std::size_t coluna, const std::string& ultimo,
                              const std::string& mensagem) {
  // What the parser says was wrong, after its "line L, column C: " and
  // before its "; last read: ...", in Portuguese.
  std::string detalhe = mensagem;
  if (const std::size_t p = detalhe.find("column "); p != std::string::npos) {
    if (const std::size_t q = detalhe.find(": ", p); q != std::string::npos) {
      detalhe = detalhe.substr(q + 2);
    }
  }
  if (const std::size_t p = detalhe.find("; last read:"); p != std::string::npos) {
    detalhe.erase(p);
  }
  static const std::pair<const char*, const char*> kTraducoes[] = {
      {"syntax error while parsing object separator", "depois do nome de um campo"},
      {"syntax error while parsing object key", "no nome de um campo"},
      {"syntax error while parsing object", "num objeto"},
      {"syntax error while parsing array", "numa lista"},
      {"syntax error while parsing value", "num valor"},
      {" - ", ": "},
      {"unexpected end of input", "o texto acaba antes da hora"},
      {"unexpected string literal", "texto entre aspas fora do lugar"},
      {"expected end of input", "esperava o fim do texto"},
      {"expected string literal", "esperava um nome entre aspas"},
      {"invalid literal",
       "valor inválido (os valores são textos entre aspas, números, true, "
       "false, null, objetos ou listas)"},
      {"invalid number", "número inválido"},
      {"invalid string", "texto inválido"},
      {"control character", "caractere de controle"},
      {"must be escaped", "precisa de escape"},
      {"ill-formed UTF-8 byte", "byte que não é UTF-8"},
      {"unexpected ", "fora do lugar: "},
      {"expected ", "esperava "},
      {", or ", " ou "},
      {" or ", " ou "},
      {"a literal", "um valor"},
  };
  for (const auto& [ingles, portugues] : kTraducoes) {
    for (std::size_t p = detalhe.find(ingles); p != std::string::npos;
         p = detalhe.find(ingles, p + std::strlen(portugues))) {
      detalhe.replace(p, std::strlen(ingles), portugues);
    }
  }
  std::string texto_erro = "$: JSON inválido na linha " + std::to_string(linha) + ", coluna " +
                           std::to_string(coluna) + ": " + detalhe;
  if (!ultimo.empty() && ultimo.size() <= 40) texto_erro += " (lido: " + ultimo + ")";
  return texto_erro;
}

}  // namespace

void CListaGuardada::Guarda(const Json& elemento) {
  escrito_.clear();
  Json::to_msgpack(elemento, nlohmann::detail::output_adapter<uint8_t>(escrito_));
  if (blocos_.empty() || blocos_.back().capacity() - blocos_.back().size() < escrito_.size()) {
    blocos_.emplace_back().reserve(std::max(kBloco, escrito_.size()));
  }
  std::vector<uint8_t>& bloco = blocos_.back();
  inicios_.push_back((static_cast<uint64_t>(blocos_.size() - 1) << 32) | bloco.size());
  bloco.insert(bloco.end(), escrito_.begin(), escrito_.end());
}

Json CListaGuardada::Toma(size_t i) {
  const uint64_t inicio = inicios_[i];
  const size_t b = static_cast<size_t>(inicio >> 32), de = static_cast<uint32_t>(inicio);
  if (b > 0 && !blocos_[b - 1].empty()) std::vector<uint8_t>().swap(blocos_[b - 1]);
  const bool ultimo_do_bloco = i + 1 == inicios_.size() || (inicios_[i + 1] >> 32) != b;
  const size_t ate = ultimo_do_bloco ? blocos_[b].size() : static_cast<uint32_t>(inicios_[i + 1]);
  const uint8_t* bytes = blocos_[b].data();
  return Json::from_msgpack(bytes + de, bytes + ate);
}

std::string Caminho(const std::string& base, std::string_view campo) {
  return base + "." + Trecho(campo);
}

std::string Caminho(const std::string& base, size_t indice) {
  return base + "[" + std::to_string(indice) + "]";
}

bool AnalisaJson(std::string_view texto, Json& raiz, std::string& erro,
                 std::span<SecaoEmFluxo> fluxos) {
  if (texto.substr(0, 3) == kMarca) texto.remove_prefix(3);
  const auto lugar = [texto](size_t posicao) {
    CLinhaColuna onde(posicao);
    onde.Conta(texto);
    return onde;
  };
  if (texto.substr(0, 3) == kMarca) {
    erro = MensagemNoLugar(lugar(1), kMotivoMarca);
    raiz = Json();
    return false;
  }
  const size_t nulo = texto.find('\0');
  return Analisa(
      texto.begin(), texto.end(), raiz, erro, fluxos, texto.size(),
      [nulo] { return nulo == std::string_view::npos ? 0 : nulo + 1; }, lugar);
}

bool AnalisaJson(CArquivoJson& arquivo, Json& raiz, std::string& erro,
                 std::span<SecaoEmFluxo> fluxos) {
  // The line and column are counted on a second reading, so that the text
  // is never held whole.
  const auto lugar = [&arquivo](size_t posicao) {
    CLinhaColuna onde(posicao);
    if (arquivo.Volta()) {
      arquivo.PulaMarca();
      do {
        onde.Conta(
            std::string_view(arquivo.pos_, static_cast<size_t>(arquivo.fim_ - arquivo.pos_)));
        arquivo.pos_ = arquivo.fim_;
      } while (!onde.Basta() && arquivo.Enche());
    }
    return onde;
  };
  if (arquivo.PulaMarca() &&
      std::string_view(arquivo.pos_, static_cast<size_t>(arquivo.fim_ - arquivo.pos_))
              .substr(0, 3) == kMarca) {
    erro = MensagemNoLugar(lugar(1), kMotivoMarca);
    raiz = Json();
    return false;
  }
  return Analisa(
      CIteradorArquivo(&arquivo), CIteradorArquivo(nullptr), raiz, erro, fluxos, arquivo.Tamanho(),
      [&arquivo] { return arquivo.PrimeiroNulo(); }, lugar);
}

CArquivoJson::~CArquivoJson() {
  if (fd_ >= 0) ::close(fd_);
}

bool CArquivoJson::Abre(const std::string& caminho) {
  fd_ = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat estado {};
  // A regular file only: a syntax error's place is counted on a second
  // reading from the start, which a pipe cannot give.
  if (::fstat(fd_, &estado) != 0 || !S_ISREG(estado.st_mode)) return false;
  tamanho_ = static_cast<size_t>(estado.st_size);
  buffer_.resize(size_t{1} << 20);
  pos_ = fim_ = buffer_.data();
  return true;
}

bool CArquivoJson::Enche() {
  if (falhou_ || fd_ < 0) return false;
  ssize_t lidos = 0;
  do {
    lidos = ::read(fd_, buffer_.data(), buffer_.size());
  } while (lidos < 0 && errno == EINTR);
  if (lidos < 0) falhou_ = true;
  pos_ = buffer_.data();
  fim_ = pos_ + (lidos > 0 ? lidos : 0);
  if (nulo_ == kNenhum) {
    if (const void* nulo = std::memchr(pos_, '\0', static_cast<size_t>(fim_ - pos_))) {
      nulo_ = lidos_ + static_cast<size_t>(static_cast<const char*>(nulo) - pos_);
    }
  }
  lidos_ += static_cast<size_t>(fim_ - pos_);
  return lidos > 0;
}

bool CArquivoJson::Volta() {
  if (falhou_ || fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  pos_ = fim_ = buffer_.data();
  lidos_ = 0;
  return true;
}

bool CArquivoJson::PulaMarca() {
  if (pos_ == fim_) Enche();
  marca_ = std::string_view(pos_, static_cast<size_t>(fim_ - pos_)).substr(0, 3) == kMarca ? 3 : 0;
  pos_ += marca_;
  return marca_ != 0;
}

size_t CArquivoJson::PrimeiroNulo() const {
  return nulo_ == kNenhum ? 0 : nulo_ - marca_ + 1;
}

Json Escalar::ParaJson() const {
  switch (tipo) {
    case Tipo::kLogico:
      return Json(logico);
    case Tipo::kInteiro:
      return Json(inteiro);
    case Tipo::kSemSinal:
      return Json(sem_sinal);
    case Tipo::kReal:
      return Json(real);
    case Tipo::kTexto:
      return Json(texto);
    case Tipo::kAusente:
    case Tipo::kNulo:
      break;
  }
  return Json(nullptr);
}

Json ElementoPlano::ParaJson(const std::vector<std::string_view>& campos) const {
  Json objeto = Json::object();
  for (size_t i = 0; i < valores.size(); ++i) {
    if (valores[i].tipo != Escalar::Tipo::kAusente) {
      objeto[std::string(campos[i])] = valores[i].ParaJson();
    }
  }
  return objeto;
}

bool CLeitorJson::Recusa(const std::string& caminho, std::string_view motivo) {
  if (erro_.empty()) erro_ = caminho + ": " + std::string(motivo);
  return false;
}

bool CLeitorJson::Objeto(const Json& no, const std::string& caminho,
                         std::initializer_list<std::string_view> campos) {
  if (!no.is_object()) return Recusa(caminho, "esperava um objeto");
  for (const auto& [nome, valor] : no.items()) {
    bool conhecido = false;
    for (std::string_view campo : campos) conhecido = conhecido || campo == nome;
    if (!conhecido) return Recusa(Caminho(caminho, nome), "campo desconhecido");
  }
  return true;
}

bool CLeitorJson::Lista(const Json& no, const std::string& caminho) {
  return no.is_array() || Recusa(caminho, "esperava uma lista");
}

const Json* CLeitorJson::Campo(const Json& obj, const std::string& caminho, std::string_view campo,
                               bool obrigatorio) {
  const auto it = obj.find(campo);
  if (it != obj.end()) return &*it;
  if (obrigatorio) Recusa(Caminho(caminho, campo), "campo obrigatório ausente");
  return nullptr;
}

bool CLeitorJson::Inteiro(const Json& obj, const std::string& caminho, std::string_view campo,
                          bool obrigatorio, int64_t minimo, int64_t maximo, int64_t& valor) {
  const Json* no = Campo(obj, caminho, campo, obrigatorio);
  if (no == nullptr) return !Falhou();
  // The path is made only for a refusal: these run for every field of a
  // million records.
  const auto onde = [&] { return Caminho(caminho, campo); };
  if (!no->is_number_integer()) return Recusa(onde(), "esperava um número inteiro");
  int64_t lido = 0;
  bool cabe = true;
  if (no->is_number_unsigned()) {
    const uint64_t u = no->get<uint64_t>();
    cabe = u <= static_cast<uint64_t>(INT64_MAX);
    lido = static_cast<int64_t>(u);
  } else {
    lido = no->get<int64_t>();
  }
  if (!cabe || lido < minimo || lido > maximo) {
    return Recusa(onde(), no->dump() + " fora do intervalo de " + std::to_string(minimo) + " a " +
                              std::to_string(maximo));
  }
  valor = lido;
  return true;
}

bool CLeitorJson::Logico(const Json& obj, const std::string& caminho, std::string_view campo,
                         bool obrigatorio, bool& valor) {
  const Json* no = Campo(obj, caminho, campo, obrigatorio);
  if (no == nullptr) return !Falhou();
  if (!no->is_boolean()) return Recusa(Caminho(caminho, campo), "esperava true ou false");
  valor = no->get<bool>();
  return true;
}

bool CLeitorJson::TextoBruto(const Json& obj, const std::string& caminho, std::string_view campo,
                             bool obrigatorio, const std::string*& texto) {
  texto = nullptr;
  const Json* no = Campo(obj, caminho, campo, obrigatorio);
  if (no == nullptr) return !Falhou();
  if (!no->is_string()) return Recusa(Caminho(caminho, campo), "esperava um texto");
  texto = no->get_ptr<const std::string*>();
  return true;
}

bool CLeitorJson::Texto(const Json& obj, const std::string& caminho, std::string_view campo,
                        bool obrigatorio, const RegraTexto& regra, std::string& utf8,
                        std::string* cp1252) {
  const std::string* texto = nullptr;
  if (!TextoBruto(obj, caminho, campo, obrigatorio, texto)) return false;
  if (texto == nullptr) return true;
  std::string convertido, motivo;
  if (!ValidaTexto(*texto, regra, convertido, motivo)) {
    return Recusa(Caminho(caminho, campo), motivo);
  }
  utf8 = *texto;
  if (cp1252 != nullptr) *cp1252 = std::move(convertido);
  return true;
}

bool CLeitorJson::Data(const Json& obj, const std::string& caminho, std::string_view campo,
                       bool obrigatorio, uint16_t& dia, std::string& iso) {
  const std::string* texto = nullptr;
  if (!TextoBruto(obj, caminho, campo, obrigatorio, texto)) return false;
  if (texto == nullptr) return true;
  std::string motivo;
  if (!LeDataIso(*texto, dia, motivo)) return Recusa(Caminho(caminho, campo), motivo);
  iso = *texto;
  return true;
}

bool CLeitorJson::Valor(const Json& obj, const std::string& caminho, std::string_view campo,
                        bool obrigatorio, int64_t& valor) {
  const Json* no = Campo(obj, caminho, campo, obrigatorio);
  if (no == nullptr) return !Falhou();
  if (!no->is_string()) {
    return Recusa(Caminho(caminho, campo),
                  "esperava um valor em texto decimal, como \"1234.5678\"");
  }
  std::string motivo;
  if (!LeValor(no->get_ref<const std::string&>(), valor, motivo)) {
    return Recusa(Caminho(caminho, campo), motivo);
  }
  return true;
}

}  // namespace qv::suite::importador

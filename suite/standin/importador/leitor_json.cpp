#include "suite/standin/importador/leitor_json.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace qv::suite::importador {

namespace {

// Walks the text once, without building anything, for what the parser that
// builds the tree does not report: a field named twice in one object (it
// would keep the last silently). Also the first syntax error.
class CVigia final : public nlohmann::json_sax<Json> {
 public:
  // Counts the elements of the root's list `secao` on the way.
  CVigia(std::string_view texto, std::string_view secao) : texto_(texto), secao_(secao) {}

  std::string erro;  // the first problem found; empty while there is none
  size_t elementos_secao = 0;

  bool null() override { return Elemento(); }
  bool boolean(bool) override { return Elemento(); }
  bool number_integer(number_integer_t) override { return Elemento(); }
  bool number_unsigned(number_unsigned_t) override { return Elemento(); }
  bool number_float(number_float_t, const string_t&) override { return Elemento(); }
  bool string(string_t&) override { return Elemento(); }
  bool binary(binary_t&) override { return Elemento(); }
  bool start_object(std::size_t) override { return Abre(false); }
  bool start_array(std::size_t) override { return Abre(true); }
  bool end_object() override { return Fecha(); }
  bool end_array() override { return Fecha(); }
  bool key(string_t& campo) override {
    Nivel& nivel = niveis_[profundidade_ - 1];
    nivel.campo = campo;
    if (nivel.Novo(campo)) return true;
    erro = Caminho(CaminhoAte(profundidade_ - 1), campo) + ": campo repetido no mesmo objeto";
    return false;
  }
  bool parse_error(std::size_t posicao, const std::string& ultimo,
                   const nlohmann::detail::exception& e) override {
    erro = ErroDeSintaxe(texto_, posicao, ultimo, e.what());
    return false;
  }

 private:
  std::string_view texto_;
  std::string_view secao_;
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
  bool Fecha() {
    if (profundidade_ == 2 && !niveis_[0].lista && niveis_[1].lista && !secao_.empty() &&
        niveis_[0].campo == secao_) {
      elementos_secao = niveis_[1].elementos;
    }
    --profundidade_;
    return true;
  }
  std::string CaminhoAte(size_t ate) const {
    std::string caminho = "$";
    for (size_t i = 0; i < ate; ++i) {
      caminho = niveis_[i].lista ? Caminho(caminho, niveis_[i].elementos - 1)
                                 : Caminho(caminho, niveis_[i].campo);
    }
    return caminho;
  }

  std::vector<Nivel> niveis_;
  size_t profundidade_ = 0;  // levels open
};

// Builds the tree of the text, as the library's own builder does, but hands
// out each element of the root's list `fluxo.nome` as soon as it is whole and
// keeps none of them: that list stays empty in the tree. The library's
// builder with a filter callback would do the same, but it looks through the
// whole enclosing list each time a value inside it ends, which makes a long
// list of objects cost the square of its length. The text was checked by
// CVigia first, so this walk meets no error it has to name.
class CConstrutor final : public nlohmann::json_sax<Json> {
 public:
  CConstrutor(Json& raiz, SecaoEmFluxo& fluxo) : raiz_(raiz), fluxo_(fluxo) {}

  bool null() override { return Valor(Json(nullptr)); }
  bool boolean(bool b) override { return Valor(Json(b)); }
  bool number_integer(number_integer_t n) override { return Valor(Json(n)); }
  bool number_unsigned(number_unsigned_t n) override { return Valor(Json(n)); }
  bool number_float(number_float_t n, const string_t&) override { return Valor(Json(n)); }
  bool string(string_t& t) override { return Valor(Json(std::move(t))); }
  bool binary(binary_t& b) override { return Valor(Json::binary(std::move(b))); }
  bool start_object(std::size_t) override {
    pilha_.push_back(Poe(Json::object()));
    return true;
  }
  bool key(string_t& campo) override {
    if (pilha_.size() == 1) campo_da_secao_ = campo == fluxo_.nome;
    campo_ = &(*pilha_.back())[campo];
    return true;
  }
  bool end_object() override { return Fecha(); }
  bool start_array(std::size_t) override {
    const bool abre_secao = pilha_.size() == 1 && campo_da_secao_;
    pilha_.push_back(Poe(Json::array()));
    if (abre_secao) {
      secao_ = pilha_.back();
      fluxo_.lida = true;
    }
    return true;
  }
  bool end_array() override {
    if (pilha_.back() == secao_) secao_ = nullptr;
    return Fecha();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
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
  bool Valor(Json valor) {
    Poe(std::move(valor));
    Entrega();
    return true;
  }
  bool Fecha() {
    pilha_.pop_back();
    Entrega();
    return true;
  }
  // An element of the streamed list is whole when the value just finished
  // sits right inside the list.
  void Entrega() {
    if (secao_ == nullptr || pilha_.empty() || pilha_.back() != secao_) return;
    fluxo_.elemento(elemento_);
    elemento_ = Json();
  }

  Json& raiz_;
  SecaoEmFluxo& fluxo_;
  std::vector<Json*> pilha_;  // the open objects and lists, the innermost last
  Json* campo_ = nullptr;     // the value of the field named last
  Json* secao_ = nullptr;     // the streamed list while it is open
  bool campo_da_secao_ = false;
  Json elemento_;  // the streamed element being built
};

}  // namespace

std::string ErroDeSintaxe(std::string_view texto, std::size_t posicao, const std::string& ultimo,
                          const std::string& mensagem) {
  // The line and column of the last character read (the parser counts from 1).
  const std::size_t fim = std::min(posicao, texto.size());
  std::size_t linha = 1;
  std::size_t inicio_linha = 0;
  for (std::size_t i = 0; i + 1 < fim; ++i) {
    if (texto[i] == '\n') {
      ++linha;
      inicio_linha = i + 1;
    }
  }
  std::size_t coluna = 1;  // in characters: UTF-8 continuation bytes do not count
  for (std::size_t i = inicio_linha; i + 1 < fim; ++i) {
    if ((static_cast<unsigned char>(texto[i]) & 0xC0u) != 0x80u) ++coluna;
  }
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

std::string Caminho(const std::string& base, std::string_view campo) {
  return base + "." + std::string(campo);
}

std::string Caminho(const std::string& base, size_t indice) {
  return base + "[" + std::to_string(indice) + "]";
}

bool AnalisaJson(std::string_view texto, Json& raiz, std::string& erro, SecaoEmFluxo* fluxo) {
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  try {
    CVigia vigia(texto, fluxo != nullptr ? fluxo->nome : std::string_view());
    if (!Json::sax_parse(texto.begin(), texto.end(), &vigia)) {
      erro = vigia.erro.empty() ? "$: JSON inválido" : vigia.erro;
      return false;
    }
    if (fluxo == nullptr) {
      raiz = Json::parse(texto.begin(), texto.end());
      return true;
    }
    // The text was checked whole above: the second walk only builds, and
    // hands out the elements of the streamed section as it meets them.
    if (fluxo->tamanho) fluxo->tamanho(vigia.elementos_secao);
    CConstrutor construtor(raiz, *fluxo);
    if (!Json::sax_parse(texto.begin(), texto.end(), &construtor)) {
      erro = "$: JSON inválido";
      return false;
    }
  } catch (const std::exception& e) {
    erro = std::string("$: JSON inválido: ") + e.what();
    return false;
  }
  return true;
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

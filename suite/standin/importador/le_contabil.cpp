// The accounting sections: contas, historicos, saldos_iniciais and
// lancamentos, and the references between them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "suite/records_accounting.h"
#include "suite/standin/importador/le_descricao.h"

namespace qv::suite::importador {

namespace {

// Where each key was first seen, to name both places of a repeated key.
using Vistos = std::unordered_map<int64_t, std::string>;

// "chave 5 repetida": the text of a repeated key's refusal, made when needed.
auto Repetida(const char* nome, int64_t chave, const char* repetida) {
  // The lambda copies the key and the two pointers, so the texts passed must outlive it; the
  // callers pass literals.
  return [=] { return std::string(nome) + " " + std::to_string(chave) + " " + repetida; };
}

// Checks the sections in dependency order. Contas fills indice_conta_ and Historicos fills
// historicos_; Saldos and Lancamentos look their references up there, so they must run afterwards.
// Each method stops at its first refusal and returns false, with the reason kept in leitor_.
class CContabil {
 public:
  CContabil(CLeitorJson& leitor, DescricaoEmpresa& d) : leitor_(leitor), d_(d) {}

  // Reads the accounts one by one, then makes two passes over the whole list, for gaps in the keys
  // and for parents, which can be judged only once every key is known.
  bool Contas(const Json& lista) {
    Vistos vistos;
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista[i];
      const std::string c = Caminho("$.contas", i);
      ContaLida conta;
      int64_t chave = 0, pai = 0;
      // The conditions run left to right and stop at the first failure, so chave is already read
      // and in range when Unica and Repetida use it.
      if (!leitor_.Objeto(no, c,
                          {"chave", "codigo", "classificacao", "nome", "tipo", "pai", "cnpj"}) ||
          !leitor_.Inteiro(no, c, "chave", kObrigatorio, 1, kMaxChaveConta, chave) ||
          !Unica(vistos, chave, Caminho(c, "chave"), leitor_,
                 Repetida("chave", chave, "repetida")) ||
          !leitor_.Texto(no, c, "codigo", kObrigatorio, NaoVazioAte(kMaxCodigoConta),
                         conta.codigo) ||
          !leitor_.Texto(no, c, "classificacao", kOpcional, Ate(kMaxClassificacaoConta),
                         conta.classificacao) ||
          !leitor_.Texto(no, c, "nome", kObrigatorio, NaoVazioAte(kMaxNomeConta), conta.nome) ||
          !leitor_.Texto(no, c, "tipo", kObrigatorio, NaoVazioAte(1), conta.tipo) ||
          !leitor_.Inteiro(no, c, "pai", kOpcional, 0, kMaxChaveConta, pai) ||
          !leitor_.Texto(no, c, "cnpj", kOpcional, Ate(kMaxCNPJConta), conta.cnpj)) {
        return false;
      }
      // The text has exactly one character here, so testing its first byte is enough: an accented
      // capital starts with a byte outside A to Z in UTF-8 and is refused too.
      if (conta.tipo[0] < 'A' || conta.tipo[0] > 'Z') {
        return leitor_.Recusa(
            Caminho(c, "tipo"),
            "tipo \"" + conta.tipo + "\" deve ser uma letra maiúscula (T: título)");
      }
      conta.chave = static_cast<uint32_t>(chave);
      conta.pai = static_cast<uint32_t>(pai);
      // Taken before the push_back, when the size of the list is the index this account is about
      // to get.
      indice_conta_.emplace(conta.chave, d_.contas.size());
      d_.contas.push_back(std::move(conta));
    }
    // The chart service numbers the accounts 1 to K: a reader that walks the
    // numbers must meet every account and no gap.
    std::vector<uint32_t> chaves;
    for (const ContaLida& conta : d_.contas) chaves.push_back(conta.chave);
    std::sort(chaves.begin(), chaves.end());
    for (size_t i = 0; i < chaves.size(); ++i) {
      // Keys are unique and at least 1, so after sorting the first mismatch is the lowest missing
      // key. With 1, 2 and 4, position 2 holds 4 instead of 3, and the message names 3. An empty
      // list passes.
      if (chaves[i] != i + 1) {
        return leitor_.Recusa(
            "$.contas", "as chaves das contas devem ir de 1 a " + std::to_string(chaves.size()) +
                            " sem lacunas; falta a chave " + std::to_string(i + 1));
      }
    }
    // A separate pass lets an account come before its parent in the list. A parent of 0, also the
    // result of leaving the field out, means none.
    for (size_t i = 0; i < d_.contas.size(); ++i) {
      const uint32_t pai = d_.contas[i].pai;
      if (pai != 0 && !indice_conta_.contains(pai)) {
        return leitor_.Recusa(Caminho(Caminho("$.contas", i), "pai"),
                              "não existe conta com a chave " + std::to_string(pai));
      }
    }
    return true;
  }

  // Uses the member historicos_ rather than a local map to find repeated codes, because
  // Lancamentos needs the same codes later. The text must be present but may be empty.
  bool Historicos(const Json& lista) {
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista[i];
      const std::string c = Caminho("$.historicos", i);
      HistoricoLido historico;
      int64_t codigo = 0;
      if (!leitor_.Objeto(no, c, {"codigo", "texto"}) ||
          !leitor_.Inteiro(no, c, "codigo", kObrigatorio, 1, UINT16_MAX, codigo) ||
          !Unica(historicos_, codigo, Caminho(c, "codigo"), leitor_,
                 Repetida("código", codigo, "repetido")) ||
          !leitor_.Texto(no, c, "texto", kObrigatorio, Ate(kMaxTextoHistorico), historico.texto)) {
        return false;
      }
      historico.codigo = static_cast<uint16_t>(codigo);
      d_.historicos.push_back(std::move(historico));
    }
    return true;
  }

  // Takes at most one opening balance per account, and only for an account that Contas has read
  // and that is not a title.
  bool Saldos(const Json& lista) {
    Vistos vistos;
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista[i];
      const std::string c = Caminho("$.saldos_iniciais", i);
      SaldoLido saldo;
      int64_t conta = 0;
      if (!leitor_.Objeto(no, c, {"conta", "valor"}) ||
          !leitor_.Inteiro(no, c, "conta", kObrigatorio, 1, kMaxChaveConta, conta) ||
          !Unica(vistos, conta, Caminho(c, "conta"), leitor_,
                 Repetida("conta", conta, "repetida")) ||
          !ContaLancavel(conta, Caminho(c, "conta"), "não tem saldo") ||
          !leitor_.Valor(no, c, "valor", kObrigatorio, saldo.valor)) {
        return false;
      }
      saldo.conta = static_cast<uint32_t>(conta);
      d_.saldos_iniciais.push_back(saldo);
    }
    return true;
  }

  // The references of the entries `fluxo` read, in their order; then its
  // own refusal, which came after the last of them.
  bool Lancamentos(const CLancamentosEmFluxo& fluxo) {
    // These are the entries accepted so far, without gaps, so position i in this list is also the
    // element's index in the JSON section.
    const std::vector<LancamentoLido>& lidos = fluxo.Lidos();
    for (size_t i = 0; i < lidos.size(); ++i) {
      const LancamentoLido& l = lidos[i];
      const auto onde = [i](const char* campo) {
        return Caminho(Caminho("$.lancamentos", i), campo);
      };
      // A zero side has no account and is skipped; the reading of the entry already made sure that
      // at least one side is set.
      if ((l.debito != 0 && !ContaLancavel(l.debito, onde, "debito", "não recebe lançamentos")) ||
          (l.credito != 0 &&
           !ContaLancavel(l.credito, onde, "credito", "não recebe lançamentos"))) {
        return false;
      }
      // Code 0 stands for no history, which is why Historicos accepts codes only from 1 up.
      if (l.historico != 0 && !historicos_.contains(l.historico)) {
        return leitor_.Recusa(onde("historico"),
                              "não existe histórico com o código " + std::to_string(l.historico));
      }
    }
    // The flow stores nothing after its first refusal, so a bad reference found above belongs to
    // an earlier element and is rightly reported first. Only when all references hold is the
    // flow's own refusal copied into this reader.
    return !fluxo.Leitor().Falhou() || leitor_.Adota(fluxo.Leitor());
  }

 private:
  // An existing account that is not a title account.
  bool ContaLancavel(int64_t chave, const std::string& onde, const char* titulo) {
    // The path is already complete here, so the callable ignores the field name and the empty
    // string is never used.
    return ContaLancavel(
        chave, [&onde](const char*) { return onde; }, "", titulo);
  }
  // The same, with the path made by `onde(campo)` only for a refusal.
  template <class Onde>
  bool ContaLancavel(int64_t chave, const Onde& onde, const char* campo, const char* titulo) {
    // Relies on Contas having filled the index; without accounts every reference is refused.
    const auto it = indice_conta_.find(static_cast<uint32_t>(chave));
    if (it == indice_conta_.end()) {
      return leitor_.Recusa(onde(campo), "não existe conta com a chave " + std::to_string(chave));
    }
    // Type T is a title account, which takes neither balances nor entries; titulo supplies the end
    // of the sentence for the case at hand.
    if (d_.contas[it->second].tipo == "T") {
      return leitor_.Recusa(onde(campo),
                            "a conta " + std::to_string(chave) + " é uma conta título e " + titulo);
    }
    return true;
  }

  CLeitorJson& leitor_;
  DescricaoEmpresa& d_;
  std::unordered_map<uint32_t, size_t> indice_conta_;  // key -> index in d_.contas
  Vistos historicos_;                                  // history codes read
};

}  // namespace

// Copies the text into the current block and returns a view of the copy. Blocks are separate
// allocations, so views stay valid while more are added, for as long as this object keeps its
// blocks. A text must fit in one block. An empty text takes no room and gives a view with a null
// pointer.
std::string_view CTextos::Guarda(std::string_view texto) {
  if (texto.empty()) return {};
  // A text that does not fit in what is left starts a new block, and the rest of the old one stays
  // unused: with 100 bytes left, a text of 120 goes to a new block.
  if (blocos_.empty() || livre_ < texto.size()) {
    blocos_.push_back(std::make_unique<char[]>(kBloco));
    livre_ = kBloco;
  }
  // livre_ counts the free bytes at the end of the last block, so the next free byte lies kBloco -
  // livre_ from its start.
  char* destino = blocos_.back().get() + (kBloco - livre_);
  std::memcpy(destino, texto.data(), texto.size());
  livre_ -= texto.size();
  return {destino, texto.size()};
}

// Finds the slot that holds the key or, failing that, the empty slot where it would go, by linear
// probing. Zero marks an empty slot, so 0 cannot be a key. The loop ends because Poe keeps at
// least half of the slots empty.
size_t CLancamentosEmFluxo::CChaves::Lugar(uint32_t chave) const {
  // Works as a wrap-around only while the table size is a power of two; Poe keeps that by
  // doubling.
  const size_t mascara = tabela_.size() - 1;
  // The product wraps at 64 bits and the shift keeps its top bits as the index. desloca_ must
  // match the table size: for 16 slots a shift of 60 leaves 4 bits, 0 to 15.
  size_t i = static_cast<size_t>((chave * uint64_t{0x9E3779B97F4A7C15}) >> desloca_);
  while (tabela_[i] != 0 && tabela_[i] != chave) i = (i + 1) & mascara;
  return i;
}

// Lugar stops either at the key or at a zero, so for a key other than 0 one comparison decides.
bool CLancamentosEmFluxo::CChaves::Contem(uint32_t chave) const {
  return tabela_[Lugar(chave)] == chave;
}

void CLancamentosEmFluxo::CChaves::Poe(uint32_t chave) {
  // Grows before the table would be more than half full. With 16 slots the eighth key still fits,
  // as 2 * 8 is not above 16; the ninth doubles the table to 32.
  if (2 * (n_ + 1) > tabela_.size()) {
    std::vector<uint32_t> antiga(tabela_.size() * 2);
    antiga.swap(tabela_);
    // Twice the slots need one more index bit, so one bit less is shifted away. This must happen
    // before the loop below, where Lugar places the old keys by the new shift.
    --desloca_;
    for (const uint32_t c : antiga) {
      if (c != 0) tabela_[Lugar(c)] = c;
    }
  }
  uint32_t& lugar = tabela_[Lugar(chave)];
  // Putting a key that is already there leaves the count unchanged.
  if (lugar == 0) ++n_;
  lugar = chave;
}

CLancamentosEmFluxo::CLancamentosEmFluxo(DescricaoEmpresa& destino)
    : destino_(destino.lancamentos), textos_(destino.textos) {}

// The order is the one in which a flat element carries its values: the enum in Plano indexes them
// by it, so a field added or moved here must change there too.
const std::vector<std::string_view>& CLancamentosEmFluxo::Campos() {
  static const std::vector<std::string_view> campos = {
      "chave", "numero", "data", "debito", "credito", "valor", "historico", "complemento"};
  return campos;
}

// A complement passed its check: at most kMaxComplemento characters, each
// of at most three bytes in UTF-8, so its size fits the record's 16 bits.
static_assert(kMaxComplemento * 3 <= UINT16_MAX);

// The one place where an entry is accepted, for both Elemento and Plano, so the list and the set
// of keys stay in step. The record keeps only a pointer and a length into the text store, which
// must therefore live as long as the entries.
void CLancamentosEmFluxo::Guarda(LancamentoLido& l, std::string_view complemento) {
  const std::string_view guardado = textos_.Guarda(complemento);
  l.complemento = guardado.data();
  l.tamanho_complemento = static_cast<uint16_t>(guardado.size());
  chaves_.Poe(l.chave);
  destino_.push_back(l);
}

// Reads one entry from a JSON node with full checks and worded refusals. After the first refusal,
// later elements are ignored, so the reader keeps the earliest one.
void CLancamentosEmFluxo::Elemento(const Json& no) {
  if (leitor_.Falhou()) return;
  const size_t i = indice_++;
  const std::string c = Caminho("$.lancamentos", i);
  LancamentoLido l;
  int64_t chave = 0, debito = 0, credito = 0, historico = 0;
  // The key is read before the other fields so that a repeated key is reported ahead of any other
  // fault in the same entry.
  if (!leitor_.Objeto(
          no, c,
          {"chave", "numero", "data", "debito", "credito", "valor", "historico", "complemento"}) ||
      !leitor_.Inteiro(no, c, "chave", kObrigatorio, 1, UINT32_MAX, chave)) {
    return;
  }
  // The set only answers whether the key was seen. The search for the first place is linear, but
  // it runs at most once, since the refusal ends the reading.
  if (chaves_.Contem(static_cast<uint32_t>(chave))) {
    // Every element before this one was read: the first with the key is
    // among them, at its index.
    size_t primeiro = 0;
    while (destino_[primeiro].chave != chave) ++primeiro;
    leitor_.Recusa(Caminho(c, "chave"), "chave " + std::to_string(chave) + " repetida (já em " +
                                            Caminho(Caminho("$.lancamentos", primeiro), "chave") +
                                            ")");
    return;
  }
  // The entry number defaults to the key where the key fits it.
  int64_t numero = chave;
  std::string iso, complemento;
  // The number is required only when the key is too large to stand in for it. Key 5 without a
  // number gets number 5; key 3000000000 is above 2147483647, so its entry must give one.
  if (!leitor_.Inteiro(no, c, "numero", chave > INT32_MAX, INT32_MIN, INT32_MAX, numero) ||
      !leitor_.Data(no, c, "data", kObrigatorio, l.dia, iso) ||
      !leitor_.Inteiro(no, c, "debito", kOpcional, 0, kMaxChaveConta, debito) ||
      !leitor_.Inteiro(no, c, "credito", kOpcional, 0, kMaxChaveConta, credito) ||
      !leitor_.Valor(no, c, "valor", kObrigatorio, l.valor) ||
      !leitor_.Inteiro(no, c, "historico", kOpcional, 0, UINT16_MAX, historico) ||
      !leitor_.Texto(no, c, "complemento", kOpcional, LinhasAte(kMaxComplemento), complemento)) {
    return;
  }
  // One side may be missing, as 0 or by absence, but not both.
  if (debito == 0 && credito == 0) {
    leitor_.Recusa(c, "lançamento sem conta de débito nem de crédito");
    return;
  }
  // The side of an amount is its account's: a negative one would reach
  // the IN86 files, whose totals have no sign, as its magnitude.
  if (l.valor < 0) {
    leitor_.Recusa(Caminho(c, "valor"), "valor negativo " + Citado(no["valor"].get<std::string>()) +
                                            " no lançamento de chave " + std::to_string(chave) +
                                            "; o lado (débito ou crédito) é o da conta e o valor "
                                            "é sempre positivo");
    return;
  }
  // The narrowing casts rely on the ranges checked above.
  l.chave = static_cast<uint32_t>(chave);
  l.numero = static_cast<int32_t>(numero);
  l.debito = static_cast<uint32_t>(debito);
  l.credito = static_cast<uint32_t>(credito);
  l.historico = static_cast<uint16_t>(historico);
  Guarda(l, complemento);
}

namespace {

// An integer of `v` within [minimo, maximo], as CLeitorJson::Inteiro takes it.
bool InteiroEm(const Escalar& v, int64_t minimo, int64_t maximo, int64_t& valor) {
  // Works on a copy, so valor keeps its earlier content whenever the result is false.
  int64_t lido = 0;
  if (v.tipo == Escalar::Tipo::kSemSinal) {
    // Tested before the cast, because a larger unsigned value would not fit the signed type.
    if (v.sem_sinal > static_cast<uint64_t>(INT64_MAX)) return false;
    lido = static_cast<int64_t>(v.sem_sinal);
  } else if (v.tipo == Escalar::Tipo::kInteiro) {
    lido = v.inteiro;
  } else {
    return false;
  }
  if (lido < minimo || lido > maximo) return false;
  valor = lido;
  return true;
}

// An optional integer: absent leaves `valor` as it was.
bool OpcionalEm(const Escalar& v, int64_t minimo, int64_t maximo, int64_t& valor) {
  // Only absence is forgiven: a value that is present with the wrong type or out of range still
  // fails.
  return v.tipo == Escalar::Tipo::kAusente || InteiroEm(v, minimo, maximo, valor);
}

}  // namespace

void CLancamentosEmFluxo::Plano(const ElementoPlano& e) {
  // The quick way for an element whose fields are plain scalars: it checks them without building a
  // JSON node and hands over to Elemento at the first doubt. The two must agree on what is valid,
  // since an entry accepted here is never seen by Elemento.
  if (leitor_.Falhou()) return;
  // The quick checks accept what Elemento accepts; whatever they do not
  // pass goes to Elemento, which words the refusal.
  const auto& v = e.valores;
  // The names follow the order of Campos().
  enum { kChave, kNumero, kData, kDebito, kCredito, kValor, kHistorico, kComplemento };
  LancamentoLido l;
  int64_t chave = 0, numero = 0, debito = 0, credito = 0, historico = 0;
  // The order matters: the key's range is tested before the cast to 32 bits, or 4294967297 would
  // be looked up as 1. An absent number takes the key, and the test fails when that is above
  // INT32_MAX. Texts left in motivo_ by a failed check are not reported.
  const bool aceito =
      InteiroEm(v[kChave], 1, UINT32_MAX, chave) && !chaves_.Contem(static_cast<uint32_t>(chave)) &&
      (v[kNumero].tipo == Escalar::Tipo::kAusente
           ? (numero = chave) <= INT32_MAX
           : InteiroEm(v[kNumero], INT32_MIN, INT32_MAX, numero)) &&
      v[kData].tipo == Escalar::Tipo::kTexto && LeDataIso(v[kData].texto, l.dia, motivo_) &&
      OpcionalEm(v[kDebito], 0, kMaxChaveConta, debito) &&
      OpcionalEm(v[kCredito], 0, kMaxChaveConta, credito) &&
      v[kValor].tipo == Escalar::Tipo::kTexto && LeValor(v[kValor].texto, l.valor, motivo_) &&
      l.valor >= 0 && OpcionalEm(v[kHistorico], 0, UINT16_MAX, historico) &&
      (v[kComplemento].tipo == Escalar::Tipo::kAusente ||
       (v[kComplemento].tipo == Escalar::Tipo::kTexto &&
        ValidaTexto(v[kComplemento].texto, LinhasAte(kMaxComplemento), cp1252_, motivo_))) &&
      (debito != 0 || credito != 0);
  if (!aceito) {
    // Starts again from the values as JSON under the field names. The half-filled record is
    // dropped, and indice_ has not been advanced yet, because Elemento does that itself.
    Elemento(e.ParaJson(Campos()));
    return;
  }
  // Accepted elements count as well, so a later refusal names the right position in the section.
  ++indice_;
  l.chave = static_cast<uint32_t>(chave);
  l.numero = static_cast<int32_t>(numero);
  l.debito = static_cast<uint32_t>(debito);
  l.credito = static_cast<uint32_t>(credito);
  l.historico = static_cast<uint16_t>(historico);
  // An absent complement is stored like an empty one, with a null pointer and length 0.
  Guarda(l, v[kComplemento].tipo == Escalar::Tipo::kTexto ? std::string_view(v[kComplemento].texto)
                                                          : std::string_view());
}

// Reads the sections in the order their references need: accounts, histories, balances, entries.
// Entries come from fluxo when the caller has already streamed them, otherwise from the tree.
// False means that leitor holds the refusal.
bool LeContabil(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
                const CLancamentosEmFluxo* fluxo) {
  CContabil contabil(leitor, descricao);
  const Json* contas = Secao(raiz, "contas", leitor);
  // A null section is either absent, which is allowed, or refused; Falhou tells the two apart, so
  // it is asked first.
  if (leitor.Falhou() || (contas != nullptr && !contabil.Contas(*contas))) return false;
  const Json* historicos = Secao(raiz, "historicos", leitor);
  if (leitor.Falhou() || (historicos != nullptr && !contabil.Historicos(*historicos))) return false;
  const Json* saldos = Secao(raiz, "saldos_iniciais", leitor);
  if (leitor.Falhou() || (saldos != nullptr && !contabil.Saldos(*saldos))) return false;
  const Json* lancamentos = Secao(raiz, "lancamentos", leitor);
  if (leitor.Falhou()) return false;
  // With a flow, a section found in the tree is not read, because the flow's entries are the ones
  // used.
  if (fluxo == nullptr && lancamentos != nullptr) {
    // The entries come from the tree: read them the same way here.
    CLancamentosEmFluxo local(descricao);
    // No check is needed inside the loop: Elemento does nothing after a refusal, and Lancamentos
    // then passes that refusal on to leitor.
    for (const Json& no : *lancamentos) local.Elemento(no);
    if (!contabil.Lancamentos(local)) return false;
  } else if (fluxo != nullptr && !contabil.Lancamentos(*fluxo)) {
    return false;
  }
  const auto& modulos = descricao.empresa.modulos;
  // Asked only when there are entries, so a company without the CN module may still bring
  // accounts, histories and balances.
  if (!descricao.lancamentos.empty() &&
      std::find(modulos.begin(), modulos.end(), "CN") == modulos.end()) {
    return leitor.Recusa("$.lancamentos",
                         "lançamentos exigem o módulo \"CN\" em $.empresa.modulos (os "
                         "complementos ficam no diretório da contabilidade)");
  }
  return true;
}

}  // namespace qv::suite::importador

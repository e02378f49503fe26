// The financial sections: participantes, tipos_documento, titulos and
// baixas, the references between them and to the accounting sections, and
// the positions the bills service gives the bills.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <unordered_map>

#include "common/data/dates.h"
#include "suite/records_company.h"
#include "suite/records_financial.h"
#include "suite/standin/importador/indice_chaves.h"
#include "suite/standin/importador/le_descricao.h"

namespace qv::suite::importador {

namespace {

// Where each key was first seen, to name both places of a repeated key.
using Vistos = std::map<int64_t, std::string>;

// The largest amount, in ten-thousandths, of a bill or of one settlement
// slot: 999999999999.9999, whose centavos fit the 17-digit fields of the
// financial files and of which thirteen still add up within 64 bits.
constexpr int64_t kMaxValor = 9'999'999'999'999'999;
// The longest complement of a bill (it becomes a history of 50 positions).
constexpr size_t kMaxComplementoTitulo = 250;
// The width of the CNPJ/CPF in the financial files.
constexpr size_t kLarguraCNPJArquivos = 14;

// Reads the four financial sections in dependency order: Participantes and TiposDocumento fill the
// key maps that Titulos checks its references against, and Titulos fills the index that Baixas
// looks its bills up in. Each reader refuses at the first bad field and returns false, with the
// records read before it still in f_, so a caller must drop the result on failure. Titulos and
// Baixas end with a pass over the whole list, because positions, numbers and balances depend on
// date order, not on the order of the description.
class CFinanceiro {
 public:
  // The accounts and histories must be complete in `d` before this runs, as both maps are filled
  // only here. contas_ keeps pointers into d.contas, so that list must not grow or move while this
  // object lives. Histories are only asked whether they exist, hence the empty place beside each
  // code.
  CFinanceiro(CLeitorJson& leitor, DescricaoEmpresa& d) : leitor_(leitor), f_(d.financeiro) {
    for (const ContaLida& conta : d.contas) contas_.emplace(conta.chave, &conta);
    for (const HistoricoLido& h : d.historicos) historicos_.emplace(h.codigo, "");
  }

  // The checks form one chain that stops at the first failure, and their order matters: the key is
  // read before Unica records it, and Conta must accept it before the code below looks the account
  // up. A participant has no key of its own; it is known by its account's.
  bool Participantes(const Json& lista) {
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista[i];
      const std::string c = Caminho("$.participantes", i);
      ParticipanteLido p;
      int64_t conta = 0, numero = 0;
      std::string categorias, tipo;
      if (!leitor_.Objeto(no, c,
                          {"conta", "categorias", "tipo_pessoa", "cnpj_cpf", "inscricao_estadual",
                           "inscricao_municipal", "cei", "logradouro", "numero", "sem_numero",
                           "complemento", "bairro", "cidade", "uf", "pais", "cep"}) ||
          !leitor_.Inteiro(no, c, "conta", kObrigatorio, 1, kMaxChaveParticipante, conta) ||
          !Unica(participantes_, conta, Caminho(c, "conta"), leitor_,
                 [&] { return "participante da conta " + std::to_string(conta) + " repetido"; }) ||
          !Conta(c, conta) ||
          !leitor_.Texto(no, c, "categorias", kObrigatorio, NaoVazioAte(4), categorias) ||
          !Categorias(Caminho(c, "categorias"), categorias, p.categorias) ||
          !leitor_.Texto(no, c, "tipo_pessoa", kObrigatorio, NaoVazioAte(1), tipo) ||
          !Letra(Caminho(c, "tipo_pessoa"), "tipo_pessoa", tipo, "FJ",
                 "F (física) ou J (jurídica)") ||
          !leitor_.Texto(no, c, "cnpj_cpf", kOpcional, Ate(kMaxCNPJParticipante), p.cnpj) ||
          !leitor_.Texto(no, c, "inscricao_estadual", kOpcional, Ate(kMaxInscricaoParticipante),
                         p.inscricao_estadual) ||
          !leitor_.Texto(no, c, "inscricao_municipal", kOpcional, Ate(kMaxInscricaoParticipante),
                         p.inscricao_municipal) ||
          !leitor_.Texto(no, c, "cei", kOpcional, Ate(kMaxCEIParticipante), p.cei) ||
          !leitor_.Texto(no, c, "logradouro", kOpcional, Ate(kMaxLogradouroParticipante),
                         p.logradouro) ||
          !leitor_.Inteiro(no, c, "numero", kOpcional, 0, INT32_MAX, numero) ||
          !leitor_.Logico(no, c, "sem_numero", kOpcional, p.sem_numero) ||
          !leitor_.Texto(no, c, "complemento", kOpcional, Ate(kMaxComplementoParticipante),
                         p.complemento) ||
          !leitor_.Texto(no, c, "bairro", kOpcional, Ate(kMaxLocalParticipante), p.bairro) ||
          !leitor_.Texto(no, c, "cidade", kOpcional, Ate(kMaxLocalParticipante), p.cidade) ||
          !leitor_.Texto(no, c, "uf", kOpcional, Ate(2), p.uf) || !UF(Caminho(c, "uf"), p.uf) ||
          !leitor_.Texto(no, c, "pais", kOpcional, Ate(kMaxLocalParticipante), p.pais) ||
          !leitor_.Texto(no, c, "cep", kOpcional, Ate(kMaxCEPParticipante), p.cep)) {
        return false;
      }
      // The chart answers the participant's CNPJ/CPF for its account: the
      // two must not tell different ones.
      const std::string& da_conta = contas_.at(static_cast<uint32_t>(conta))->cnpj;
      // Only two filled-in texts are compared, and they are compared as written: the same number
      // with punctuation on one side and without it on the other is refused. When either side is
      // empty there is nothing to contradict.
      if (!da_conta.empty() && !p.cnpj.empty() && da_conta != p.cnpj) {
        return leitor_.Recusa(Caminho(c, "cnpj_cpf"), "cnpj_cpf \"" + p.cnpj +
                                                          "\" difere do cnpj \"" + da_conta +
                                                          "\" da conta " + std::to_string(conta));
      }
      // The IN68 bill line carries the CNPJ/CPF the register answers (the
      // participant's, or its account's) without '/', '.' and '-' in 14
      // positions; a longer one would grow the line.
      const std::string& cnpj = p.cnpj.empty() ? da_conta : p.cnpj;
      // A CNPJ written as 00.000.000/0000-00 has 18 characters and loses 4 marks, which leaves 14
      // and passes. The account's number is measured too when the participant gives none, and the
      // refusal then says that it came from the account.
      if (const size_t n = SemPontuacao(cnpj).size(); n > kLarguraCNPJArquivos) {
        return leitor_.Recusa(Caminho(c, "cnpj_cpf"),
                              std::string(p.cnpj.empty() ? "o cnpj da conta " : "cnpj_cpf ") +
                                  "\"" + cnpj + "\" tem " + std::to_string(n) +
                                  " caracteres sem '/', '.' e '-', mais que as 14 posições do "
                                  "CNPJ/CPF nos arquivos financeiros");
      }
      p.chave = static_cast<uint32_t>(conta);
      // Letra has already made sure that the text is exactly one character, so taking the first
      // one loses nothing.
      p.tipo_pessoa = tipo[0];
      p.numero = static_cast<int32_t>(numero);
      f_.participantes.push_back(std::move(p));
    }
    return true;
  }

  // The codes gathered in tipos_ are what Titulos accepts as `tipo_documento`, so this section has
  // to be read before the bills.
  bool TiposDocumento(const Json& lista) {
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista[i];
      const std::string c = Caminho("$.tipos_documento", i);
      TipoDocumentoLido t;
      int64_t codigo = 0;
      if (!leitor_.Objeto(no, c, {"codigo", "nome", "serie", "modelo_fiscal"}) ||
          !leitor_.Inteiro(no, c, "codigo", kObrigatorio, 1, kMaxCodigoTipoDocumento, codigo) ||
          !Unica(tipos_, codigo, Caminho(c, "codigo"), leitor_,
                 [&] { return "código " + std::to_string(codigo) + " repetido"; }) ||
          !leitor_.Texto(no, c, "nome", kObrigatorio, NaoVazioAte(kMaxNomeDocumento), t.nome) ||
          !leitor_.Texto(no, c, "serie", kOpcional, Ate(kMaxSerieDocumento), t.serie) ||
          !leitor_.Texto(no, c, "modelo_fiscal", kOpcional, Ate(kMaxModeloFiscal),
                         t.modelo_fiscal)) {
        return false;
      }
      t.codigo = static_cast<int32_t>(codigo);
      f_.tipos_documento.push_back(std::move(t));
    }
    return true;
  }

  // The index receives position `i` before the bill is stored. That holds because each turn either
  // appends exactly one bill or ends the reading; skipping an element and going on would make
  // every later index point to the wrong record.
  bool Titulos(const CElementos& lista) {
    f_.titulos.reserve(lista.size());
    indice_titulos_.Reserva(lista.size());
    // Rebuilds the place of a key from its position, so that a repeated key can be reported
    // without keeping a path text for each bill.
    const auto onde_chave = [](size_t i) { return Caminho(Caminho("$.titulos", i), "chave"); };
    Json espaco;
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista.Em(i, espaco);
      const std::string c = Caminho("$.titulos", i);
      TituloLido t;
      int64_t chave = 0, participante = 0, tipo_documento = 0, historico = 0;
      std::string tipo;
      if (!leitor_.Objeto(no, c,
                          {"chave", "tipo", "participante", "tipo_documento", "documento",
                           "emissao", "vencimento", "valor", "historico", "complemento"}) ||
          !leitor_.Inteiro(no, c, "chave", kObrigatorio, 1, UINT32_MAX, chave) ||
          !UnicaNo(
              Posta(indice_titulos_.Poe(static_cast<uint32_t>(chave), static_cast<uint32_t>(i))), i,
              onde_chave, leitor_,
              [&] { return "chave " + std::to_string(chave) + " repetida"; }) ||
          !leitor_.Texto(no, c, "tipo", kObrigatorio, NaoVazioAte(1), tipo) ||
          !Letra(Caminho(c, "tipo"), "tipo", tipo, "RP", "R (a receber) ou P (a pagar)") ||
          !Referencia(no, c, "participante", 1, kMaxChaveParticipante, participantes_,
                      "participante", participante) ||
          !Referencia(no, c, "tipo_documento", 1, kMaxCodigoTipoDocumento, tipos_,
                      "tipo de documento", tipo_documento) ||
          !leitor_.Texto(no, c, "documento", kOpcional, Ate(kMaxDocumentoTitulo), t.documento) ||
          !leitor_.Data(no, c, "emissao", kObrigatorio, t.dia_emissao, iso_) ||
          !leitor_.Data(no, c, "vencimento", kObrigatorio, t.dia_vencimento, iso_) ||
          !leitor_.Valor(no, c, "valor", kObrigatorio, t.valor) ||
          !Faixa(Caminho(c, "valor"), "valor", t.valor) || !HistoricoOpcional(no, c, historico) ||
          !leitor_.Texto(no, c, "complemento", kOpcional, LinhasAte(kMaxComplementoTitulo),
                         t.complemento)) {
        return false;
      }
      // The narrowing casts here rely on the ranges given to the reader above: the key is at most
      // UINT32_MAX and the history at most UINT16_MAX. A bill without a history keeps the 0 the
      // variable started with.
      t.chave = static_cast<uint32_t>(chave);
      t.tipo = tipo[0];
      t.participante = static_cast<uint32_t>(participante);
      t.tipo_documento = static_cast<int32_t>(tipo_documento);
      t.historico = static_cast<uint16_t>(historico);
      // The month must come from the entry date and not from the due date: Posiciona sorts by
      // entry date and expects the bills of one month to stand together.
      t.mes = MesDoDia(t.dia_emissao);
      f_.titulos.push_back(std::move(t));
    }
    // Runs only after the last bill, since a later element of the list may have an earlier date
    // and push the others' sequences up.
    return Posiciona();
  }

  // Needs Titulos to have run: the index tells whether a settlement's bill exists, and with no
  // bills read every settlement is refused.
  bool Baixas(const CElementos& lista) {
    f_.baixas.reserve(lista.size());
    CIndiceChaves por_titulo;  // bill -> its settlements so far
    por_titulo.Reserva(indice_titulos_.Tamanho());
    Json espaco;
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista.Em(i, espaco);
      const std::string c = Caminho("$.baixas", i);
      BaixaLida b;
      int64_t titulo = 0;
      // Every name in kCamposValorBaixa has to appear here as well, because Objeto is given this
      // list as the object's fields. The array behind the list lives as long as the variable, so
      // it can be passed on below.
      std::initializer_list<std::string_view> campos = {
          "titulo",     "data",     "principal",  "desconto",       "juros",
          "multa",      "correcao", "abatimento", "devolucao",      "despesas",
          "acrescimos", "irrf",     "retencoes",  "outras_deducoes"};
      if (!leitor_.Objeto(no, c, campos) ||
          !Referencia(no, c, "titulo", 1, UINT32_MAX, indice_titulos_, "título", titulo) ||
          !leitor_.Data(no, c, "data", kObrigatorio, b.dia, iso_)) {
        return false;
      }
      for (size_t k = 0; k < b.valores.size(); ++k) {
        const char* campo = kCamposValorBaixa[k];
        // Only slot 0 is required. It is also the one Numera takes off the balance, so it cannot
        // be left to a default.
        if (!leitor_.Valor(no, c, campo, k == 0 ? kObrigatorio : kOpcional, b.valores[k]) ||
            !Faixa(Caminho(c, campo), campo, b.valores[k])) {
          return false;
        }
      }
      b.titulo = static_cast<uint32_t>(titulo);
      // Counts the settlements of this bill, starting from 0: the 65535th passes and the 65536th
      // is refused. Numera numbers them in 16 bits, where one more would wrap to 0, the value that
      // makes it start the bill again with its full amount.
      if (++*por_titulo.Poe(b.titulo, 0).first > UINT16_MAX) {
        return leitor_.Recusa(Caminho(c, "titulo"),
                              "o título " + std::to_string(titulo) + " tem mais de 65535 baixas");
      }
      f_.baixas.push_back(b);
    }
    return Numera();
  }

 private:
  // Guards the contas_.at() in Participantes, which would throw for a key that is not in the map.
  bool Conta(const std::string& c, int64_t conta) {
    if (contas_.contains(static_cast<uint32_t>(conta))) return true;
    return leitor_.Recusa(Caminho(c, "conta"),
                          "não existe conta com a chave " + std::to_string(conta));
  }

  // An integer field that names something read before (a key of `existentes`).
  template <class Mapa>
  bool Referencia(const Json& no, const std::string& c, const char* campo, int64_t minimo,
                  int64_t maximo, const Mapa& existentes, const char* nome, int64_t& valor) {
    if (!leitor_.Inteiro(no, c, campo, kObrigatorio, minimo, maximo, valor)) return false;
    // The cast is sound only because the number was held to `maximo` first. Each caller must pass
    // a maximum that the key type can hold, or an unknown number could be cut down to a key that
    // exists.
    if (existentes.contains(static_cast<typename Mapa::key_type>(valor))) return true;
    return leitor_.Recusa(Caminho(c, campo),
                          std::string("não existe ") + nome + " " + std::to_string(valor));
  }

  // A 0 means no history and is accepted without a lookup, also when the description writes it
  // out. Any other code must be among the histories of the company.
  bool HistoricoOpcional(const Json& no, const std::string& c, int64_t& historico) {
    if (!leitor_.Inteiro(no, c, "historico", kOpcional, 0, UINT16_MAX, historico)) return false;
    if (historico == 0 || historicos_.contains(historico)) return true;
    return leitor_.Recusa(Caminho(c, "historico"),
                          "não existe histórico " + std::to_string(historico));
  }

  bool Letra(const std::string& onde, const char* campo, const std::string& texto,
             std::string_view letras, const char* esperado) {
    // The length is tested as well as the letter, so "FJ" does not pass for a participant though
    // both letters are allowed. Case counts: "f" is refused.
    if (texto.size() == 1 && letras.find(texto[0]) != std::string_view::npos) return true;
    return leitor_.Recusa(onde, std::string(campo) + " \"" + texto + "\" deve ser " + esperado);
  }

  // "FC" -> "CF": letters of CFRT, each once, kept in that order.
  bool Categorias(const std::string& onde, const std::string& texto, std::string& categorias) {
    categorias.clear();
    for (char letra : std::string_view("CFRT")) {
      // Walking CFRT instead of the text is what puts the result in that order, and counting each
      // letter finds the repeated ones: "FCF" stops at F with n = 2.
      const auto n = std::count(texto.begin(), texto.end(), letra);
      if (n > 1) {
        return leitor_.Recusa(
            onde, "categoria " + std::string(1, letra) + " repetida em \"" + texto + "\"");
      }
      if (n == 1) categorias += letra;
    }
    // No letter was added twice, so the sizes match only when the text holds nothing outside CFRT.
    // "FXC" yields "CF", 2 against 3, and is refused. An empty text would match, which is why the
    // caller asks for a non-empty one first.
    if (categorias.size() == texto.size()) return true;
    return leitor_.Recusa(onde, "categorias \"" + texto +
                                    "\" devem ser letras de CFRT (C cliente, F fornecedor, "
                                    "R e T)");
  }

  bool UF(const std::string& onde, const std::string& uf) {
    // An empty text passes because the field is optional. "SP" passes, while "sp" and "S" do not.
    // The casts are needed since std::isupper is undefined for a negative char.
    if (uf.empty() ||
        (uf.size() == 2 && std::isupper(static_cast<unsigned char>(uf[0])) &&
         std::isupper(static_cast<unsigned char>(uf[1])) && uf[0] <= 'Z' && uf[1] <= 'Z')) {
      return true;
    }
    return leitor_.Recusa(onde, "uf \"" + uf + "\" deve ter duas letras maiúsculas");
  }

  // Negative amounts are accepted down to the same limit. Numera counts on both the bill's amount
  // and the principal having passed here.
  bool Faixa(const std::string& onde, const char* campo, int64_t valor) {
    if (valor >= -kMaxValor && valor <= kMaxValor) return true;
    return leitor_.Recusa(onde, std::string(campo) +
                                    " excede 999999999999.9999 em valor absoluto, o maior que "
                                    "cabe nos campos de 17 dígitos dos arquivos financeiros");
  }

  // The CNPJ/CPF as the IN68 files write it.
  static std::string SemPontuacao(const std::string& texto) {
    std::string limpo;
    for (char ch : texto) {
      // Only these three marks are dropped; a space or any other character stays and counts
      // towards the 14 positions.
      if (ch != '/' && ch != '.' && ch != '-') limpo += ch;
    }
    return limpo;
  }

  // Each bill's position: the month of its entry date and its sequence in
  // that month, by date and then key. The sequence is the number of the
  // bill's archive number in the IN68 files, which holds seven digits: a
  // month with more bills is refused.
  // The order is sorted as (date, key) numbers beside each bill's index, not
  // through the records.
  bool Posiciona() {
    std::vector<std::pair<uint64_t, uint32_t>> ordem;
    ordem.reserve(f_.titulos.size());
    for (size_t i = 0; i < f_.titulos.size(); ++i) {
      const TituloLido& t = f_.titulos[i];
      // The date fills the high half and the key the low half, so one comparison orders by date
      // and then by key: day 2 with key 7 becomes 2 × 4294967296 + 7 = 8589934599, above any key
      // of day 1. The date is widened before the shift, or its bits would be lost. Keys are
      // unique, so no two numbers tie.
      ordem.emplace_back(uint64_t{t.dia_emissao} << 32 | t.chave, static_cast<uint32_t>(i));
    }
    std::sort(ordem.begin(), ordem.end());
    uint16_t mes = 0;
    int32_t sequencia = 0;
    for (const auto& [data_chave, i] : ordem) {
      TituloLido* t = &f_.titulos[i];
      // In date order the bills of a month are one unbroken run, so a change of month is enough to
      // restart the count. Two bills of one March day with keys 9 and 2, and one of April, get 2,
      // 1 and 1.
      if (t->mes != mes) {
        mes = t->mes;
        sequencia = 0;
      }
      t->sequencia = ++sequencia;
      // `i` is the bill's place in the description, not in the sorted order, so the refusal points
      // to the element that the user wrote. The bill named is the first one beyond the limit by
      // date and key.
      if (t->sequencia > kMaxSequenciaTitulo) {
        return leitor_.Recusa(Caminho(Caminho("$.titulos", i), "emissao"),
                              "o mês " + FormataMes(mes, true) + " tem mais de " +
                                  std::to_string(kMaxSequenciaTitulo) +
                                  " títulos, o maior número de arquivamento dos arquivos "
                                  "financeiros");
      }
    }
    return true;
  }

  // Each settlement's number within its bill (by date, then description
  // order) and the bill's balance after it, which must stay within the
  // amounts a bill may have. The order is sorted as (bill, date) numbers
  // beside each settlement's index, which keeps the description order of a
  // bill's settlements of one day.
  bool Numera() {
    std::vector<std::pair<uint64_t, uint32_t>> ordem;
    ordem.reserve(f_.baixas.size());
    for (size_t i = 0; i < f_.baixas.size(); ++i) {
      const BaixaLida& b = f_.baixas[i];
      // The day has the low 16 bits and must fit them; a larger one would spill into the bill's
      // key and mix the settlements of different bills.
      ordem.emplace_back(uint64_t{b.titulo} << 16 | b.dia, static_cast<uint32_t>(i));
    }
    // std::sort does not keep equal elements in order, but the index in each pair breaks the tie:
    // settlements 5 and 2 of one bill and day come out as 2, then 5.
    std::sort(ordem.begin(), ordem.end());
    uint32_t titulo = 0;
    uint16_t numero = 0;
    int64_t saldo = 0;
    for (const auto& [titulo_dia, i] : ordem) {
      BaixaLida* b = &f_.baixas[i];
      // Starts a new bill: the numbering returns to 0 and the balance to the bill's full amount.
      // The test for 0 covers the first turn, whatever the starting value of `titulo`.
      if (b->titulo != titulo || numero == 0) {
        titulo = b->titulo;
        numero = 0;
        // The lookup cannot miss, as Baixas refused every settlement whose bill is not in the
        // index.
        saldo = f_.titulos[*indice_titulos_.Acha(titulo)].valor;
      }
      b->numero = ++numero;
      // Both are within kMaxValor, so the difference cannot overflow.
      saldo -= b->valores[0];
      if (saldo < -kMaxValor || saldo > kMaxValor) {
        return leitor_.Recusa(Caminho(Caminho("$.baixas", i), "principal"),
                              "o saldo do título " + std::to_string(titulo) +
                                  " após esta baixa excede 999999999999.9999 em valor absoluto");
      }
      b->saldo = saldo;
    }
    return true;
  }

  // The reader and the description belong to the caller and must outlive this object.
  CLeitorJson& leitor_;
  FinanceiroLido& f_;
  std::unordered_map<uint32_t, const ContaLida*> contas_;
  // Ordered maps from key to place. In historicos_ the place is left empty, and the other two gain
  // their entries while their own sections are read.
  Vistos historicos_, participantes_, tipos_;
  CIndiceChaves indice_titulos_;  // bill key -> index in f_.titulos
  std::string iso_;               // room for the text of a date
};

}  // namespace

// The accounts and histories must already be in `descricao`, since the constructor indexes them
// before any section is read.
bool LeFinanceiro(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
                  SecoesGuardadas* guardadas) {
  CFinanceiro financeiro(leitor, descricao);
  const Json* secao = Secao(raiz, "participantes", leitor);
  // A null section can mean that it is absent or that reading it failed, so the reader's state is
  // asked first. An absent one is skipped and leaves its map empty, which makes any later
  // reference to it fail.
  if (leitor.Falhou() || (secao != nullptr && !financeiro.Participantes(*secao))) return false;
  secao = Secao(raiz, "tipos_documento", leitor);
  if (leitor.Falhou() || (secao != nullptr && !financeiro.TiposDocumento(*secao))) return false;
  // The bills come before the settlements, and the && keeps the settlements from being read
  // against an incomplete index when a bill was refused.
  return LeLista(raiz, "titulos", leitor, guardadas,
                 [&](const CElementos& lista) { return financeiro.Titulos(lista); }) &&
         LeLista(raiz, "baixas", leitor, guardadas,
                 [&](const CElementos& lista) { return financeiro.Baixas(lista); });
}

}  // namespace qv::suite::importador

// The cross-file checks of each module. A file's part is told by its
// layout block's title ("Lançamentos", "Saldos", "Plano de Contas", ...) and
// its fields are found by the names the layout report gives them, so the
// checks follow the layouts as the per-file checks do. Table files come
// first in the list, so the tables are known before the monthly files.
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/data/dates.h"
#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/validacao/validacao.h"

namespace qv::validacao {
namespace {

// Stands for two things here: a search that finds nothing in a text, and a field the layout
// doesn't have, as Leiaute::Indice returns it. V turns the second into an empty value.
constexpr size_t npos = std::string_view::npos;

// Returns a view into v, not a copy, so it lives no longer than the line it was cut from; codes
// are copied into std::string before a set or map keeps them. A field of blanks alone gives an
// empty view. Codes are trimmed alike when a table is read and when a monthly file is checked, or
// padding of different widths would keep them apart.
std::string_view SemBrancos(std::string_view v) {
  const size_t fim = v.find_last_not_of(' ');
  v = v.substr(0, fim == npos ? 0 : fim + 1);
  const size_t inicio = v.find_first_not_of(' ');
  return inicio == npos ? std::string_view{} : v.substr(inicio);
}

// A 17-digit amount in cents; false when it holds anything but digits.
bool Valor(std::string_view v, int64_t& valor) {
  // An empty field, which is also what V gives for a field missing from the layout, is refused
  // rather than read as zero. On any false the callers drop the value: "12A" stops with 12 already
  // in valor.
  if (v.empty()) return false;
  valor = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    valor = valor * 10 + (c - '0');
  }
  return true;
}

// Reads DDMMAAAA: "15032025" gives MesParaNumero(3, 2025). The day must be digits but isn't
// checked further. A result of 0 means that there is no usable month, and callers test for it
// before using the number as a key.
uint16_t MesDaData(std::string_view v) {
  if (v.size() != 8) return 0;
  for (char c : v) {
    if (c < '0' || c > '9') return 0;
  }
  const auto n = [&](size_t i, size_t k) {
    unsigned r = 0;
    for (size_t j = i; j < i + k; ++j) r = r * 10 + static_cast<unsigned>(v[j] - '0');
    return static_cast<uint16_t>(r);
  };
  return MesParaNumero(n(2, 2), n(4, 4));
}

// Turns a month number back into text for messages, March of 2025 giving "03/2025". Even two
// five-digit numbers fit in the 16 characters.
std::string TextoMes(uint16_t mes) {
  uint16_t m = 0, ano = 0;
  NumeroParaMes(mes, &m, &ano);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02u/%04u", m, ano);
  return texto;
}

// Writes cents with a decimal comma: 5 gives "0,05" and -12345 gives "-123,45". The sign is
// printed apart, since -45 / 100 is 0 and would lose it.
std::string Centavos(int64_t valor) {
  const bool negativo = valor < 0;
  // Negated as unsigned because the lowest int64_t has no positive counterpart and negating it as
  // signed would overflow.
  const uint64_t v = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  char texto[40];
  std::snprintf(texto, sizeof texto, "%s%llu,%02llu", negativo ? "-" : "",
                static_cast<unsigned long long>(v / 100), static_cast<unsigned long long>(v % 100));
  return texto;
}

// Some blocks carry their title between bars, as in "|Saldos|". With the bars gone and the text in
// UTF-8, it can be compared with the literals in the Inicio methods.
std::string Titulo(const Leiaute& leiaute) {
  std::string titulo = qv::text::Cp1252ToUtf8(leiaute.titulo);
  while (!titulo.empty() && titulo.front() == '|') titulo.erase(0, 1);
  while (!titulo.empty() && titulo.back() == '|') titulo.pop_back();
  return titulo;
}

// Messages are composed in UTF-8 like the literals, while texts cut from a file are already in
// code page 1252. Only the composed ones go through here; converting a file's text as well would
// garble its accents.
std::string C(std::string_view utf8) {
  return qv::text::Utf8ToCp1252(utf8);
}

// Base of a module's checks: the file being read, its layout and a way to
// report against its fields.
class CruzadaBase : public Cruzada {
 public:
  // Keeps a reference, so the CValidacao must outlive the check.
  explicit CruzadaBase(CValidacao& v) : m_v(v) {}

 protected:
  // Must run before I, V or a Falha with a field index, as they read m_leiaute. The name is copied
  // but the layout is kept by address, so the caller's Leiaute has to stay in place while the
  // file's lines are read.
  bool Abre(const std::string& nome, const Leiaute& leiaute) {
    m_nome = nome;
    m_leiaute = &leiaute;
    m_titulo = Titulo(leiaute);
    return true;
  }
  size_t I(std::string_view campo, size_t n = 0) const { return m_leiaute->Indice(campo, n); }
  // A missing field reads as empty instead of indexing past the fields. For a field that exists,
  // the line must reach at least its start, because substr throws beyond the end of the text.
  std::string_view V(std::string_view linha, size_t indice) const {
    return indice == npos ? std::string_view{} : m_leiaute->Valor(linha, indice);
  }
  // Takes encontrado as it stands in the file and converts esperado from UTF-8. With npos as the
  // index the occurrence names no field and its column stays 0; otherwise the column counts from
  // 1, so a field at offset 28 is reported at 29.
  void Falha(Verificacao v, uint64_t numero, size_t indice, std::string_view encontrado,
             std::string_view esperado_utf8) {
    Ocorrencia o{m_nome, numero, 0, "", std::string(encontrado), C(esperado_utf8)};
    if (indice != npos) {
      o.coluna = m_leiaute->campos[indice].inicio + 1;
      o.campo = m_leiaute->campos[indice].nome;
    }
    m_v.Falha(v, std::move(o));
  }
  // Counts one thing checked, passed or failed, while Falha describes a failure. They are separate
  // because one item may have several failures, as a balance line does.
  void Item(Verificacao v, bool falhou) { m_v.Conta(v, falhou); }
  void ArquivoVisto(Verificacao v) { ++m_v.R(v).arquivos; }

  CValidacao& m_v;
  std::string m_nome;
  std::string m_titulo;
  const Leiaute* m_leiaute = nullptr;
};

// Accounting, IN68 and IN86: chart, histories, entries and balances.
class Contabil : public CruzadaBase {
 public:
  Contabil(CValidacao& v, bool in86) : CruzadaBase(v), m_in86(in86) {}

  // Resolves the field indexes once per file, so Linha needn't search names on each line. The
  // indexes are shared between parts and belong to the file opened last. On false m_parte still
  // holds the earlier file's part, so the lines of a refused file must not be passed to Linha.
  bool Inicio(const std::string& nome, const Leiaute& leiaute) override {
    Abre(nome, leiaute);
    if (m_titulo == "Plano de Contas") {
      m_parte = kPlano;
      // Set when the chart is opened. Without a chart the account check is skipped, instead of
      // failing the account of each entry and balance.
      m_plano_lido = true;
      m_codigo = I(m_in86 ? "Código da Conta" : "Código");
      m_tipo = I("Tipo da Conta");
    } else if (m_titulo == "Históricos") {
      m_parte = kHistoricos;
      m_historicos_lidos = true;
      m_codigo = I("Código");
    } else if (m_titulo == "Lançamentos") {
      m_parte = kLancamentos;
      m_conta = I("Conta Analítica");
      m_contrapartida = I("Contrapartida");
      m_valor = I(m_in86 ? "Valor" : "Valor do Lançamento");
      m_dc = I("Indicador de Débito/Crédito");
      m_data = I("Data do Lançamento");
      m_historico = I("Histórico Padrão");
      // An entries file feeds three checks: its accounts against the chart, the month's debits
      // against its credits, and the sums that the balance lines are compared with later.
      for (Verificacao x : {Verificacao::kContas, Verificacao::kPartidas, Verificacao::kSaldos}) {
        ArquivoVisto(x);
      }
      // The histories check applies only where the layout has the field; Lancamento tests the same
      // condition.
      if (m_historico != npos) ArquivoVisto(Verificacao::kHistoricos);
    } else if (m_titulo == "Saldos") {
      m_parte = kSaldos;
      m_conta = I("Conta Analítica");
      m_data = I("Data do Saldo Inicial");
      m_inicial = I("Valor do Saldo Inicial do Mês");
      // The balance layout has two fields of this name. Number 0 goes with the opening balance and
      // number 1 with the closing one; swapping them would give each amount the other's sign.
      m_dc_inicial = I("Indicador de Débito/Crédito", 0);
      m_debitos = I("Valor Total dos Débitos");
      m_creditos = I("Valor Total dos Créditos");
      m_final = I("Valor do Saldo Final Acumulado");
      m_dc_final = I("Indicador de Débito/Crédito", 1);
      for (Verificacao x :
           {Verificacao::kContas, Verificacao::kSaldos, Verificacao::kContinuidade}) {
        ArquivoVisto(x);
      }
    } else {
      return false;
    }
    return true;
  }

  void Linha(uint64_t numero, std::string_view linha) override {
    switch (m_parte) {
      case kPlano: {
        const std::string codigo(SemBrancos(V(linha, m_codigo)));
        // IN86 says which accounts are analytic; the IN68 chart does not,
        // so there an account of the chart is taken as one.
        if (!m_in86 || V(linha, m_tipo) == "A") {
          m_analiticas.insert(codigo);
        } else {
          m_sinteticas.insert(codigo);
        }
        break;
      }
      case kHistoricos:
        m_codigos_historico.insert(std::string(SemBrancos(V(linha, m_codigo))));
        break;
      case kLancamentos:
        Lancamento(numero, linha);
        break;
      case kSaldos:
        Saldo(numero, linha);
        break;
    }
  }

  // Has to run after the last file: the month totals are complete only then, and what is left in
  // m_somas is what no balance line claimed.
  void Conclui() override {
    for (const auto& [mes, totais] : m_partidas) {
      const bool falhou = totais.first != totais.second;
      Item(Verificacao::kPartidas, falhou);
      if (falhou) {
        // The difference belongs to the whole month, so the occurrence carries no file, line or
        // column, just the month and both totals.
        m_v.Falha(Verificacao::kPartidas,
                  {"", 0, 0, "",
                   C("mês " + TextoMes(mes) + ": débitos " + Centavos(totais.first) +
                     ", créditos " + Centavos(totais.second)),
                   C("débitos = créditos")});
      }
    }
    // Entries of an account in a month whose balances were read, without
    // its balance line.
    for (const auto& [chave, somas] : m_somas) {
      // A month without a readable balance line says nothing about single accounts, so its sums
      // aren't reported. Without this test, a month whose balance file isn't there would fail for
      // each account with entries.
      if (m_meses_com_saldo.count(chave.first) == 0) continue;
      Item(Verificacao::kSaldos, true);
      m_v.Falha(Verificacao::kSaldos, {"", 0, 0, "",
                                       C("conta " + chave.second + " em " + TextoMes(chave.first) +
                                         ": lançamentos sem linha de saldo"),
                                       C("uma linha de saldo por conta movimentada")});
    }
  }

 private:
  enum Parte { kPlano, kHistoricos, kLancamentos, kSaldos };

  // Whether an account may take entries; reports it otherwise.
  bool ContaValida(uint64_t numero, size_t indice, std::string_view linha) {
    const std::string conta(SemBrancos(V(linha, indice)));
    // The analytic set is asked first, so a code found in both sets is accepted. The synthetic set
    // serves just to word the failure.
    if (m_analiticas.count(conta) != 0) return true;
    Falha(Verificacao::kContas, numero, indice, conta,
          m_sinteticas.count(conta) != 0 ? "uma conta analítica (esta é sintética)"
                                         : "uma conta do plano de contas");
    return false;
  }

  void Lancamento(uint64_t numero, std::string_view linha) {
    if (m_plano_lido) {
      // The line counts as one item even when it names two accounts. The counter-account may be
      // blank; when filled it is checked before "&& ok", so a bad first account doesn't stop the
      // second from being reported.
      bool ok = ContaValida(numero, m_conta, linha);
      if (!SemBrancos(V(linha, m_contrapartida)).empty()) {
        ok = ContaValida(numero, m_contrapartida, linha) && ok;
      }
      Item(Verificacao::kContas, !ok);
    }
    if (m_historico != npos && m_historicos_lidos) {
      const std::string codigo(SemBrancos(V(linha, m_historico)));
      // A blank history code passes, as an entry needn't name one.
      const bool falhou = !codigo.empty() && m_codigos_historico.count(codigo) == 0;
      Item(Verificacao::kHistoricos, falhou);
      if (falhou)
        Falha(Verificacao::kHistoricos, numero, m_historico, codigo, "um código de TBHist");
    }
    int64_t valor = 0;
    const uint16_t mes = MesDaData(V(linha, m_data));
    const std::string_view dc = V(linha, m_dc);
    // A line whose date, amount or D/C can't be read stays out of the sums, since a guess would
    // shift the month's totals. Its account and history have been checked by now.
    if (mes == 0 || !Valor(V(linha, m_valor), valor) || (dc != "D" && dc != "C")) return;
    auto& partida = m_partidas[mes];
    // Only the line's own account is summed; the counter-account adds nothing. A debit of 1000 to
    // account 11 in March adds 1000 to March's debits and to the debits kept under March and 11.
    auto& somas = m_somas[{mes, std::string(SemBrancos(V(linha, m_conta)))}];
    if (dc == "D") {
      partida.first += valor;
      somas.first += valor;
    } else {
      partida.second += valor;
      somas.second += valor;
    }
  }

  // The signed value of an amount and its D/C (debit positive).
  bool Assinado(std::string_view linha, size_t valor, size_t dc, int64_t& v) {
    const std::string_view indicador = V(linha, dc);
    if (!Valor(V(linha, valor), v) || (indicador != "D" && indicador != "C")) return false;
    // Gives balances one scale: 5000 with "D" is 5000 and 5000 with "C" is -5000. Saldo can then
    // add debits and subtract credits whatever side the account is on.
    if (indicador == "C") v = -v;
    return true;
  }

  // Compares the line with the sums gathered so far, so a month's entries must be read before its
  // balances. Months must also come in ascending order for the comparison with the month before.
  void Saldo(uint64_t numero, std::string_view linha) {
    const std::string conta(SemBrancos(V(linha, m_conta)));
    if (m_plano_lido) Item(Verificacao::kContas, !ContaValida(numero, m_conta, linha));
    const uint16_t mes = MesDaData(V(linha, m_data));
    int64_t inicial = 0, final_ = 0, debitos = 0, creditos = 0;
    if (mes == 0 || !Assinado(linha, m_inicial, m_dc_inicial, inicial) ||
        !Assinado(linha, m_final, m_dc_final, final_) || !Valor(V(linha, m_debitos), debitos) ||
        !Valor(V(linha, m_creditos), creditos)) {
      return;
    }
    // Noted only after the line has been read in full, so Conclui asks for missing balance lines
    // just in months that have at least one good line.
    m_meses_com_saldo.insert(mes);
    // An account without entries keeps zeros, so its balance line has to show zero debits and zero
    // credits.
    std::pair<int64_t, int64_t> somas{0, 0};
    if (auto it = m_somas.find({mes, conta}); it != m_somas.end()) {
      somas = it->second;
      // Taking the sums out marks the account as having its balance line; Conclui reports those
      // that remain. A second line for the same account and month is then compared with zeros.
      m_somas.erase(it);
    }
    bool falhou = false;
    if (somas.first != debitos) {
      falhou = true;
      Falha(Verificacao::kSaldos, numero, m_debitos, Centavos(debitos),
            "a soma dos débitos dos lançamentos: " + Centavos(somas.first));
    }
    if (somas.second != creditos) {
      falhou = true;
      Falha(Verificacao::kSaldos, numero, m_creditos, Centavos(creditos),
            "a soma dos créditos dos lançamentos: " + Centavos(somas.second));
    }
    // With an opening balance of 1000 D, debits of 500 and credits of 2000, the result is -500, so
    // the closing balance must read 500 C. The line's own totals are used, which keeps this test
    // apart from the two above.
    if (inicial + debitos - creditos != final_) {
      falhou = true;
      Falha(Verificacao::kSaldos, numero, m_final, Centavos(final_),
            "saldo inicial + débitos - créditos: " + Centavos(inicial + debitos - creditos));
    }
    // One item for the line, though up to three failures may have been reported for it.
    Item(Verificacao::kSaldos, falhou);

    // The month before's closing balances, kept for one month.
    if (mes != m_mes_atual) {
      // From January to February the January balances move to m_anterior. From January to March
      // they are dropped, as March's opening balances can't be held against January's closing
      // ones.
      m_anterior = mes == m_mes_atual + 1 ? std::move(m_atual) : decltype(m_atual){};
      // A moved-from map is valid but its content isn't specified, so it is emptied before the new
      // month fills it.
      m_atual.clear();
      m_mes_atual = mes;
    }
    // Stored even when the line failed above: the next month is compared with what the file
    // states, not with a corrected balance.
    m_atual[conta] = final_;
    // An account that the month before doesn't list has nothing to be compared with and isn't
    // counted.
    if (auto it = m_anterior.find(conta); it != m_anterior.end()) {
      const bool diferente = it->second != inicial;
      Item(Verificacao::kContinuidade, diferente);
      if (diferente) {
        Falha(Verificacao::kContinuidade, numero, m_inicial, Centavos(inicial),
              "o saldo final do mês anterior: " + Centavos(it->second));
      }
    }
  }

  const bool m_in86;
  Parte m_parte = kPlano;
  bool m_plano_lido = false;
  bool m_historicos_lidos = false;
  std::set<std::string> m_analiticas;
  std::set<std::string> m_sinteticas;
  std::unordered_set<std::string> m_codigos_historico;
  // All npos until Inicio finds the fields of a file's part.
  size_t m_codigo = npos, m_tipo = npos, m_conta = npos, m_contrapartida = npos, m_valor = npos,
         m_dc = npos, m_data = npos, m_historico = npos, m_inicial = npos, m_dc_inicial = npos,
         m_debitos = npos, m_creditos = npos, m_final = npos, m_dc_final = npos;
  std::map<uint16_t, std::pair<int64_t, int64_t>> m_partidas;  // month -> debits, credits
  // Keyed by month and account, with debits first and credits second. Lancamento adds, Saldo
  // removes what it has compared and Conclui reports the rest.
  std::map<std::pair<uint16_t, std::string>, std::pair<int64_t, int64_t>> m_somas;
  std::set<uint16_t> m_meses_com_saldo;
  uint16_t m_mes_atual = 0;
  std::unordered_map<std::string, int64_t> m_atual;     // closing balances of m_mes_atual
  std::unordered_map<std::string, int64_t> m_anterior;  // of the month before it
};

// Financial, IN86: participants, bills and their settlements.
class Financeiro86 : public CruzadaBase {
 public:
  using CruzadaBase::CruzadaBase;

  // Both kinds of file name the participant by the same field, so it is looked up before the title
  // is examined. m_cadastro tells Linha which kind is open, while m_cadastro_lido stays set for
  // the files that follow.
  bool Inicio(const std::string& nome, const Leiaute& leiaute) override {
    Abre(nome, leiaute);
    m_codigo = I("Código do Participante");
    if (m_titulo == "Cadastro CFRT") {
      m_cadastro = true;
      m_cadastro_lido = true;
      return true;
    }
    if (m_titulo != "Títulos/Baixas") return false;
    m_cadastro = false;
    m_operacao = I("Tipo de Operação");
    m_valor = I("Valor da Operação");
    m_valor_titulo = I("Valor do Título");
    m_emissao = I("Data de Emissão");
    m_tipo_doc = I("Tipo de Documento");
    m_numero_doc = I("Numero do Documento");
    ArquivoVisto(Verificacao::kParticipantes);
    ArquivoVisto(Verificacao::kBaixas);
    return true;
  }

  void Linha(uint64_t numero, std::string_view linha) override {
    const std::string participante(SemBrancos(V(linha, m_codigo)));
    if (m_cadastro) {
      m_participantes.insert(participante);
      return;
    }
    if (m_cadastro_lido) {
      const bool falhou = m_participantes.count(participante) == 0;
      Item(Verificacao::kParticipantes, falhou);
      if (falhou) {
        Falha(Verificacao::kParticipantes, numero, m_codigo, participante,
              "um participante do cadastro");
      }
    }
    int64_t valor = 0, valor_titulo = 0;
    // The participant has been checked by now; without both amounts the line can neither open a
    // bill nor settle one.
    if (!Valor(V(linha, m_valor), valor) || !Valor(V(linha, m_valor_titulo), valor_titulo)) return;
    // A number alone doesn't identify a bill, so participant, document type and issue date join
    // it. The bars keep neighbouring parts from running together.
    const std::string chave = participante + "|" + std::string(V(linha, m_tipo_doc)) + "|" +
                              std::string(V(linha, m_numero_doc)) + "|" +
                              std::string(V(linha, m_emissao));
    if (V(linha, m_operacao) == "C") {
      // Opens the bill with nothing settled. The emplace keeps the first line if the key comes
      // again, so settlements already added aren't lost. A bill's line must come before its
      // settlements, in the same file or an earlier one.
      m_titulos.emplace(chave, std::pair<int64_t, int64_t>{valor_titulo, 0});
      return;
    }
    auto it = m_titulos.find(chave);
    if (it == m_titulos.end()) {
      const uint16_t mes = MesDaData(V(linha, m_emissao));
      // A missing bill is excused only when its issue date can be read and falls before the first
      // month of the period. An unreadable date gives 0 and goes to the failure below.
      if (mes != 0 && mes < m_v.MesInicial()) {
        // A bill of an earlier period: the files cannot show its line.
        Item(Verificacao::kBaixas, false);
        m_v.Aviso(Verificacao::kBaixas,
                  {m_nome, numero, 0, "",
                   C("documento " + std::string(SemBrancos(V(linha, m_numero_doc)))),
                   C("título de um período anterior (emitido em " + TextoMes(mes) + ")")});
        it = m_titulos.emplace(chave, std::pair<int64_t, int64_t>{valor_titulo, 0}).first;
      } else {
        Item(Verificacao::kBaixas, true);
        Falha(Verificacao::kBaixas, numero, m_numero_doc, SemBrancos(V(linha, m_numero_doc)),
              "a baixa de um título dos arquivos ou de um período anterior");
        return;
      }
      return;
    }
    // A settlement's amount holds interest and discounts beside the
    // principal, so it may pass the bill's amount; what may not happen is
    // a settlement of principal ("R"/"P"; "B" settles none) once the
    // settlements so far cover the bill.
    const bool quitado = it->second.second >= it->second.first;
    // For a bill of 10000 settled by 6000 and then 5000, the second passes because 6000 is below
    // 10000. A third one meets 11000 and fails, unless its operation is "B".
    const bool falhou = quitado && V(linha, m_operacao) != "B";
    Item(Verificacao::kBaixas, falhou);
    if (falhou) {
      Falha(Verificacao::kBaixas, numero, m_numero_doc, SemBrancos(V(linha, m_numero_doc)),
            "a baixa de um título em aberto (as baixas anteriores, " + Centavos(it->second.second) +
                ", já cobrem o valor do título, " + Centavos(it->second.first) + ")");
    }
    // Added after the test, so a settlement is judged by those before it and not by its own
    // amount.
    it->second.second += valor;
  }

 private:
  bool m_cadastro = false;
  bool m_cadastro_lido = false;
  size_t m_codigo = npos, m_operacao = npos, m_valor = npos, m_valor_titulo = npos,
         m_emissao = npos, m_tipo_doc = npos, m_numero_doc = npos;
  std::unordered_set<std::string> m_participantes;
  std::unordered_map<std::string, std::pair<int64_t, int64_t>> m_titulos;  // amount, settled
};

// Financial, IN68: the categories and document types the bills name.
class Financeiro68 : public CruzadaBase {
 public:
  using CruzadaBase::CruzadaBase;

  bool Inicio(const std::string& nome, const Leiaute& leiaute) override {
    Abre(nome, leiaute);
    // The title "Históricos" here marks the table of document types. m_tabela points at the set to
    // fill, so Linha reads both tables with the same code.
    if (m_titulo == "Categorias" || m_titulo == "Históricos") {
      m_tabela = m_titulo == "Categorias" ? &m_categorias : &m_tipos;
      (m_tabela == &m_categorias ? m_categorias_lidas : m_tipos_lidos) = true;
      m_codigo = I("Código");
      return true;
    }
    // Matches the start of the title, so a title that goes on after these words is accepted too.
    if (m_titulo.rfind("Fornecedores/Clientes", 0) != 0) return false;
    // Null tells Linha that the lines are bills to check, not table rows to store.
    m_tabela = nullptr;
    m_categoria = I("Categoria PJ/PF Relacionada");
    m_tipo = I("Tipo de Documento");
    ArquivoVisto(Verificacao::kParticipantes);
    return true;
  }

  void Linha(uint64_t numero, std::string_view linha) override {
    if (m_tabela != nullptr) {
      m_tabela->insert(std::string(SemBrancos(V(linha, m_codigo))));
      return;
    }
    bool falhou = false;
    const auto confere = [&](bool lida, const std::unordered_set<std::string>& tabela, size_t campo,
                             std::string_view esperado) {
      const std::string codigo(SemBrancos(V(linha, campo)));
      // A table that wasn't read can't fail a line. When both were read, both codes are tested, so
      // a line may report two failures.
      if (!lida || tabela.count(codigo) != 0) return;
      falhou = true;
      Falha(Verificacao::kParticipantes, numero, campo, codigo, esperado);
    };
    confere(m_categorias_lidas, m_categorias, m_categoria, "uma categoria de TBCatego");
    confere(m_tipos_lidos, m_tipos, m_tipo, "um tipo de documento de TBTipDoc");
    // One item for both codes, and none when there was no table to compare with.
    if (m_categorias_lidas || m_tipos_lidos) Item(Verificacao::kParticipantes, falhou);
  }

 private:
  // Points into this same object, which therefore must not be copied or moved while a table is
  // being read.
  std::unordered_set<std::string>* m_tabela = nullptr;
  std::unordered_set<std::string> m_categorias, m_tipos;
  bool m_categorias_lidas = false, m_tipos_lidos = false;
  size_t m_codigo = npos, m_categoria = npos, m_tipo = npos;
};

// Inventory: the products of the movement and count files.
class Estoque : public CruzadaBase {
 public:
  using CruzadaBase::CruzadaBase;

  bool Inicio(const std::string& nome, const Leiaute& leiaute) override {
    Abre(nome, leiaute);
    m_codigo = I("Código do Produto");
    // Set before the title is accepted, and again for each file, so that movement and count files
    // aren't taken for the product table.
    m_cadastro = m_titulo == "Produtos";
    if (m_cadastro) {
      m_lido = true;
    } else if (m_titulo == "Controle de Estoque" || m_titulo == "Inventário") {
      ArquivoVisto(Verificacao::kProdutos);
    } else {
      return false;
    }
    return true;
  }

  void Linha(uint64_t numero, std::string_view linha) override {
    const std::string codigo(SemBrancos(V(linha, m_codigo)));
    if (m_cadastro) {
      m_produtos.insert(codigo);
      return;
    }
    // Without the product table nothing is counted or reported. Files read ahead of it aren't
    // checked later either, hence the need for tables to come first.
    if (!m_lido) return;
    const bool falhou = m_produtos.count(codigo) == 0;
    Item(Verificacao::kProdutos, falhou);
    if (falhou) Falha(Verificacao::kProdutos, numero, m_codigo, codigo, "um produto de ESProdut");
  }

 private:
  bool m_cadastro = false;
  bool m_lido = false;
  size_t m_codigo = npos;
  std::unordered_set<std::string> m_produtos;
};

}  // namespace

// Each check keeps its state across the module's files, so one list serves one whole run and is
// tied to the validacao passed in. Any version but kVersaoIN68 is treated as IN86. Accounting
// takes that as a flag, while the financial module has a class for each. Other modules get an
// empty list.
std::vector<std::unique_ptr<Cruzada>> CruzadasDoModulo(CValidacao& validacao,
                                                       const std::string& modulo, uint16_t versao) {
  std::vector<std::unique_ptr<Cruzada>> cruzadas;
  const bool in86 = versao != kVersaoIN68;
  if (modulo == "CN") cruzadas.push_back(std::make_unique<Contabil>(validacao, in86));
  if (modulo == "FN" && in86) cruzadas.push_back(std::make_unique<Financeiro86>(validacao));
  if (modulo == "FN" && !in86) cruzadas.push_back(std::make_unique<Financeiro68>(validacao));
  if (modulo == "ES") cruzadas.push_back(std::make_unique<Estoque>(validacao));
  return cruzadas;
}

}  // namespace qv::validacao

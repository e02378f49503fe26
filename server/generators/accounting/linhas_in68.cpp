/*
 * Turns accounting records into the text lines of the IN68 files. An entry takes two steps:
 * CamposLancamentoIN68 formats once what its debit and credit lines share, then MontaLinhaCNLC
 * runs once per side and swaps the two accounts. Balances, chart accounts and history codes go
 * straight from record to line. Each builder replaces the caller's string, so one buffer can serve
 * a whole file, and the number beside each write is the field's 1-based start when no earlier text
 * exceeds its width.
 */
#include "server/generators/accounting/linhas_in68.h"

#include <algorithm>
#include <cstring>

#include "common/data/dates.h"
#include "common/data/money.h"
#include "server/generators/accounting/contabilidade_comum.h"

namespace qv::contabilidade {

namespace {

constexpr std::string_view kFimDeLinha = "\r\n";
constexpr std::string_view kTipoOperacao = "000";
// "%28s" of a blank: the cost centre and the expense centre.
constexpr std::string_view kCentroVazio = "                            ";
static_assert(kCentroVazio.size() == 28);

}  // namespace

namespace {

// The complement as the line carries it, into `texto`: every carriage
// return becomes a blank, every line feed "|".
void TrocaQuebras(std::string_view complemento, std::string& texto) {
  // Each break is replaced one for one, so the length stays the same: "A\r\nB" becomes "A |B". A
  // line feed left in would split the entry into two lines of the file.
  texto.assign(complemento);
  for (char& c : texto) {
    if (c == '\r') {
      c = ' ';
    } else if (c == '\n') {
      c = '|';
    }
  }
}

}  // namespace

// The two account codes are kept as views, not copied: the text behind them must outlive the use
// of `campos` in MontaLinhaCNLC.
void CamposLancamentoIN68(FormasDaData& formas, uint32_t chave, const _REG_LANCAMENTOPS& registro,
                          std::string_view complemento, std::string_view conta_debito,
                          std::string_view conta_credito, LancamentoIN68& campos) {
  campos.data = formas.DDMMAAAA(registro.iData);
  campos.conta_debito = conta_debito;
  campos.conta_credito = conta_credito;
  char valor[kLarguraMaximaCentavos];
  campos.valor.assign(valor, CampoCentavos(registro.cyValor, valor));
  // MontaLinhaTBHist formats its code with the same function, which keeps the codes in the entries
  // equal to those in the history table.
  campos.historico = CodigoComDigito(registro.iHistorico);
  TrocaQuebras(complemento, campos.complemento);
  campos.arquivamento = NumeroArquivamento(formas, registro.iData, chave);
}

namespace {

// "%-Ns" written at p: the text, then blanks up to at least `largura`
// characters; returns the end.
char* EscreveEsquerda(char* p, std::string_view texto, size_t largura) {
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!texto.empty()) std::memcpy(p, texto.data(), texto.size());
  p += texto.size();
  if (texto.size() < largura) {
    std::memset(p, ' ', largura - texto.size());
    p += largura - texto.size();
  }
  return p;
}

char* Escreve(char* p, std::string_view texto) {
  if (!texto.empty()) std::memcpy(p, texto.data(), texto.size());
  return p + texto.size();
}

}  // namespace

void MontaLinhaCNLC(const LancamentoIN68& l, char indicador, std::string& linha) {
  // Any indicator other than 'D' takes the credit side, yet the character itself is written
  // unchanged at 54.
  const bool debito = indicador == 'D';
  const std::string_view conta = debito ? l.conta_debito : l.conta_credito;
  const std::string_view contrapartida = debito ? l.conta_credito : l.conta_debito;
  // The line's length first (a text longer than its field lengthens it),
  // then each field written in place.
  const auto largura = [](std::string_view texto, size_t minima) {
    return std::max(texto.size(), minima);
  };
  // The writes below check no bounds, so this sum must list the same fields with the same minimum
  // widths. With no text over its width it is 8 + 28 + 17 + 1 + 28 + 3 + 56 + 4 + 145 + 12 + 2 =
  // 304; a 30-character account makes it 306.
  linha.resize(l.data.size() + largura(conta, 28) + l.valor.size() + 1 +
               largura(contrapartida, 28) + kTipoOperacao.size() + 2 * kCentroVazio.size() +
               largura(l.historico, 4) + largura(l.complemento, 145) + l.arquivamento.size() +
               kFimDeLinha.size());
  char* p = linha.data();
  p = Escreve(p, l.data);                      // 1
  p = EscreveEsquerda(p, conta, 28);           // 9
  p = Escreve(p, l.valor);                     // 37
  *p++ = indicador;                            // 54
  p = EscreveEsquerda(p, contrapartida, 28);   // 55
  p = Escreve(p, kTipoOperacao);               // 83
  p = Escreve(p, kCentroVazio);                // 86
  p = Escreve(p, kCentroVazio);                // 114
  p = EscreveEsquerda(p, l.historico, 4);      // 142
  p = EscreveEsquerda(p, l.complemento, 145);  // 146
  p = Escreve(p, l.arquivamento);              // 291
  Escreve(p, kFimDeLinha);                     // 303
}

void MontaLinhaCNSM(std::string_view data, std::string_view conta, const REG_SALDO_IN68_PS& saldo,
                    std::string& linha) {
  // The opening and closing balances: the cents of the magnitude
  // (CampoCentavosDC) and the indicator.
  const auto acrescenta_dc = [&linha](int64_t valor) {
    char campo[kLarguraCampo17];
    ValorCampo17(valor, campo);
    // The buffer is appended by its size, as a fixed-width field that needs no terminator.
    linha.append(campo, sizeof campo);
    linha += IndicadorDC(valor);
  };
  linha.clear();
  linha += data;                                // 1
  AcrescentaEsquerda(linha, conta, 28);         // 9
  acrescenta_dc(saldo.cySaldoAnterior);         // 37, 54
  AcrescentaCentavos(linha, saldo.cyDebitos);   // 55
  AcrescentaCentavos(linha, saldo.cyCreditos);  // 72
  // The closing balance is computed from the record by SaldoFinal, and its own sign decides the
  // indicator at 106, which may differ from the opening one at 54.
  acrescenta_dc(SaldoFinal(saldo));             // 89, 106
  linha += kFimDeLinha;                         // 107
}

void MontaLinhaTBPlano(const _RegContaPS& conta, std::string& linha) {
  linha.clear();
  AcrescentaEsquerda(linha, TextoDoCampo(conta.cCodigo), 28);         // 1
  AcrescentaEsquerda(linha, TextoDoCampo(conta.cClassificacao), 32);  // 29
  AcrescentaEsquerda(linha, TextoDoCampo(conta.cNome), 52);           // 61
  linha += kFimDeLinha;                                               // 113
}

void MontaLinhaTBHist(uint16_t codigo, const _REG_HISTORICOPS& historico, std::string& linha) {
  linha.clear();
  AcrescentaEsquerda(linha, CodigoComDigito(codigo), 4);          // 1
  AcrescentaEsquerda(linha, TextoDoCampo(historico.cTexto), 70);  // 5
  linha += kFimDeLinha;                                           // 75
}

}  // namespace qv::contabilidade

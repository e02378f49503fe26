// The lines of the IN68 accounting files, built field by field:
//
//   CNLC   1 date | 9 account | 37 amount | 54 D/C | 55 counterpart | 83 "000" |
//          86 cost centre | 114 expense centre | 142 history code |
//          146 complement | 291 archive number | 303 CR LF
//   CNSM   1 date | 9 account | 37 opening | 54 D/C | 55 debits | 72 credits |
//          89 closing | 106 D/C | 107 CR LF
//   TBPlano  1 code | 29 classification | 61 name | 113 CR LF
//   TBHist   1 code | 5 text | 75 CR LF
//
// Every text field is a minimum width ("%-28s"): a longer text lengthens its
// line and moves the fields after it. Texts are code page 1252.
//
// Internal to server/generators/accounting. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/generators/accounting/contabilidade_comum.h"
#include "suite/records_accounting.h"

namespace qv::contabilidade {

// What the two CNLC lines of an entry share.
struct LancamentoIN68 {
  std::string data;               // DDMMYYYY
  std::string_view conta_debito;  // account codes, from the chart map
  std::string_view conta_credito;
  std::string valor;         // cents field of the amount
  std::string historico;     // the history code with its check digit
  std::string complemento;   // every carriage return a blank, every line feed "|"
  std::string arquivamento;  // MMYY-nnnnnnn
};

// The entry's fields from its record, its complement (as the entries service
// gave it) and the codes of its two accounts, into `campos`, whose strings
// keep their room from one entry to the next.
void CamposLancamentoIN68(FormasDaData& formas, uint32_t chave, const _REG_LANCAMENTOPS& registro,
                          std::string_view complemento, std::string_view conta_debito,
                          std::string_view conta_credito, LancamentoIN68& campos);

// The line of the debit side ('D': account = debit, counterpart = credit) or
// of the credit side ('C'), replacing `linha`.
void MontaLinhaCNLC(const LancamentoIN68& lancamento, char indicador, std::string& linha);

// The balance line of one account; `data` is DDMMYYYY of the month's first
// day.
void MontaLinhaCNSM(std::string_view data, std::string_view conta, const REG_SALDO_IN68_PS& saldo,
                    std::string& linha);

void MontaLinhaTBPlano(const _RegContaPS& conta, std::string& linha);
void MontaLinhaTBHist(uint16_t codigo, const _REG_HISTORICOPS& historico, std::string& linha);

}  // namespace qv::contabilidade

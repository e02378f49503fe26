// The records of the IN86 accounting files. Entries and the chart are fixed
// records, built in a zero-filled buffer, each field formatted and then cut
// to its width (only its first bytes are copied); balance lines follow the
// IN68 balance layout with 17-digit amounts.
//
//   CNCO (286)   1 date | 9 account | 37 cost centre | 65 counterpart |
//                93 amount | 110 D/C | 111 archive number | 123 entry number |
//                135 memo | 285 CR LF
//   CNSA         1 date | 9 account | 37 opening | 54 D/C | 55 debits |
//                72 credits | 89 closing | 106 D/C | 107 CR LF
//   CNPlano (112)  1 date | 9 code | 37 type | 38 title code | 66 name |
//                  111 CR LF
//
// Internal to server/generators/accounting. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "server/generators/accounting/contabilidade_comum.h"
#include "server/generators/registro_fixo.h"
#include "suite/records_accounting.h"

namespace qv::contabilidade {

inline constexpr size_t kTamanhoCNCO = 286;
inline constexpr size_t kTamanhoCNPlano = 112;
// The memo field of an entry record.
inline constexpr size_t kInicioMemo = 135;
// The account slots of an entry record.
inline constexpr size_t kLarguraCodigoConta = 28;
inline constexpr size_t kLarguraMemo = 150;
// The complement file is read in records of this length; a complement runs
// to its carriage return within the first kTamanhoComplemento - 1 bytes.
inline constexpr int32_t kTamanhoComplemento = 500;
// The buffer the memo is expanded into.
inline constexpr size_t kTamanhoMemoExpandido = 512;

using qv::gerador::RegistroFixo;
using RegistroCNCO = RegistroFixo<kTamanhoCNCO>;
using RegistroCNPlano = RegistroFixo<kTamanhoCNPlano>;

// The complement that starts at the beginning of `lido` (the bytes read at
// the entry's offset, NUL-terminated within `tamanho`), made in place: the
// text up to its first carriage return (included) or NUL, with every
// carriage return then removed, NUL-terminated. Its length.
size_t ComplementoNoLugar(char* lido, size_t tamanho);

// The memo field, written to its 150 bytes of `cnco`: ExpandeHistorico of
// the template with the complement and the two account names (no texts for
// "*GD" and "*GC"), every line feed left in it replaced by a blank,
// formatted "%-150s" and cut to 150.
void PoeMemoIN86(const std::string& modelo, const char* complemento, const std::string& nome_debito,
                 const std::string& nome_credito, RegistroCNCO& cnco);

// The fields both sides of an entry share: date, cost centre, amount,
// archive number and entry number (blanks unless `numera`), and the line
// end; the memo is written on its own (PoeMemoIN86).
void MontaCNCO(FormasDaData& formas, uint32_t chave, const _REG_LANCAMENTOPS& registro, bool numera,
               RegistroCNCO& cnco);

// The side fields: account, counterpart (codes as the chart map has them,
// or already padded to their 28-byte slots) and indicator.
void LadoCNCO(std::string_view conta, std::string_view contrapartida, char indicador,
              RegistroCNCO& cnco);

// The balance line of one account, replacing `linha`.
void MontaLinhaCNSA(std::string_view data, std::string_view conta, const REG_SALDO_IN68_PS& saldo,
                    std::string& linha);

}  // namespace qv::contabilidade

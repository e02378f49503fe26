// The layout blocks of every module's files, by file name: the same blocks
// the "Leiaute dos Registros" report prints, for readers that check a file
// against its layout (server/validacao). Each function takes an upper-cased
// file name and returns its block, or null when the name has none; the
// blocks are built once and live for the whole program.
//
//   const qv::leiaute::Bloco* bloco = qv::leiaute::BlocoContabilidade68("CNLC0125.DAT");
//   // bloco->linhas: "D|01|Data do Lançamento|Picture 9(08)|01", ... (code page 1252)
//
// The tax-book blocks depend on the session (the IN86 variant flag and the
// record-length probe of the item files): CINPXEscritaFiscal::Blocos gives
// them. Any thread, once the first call returned.
#pragma once

#include <string_view>

#include "server/generators/leiaute_blocos.h"

namespace qv::leiaute {

const Bloco* BlocoContabilidade68(std::string_view nome);
const Bloco* BlocoContabilidade86(std::string_view nome);
const Bloco* BlocoFinanceiro68(std::string_view nome);
const Bloco* BlocoFinanceiro86(std::string_view nome);
const Bloco* BlocoEstoque(std::string_view nome);
const Bloco* BlocoPatrimonial(std::string_view nome);

}  // namespace qv::leiaute

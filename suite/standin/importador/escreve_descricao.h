// Writing a company description read by the importer back as the JSON
// text of docs/data-format.md: the company and the accounting sections
// (contas, historicos, saldos_iniciais, lancamentos), one element a line, so
// that a description of millions of entries is written as it goes and can be
// read, edited and imported. Internal to the importer.
#pragma once

#include <ostream>

#include "suite/standin/importador/modelo.h"

namespace qv::suite::importador {

// False when the stream failed.
bool EscreveDescricao(const DescricaoEmpresa& descricao, std::ostream& saida);

// "-1234.5" of a value in ten-thousandths, as the description writes amounts.
std::string ValorDescricao(int64_t valor);
// "2025-03-31" of a day number.
std::string DataIso(uint16_t dia);

}  // namespace qv::suite::importador

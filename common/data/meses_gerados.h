// Which months a stopped generation wrote, read from the names of the files
// it lists: a monthly file carries its month as MMAA before its extension
// ("CNLC0325.dat", "ESIN0325.dat"), the table files and a single file of the
// period carry none. The clients say with it where a generation stopped.
//
//   UltimoMesGerado({"CNLC0125.dat", "CNLC0225.dat", "TBPlano.dat"},
//                   MesParaNumero(1, 2025), MesParaNumero(12, 2025))
//     == MesParaNumero(2, 2025)
//
// Pure function; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The last month of `inicial` to `final` (month numbers) that a name of
// `nomes` carries; 0 when none carries one.
uint16_t UltimoMesGerado(const std::vector<std::string>& nomes, uint16_t inicial, uint16_t final);

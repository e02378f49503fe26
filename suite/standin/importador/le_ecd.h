// Reading ECD files into a DescricaoEmpresa: every line of every file once,
// in order, checked against the layout as it is read (docs/ecd.md); the
// balance checks keep per-account sums of each period, never the entries.
// Stops at the first refusal. Internal to the importer; one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/error/hresult.h"
#include "suite/standin/importador/importa_ecd.h"
#include "suite/standin/importador/modelo.h"
#include "suite/standin/importador/progresso.h"

namespace qv::suite::importador {

// What the files held beside the description, for the summary.
struct ResumoECD {
  size_t arquivos = 0;
  size_t partidas = 0;
  size_t centros_de_custo = 0;               // I155 and I250 lines naming a cost centre
  std::map<std::string, size_t> ignorados;   // register -> its lines, not read
  std::map<std::string, size_t> adicionais;  // register -> its fields declared by I020, not read
  std::vector<std::pair<std::string, uint16_t>> renumerados;  // COD_HIST -> its code here
  std::vector<std::string> cortes;  // "LIVRO.txt, linha 9, registro I250, campo HIST: ..."

  // "; ..." clauses for the summary line, then one line per cut text.
  std::string Texto() const;
};

// S_OK, QVIMP_E_ARQUIVO or QVIMP_E_DADOS, with `mensagem` naming the place.
[[nodiscard]] HRESULT LeECD(const OpcoesECD& opcoes, DescricaoEmpresa& descricao, ResumoECD& resumo,
                            std::string& mensagem, CProgresso& progresso);

}  // namespace qv::suite::importador

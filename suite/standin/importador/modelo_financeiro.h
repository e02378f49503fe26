// The financeiro sections of a company description after they were read and
// checked, kept small (a description may hold millions of bills and
// settlements; dates as day numbers, whose ISO text is made when a row is
// written): participants, document types, bills (with the position the bills
// service gives each) and settlements (with their number within the bill
// and the bill's balance after them). Internal to the importer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::suite::importador {

struct ParticipanteLido {
  uint32_t chave = 0;      // the key of its account in the chart
  std::string categorias;  // of "CFRT", each once, in that order
  char tipo_pessoa = 'J';  // 'F' or 'J'
  std::string cnpj, inscricao_estadual, inscricao_municipal, cei;
  std::string logradouro, complemento, bairro, cidade, uf, pais, cep;
  int32_t numero = 0;  // 0: none
  bool sem_numero = false;
};

struct TipoDocumentoLido {
  int32_t codigo = 0;
  std::string nome, serie, modelo_fiscal;
};

struct TituloLido {
  uint32_t chave = 0;
  char tipo = 'R';  // 'R' or 'P'
  uint32_t participante = 0;
  int32_t tipo_documento = 0;
  std::string documento;
  uint16_t dia_emissao = 0, dia_vencimento = 0;  // day numbers
  int64_t valor = 0;
  uint16_t historico = 0;   // 0: none
  std::string complemento;  // UTF-8, lines separated by LF
  uint16_t mes = 0;         // position: month number of the entry date ...
  int32_t sequencia = 0;    // ... and sequence within it (by date, then key)
};

// The amounts of a settlement that the description gives, in the order of
// the record's slots 1 and 3 to 13 (slot 2, the balance, is computed).
inline constexpr const char* kCamposValorBaixa[12] = {
    "principal", "desconto", "juros",      "multa", "correcao",  "abatimento",
    "devolucao", "despesas", "acrescimos", "irrf",  "retencoes", "outras_deducoes"};

struct BaixaLida {
  uint32_t titulo = 0;                // the bill's key
  uint16_t dia = 0;                   // day number
  std::array<int64_t, 12> valores{};  // as kCamposValorBaixa
  uint16_t numero = 0;                // within its bill, by date then description order
  int64_t saldo = 0;                  // the bill's amount less the principal settled up to this one
};

struct FinanceiroLido {
  std::vector<ParticipanteLido> participantes;  // in description order
  std::vector<TipoDocumentoLido> tipos_documento;
  std::vector<TituloLido> titulos;
  std::vector<BaixaLida> baixas;
};

}  // namespace qv::suite::importador

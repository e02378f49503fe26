// A company description after it was read and checked: every value the
// importer writes, already in the form the database and the files take.
// Texts are UTF-8 (for the database); the fields that also go into files
// keep their code page 1252 form beside. Internal to the importer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "suite/standin/importador/modelo_estoque.h"
#include "suite/standin/importador/modelo_financeiro.h"
#include "suite/standin/importador/modelo_px.h"

namespace qv::suite::importador {

struct DataLida {
  uint16_t dia = 0;  // day number
  std::string iso;   // "YYYY-MM-DD"
};

struct EmpresaLida {
  std::string codigo;  // ASCII
  std::string nome, local, cnpj, inscricao_estadual;
  DataLida inicio, fim;
  bool numera_lancamentos = false;
  std::vector<std::string> modulos;  // "CN", "FN", "EF", "CP", each once
};

// The properties of InMestre.dat and InMestreCpl.dat (fields of
// _REG_IN_MESTREPS); texts in code page 1252, each within its file width.
struct PropriedadesLidas {
  uint16_t iVersaoSistema = 0, iSessaoUso = 0, iCodigoCliente = 0, iQtdTerminais = 0;
  uint8_t cUsaVPN = 0;
  std::array<std::string, 12> textos;  // in the order of kCamposTexto (grava_arquivos.h)
  bool complementar = false;           // one of the InMestreCpl.dat fields was given
};

struct DireitoLido {
  std::string sistema;  // two upper-case letters
  int64_t direito = 0;
};

struct UsuarioLido {
  uint16_t numero = 0;
  std::string nome;
  std::vector<DireitoLido> direitos;
};

struct ContaLida {
  uint32_t chave = 0;
  std::string codigo, classificacao, nome, tipo, cnpj;
  uint32_t pai = 0;  // 0: none
};

struct HistoricoLido {
  uint16_t codigo = 0;
  std::string texto;
};

struct SaldoLido {
  uint32_t conta = 0;
  int64_t valor = 0;  // debit positive
};

// Texts kept one after another in blocks that never move: the complements
// of a million entries in a few allocations, without the room a growing
// buffer leaves behind.
class CTextos {
 public:
  // A copy of `texto` (at most kBloco bytes) that lives as long as this.
  std::string_view Guarda(std::string_view texto);

 private:
  static constexpr size_t kBloco = size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> blocos_;
  size_t livre_ = 0;  // bytes left in the last block
};

// An entry, kept small: a description holds a million of them. The date is
// its day number (the ISO text is made from it when needed: a checked date
// has one spelling); the complement lives in DescricaoEmpresa::textos.
struct LancamentoLido {
  uint32_t chave = 0;
  int32_t numero = 0;
  uint32_t debito = 0, credito = 0;  // 0: no such side
  int64_t valor = 0;
  int64_t posicao_complemento = 0;    // set when the complement files are laid out
  const char* complemento = nullptr;  // UTF-8, lines separated by LF
  uint16_t tamanho_complemento = 0;   // its bytes
  uint16_t dia = 0;                   // day number
  uint16_t historico = 0;             // 0: none

  std::string_view Complemento() const {
    return complemento != nullptr ? std::string_view(complemento, tamanho_complemento)
                                  : std::string_view("");
  }
};

struct DescricaoEmpresa {
  EmpresaLida empresa;
  PropriedadesLidas propriedades;
  std::vector<UsuarioLido> usuarios;
  std::vector<ContaLida> contas;          // in chart order
  std::vector<HistoricoLido> historicos;  // in file order
  std::vector<SaldoLido> saldos_iniciais;
  std::vector<LancamentoLido> lancamentos;
  CTextos textos;  // the entries' complements
  FinanceiroLido financeiro;
  EstoqueLido estoque;
  PXLido px;
};

}  // namespace qv::suite::importador

// What the importer writes for a company it has read: the database, the
// accounting complement files and the properties files, each into the
// company's directory under construction. Every function returns S_OK or
// QVIMP_E_GRAVACAO with `mensagem` naming the file and the failure (UTF-8).
// Internal to the importer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error/hresult.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/importador/insercao.h"
#include "suite/standin/importador/modelo.h"
#include "suite/standin/importador/progresso.h"
#include "suite/standin/sqlite.h"

namespace qv::suite::importador {

struct ArquivoMontado {
  std::string nome;      // file name, e.g. "CNLH0325.DAT"
  std::string conteudo;  // its bytes
};

// Lays every entry's complement out in the complement file of its month
// ("CNLH" + MMYY + ".DAT"): the complements of a month follow each other in
// the order the entries service lists them (date, then key), each ended by a
// CR. Months a hundred years apart share their file's name and so the file
// (1226 for 12/2026 and 12/2126), the earlier month's complements first.
// Sets each entry's posicao_complemento to its offset in its file.
std::vector<ArquivoMontado> MontaComplementos(DescricaoEmpresa& descricao);

// The 312-byte record of InMestre.dat and the 120-byte record of
// InMestreCpl.dat: the properties at their offsets, texts zero-padded.
std::string MontaInMestre(const PropriedadesLidas& propriedades);
std::string MontaInMestreCpl(const PropriedadesLidas& propriedades);

// Creates the file `caminho` (UTF-8) through the suite's record files (mode
// "C") with `conteudo` as its bytes.
[[nodiscard]] HRESULT GravaArquivo(const std::string& caminho, const std::string& conteudo,
                                   int32_t tamanho_registro, std::string& mensagem);

// Creates the database at `caminho` (UTF-8; no file may be there) with the
// schema and every record of the description, in WAL mode, in one
// transaction. `progresso`, when given, counts the entries written.
[[nodiscard]] HRESULT GravaBanco(const DescricaoEmpresa& descricao, const std::string& caminho,
                                 std::string& mensagem, CProgresso* progresso = nullptr);

// Writes every record of the description into the tables of the shared
// store's schema first in the search path of the transaction open on
// `banco`, made without their indexes and references (IniciaCopia,
// CriaTabelas of banco_compartilhado.h): each table's rows in one binary
// COPY, straight from the records. S_OK or QVIMP_E_GRAVACAO with a message.
[[nodiscard]] HRESULT GravaLinhasCompartilhado(const DescricaoEmpresa& descricao, CBanco& banco,
                                               std::string& mensagem,
                                               CProgresso* progresso = nullptr);

// The records of `registros` in the order of `chave(registro)`, a unique
// unsigned key, so that a table's rows go in the order of its key: each row
// at the end of the table, rather than a million inserts in random places.
// The keys are sorted beside their places (not the records through
// pointers), and only when they are not in order already.
template <class Registro, class Chave>
std::vector<const Registro*> EmOrdem(const std::vector<Registro>& registros, const Chave& chave) {
  std::vector<std::pair<uint64_t, const Registro*>> chaves;
  chaves.reserve(registros.size());
  for (const Registro& r : registros) chaves.emplace_back(chave(r), &r);
  const auto menor = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(chaves.begin(), chaves.end(), menor)) {
    std::sort(chaves.begin(), chaves.end(), menor);
  }
  std::vector<const Registro*> ordem;
  ordem.reserve(chaves.size());
  for (const auto& [k, r] : chaves) ordem.push_back(r);
  return ordem;
}

// The ISO text of a day number ("2025-03-01"), made once per day: the
// records keep their dates as day numbers.
class CDatasIso {
 public:
  std::string_view De(uint16_t dia);

 private:
  std::vector<std::pair<bool, std::array<char, 10>>> datas_ =
      std::vector<std::pair<bool, std::array<char, 10>>>(size_t{UINT16_MAX} + 1);
};

// The rows of each group of services, inside GravaBanco's transaction;
// false when an insert failed (the database keeps the failure).
bool GravaLinhasFinanceiro(DestinoLinhas& banco,
                           const DescricaoEmpresa& descricao);  // grava_financeiro.cpp
bool GravaLinhasEstoque(DestinoLinhas& banco,
                        const DescricaoEmpresa& descricao);                   // grava_estoque.cpp
bool GravaLinhasPX(DestinoLinhas& banco, const DescricaoEmpresa& descricao);  // grava_px.cpp

// Installs a company read and checked whole, from whichever source: its
// files in a temporary directory, moved to their place, then the registry
// values, as ImportaEmpresa describes. On success `mensagem` is the summary
// ("empresa X importada em DIR (N contas, ...)").
[[nodiscard]] HRESULT InstalaDescricao(DescricaoEmpresa& descricao, const OpcoesImportacao& opcoes,
                                       CProgresso& progresso, std::string& mensagem,
                                       EmpresaImportada* importada);

}  // namespace qv::suite::importador

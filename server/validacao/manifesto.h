// The manifest of a delivery: for every listed file its name, size, record
// count, SHA-256 and MD5, and the totals; and its check against the files of
// a directory (the delivery medium). A text file, UTF-8, one file a line,
// fields separated by tabs, lines beginning with "#" are comments:
//
//   # in68 validar: manifesto da entrega
//   # empresa DEMO, módulo CN, versão 86, período 01/2025 a 12/2025
//   CNCO0125.txt<TAB>45860<TAB>155<TAB>9f86d0...<TAB>0cc175...
//   TOTAL<TAB>3<TAB>137580<TAB>465
//
// Only files that are there go in; the TOTAL line counts files, bytes and
// records. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/validacao/validacao.h"

namespace qv::validacao {

// The manifest of the files `validacao` read (UTF-8). `cabecalho` is the
// second comment line.
std::string TextoManifesto(const CValidacao& validacao, const std::string& cabecalho);

struct EntradaManifesto {
  std::string nome;
  uint64_t tamanho = 0;
  uint64_t registros = 0;
  std::string sha256;
  std::string md5;
};

// Reads a manifest's text; false with the line and what is wrong in `erro`.
bool LeManifesto(const std::string& texto, std::vector<EntradaManifesto>& entradas,
                 std::string& erro);

// Checks the files of `diretorio` against the manifest at `caminho`: every
// file listed must be there with the same size and digests; any other
// regular file of the directory (the manifest itself aside) is extra. Each
// difference goes to `diferencas` (UTF-8, one a line, naming the file).
// 0 all agree; 1 they differ; 2 the manifest cannot be read (`diferencas`
// says why).
int ConfereManifesto(const std::string& caminho, const std::string& diretorio,
                     std::vector<std::string>& diferencas);

}  // namespace qv::validacao

// A file's layout as a reader needs it, read from the lines of the layout
// report's block: "D|01|Data do Lançamento|Picture 9(08)|01" is field 1,
// named "Data do Lançamento", numeric, 8 wide, from column 1. The block's
// last field, "Final de Linha (Fixo CR/LF)", is the line end: the record's
// length without it is where it starts, less one; a block without it (the
// tax books) ends its lines after its last field.
//
//   Leiaute leiaute;
//   std::string erro;
//   LeLeiaute(*qv::leiaute::BlocoEstoque("ESPRODUT.DAT"), leiaute, erro);
//   leiaute.tamanho_linha == 73;  leiaute.Indice("Descrição do Produto") == 2
//
// The tax-book lines carry their pictures as "PictureX(06)" between blanks;
// both forms are read. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CBaseINMestre;

namespace qv::leiaute {
struct Bloco;
}

namespace qv::validacao {

struct Campo {
  std::string nome;       // code page 1252, as the report prints it
  std::string nome_utf8;  // the same, for matching by name
  bool numerico = false;  // picture 9
  size_t inicio = 0;      // from 0
  size_t tamanho = 0;
};

struct Leiaute {
  std::string titulo;
  std::vector<Campo> campos;  // without the line end
  size_t tamanho_linha = 0;   // without CR LF
  // The index of the n-th (from 0) field named `nome_utf8`; npos if none.
  size_t Indice(std::string_view nome_utf8, size_t n = 0) const;
  std::string_view Valor(std::string_view linha, size_t indice) const {
    return linha.substr(campos[indice].inicio, campos[indice].tamanho);
  }
};

// Reads field lines (code page 1252); false with the reason when a line
// cannot be read or the fields do not follow each other.
bool LeLeiaute(std::string_view titulo, const std::vector<std::string>& linhas, Leiaute& leiaute,
               std::string& erro);

// The layout of an upper-cased file name of a module's list for the
// session's version; false when the module's layout report has no block for
// it (the file is then checked for whole lines only).
bool LeiauteDoArquivo(CBaseINMestre& base, std::string_view modulo, std::string_view nome,
                      Leiaute& leiaute, std::string& erro);

}  // namespace qv::validacao

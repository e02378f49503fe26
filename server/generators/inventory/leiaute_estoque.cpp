// The inventory block of the "Leiaute dos Registros" report: one block per
// inventory file of the period's file list, with the fields where
// linhas_estoque.cpp puts them. Two readings differ from the writers: "Data
// do Inventário" holds the date of generation, and "Tipo de Operação"
// (picture 9) the letters "E" or "S".
#include <string_view>

#include "server/generators/inventory/in_estoque.h"
#include "server/generators/leiaute_blocos.h"
#include "server/generators/leiautes.h"

using qv::leiaute::Bloco;
using qv::leiaute::Converte;
using qv::leiaute::Trecho;

namespace {

constexpr std::string_view kProdutos[] = {
    "D|1|Data Atualização|Picture 9(08)|01",
    "D|2|Código do Produto|Picture 9(20)|09",
    "D|3|Descrição do Produto|Picture X(45)|29",
    "D|4|Final de Linha (Fixo CR/LF)|Picture X(02)|74",
};
constexpr std::string_view kControle[] = {
    "D|01|Código do Produto|Picture 9(20)|01",
    "D|02|Natureza do Documento|Picture X(01)|21",
    "D|03|Tipo de Documento|Picture 9(03)|22",
    "D|04|Série/SubSérie|Picture X(05)|25",
    "D|05|Número do Documento|Picture X(12)|30",
    "D|06|Data do Movimento|Picture 9(08)|42",
    "D|07|Histórico|Picture X(50)|50",
    "D|08|Unidade de Medida|Picture X(03)|100",
    "D|09|Quantidade do Produto|Picture 9(17)|103",
    "D|10|Tipo de Operação|Picture 9(01)|120",
    "D|11|Custo Unitário|Picture 9(17)|121",
    "D|12|Custo Total|Picture 9(17)|138",
    "D|13|Final de Linha (Fixo CR/LF)|Picture X(02)|155",
};
constexpr std::string_view kInventario[] = {
    "D|1|Data do Inventário|Picture 9(08)|01",
    "D|2|Código Natureza do Estoque|Picture X(01)|09",
    "D|3|Código do Produto|Picture 9(20)|10",
    "D|4|Unidade de Medida|Picture X(03)|30",
    "D|5|Quantidade do Produto|Picture 9(17)|33",
    "D|6|Custo Total|Picture 9(17)|50",
    "D|7|Final de Linha (Fixo CR/LF)|Picture X(02)|67",
};

}  // namespace

namespace qv::leiaute {

// The block of an upper-cased file name, in this order of tests, or null.
const Bloco* BlocoEstoque(std::string_view nome) {
  static const Bloco produtos = Converte("|Produtos|", kProdutos);
  static const Bloco controle = Converte("|Controle de Estoque|", kControle);
  static const Bloco inventario = Converte("|Inventário|", kInventario);
  if (Trecho(nome, 1, "ESPRODUT")) return &produtos;
  if (Trecho(nome, 3, "CT")) return &controle;
  if (Trecho(nome, 3, "IN")) return &inventario;
  return nullptr;
}

}  // namespace qv::leiaute

HRESULT CINEstoque::GeraLeiaute(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                                const std::string& relatorio) {
  return qv::leiaute::EscreveLeiautePorNome(m_base, modulo, mes_inicial, mes_final, relatorio,
                                            qv::leiaute::BlocoEstoque);
}

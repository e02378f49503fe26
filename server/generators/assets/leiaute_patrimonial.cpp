// The fixed-asset blocks of the "Leiaute dos Registros" report. The
// cost-centre block ends with the same line as the plan block, and the
// suspension block numbers its last line 9, as the PX Patrimonial product
// documents its files.
#include <string_view>

#include "server/generators/assets/in_patrimonial.h"
#include "server/generators/leiaute_blocos.h"
#include "server/generators/leiautes.h"

using qv::leiaute::Bloco;
using qv::leiaute::Converte;
using qv::leiaute::Trecho;

namespace {

// Each row is one line of the report: "D", field number, description, COBOL picture and 1-based
// start column, parted by bars. A start is the previous start plus the previous width: X(20) at 01
// puts the next field at 21, and X(01) there puts the third at 22. Nothing here computes these
// columns, so changing a width means retyping every start below it. The last row, two bytes at
// 272, makes a record of 273 bytes. Only this table pads its field numbers to two digits.
constexpr std::string_view kBemPX[] = {
    "D|01|Número de cadastro do bem|Picture X(20)|01",
    "D|02|Natureza do bem|Picture X(01)|21",
    "D|03|Nr. De cadastro do bem principal|Picture X(20)|22",
    "D|04|Identificação do bem|Picture X(45)|42",
    "D|05|Código da conta analítica do bem|Picture X(28)|87",
    "D|06|Código da conta analítica de Depr. Acum.|Picture X(28)|115",
    "D|07|Data de aquisição|Picture 9(08)|143",
    "D|08|Tipo do documento de aquisição|Picture X(03)|151",
    "D|09|Série/SubSérie do documento|Picture X(05)|154",
    "D|10|Número do documento|Picture X(12)|159",
    "D|11|Valor de aquisição do Bem|Picture 9(17)|171",
    "D|12|Valor em reais|Picture 9(17)|188",
    "D|13|Número de Arquivamento|Picture X(12)|205",
    "D|14|Data de Início de Depreciação|Picture 9(8)|217",
    "D|15|Taxa de Depreciação / Armortiz./Exaustão|Picture 9(05)|225",
    "D|16|Depreciação Acum. no Início do Período|Picture 9(17)|230",
    "D|17|Depreciação Lançada no Curso do Período|Picture 9(17)|247",
    "D|18|Data da Baixa|Picture 9(08)|264",
    "D|19|Final de Linha (Fixo CR/LF)|Picture X(02)|272",
};
// 28 + 52 + 2 bytes: a record of 82, line end included.
constexpr std::string_view kPlanoPX[] = {
    "D|1|Código/Classificação|Picture X(28)|01",
    "D|2|Descrição|Picture X(52)|29",
    "D|3|Final de Linha (Fixo CR/LF)|Picture X(02)|81",
};
// The asset is keyed here by X(25) plus X(03), as in the suspension and CPBENS68 tables, not by
// the X(20) of the CPT047 one. The record is 111 bytes.
constexpr std::string_view kSaldoPX[] = {
    "D|1|Conta Analitica|Picture X(28)|01",
    "D|2|Número do Ccadastro de Bens|Picture X(25)|29",
    "D|3|Número do Bem principal|Picture X(03)|54",
    "D|4|Tipo Movimentação|Picture 9(03)|57",
    "D|5|Data de Movimentação|Picture 9(08)|60",
    "D|6|Valor da Movimentação|Picture 9(17)|68",
    "D|7|Quantidade em Indice|Picture 9(17)|85",
    "D|8|Sigla|Picture X(08)|102",
    "D|9|Final de Linha (Fixo CR/LF)|Picture X(02)|110",
};
// The number in the last row is plain text, so the jump from 4 to 9 moves no column: 37 + 8 gives
// 45, and the record ends at byte 46.
constexpr std::string_view kSuspensaoPX[] = {
    "D|1|Número do Cadastro de Bens|Picture X(25)|01",
    "D|2|Número do Bem Principal|Picture X(03)|26",
    "D|3|Data Inicio Suspensão|Picture 9(08)|29",
    "D|4|Data Retorno Depreciação|Picture 9(08)|37",
    "D|9|Final de Linha (Fixo CR/LF)|Picture X(02)|45",
};
// The longest of these records: the line end at 315 closes it at 316 bytes. Here the two parts of
// the asset key are not adjacent; the X(45) description lies between them, at 34 to 78.
constexpr std::string_view kBensPX[] = {
    "D|1|Data de Atualização|Picture 9(08)|01",
    "D|2|Número do Cadastro de Bens|Picture X(25)|09",
    "D|3|Identificação do Bem|Picture X(45)|34",
    "D|4|Número do Bem Principal|Picture X(03)|79",
    "D|5|Centro de Custo/Almoxarifado|Picture X(28)|82",
    "D|6|Centro de Despesa|Picture X(28)|110",
    "D|7|Data de Aquisição|Picture 9(08)|138",
    "D|8|Tipo de Documento|Picture 9(03)|146",
    "D|9|Número Documento de Aquisição|Picture X(12)|149",
    "D|10|Número de Série|Picture X(12)|161",
    "D|11|Código de Situação do Bem|Picture X(03)|173",
    "D|12|Valor de Aquisição do Bem|Picture 9(17)|176",
    "D|13|Quantidade em Indice|Picture 9(17)|193",
    "D|14|Sigla|Picture X(08)|210",
    "D|15|Número de Arquivamento/Lançamento|Picture X(12)|218",
    "D|16|Taxa de Depreciação|Picture 9(05)|230",
    "D|17|Data Inicio Correção Monetária|Picture 9(08)|235",
    "D|18|Data Inicio Depreciação|Picture 9(08)|243",
    "D|19|Data da Baixa|Picture 9(08)|251",
    "D|20|Conta do Bem|Picture X(28)|259",
    "D|21|Conta Depreciação Acumulada|Picture X(28)|287",
    "D|22|Final de Linha (Fixo CR/LF)|Picture X(02)|315",
};
// Same widths as the plan table, but its own descriptions, so the two stay separate.
constexpr std::string_view kCentrosPX[] = {
    "D|1|Código do Centro Custos|Picture X(28)|01",
    "D|2|Descrição do Centro Custos|Picture X(52)|29",
    "D|3|Final de Linha (Fixo CR/LF)|Picture X(02)|81",
};
// 3 + 35 + 2 bytes: a record of 40.
constexpr std::string_view kMovimentosPX[] = {
    "D|1|Código Movimento|Picture X(03)|01",
    "D|2|Descrição Movimento|Picture X(35)|04",
    "D|3|Final de Linha (Fixo CR/LF)|Picture X(02)|39",
};
// 3 + 25 + 2 bytes: a record of 30.
constexpr std::string_view kSituacoesPX[] = {
    "D|1|Código Situação|Picture X(03)|01",
    "D|2|Descrição Situação|Picture X(25)|04",
    "D|3|Final de Linha (Fixo CR/LF)|Picture X(02)|29",
};

}  // namespace

namespace qv::leiaute {

// The block of an upper-cased file name, tests in this order, or null.
const Bloco* BlocoPatrimonial(std::string_view nome) {
  // The first call builds all eight blocks, whatever name it asks for; later calls reuse them.
  // Being static, they outlive the call, which is what lets the function return their addresses.
  static const Bloco bem = Converte("|PX Patrimonial|", kBemPX);
  static const Bloco plano = Converte("|Plano PX Patrimonial|", kPlanoPX);
  static const Bloco saldo = Converte("|Saldo PX Patrimonial|", kSaldoPX);
  static const Bloco suspensao = Converte("|Suspensão PX Patrimonial|", kSuspensaoPX);
  static const Bloco bens = Converte("|Bens PX Patrimonial|", kBensPX);
  static const Bloco centros = Converte("|Centro de Custos PX Patrimonial|", kCentrosPX);
  static const Bloco movimentos = Converte("|Movimento PX Patrimonial|", kMovimentosPX);
  static const Bloco situacoes = Converte("|Situação PX Patrimonial|", kSituacoesPX);
  // The match starts at character 1 and is against capitals, so a name such as "TBPlanoPX.DAT"
  // must arrive as "TBPLANOPX.DAT" to be found. No prefix here begins another, so at most one test
  // can succeed; a new prefix that overlaps one of these would make the order matter.
  if (Trecho(nome, 1, "CPT047")) return &bem;
  if (Trecho(nome, 1, "TBPLANOPX")) return &plano;
  if (Trecho(nome, 1, "CPSAL68")) return &saldo;
  if (Trecho(nome, 1, "CPSUSP68")) return &suspensao;
  if (Trecho(nome, 1, "CPBENS68")) return &bens;
  if (Trecho(nome, 1, "TBCCUSTOS")) return &centros;
  if (Trecho(nome, 1, "TBTPMOV")) return &movimentos;
  if (Trecho(nome, 1, "TBSITUA")) return &situacoes;
  // A name that matches no prefix has no block.
  return nullptr;
}

}  // namespace qv::leiaute

// Adds no logic of its own: the result of the shared layout writer is returned unchanged.
HRESULT CINPatrimonial::GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                    uint16_t mes_final, const std::string& relatorio) {
  // The lookup is handed over as a function, which ties the shared writer to this module's blocks.
  return qv::leiaute::EscreveLeiautePorNome(m_base, modulo, mes_inicial, mes_final, relatorio,
                                            qv::leiaute::BlocoPatrimonial);
}

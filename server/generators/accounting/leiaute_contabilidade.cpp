// The "Leiaute dos Registros" report of the accounting files: after the
// report's header, one block per accounting file of the period's file list,
// each with the file's fields, their pictures and starting positions. The
// positions are those where linhas_in68.h and linhas_in86.h put the fields.
#include <string>
#include <string_view>

#include "server/generators/accounting/in_contabilidade.h"
#include "server/generators/leiaute_blocos.h"
#include "server/generators/leiautes.h"

namespace {

using qv::leiaute::Bloco;
using qv::leiaute::Converte;
using qv::leiaute::Trecho;

// The field lines of each block, in UTF-8.
constexpr std::string_view kLancamentos68[] = {
    "D|01|Data do Lançamento|Picture 9(08)|01",
    "D|02|Conta Analítica|Picture X(28)|09",
    "D|03|Valor do Lançamento|Picture X(17)|37",
    "D|04|Indicador de Débito/Crédito|Picture X(01)|54",
    "D|05|Contrapartida|Picture X(28)|55",
    "D|06|Tipo de Operação|Picture 9(03)|83",
    "D|07|Centro de Custo ou Produção|Picture X(28)|86",
    "D|08|Centro de Despesa|Picture X(28)|114",
    "D|09|Histórico Padrão|Picture X(04)|142",
    "D|10|Histórico Complementar|Picture X(145)|146",
    "D|11|Número de Arquivamento|Picture X(12)|291",
    "D|12|Final de Linha (Fixo CR/LF)|Picture X(02)|303",
};
// Both BlocoContabilidade68 and BlocoContabilidade86 convert this table, because CNSM and CNSA
// lines put their fields at the same positions; a row changed here changes both reports. Each
// start is the previous start plus the previous width: 37 + 17 = 54, 54 + 1 = 55, 55 + 17 = 72, up
// to the line end at 107.
constexpr std::string_view kSaldos[] = {
    "D|1|Data do Saldo Inicial|Picture 9(08)|01",
    "D|2|Conta Analítica|Picture X(28)|09",
    "D|3|Valor do Saldo Inicial do Mês|Picture 9(17)|37",
    "D|4|Indicador de Débito/Crédito|Picture X(01)|54",
    "D|5|Valor Total dos Débitos|Picture 9(17)|55",
    "D|6|Valor Total dos Créditos|Picture 9(17)|72",
    "D|7|Valor do Saldo Final Acumulado|Picture 9(17)|89",
    "D|8|Indicador de Débito/Crédito|Picture X(01)|106",
    "D|9|Final de Linha (Fixo CR/LF)|Picture X(02)|107",
};
// The starts add up the widths MontaLinhaTBPlano pads to: 1 + 28 = 29, 29 + 32 = 61, 61 + 52 =
// 113. A width changed there must change here, with every start after it.
constexpr std::string_view kPlano68[] = {
    "D|1|Código|Picture X(28)|01",
    "D|2|Classificação|Picture X(32)|29",
    "D|3|Nome|Picture X(52)|61",
    "D|4|Final de Linha (Fixo CR/LF)|Picture X(02)|113",
};
constexpr std::string_view kHistoricos68[] = {
    "D|1|Código|Picture X(04)|01",
    "D|2|Nome|Picture X(70)|05",
    "D|3|Final de Linha (Fixo CR/LF)|Picture X(02)|75",
};
constexpr std::string_view kLancamentos86[] = {
    "D|01|Data do Lançamento|Picture 9(08)|01",
    "D|02|Conta Analítica|Picture X(28)|09",
    "D|03|Centro de Custo/Despesa|Picture X(28)|37",
    "D|04|Contrapartida|Picture X(28)|65",
    "D|05|Valor|Picture 9(17)|93",
    "D|06|Indicador de Débito/Crédito|Picture X(01)|110",
    "D|07|Número de Arquivamento|Picture X(12)|111",
    "D|08|Número de Lançamento|Picture X(12)|123",
    "D|09|Histórico|Picture X(150)|135",
    "D|10|Final de Linha (Fixo CR/LF)|Picture X(02)|285",
};
// The type takes one byte, so the title code begins at 38; then 38 + 28 = 66, 66 + 45 = 111, and
// the line end fills bytes 111 and 112, the last of kTamanhoCNPlano.
constexpr std::string_view kPlano86[] = {
    "D|1|Data de Atualização|Picture X(08)|01", "D|2|Código da Conta|Picture X(28)|09",
    "D|3|Tipo da Conta|Picture X(1)|37",        "D|4|Código da Conta Título|Picture X(28)|38",
    "D|5|Descrição da Conta|Picture X(45)|66",  "D|6|Final de Linha (Fixo CR/LF)|Picture X(02)|111",
};

}  // namespace

namespace qv::leiaute {

// The block of an upper-cased file name, or null when none applies.
const Bloco* BlocoContabilidade68(std::string_view nome) {
  // As function-local statics the blocks are converted once, on the first call, and the pointers
  // returned below stay valid for later calls; the caller must not free them.
  static const Bloco lancamentos = Converte("|Lançamentos|", kLancamentos68);
  static const Bloco saldos = Converte("|Saldos|", kSaldos);
  static const Bloco plano = Converte("|Plano de Contas|", kPlano68);
  static const Bloco historicos = Converte("|Históricos|", kHistoricos68);
  // The kind of a monthly file is in letters 3 and 4 of its name: CNLC0125.DAT gives LC. The two
  // tables without a month are matched from the first letter. The literals are upper case, hence
  // the need for an upper-cased name: TBPlano.dat has to arrive as TBPLANO.DAT.
  if (Trecho(nome, 3, "LC")) return &lancamentos;
  if (Trecho(nome, 3, "SM")) return &saldos;
  if (Trecho(nome, 1, "TBPLANO")) return &plano;
  if (Trecho(nome, 1, "TBHIST")) return &historicos;
  return nullptr;
}

const Bloco* BlocoContabilidade86(std::string_view nome) {
  static const Bloco lancamentos = Converte("|Lançamentos|", kLancamentos86);
  static const Bloco saldos = Converte("|Saldos|", kSaldos);
  static const Bloco plano = Converte("|Plano de Contas|", kPlano86);
  // Letters 3 and 4 are the same in monthly and single-file names, so CNSA0125.TXT and
  // CNSA2025.TXT get the same block.
  if (Trecho(nome, 3, "CO")) return &lancamentos;
  if (Trecho(nome, 3, "SA")) return &saldos;
  // The whole word is compared, not just PL: CNPL0125.TXT falls through to null and adds no block
  // to the report.
  if (Trecho(nome, 1, "CNPLANO")) return &plano;
  return nullptr;
}

}  // namespace qv::leiaute

HRESULT CINContabilidade::GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                      uint16_t mes_final, const std::string& relatorio) {
  return qv::leiaute::EscreveLeiautePorNome(m_base, modulo, mes_inicial, mes_final, relatorio,
                                            qv::leiaute::BlocoContabilidade68);
}

HRESULT CINContabilidade::GeraLeiaute86(const std::string& modulo, uint16_t mes_inicial,
                                        uint16_t mes_final, const std::string& relatorio,
                                        int32_t arquivo_unico) {
  // The selector only sees names; arquivo_unico goes to the shared writer, and must match the
  // value the files were generated with for the report to describe them.
  return qv::leiaute::EscreveLeiautePorNome(m_base, modulo, mes_inicial, mes_final, relatorio,
                                            qv::leiaute::BlocoContabilidade86, arquivo_unico);
}

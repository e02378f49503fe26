// The "Leiaute dos Registros" report of the financial files: after the
// report's header, one block per financial file of the period's file list,
// each with the file's fields, their pictures and starting positions. The
// positions are those where linhas_financeiro.h puts the fields; where a
// block's text names a field otherwise than the file fills it (the title
// "Históricos" of the document types, "Arquivamnto"), the report keeps the
// text the authority's readers know.
#include <string>
#include <string_view>

#include "server/generators/financial/in_financeiro.h"
#include "server/generators/leiaute_blocos.h"
#include "server/generators/leiautes.h"

namespace {

using qv::leiaute::Bloco;
using qv::leiaute::Converte;
using qv::leiaute::Trecho;

// The field lines of each block, in UTF-8.
constexpr std::string_view kTitulos68[] = {
    "D|01|Categoria PJ/PF Relacionada|Picture X(02)|01",
    "D|02|CGC/CPF|Picture X(14)|03",
    "D|03|Data do Lançamento|Picture X(08)|17",
    "D|04|Tipo de Operação|Picture 9(03)|25",
    "D|05|Valor da Operação|Picture 9(17)|28",
    "D|06|Indicador de Débito/Crédito|Picture X(01)|45",
    "D|07|Tipo de Documento|Picture 9(03)|46",
    "D|08|Numero do Documento|Picture X(12)|49",
    "D|09|Série e Subsérie do Documento|Picture X(05)|61",
    "D|10|Data de Emissão do Documento|Picture 9(08)|66",
    "D|11|Data do Vencimento|Picture 9(08)|74",
    "D|12|Valor Total do Documento|Picture 9(17)|82",
    "D|13|Número do Arquivamento|Picture X(12)|99",
    "D|14|Final de Linha (Fixo CR/LF)|Picture X(02)|111",
};
// The widths add up to the 22 bytes of a TBCatego line: 2 of code, 18 of name and 2 of line end.
// LinhasTBCatego pads code and name together to 20, which is what keeps the line end at 21.
constexpr std::string_view kCategorias68[] = {
    "D|1|Código|Picture 9(02)|01",
    "D|2|Nome|Picture X(18)|03",
    "D|3|Final de Linha (Fixo CR/LF)|Picture X(02)|21",
};
// Each start follows from the widths before it: 01 + 3 = 04 for the name, 04 + 52 = 56 for the
// line end, 57 bytes in all. MontaLinhaTBTipDoc writes the code without padding, so these starts
// hold for codes of exactly three characters.
constexpr std::string_view kTiposDocumento68[] = {
    "D|1|Código|Picture 9(03)|01",
    "D|2|Nome|Picture X(52)|04",
    "D|3|Final de Linha (Fixo CR/LF)|Picture X(02)|56",
};
// A start is the previous start plus the previous width, up to 179 + 2 for a record of 180 bytes.
// MontaFNFI writes to the same positions through its own numbers, so a changed width must be
// carried into every later start here and there alike.
constexpr std::string_view kTitulos86[] = {
    "D|01|Código da Conta Analítica|Picture 9(28)|01",
    "D|02|Código do Participante|Picture 9(14)|29",
    "D|03|Data do Movimento|Picture 9(08)|43",
    "D|04|Histórico|Picture X(50)|51",
    "D|05|Valor da Operação|Picture 9(17)|101",
    "D|06|Tipo de Operação|Picture X(01)|118",
    "D|07|Tipo de Documento|Picture X(03)|119",
    "D|08|Numero do Documento|Picture X(12)|122",
    "D|09|Valor do Título|Picture 9(17)|134",
    "D|10|Data de Emissão|Picture 9(08)|151",
    "D|11|Data do Vencimento|Picture 9(08)|159",
    "D|12|Arquivamnto|Picture X(12)|167",
    "D|13|Final de Linha (Fixo CR/LF)|Picture X(02)|179",
};
// The entries run left to right, two to a source line, and describe the 112 bytes that
// MontaFNPlano fills.
constexpr std::string_view kPlano86[] = {
    "D|1|Data de Atualização|Picture 9(08)|01", "D|2|Código da Conta|Picture X(28)|09",
    "D|3|Tipo da Conta|Picture X(1)|37",        "D|4|Código da Conta Título|Picture X(28)|38",
    "D|5|Descrição da Conta|Picture X(45)|66",  "D|6|Final de Linha (Fixo CR/LF)|Picture X(02)|111",
};
// The participants record without the CEI, 266 bytes long. MontaLinhaParticipante writes this
// record and the one of kCFRT86 from a single set of positions, so a change to a field they share
// belongs in both tables.
constexpr std::string_view kPessoas86[] = {
    "D|01|Data de Atualização|Picture 9(08)|01",
    "D|02|Código do Participante|Picture X(14)|09",
    "D|03|CNPJ/CPF|Picture X(14)|23",
    "D|04|Inscrição Estadual|Picture X(14)|37",
    "D|05|Inscrição Municipal|Picture X(14)|51",
    "D|06|Razão Social|Picture X(70)|65",
    "D|07|Endereço|Picture X(60)|135",
    "D|08|Bairro|Picture X(20)|195",
    "D|09|Município|Picture X(20)|215",
    "D|10|Unidade Federação|Picture X(02)|235",
    "D|11|Pais|Picture X(20)|237",
    "D|12|CEP|Picture X(08)|257",
    "D|13|Final de Linha (Fixo CR/LF)|Picture X(02)|265",
};
// The fields of kPessoas86 with the 12 bytes of the CEI put in at 37. Every later field is
// numbered one higher and starts 12 further on: the name moves from 65 to 77 and the line end from
// 265 to 277, for 278 bytes.
constexpr std::string_view kCFRT86[] = {
    "D|01|Data de Atualização|Picture 9(08)|01",
    "D|02|Código do Participante|Picture X(14)|09",
    "D|03|CNPJ/CPF|Picture X(14)|23",
    "D|04|CEI|Picture X(12)|37",
    "D|05|Inscrição Estadual|Picture X(14)|49",
    "D|06|Inscrição Municipal|Picture X(14)|63",
    "D|07|Razão Social|Picture X(70)|77",
    "D|08|Endereço|Picture X(60)|147",
    "D|09|Bairro|Picture X(20)|207",
    "D|10|Município|Picture X(20)|227",
    "D|11|Unidade Federação|Picture X(02)|247",
    "D|12|Pais|Picture X(20)|249",
    "D|13|CEP|Picture X(08)|269",
    "D|14|Final de Linha (Fixo CR/LF)|Picture X(02)|277",
};

}  // namespace

namespace qv::leiaute {

// The block of an upper-cased file name, or null when none applies.
const Bloco* BlocoFinanceiro68(std::string_view nome) {
  // The blocks are static so that they are converted once, on the first call, and the pointer
  // returned stays valid until the program ends. The caller must not free it.
  static const Bloco titulos =
      Converte("|Fornecedores/Clientes (Contas a Receber/Pagar|", kTitulos68);
  static const Bloco categorias = Converte("|Categorias|", kCategorias68);
  static const Bloco tipos = Converte("|Históricos|", kTiposDocumento68);
  // Positions count from 1: in FNCF0125.DAT the letters CF stand at 3. FNCFRT.DAT has them there
  // too, so this test relies on the IN68 file list leaving that name out.
  if (Trecho(nome, 3, "CF")) return &titulos;
  if (Trecho(nome, 1, "TBCATEGO")) return &categorias;
  if (Trecho(nome, 1, "TBTIPDOC")) return &tipos;
  return nullptr;
}

// Serves both IN86 variants: the file name, not the session's version, decides between the two
// participants layouts. The names are compared in capitals, so the caller must pass them
// upper-cased.
const Bloco* BlocoFinanceiro86(std::string_view nome) {
  static const Bloco titulos = Converte("|Títulos/Baixas|", kTitulos86);
  static const Bloco plano = Converte("|Plano de Contas|", kPlano86);
  static const Bloco pessoas = Converte("|Cadastro CFRT|", kPessoas86);
  static const Bloco cfrt = Converte("|Cadastro CFRT|", kCFRT86);
  if (Trecho(nome, 3, "FI")) return &titulos;
  if (Trecho(nome, 1, "FNPLANO")) return &plano;
  if (Trecho(nome, 1, "FNPESSOA")) return &pessoas;
  if (Trecho(nome, 1, "FNCFRT")) return &cfrt;
  // FNPL0125.DAT ends here, as it neither has FI at 3 nor begins with FNPLANO. Null is no error:
  // the report writes no lines for such a file but still counts it.
  return nullptr;
}

}  // namespace qv::leiaute

HRESULT CINFinanceiro::GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                   uint16_t mes_final, const std::string& relatorio) {
  // The shared writer takes the block chooser as a parameter, so the IN68 and IN86 reports differ
  // here only in the function passed.
  return qv::leiaute::EscreveLeiautePorNome(m_base, modulo, mes_inicial, mes_final, relatorio,
                                            qv::leiaute::BlocoFinanceiro68);
}

HRESULT CINFinanceiro::GeraLeiaute86(const std::string& modulo, uint16_t mes_inicial,
                                     uint16_t mes_final, const std::string& relatorio) {
  return qv::leiaute::EscreveLeiautePorNome(m_base, modulo, mes_inicial, mes_final, relatorio,
                                            qv::leiaute::BlocoFinanceiro86);
}

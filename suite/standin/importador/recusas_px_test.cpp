// Descriptions of the PX sections the importer must refuse: each row changes
// one thing in the company of empresa_px_test_util.h and must be refused with its
// message, leaving nothing behind; and what a good description puts in the
// database.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/env/registry_paths.h"
#include "platform/registry/registry.h"
#include "suite/standin/empresa_px_test_util.h"
#include "suite/standin/importador/recusas_test_util.h"
#include "suite/standin/sqlite.h"
#include "suite/suite_results.h"
#include "tests/support/banco_test_util.h"

namespace qv::suite::teste {
namespace {

using Json = nlohmann::json;

// Gives a line with a text and no date. The rows that put such lines in $.patrimonio[2] replace
// its whole list, so the bad line is also the first one and no earlier line has set a width that
// it could break.
Json Linha(const std::string& texto) {
  return Json{{"texto", texto}};
}

// A row holds the name of the change, the function that makes it and the full message expected.
// The indices lean on the order of files in the base company: the repeated name, for one, needs
// EFSAI.TXT at $.escrita_fiscal[0], since "efsai.txt" is then refused at [2] with a pointer back
// to [0]. Where a limit is tested, the value is the first one past it: "EF" and 30 letters make 32
// characters against 31. Reordering the base files means going over these paths.
const Recusa kRecusas[] = {
    {"section not a list", [](Json& j) { j["escrita_fiscal"] = Json::object(); },
     "$.escrita_fiscal: esperava uma lista"},
    {"file without name", [](Json& j) { j["escrita_fiscal"][0].erase("arquivo"); },
     "$.escrita_fiscal[0].arquivo: campo obrigatório ausente"},
    {"file without lines", [](Json& j) { j["patrimonio"][1].erase("linhas"); },
     "$.patrimonio[1].linhas: campo obrigatório ausente"},
    {"lines not a list", [](Json& j) { j["patrimonio"][1]["linhas"] = "x"; },
     "$.patrimonio[1].linhas: esperava uma lista"},
    {"unknown field", [](Json& j) { j["escrita_fiscal"][2]["meses"] = 1; },
     "$.escrita_fiscal[2].meses: campo desconhecido"},
    {"description on a fixed-asset file", [](Json& j) { j["patrimonio"][0]["descricao"] = "x"; },
     "$.patrimonio[0].descricao: campo desconhecido"},
    {"name with a slash", [](Json& j) { j["escrita_fiscal"][0]["arquivo"] = "EF/../x"; },
     "$.escrita_fiscal[0].arquivo: nome de arquivo \"EF/../x\" só pode ter letras sem acento, "
     "dígitos, \"_\", \"-\" e \".\""},
    {"name with an accent", [](Json& j) { j["escrita_fiscal"][0]["arquivo"] = "EFSAÍ.TXT"; },
     "$.escrita_fiscal[0].arquivo: nome de arquivo \"EFSAÍ.TXT\" só pode ter letras sem acento, "
     "dígitos, \"_\", \"-\" e \".\""},
    {"hidden file", [](Json& j) { j["patrimonio"][0]["arquivo"] = ".CP"; },
     "$.patrimonio[0].arquivo: nome de arquivo \".CP\" não pode começar com \".\""},
    {"the index's own name", [](Json& j) { j["escrita_fiscal"][0]["arquivo"] = "fiscal.dat"; },
     "$.escrita_fiscal[0].arquivo: nome de arquivo \"fiscal.dat\" da escrita fiscal deve começar "
     "com \"EF\""},
    {"fixed-asset name", [](Json& j) { j["patrimonio"][0]["arquivo"] = "TBPLANO.DAT"; },
     "$.patrimonio[0].arquivo: nome de arquivo \"TBPLANO.DAT\" do patrimônio deve começar com "
     "\"CP\" ou ser TBPLANOPX, TBCCUSTOS, TBTPMOV ou TBSITUA (com qualquer extensão)"},
    {"table name with a longer base",
     [](Json& j) { j["patrimonio"][0]["arquivo"] = "TBSITUAX.DAT"; },
     "$.patrimonio[0].arquivo: nome de arquivo \"TBSITUAX.DAT\" do patrimônio deve começar com "
     "\"CP\" ou ser TBPLANOPX, TBCCUSTOS, TBTPMOV ou TBSITUA (com qualquer extensão)"},
    {"name of 32", [](Json& j) { j["escrita_fiscal"][0]["arquivo"] = "EF" + std::string(30, 'A'); },
     "$.escrita_fiscal[0].arquivo: texto de 32 caracteres excede o limite de 31 do campo"},
    {"description of 64",
     [](Json& j) { j["escrita_fiscal"][0]["descricao"] = std::string(64, 'D'); },
     "$.escrita_fiscal[0].descricao: texto de 64 caracteres excede o limite de 63 do campo"},
    {"name repeated in another case",
     [](Json& j) { j["escrita_fiscal"][2]["arquivo"] = "efsai.txt"; },
     "$.escrita_fiscal[2].arquivo: arquivo \"efsai.txt\" repetido (já em "
     "$.escrita_fiscal[0].arquivo)"},
    {"line of another width",
     [](Json& j) { j["escrita_fiscal"][0]["linhas"][2]["texto"] = "S0201"; },
     "$.escrita_fiscal[0].linhas[2].texto: linha de 5 caracteres; as linhas deste arquivo têm 6 "
     "(a primeira, em $.escrita_fiscal[0].linhas[0])"},
    {"empty line", [](Json& j) { j["patrimonio"][2]["linhas"] = {Linha("")}; },
     "$.patrimonio[2].linhas[0].texto: texto vazio"},
    {"line with a CR", [](Json& j) { j["patrimonio"][2]["linhas"] = {Linha("A\rB")}; },
     "$.patrimonio[2].linhas[0].texto: caractere de controle U+000D (caractere 2) não é "
     "permitido"},
    {"line of 1001",
     [](Json& j) { j["patrimonio"][2]["linhas"] = {Linha(std::string(1001, 'x'))}; },
     "$.patrimonio[2].linhas[0].texto: texto de 1001 caracteres excede o limite de 1000 do "
     "campo"},
    {"line date that does not exist",
     [](Json& j) { j["patrimonio"][0]["linhas"][0]["data"] = "2025-02-30"; },
     "$.patrimonio[0].linhas[0].data: data \"2025-02-30\" não existe"},
    {"line date out of the years",
     [](Json& j) { j["escrita_fiscal"][0]["linhas"][0]["data"] = "2127-01-01"; },
     "$.escrita_fiscal[0].linhas[0].data: data \"2127-01-01\" fora dos anos de 1948 a 2126"},
    {"tax books without module EF",
     [](Json& j) {
       // CP stays in the list so that the fixed-asset section still has its module and the missing
       // EF is the one fault. A braced list of plain strings becomes a JSON array.
       j["empresa"]["modulos"] = {"CN", "FN", "CP"};
     },
     "$.escrita_fiscal: a seção exige o módulo \"EF\" em $.empresa.modulos"},
    {"fixed assets without module CP",
     [](Json& j) {
       // The mirror case: EF stays, so the tax books are in order and the refusal must name
       // $.patrimonio.
       j["empresa"]["modulos"] = {"CN", "FN", "EF"};
     },
     "$.patrimonio: a seção exige o módulo \"CP\" em $.empresa.modulos"},
};

TEST(RecusasPXTest, EachBadInputIsRefusedWithItsMessageAndLeavesNothing) {
  qv::testing::TempHome home;
  VerificaRecusas(Json::parse(DescricaoPX()), kRecusas, home);
}

// Sections that are empty or absent need no module; a table name takes any
// extension and any letter case.
TEST(RecusasPXTest, EmptySectionsAndTableNamesInAnyCaseAreAccepted) {
  qv::testing::TempHome home;
  Json j = Json::parse(DescricaoPX());
  // With CN alone, a section that lists files would be refused for want of its module. The two
  // ways of having no files, an empty list and a missing key, are both tried here.
  j["empresa"]["modulos"] = {"CN"};
  j["escrita_fiscal"] = Json::array();
  j.erase("patrimonio");
  std::string mensagem;
  EXPECT_EQ(ImportaEmpresaTexto(j.dump(), {}, mensagem), S_OK) << mensagem;

  // A second home, so that this import does not meet the company the first one left in its own.
  qv::testing::TempHome outra;
  j = Json::parse(DescricaoPX());
  // One name has no extension and is all in lower case, the other has mixed case and an extension
  // other than .DAT. The base must still match in full: TBSITUAX.DAT is refused in the table
  // above.
  j["patrimonio"][0]["arquivo"] = "tbsitua";
  j["patrimonio"][1]["arquivo"] = "TBCCustos.TXT";
  EXPECT_EQ(ImportaEmpresaTexto(j.dump(), {}, mensagem), S_OK) << mensagem;
}

TEST_F(EmpresaPXTeste, ImportKeepsFilesInOrderWithTheirDatedLines) {
  // The query below relies on iif and group_concat, and the test opens empresa.db directly.
  if (qv::testing::TestePostgres()) GTEST_SKIP() << "reads the SQLite file with its own functions";
  CBanco banco;
  // The directory is joined to the name without a separator, so it must already end in one.
  // Opening read-only keeps the test from creating or changing the database it checks.
  ASSERT_EQ(banco.Abre(importada_.diretorio + "empresa.db", SQLITE_OPEN_READONLY), SQLITE_OK);
  CComando c;
  // Folds a file and its lines into one text. A line without a date shows as "-", so two undated
  // lines give "2:-,-". A file without lines still gets one joined row, all NULL; the iif turns
  // that into NULL, which group_concat skips, and the result ends in "0:" and not "0:-". A
  // description left out must be stored as empty text, as a NULL would make the whole
  // concatenation NULL.
  ASSERT_EQ(
      c.Prepara(banco,
                "SELECT a.produto || a.ordem || ':' || a.nome || ':' || a.descricao || ':' "
                "|| count(l.ordem) || ':' || "
                "coalesce(group_concat(iif(l.ordem IS NULL, NULL, coalesce(l.data, '-'))), '') "
                "FROM arquivos_px a LEFT JOIN linhas_px l ON l.arquivo = a.id "
                "GROUP BY a.id ORDER BY a.id"),
      SQLITE_OK);
  // The loop ends at whatever is not a row, an error included; the list is then too short and the
  // comparison fails.
  std::vector<std::string> linhas;
  while (c.Passo() == SQLITE_ROW) linhas.emplace_back(c.Texto(0));
  // The order number starts again at 1 for the second product, while the ids run on through both,
  // with the tax books ahead of the fixed assets.
  EXPECT_EQ(linhas, (std::vector<std::string>{
                        "EF1:EFSAI.TXT:Notas fiscais de saída:3:2025-01-02,2025-01-31,2025-02-01",
                        "EF2:EFT009.TXT:Tabela de CFOP:2:-,-",
                        "EF3:EFENT.TXT::1:2025-03-10",
                        "CP1:CPBENS68.DAT::3:2025-01-20,2025-02-28,2025-03-01",
                        "CP2:TBPlanoPX.DAT::1:-",
                        "CP3:CPSUSP68.DAT::0:",
                    }));
}

}  // namespace
}  // namespace qv::suite::teste

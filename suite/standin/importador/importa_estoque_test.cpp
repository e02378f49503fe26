// The inventory sections of a description: each row of the table changes one
// thing in the company of estoque_test_util.h and must be refused with its
// message, leaving nothing behind; the limits themselves are let in; and the
// demo company imports with its inventory.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "suite/inventory_services.h"
#include "suite/standin/estoque_test_util.h"
#include "suite/standin/importador/recusas_test_util.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

using Json = nlohmann::json;

// The refusal table and the tests below drive the importer from both sides: bad descriptions must
// fail with an exact text, and good ones must be readable afterwards through the COM services.
// Each row holds a name, a function that edits the JSON in place and the whole expected message,
// path included. The rows lean on values of the base company, such as key 7 in the first product
// or document type 55 in the first movement, so a change to that base can break rows that look
// unrelated. The two accepting tests import first, then register the services, create and open the
// objects, compare what was stored, and finally release the objects before revoking the services.
const Recusa kRecusas[] = {
    {"products not a list", [](Json& j) { j["produtos"] = Json::object(); },
     "$.produtos: esperava uma lista"},
    {"unknown product field", [](Json& j) { j["produtos"][0]["preco"] = "1"; },
     "$.produtos[0].preco: campo desconhecido"},
    {"product key 0", [](Json& j) { j["produtos"][0]["chave"] = 0; },
     "$.produtos[0].chave: 0 fora do intervalo de 1 a 4294967295"},
    {"product key beyond 32 bits", [](Json& j) { j["produtos"][0]["chave"] = 4294967296; },
     "$.produtos[0].chave: 4294967296 fora do intervalo de 1 a 4294967295"},
    {"product key as text", [](Json& j) { j["produtos"][0]["chave"] = "7"; },
     "$.produtos[0].chave: esperava um número inteiro"},
    {"repeated product key", [](Json& j) { j["produtos"][2]["chave"] = 7; },
     "$.produtos[2].chave: chave 7 repetida (já em $.produtos[0].chave)"},
    {"repeated product code", [](Json& j) { j["produtos"][1]["codigo"] = "7891000100103"; },
     "$.produtos[1].codigo: código \"7891000100103\" repetido (já em $.produtos[0].codigo)"},
    {"no product code", [](Json& j) { j["produtos"][0].erase("codigo"); },
     "$.produtos[0].codigo: campo obrigatório ausente"},
    {"empty product code", [](Json& j) { j["produtos"][0]["codigo"] = ""; },
     "$.produtos[0].codigo: texto vazio"},
    {"product code of 21", [](Json& j) { j["produtos"][0]["codigo"] = std::string(21, '9'); },
     "$.produtos[0].codigo: texto de 21 caracteres excede o limite de 20 do campo"},
    {"description of 46", [](Json& j) { j["produtos"][0]["descricao"] = std::string(46, 'D'); },
     "$.produtos[0].descricao: texto de 46 caracteres excede o limite de 45 do campo"},
    {"no description", [](Json& j) { j["produtos"][0].erase("descricao"); },
     "$.produtos[0].descricao: campo obrigatório ausente"},
    {"description with TAB", [](Json& j) { j["produtos"][0]["descricao"] = "Arroz\tTipo 1"; },
     "$.produtos[0].descricao: caractere de controle U+0009 (caractere 6) não é permitido"},
    {"description outside 1252", [](Json& j) { j["produtos"][0]["descricao"] = "Arroz 米"; },
     "$.produtos[0].descricao: caractere U+7C73 (caractere 7) fora da página de código 1252"},
    {"unit of 4", [](Json& j) { j["produtos"][0]["unidade"] = "CAIX"; },
     "$.produtos[0].unidade: texto de 4 caracteres excede o limite de 3 do campo"},
    {"empty unit", [](Json& j) { j["produtos"][0]["unidade"] = ""; },
     "$.produtos[0].unidade: texto vazio"},
    {"stock nature 2", [](Json& j) { j["produtos"][0]["natureza_estoque"] = 2; },
     "$.produtos[0].natureza_estoque: 2 fora do intervalo de 0 a 1"},
    {"stock nature true", [](Json& j) { j["produtos"][0]["natureza_estoque"] = true; },
     "$.produtos[0].natureza_estoque: esperava um número inteiro"},

    {"movements not a list", [](Json& j) { j["movimentos"] = "x"; },
     "$.movimentos: esperava uma lista"},
    {"movement not an object", [](Json& j) { j["movimentos"][0] = 30; },
     "$.movimentos[0]: esperava um objeto"},
    {"unknown movement field", [](Json& j) { j["movimentos"][0]["participante"] = 1; },
     "$.movimentos[0].participante: campo desconhecido"},
    {"repeated movement key", [](Json& j) { j["movimentos"][3]["chave"] = 31; },
     "$.movimentos[3].chave: chave 31 repetida (já em $.movimentos[1].chave)"},
    {"movement of no product", [](Json& j) { j["movimentos"][1]["produto"] = 3; },
     "$.movimentos[1].produto: não existe produto com a chave 3"},
    {"movement without product", [](Json& j) { j["movimentos"][1].erase("produto"); },
     "$.movimentos[1].produto: campo obrigatório ausente"},
    {"movement without date", [](Json& j) { j["movimentos"][0].erase("data"); },
     "$.movimentos[0].data: campo obrigatório ausente"},
    {"movement in 2127", [](Json& j) { j["movimentos"][0]["data"] = "2127-01-02"; },
     "$.movimentos[0].data: data \"2127-01-02\" fora dos anos de 1948 a 2126"},
    {"movement on 31 April", [](Json& j) { j["movimentos"][0]["data"] = "2025-04-31"; },
     "$.movimentos[0].data: data \"2025-04-31\" não existe"},
    {"movement kind 0", [](Json& j) { j["movimentos"][0]["tipo"] = 0; },
     "$.movimentos[0].tipo: 0 fora do intervalo de 1 a 14"},
    {"movement kind 15", [](Json& j) { j["movimentos"][0]["tipo"] = 15; },
     "$.movimentos[0].tipo: 15 fora do intervalo de 1 a 14"},
    {"movement without kind", [](Json& j) { j["movimentos"][0].erase("tipo"); },
     "$.movimentos[0].tipo: campo obrigatório ausente"},
    {"branch beyond 16 bits", [](Json& j) { j["movimentos"][0]["filial"] = 65536; },
     "$.movimentos[0].filial: 65536 fora do intervalo de 0 a 65535"},
    {"document type beyond 16 bits", [](Json& j) { j["movimentos"][0]["tipo_documento"] = 65536; },
     "$.movimentos[0].tipo_documento: 65536 fora do intervalo de 0 a 65535"},
    {"movement of no document type", [](Json& j) { j["movimentos"][1]["tipo_documento"] = 2; },
     "$.movimentos[1].tipo_documento: não existe tipo de documento com o código 2 em "
     "$.tipos_documento"},
    {"movement of a document type when there are none", [](Json& j) { j.erase("tipos_documento"); },
     "$.movimentos[0].tipo_documento: não existe tipo de documento com o código 55 em "
     "$.tipos_documento"},
    {"movement without document type", [](Json& j) { j["movimentos"][0].erase("tipo_documento"); },
     "$.movimentos[0].tipo_documento: campo obrigatório ausente"},
    {"document number of 13", [](Json& j) { j["movimentos"][0]["documento"] = "NF-0000000123"; },
     "$.movimentos[0].documento: texto de 13 caracteres excede o limite de 12 do campo"},
    {"quantity as a number", [](Json& j) { j["movimentos"][0]["quantidade"] = 12.5; },
     "$.movimentos[0].quantidade: esperava um valor em texto decimal, como \"1234.5678\""},
    {"quantity with five decimals", [](Json& j) { j["movimentos"][0]["quantidade"] = "1.23456"; },
     "$.movimentos[0].quantidade: valor \"1.23456\" tem mais de quatro casas decimais"},
    {"negative quantity", [](Json& j) { j["movimentos"][0]["quantidade"] = "-2.5"; },
     "$.movimentos[0].quantidade: quantidade -2.5 negativa; os arquivos de estoque não levam "
     "sinal"},
    {"quantity beyond the files",
     [](Json& j) { j["movimentos"][0]["quantidade"] = "100000000000000"; },
     "$.movimentos[0].quantidade: quantidade 100000000000000 excede 99999999999999.999, o maior "
     "que cabe nos campos de 17 dígitos dos arquivos de estoque"},
    {"quantity with a fourth decimal",
     [](Json& j) { j["movimentos"][0]["quantidade"] = "69.4351"; },
     "$.movimentos[0].quantidade: quantidade 69.4351 tem quatro casas decimais; o campo de "
     "quantidade dos arquivos de estoque leva três"},
    {"inventory quantity with a fourth decimal",
     [](Json& j) { j["inventario"][1]["quantidade"] = "0.0001"; },
     "$.inventario[1].quantidade: quantidade 0.0001 tem quatro casas decimais; o campo de "
     "quantidade dos arquivos de estoque leva três"},
    {"no quantity", [](Json& j) { j["movimentos"][0].erase("quantidade"); },
     "$.movimentos[0].quantidade: campo obrigatório ausente"},
    {"negative unit cost", [](Json& j) { j["movimentos"][2]["custo_unitario"] = "-0.0001"; },
     "$.movimentos[2].custo_unitario: custo unitário -0.0001 negativo; os arquivos de estoque "
     "não levam sinal"},
    {"unit cost beyond the record",
     [](Json& j) {
       // A zero quantity keeps the total cost at zero, so the total cannot be what is refused and
       // the row exercises the unit cost limit alone. The cost is one ten-thousandth above the
       // accepted 92233720368.5477.
       j["movimentos"][0]["quantidade"] = "0";
       j["movimentos"][0]["custo_unitario"] = "92233720368.5478";
     },
     "$.movimentos[0].custo_unitario: custo unitário 92233720368.5478 excede 92233720368.5477, "
     "o maior que cabe no valor de custo dos registros de estoque"},
    {"no unit cost", [](Json& j) { j["movimentos"][0].erase("custo_unitario"); },
     "$.movimentos[0].custo_unitario: campo obrigatório ausente"},
    {"total cost beyond the files",
     [](Json& j) {
       // Each value passes its own limit, but 100000 × 10000000000 is 1000000000000000, above
       // 922337203685477.5807. Since neither field is wrong by itself, the expected path stops at
       // the movement and names no field.
       j["movimentos"][1]["quantidade"] = "100000";
       j["movimentos"][1]["custo_unitario"] = "10000000000";
     },
     "$.movimentos[1]: custo total (quantidade × custo unitário) excede 922337203685477.5807, o "
     "maior valor monetário, que o campo de custo total dos arquivos de estoque leva em "
     "centavos"},

    {"inventory not a list", [](Json& j) { j["inventario"] = 1; },
     "$.inventario: esperava uma lista"},
    {"unknown inventory field", [](Json& j) { j["inventario"][0]["chave"] = 1; },
     "$.inventario[0].chave: campo desconhecido"},
    {"inventory without date", [](Json& j) { j["inventario"][0].erase("data"); },
     "$.inventario[0].data: campo obrigatório ausente"},
    {"inventory of no product", [](Json& j) { j["inventario"][3]["produto"] = 8; },
     "$.inventario[3].produto: não existe produto com a chave 8"},
    {"product twice in one inventory", [](Json& j) { j["inventario"][2]["produto"] = 5; },
     "$.inventario[2].produto: produto 5 repetido no inventário de 2025-01-31 da filial 0 (já "
     "em $.inventario[0].produto)"},
    {"negative inventory quantity", [](Json& j) { j["inventario"][0]["quantidade"] = "-1"; },
     "$.inventario[0].quantidade: quantidade -1 negativa; os arquivos de estoque não levam "
     "sinal"},
    {"inventory unit cost with five decimals",
     [](Json& j) { j["inventario"][0]["custo_unitario"] = "0.00001"; },
     "$.inventario[0].custo_unitario: valor \"0.00001\" tem mais de quatro casas decimais"},
    {"inventory total beyond the files",
     [](Json& j) {
       // This is the largest quantity accepted, so only the product can fail: times 10.0001 it
       // gives about 1000009999999999.99, past the monetary limit. As with movements, the message
       // points at the whole row.
       j["inventario"][0]["quantidade"] = "99999999999999.999";
       j["inventario"][0]["custo_unitario"] = "10.0001";
     },
     "$.inventario[0]: custo total (quantidade × custo unitário) excede 922337203685477.5807, o "
     "maior valor monetário, que o campo de custo total dos arquivos de estoque leva em "
     "centavos"},
};

// Googletest builds a new fixture for each test, so each one imports into its own home and cannot
// see a company left by another.
class ImportaEstoqueTest : public ::testing::Test {
 protected:
  // Lives as long as the fixture, so it outlasts everything a test body does. The refusal test
  // also hands it to the checker, which works on the place where an import would leave its files.
  qv::testing::TempHome home_;
};

// One base description and the whole table go to the shared checker, so a new refusal needs only a
// new row above, not a new test.
TEST_F(ImportaEstoqueTest, EachBadSectionIsRefusedNamingItsPath) {
  VerificaRecusas(EmpresaComEstoque(), kRecusas, home_);
}

// Acceptance alone would not show that a limit value survives, since a field too narrow could
// still truncate it. The test therefore reads the records back through the service and compares
// the stored integers.
TEST_F(ImportaEstoqueTest, ValuesAtTheLimitsAreLetIn) {
  Json descricao = EmpresaComEstoque();
  // The largest values each field takes, on both movement and inventory.
  descricao["movimentos"][0]["quantidade"] = "99999999999999.999";
  // The smallest nonzero unit cost goes with the largest quantity so that the total, just under
  // 10000000000, stays well inside the monetary limit. A larger cost, such as 10, would have the
  // row refused for its total.
  descricao["movimentos"][0]["custo_unitario"] = "0.0001";
  // Zero is the lower limit of a quantity, and it also leaves room for the largest unit cost: with
  // a quantity above 10000 the total of this row would be too large.
  descricao["movimentos"][1]["quantidade"] = "0";
  descricao["movimentos"][1]["custo_unitario"] = "92233720368.5477";
  descricao["movimentos"][2]["quantidade"] = "1000";
  descricao["movimentos"][2]["custo_unitario"] = "9999999999.9999";  // total 9999999999999.9
  // The largest branch that fits 16 bits; 65536 is refused in the table above.
  descricao["movimentos"][2]["filial"] = 65535;
  // The largest 32-bit key replaces this movement's own, so the record must be looked up by the
  // new key further down.
  descricao["movimentos"][2]["chave"] = 4294967295;
  descricao["movimentos"][3]["tipo"] = 1;
  // First day of the accepted years. Only this inventory row moves to that date, which is why the
  // count for the day is expected to be exactly 1.
  descricao["inventario"][0]["data"] = "1948-01-01";
  // Last day of the accepted years; a date in 2127 is refused in the table.
  descricao["inventario"][3]["data"] = "2126-12-31";
  std::string mensagem;
  // The assertion stops the test here on failure, as nothing after it makes sense without the
  // imported company, and prints the importer's message to show which path was refused.
  ASSERT_EQ(ImportaEmpresaTexto(descricao.dump(), {}, mensagem), S_OK) << mensagem;

  // The classes have to be registered before CoCreateInstance can find them by their CLSID.
  ASSERT_EQ(RegistraServicosSuite(), S_OK);
  ComPtr<IQVES_Estoque> estoque;
  ASSERT_EQ(CoCreateInstance(CLSID_QVES_Estoque, nullptr, CLSCTX_SERVER, IID_IQVES_Estoque,
                             estoque.ReceiveVoid()),
            S_OK);
  CComBSTR empresa(u"Peq_1");
  ASSERT_EQ(estoque->Abre(empresa, 1, 1, kAberturaEstoque), S_OK);
  _REG_MOVESTOQUEPS m;
  ASSERT_EQ(estoque->LeMovimento(30, &m), S_OK);
  // Quantities are stored as whole ten-thousandths, although the description allows just three
  // decimals here: 99999999999999.999 × 10000 is 999999999999999990, hence the final zero.
  EXPECT_EQ(Em<int64_t>(&m, 198), 999'999'999'999'999'990);
  // 0.0001 is a single ten-thousandth, so the stored cost is exactly one unit of the cost scale.
  EXPECT_EQ(Em<int64_t>(&m, 206), 1 * kEscalaCusto);
  ASSERT_EQ(estoque->LeMovimento(31, &m), S_OK);
  // 92233720368.5477 is 922337203685477 ten-thousandths. Dividing INT64_MAX by the scale and
  // multiplying back drops the remainder, which leaves the largest whole ten-thousandth the field
  // can hold; one more would overflow it.
  EXPECT_EQ(Em<int64_t>(&m, 206), INT64_MAX / kEscalaCusto * kEscalaCusto);
  ASSERT_EQ(estoque->LeMovimento(4294967295u, &m), S_OK);
  EXPECT_EQ(Em<uint16_t>(&m, 358), 65535);
  // The document type was not edited in this movement, so it checks that the extreme branch and
  // key did not disturb a neighbouring field.
  EXPECT_EQ(Em<uint16_t>(&m, 364), 55);
  uint32_t n = 0;
  ASSERT_EQ(estoque->ContaInventario(0, 0, DiaParaNumero(1, 1, 1948), 0, 1, &n), S_OK);
  EXPECT_EQ(n, 1u);
  // The interface is released before the services are revoked, so no object of theirs is still
  // held at that point.
  estoque.Reset();
  RevogaServicosSuite();
}

// Reads a whole file unchanged, binary mode preventing any newline translation. A file that cannot
// be opened gives an empty string rather than an error, so the caller has to check for that.
std::string Conteudo(const std::string& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  std::ostringstream texto;
  texto << arquivo.rdbuf();
  return texto.str();
}

TEST_F(ImportaEstoqueTest, TheDemoCompanyImportsWithItsInventory) {
  const std::string json = Conteudo(std::string(QV_TEST_DATA_DIR) + "/demo/DEMO.json");
  // Tells a missing or empty demo file apart from a description the importer refuses.
  ASSERT_FALSE(json.empty());
  std::string mensagem;
  ASSERT_EQ(ImportaEmpresaTexto(json, {}, mensagem), S_OK) << mensagem;
  const Json descricao = Json::parse(json);
  const std::string codigo = descricao["empresa"]["codigo"];
  // Using value() with an empty array makes a missing list count as size 0 and fail here. That
  // matters later, because operator[] on a const Json requires the key to exist.
  ASSERT_GE(descricao.value("produtos", Json::array()).size(), 20u);

  ASSERT_EQ(RegistraServicosSuite(), S_OK);
  ComPtr<IQVES_Produto> produtos;
  ComPtr<IQVES_Estoque> estoque;
  ASSERT_EQ(CoCreateInstance(CLSID_QVES_Produto, nullptr, CLSCTX_SERVER, IID_IQVES_Produto,
                             produtos.ReceiveVoid()),
            S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_QVES_Estoque, nullptr, CLSCTX_SERVER, IID_IQVES_Estoque,
                             estoque.ReceiveVoid()),
            S_OK);
  // Each char is widened to one UTF-16 unit, which is right only for ASCII; an accented letter in
  // UTF-8 would turn into two wrong characters and the company would not be found under its code.
  const std::u16string codigo16(codigo.begin(), codigo.end());  // ASCII
  CComBSTR empresa(codigo16), filtro(u"AX");
  ASSERT_EQ(produtos->Abre(empresa, 1, 1, 0), S_OK);
  ASSERT_EQ(estoque->Abre(empresa, 1, 1, kAberturaEstoque), S_OK);
  uint32_t n = 0;
  ASSERT_EQ(produtos->ContaProdutos(filtro, 0, &n), S_OK);
  // Kept apart because n is overwritten by every count that follows, while the closing inventory
  // is compared with this number at the end.
  const uint32_t quantos_produtos = n;
  EXPECT_EQ(quantos_produtos, descricao["produtos"].size());
  // The stock starts in March 2025: January and February have no movements,
  // every later month has some; the year closes with an inventory of every
  // product.
  for (uint16_t mes = 1; mes <= 12; ++mes) {
    // The month number yields both ends of the range, so the last day comes out right for months
    // of 28, 30 or 31 days.
    const uint16_t numero = MesParaNumero(mes, 2025);
    ASSERT_EQ(estoque->ContaMovimentos(DiaDoMes(1, numero), UltimoDiaDoMes(numero), &n), S_OK);
    if (mes < 3) {
      // EXPECT rather than ASSERT lets the loop go on, so one run reports each month that is
      // wrong.
      EXPECT_EQ(n, 0u) << "month " << mes;
    } else {
      EXPECT_GT(n, 0u) << "month " << mes;
    }
  }
  ASSERT_EQ(estoque->ContaInventario(0, 0, DiaParaNumero(31, 12, 2025), 0, 1, &n), S_OK);
  // Compared with the count the product service gave, not with the JSON, so the two services must
  // agree on the same imported company.
  EXPECT_EQ(n, quantos_produtos);
  // Both interfaces are let go before the revocation, in the same order as in the limits test.
  produtos.Reset();
  estoque.Reset();
  RevogaServicosSuite();
}

}  // namespace
}  // namespace qv::suite::teste

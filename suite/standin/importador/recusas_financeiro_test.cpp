// Financial sections the importer must refuse: each row changes one thing
// in the company of financeiro_test_util.h and must be refused with its message,
// leaving nothing behind.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/env/registry_paths.h"
#include "platform/registry/registry.h"
#include "suite/standin/financeiro_test_util.h"
#include "suite/standin/importador/recusas_test_util.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

using Json = nlohmann::json;

// Rows name entries by index and repeat values of the base company, so they depend on its order
// and keys. Setting participantes[1].conta to 7 is a duplicate because participantes[0] already
// has 7, and a changed contas[8].cnpj is refused at participantes[2], the participant of account
// 9. Length rows go one past the limit, as 61 characters for a street of 60. The CNPJ "123 456 789
// 0123" fits the limit of 19 characters, but its 16, spaces counted, exceed the 14 positions
// allowed without '/', '.' and '-', so a different check refuses it.
const Recusa kRecusas[] = {
    // participantes
    {"account that does not exist", [](Json& j) { j["participantes"][0]["conta"] = 50; },
     "$.participantes[0].conta: não existe conta com a chave 50"},
    {"account key beyond 16 bits", [](Json& j) { j["participantes"][0]["conta"] = 65536; },
     "$.participantes[0].conta: 65536 fora do intervalo de 1 a 65535"},
    {"participant twice", [](Json& j) { j["participantes"][1]["conta"] = 7; },
     "$.participantes[1].conta: participante da conta 7 repetido (já em "
     "$.participantes[0].conta)"},
    {"no categories", [](Json& j) { j["participantes"][0].erase("categorias"); },
     "$.participantes[0].categorias: campo obrigatório ausente"},
    {"unknown category", [](Json& j) { j["participantes"][0]["categorias"] = "CX"; },
     "$.participantes[0].categorias: categorias \"CX\" devem ser letras de CFRT (C cliente, F "
     "fornecedor, R e T)"},
    {"category twice", [](Json& j) { j["participantes"][0]["categorias"] = "CFC"; },
     "$.participantes[0].categorias: categoria C repetida em \"CFC\""},
    {"lower-case category", [](Json& j) { j["participantes"][0]["categorias"] = "c"; },
     "$.participantes[0].categorias: categorias \"c\" devem ser letras de CFRT (C cliente, F "
     "fornecedor, R e T)"},
    {"person kind X", [](Json& j) { j["participantes"][0]["tipo_pessoa"] = "X"; },
     "$.participantes[0].tipo_pessoa: tipo_pessoa \"X\" deve ser F (física) ou J (jurídica)"},
    {"CNPJ other than the account's",
     [](Json& j) { j["participantes"][2]["cnpj_cpf"] = "11.111.111/0001-11"; },
     "$.participantes[2].cnpj_cpf: cnpj_cpf \"11.111.111/0001-11\" difere do cnpj "
     "\"98.765.432/0001-10\" da conta 9"},
    {"CNPJ of 20", [](Json& j) { j["participantes"][0]["cnpj_cpf"] = std::string(20, '1'); },
     "$.participantes[0].cnpj_cpf: texto de 20 caracteres excede o limite de 19 do campo"},
    {"CNPJ that would grow the IN68 line",
     [](Json& j) { j["participantes"][0]["cnpj_cpf"] = "123 456 789 0123"; },
     "$.participantes[0].cnpj_cpf: cnpj_cpf \"123 456 789 0123\" tem 16 caracteres sem '/', '.' "
     "e '-', mais que as 14 posições do CNPJ/CPF nos arquivos financeiros"},
    {"account CNPJ that would grow the IN68 line",
     [](Json& j) { j["contas"][8]["cnpj"] = "987654320001100"; },
     "$.participantes[2].cnpj_cpf: o cnpj da conta \"987654320001100\" tem 15 caracteres "
     "sem '/', '.' e '-', mais que as 14 posições do CNPJ/CPF nos arquivos financeiros"},
    {"CEI of 13", [](Json& j) { j["participantes"][0]["cei"] = std::string(13, '1'); },
     "$.participantes[0].cei: texto de 13 caracteres excede o limite de 12 do campo"},
    {"street of 61", [](Json& j) { j["participantes"][0]["logradouro"] = std::string(61, 'R'); },
     "$.participantes[0].logradouro: texto de 61 caracteres excede o limite de 60 do campo"},
    {"city of 21", [](Json& j) { j["participantes"][0]["cidade"] = std::string(21, 'C'); },
     "$.participantes[0].cidade: texto de 21 caracteres excede o limite de 20 do campo"},
    {"postal code of 11", [](Json& j) { j["participantes"][0]["cep"] = "01310-10000"; },
     "$.participantes[0].cep: texto de 11 caracteres excede o limite de 10 do campo"},
    {"state in lower case", [](Json& j) { j["participantes"][0]["uf"] = "sp"; },
     "$.participantes[0].uf: uf \"sp\" deve ter duas letras maiúsculas"},
    {"state of one letter", [](Json& j) { j["participantes"][0]["uf"] = "S"; },
     "$.participantes[0].uf: uf \"S\" deve ter duas letras maiúsculas"},
    {"negative house number", [](Json& j) { j["participantes"][0]["numero"] = -1; },
     "$.participantes[0].numero: -1 fora do intervalo de 0 a 2147483647"},
    {"no-number flag as text", [](Json& j) { j["participantes"][1]["sem_numero"] = "S"; },
     "$.participantes[1].sem_numero: esperava true ou false"},
    {"complement with LF", [](Json& j) { j["participantes"][0]["complemento"] = "Sala\n2"; },
     "$.participantes[0].complemento: caractere de controle U+000A (caractere 5) não é "
     "permitido"},
    {"unknown participant field", [](Json& j) { j["participantes"][0]["email"] = "x"; },
     "$.participantes[0].email: campo desconhecido"},
    {"participants not a list", [](Json& j) { j["participantes"] = Json::object(); },
     "$.participantes: esperava uma lista"},
    // tipos_documento
    {"code of four digits", [](Json& j) { j["tipos_documento"][0]["codigo"] = 1000; },
     "$.tipos_documento[0].codigo: 1000 fora do intervalo de 1 a 999"},
    {"code twice", [](Json& j) { j["tipos_documento"][2]["codigo"] = 2; },
     "$.tipos_documento[2].codigo: código 2 repetido (já em $.tipos_documento[1].codigo)"},
    {"name of 52", [](Json& j) { j["tipos_documento"][0]["nome"] = std::string(52, 'N'); },
     "$.tipos_documento[0].nome: texto de 52 caracteres excede o limite de 51 do campo"},
    {"series of 6", [](Json& j) { j["tipos_documento"][0]["serie"] = "ABCDEF"; },
     "$.tipos_documento[0].serie: texto de 6 caracteres excede o limite de 5 do campo"},
    {"fiscal model of 8", [](Json& j) { j["tipos_documento"][0]["modelo_fiscal"] = "12345678"; },
     "$.tipos_documento[0].modelo_fiscal: texto de 8 caracteres excede o limite de 7 do campo"},
    // titulos
    {"bill key twice", [](Json& j) { j["titulos"][3]["chave"] = 100; },
     "$.titulos[3].chave: chave 100 repetida (já em $.titulos[0].chave)"},
    {"bill kind X", [](Json& j) { j["titulos"][0]["tipo"] = "X"; },
     "$.titulos[0].tipo: tipo \"X\" deve ser R (a receber) ou P (a pagar)"},
    {"an account that is no participant", [](Json& j) { j["titulos"][0]["participante"] = 1; },
     "$.titulos[0].participante: não existe participante 1"},
    {"document type that does not exist", [](Json& j) { j["titulos"][0]["tipo_documento"] = 3; },
     "$.titulos[0].tipo_documento: não existe tipo de documento 3"},
    {"history that does not exist", [](Json& j) { j["titulos"][0]["historico"] = 99; },
     "$.titulos[0].historico: não existe histórico 99"},
    {"document number of 13", [](Json& j) { j["titulos"][0]["documento"] = "NF-0000000123"; },
     "$.titulos[0].documento: texto de 13 caracteres excede o limite de 12 do campo"},
    {"no due date", [](Json& j) { j["titulos"][0].erase("vencimento"); },
     "$.titulos[0].vencimento: campo obrigatório ausente"},
    {"entry date of 2127", [](Json& j) { j["titulos"][0]["emissao"] = "2127-01-01"; },
     "$.titulos[0].emissao: data \"2127-01-01\" fora dos anos de 1948 a 2126"},
    {"five decimals", [](Json& j) { j["titulos"][0]["valor"] = "1.23456"; },
     "$.titulos[0].valor: valor \"1.23456\" tem mais de quatro casas decimais"},
    {"amount as a number", [](Json& j) { j["titulos"][0]["valor"] = 12.5; },
     "$.titulos[0].valor: esperava um valor em texto decimal, como \"1234.5678\""},
    {"amount of 13 digits", [](Json& j) { j["titulos"][0]["valor"] = "-1000000000000"; },
     "$.titulos[0].valor: valor excede 999999999999.9999 em valor absoluto, o maior que cabe "
     "nos campos de 17 dígitos dos arquivos financeiros"},
    {"complement of 251", [](Json& j) { j["titulos"][0]["complemento"] = std::string(251, 'c'); },
     "$.titulos[0].complemento: texto de 251 caracteres excede o limite de 250 do campo"},
    // baixas
    {"bill that does not exist", [](Json& j) { j["baixas"][0]["titulo"] = 5; },
     "$.baixas[0].titulo: não existe título 5"},
    {"no principal", [](Json& j) { j["baixas"][1].erase("principal"); },
     "$.baixas[1].principal: campo obrigatório ausente"},
    {"no date", [](Json& j) { j["baixas"][1].erase("data"); },
     "$.baixas[1].data: campo obrigatório ausente"},
    {"interest not a number", [](Json& j) { j["baixas"][0]["juros"] = "doze"; },
     "$.baixas[0].juros: valor \"doze\" não é um número decimal como \"1234.5678\""},
    {"deduction of 13 digits", [](Json& j) { j["baixas"][0]["outras_deducoes"] = "1000000000000"; },
     "$.baixas[0].outras_deducoes: outras_deducoes excede 999999999999.9999 em valor absoluto, o "
     "maior que cabe nos campos de 17 dígitos dos arquivos financeiros"},
    {"settled far beyond the amount",
     [](Json& j) {
       // Two settlements are needed because each principal is itself the largest amount accepted,
       // so the check of a single amount lets it through and only the balance can be refused. From
       // a balance s, one leaves s - 999999999999.9999 and two leave s - 1999999999999.9998, which
       // is beyond the limit in absolute value for any s below 999999999999.9999. The expected
       // message names baixas[5], so adding or removing settlements in the base company changes
       // the index this row must expect.
       for (int i = 0; i < 2; ++i) {
         // The braces hold pairs that each begin with a string, which nlohmann::json turns into
         // one object, so each pass appends a single settlement. Both have the same date, and
         // settlements of one bill are numbered by date and then by description order, so the one
         // appended last carries the lower balance. The principal is written as text, the form
         // amounts take in a description.
         j["baixas"].push_back(
             {{"titulo", 101}, {"data", "2025-02-01"}, {"principal", "999999999999.9999"}});
       }
     },
     "$.baixas[5].principal: o saldo do título 101 após esta baixa excede 999999999999.9999 em "
     "valor absoluto"},
    {"balance given", [](Json& j) { j["baixas"][0]["saldo"] = "1"; },
     "$.baixas[0].saldo: campo desconhecido"},
};

// GoogleTest builds a new fixture object for each TEST_F, so the two tests do not share a home_.
// The member is constructed before the test body runs and destroyed after it, which keeps it alive
// through every import the body makes.
class RecusasFinanceiroTest : public ::testing::Test {
 protected:
  // Protected rather than private because each TEST_F body belongs to a class derived from this
  // one and passes home_ on by name.
  qv::testing::TempHome home_;
};

// One test runs the whole table, so a new refusal needs only a new row in kRecusas. The first text
// of a row says which case it is, as the test name is the same for all of them.
TEST_F(RecusasFinanceiroTest, EachBadSectionIsRefusedWithItsMessage) {
  // The rows are written against the unchanged company and edit the Json they receive in place.
  // "no categories", for one, erases a field that other rows count on, so an edit carried over
  // from one row to the next would make the expected messages wrong.
  VerificaRecusas(EmpresaFinanceira(), kRecusas, home_);
}

// Counterpart of the table: the same four sections must not be demanded, nor must they need an
// element. The small company is imported first as it stands and then again with each section
// present as an empty list.
TEST_F(RecusasFinanceiroTest, TheSectionsAreOptionalAndMayBeEmpty) {
  Json sem = nlohmann::json::parse(kEmpresaPequena);
  std::string mensagem;
  // ASSERT rather than EXPECT: the second import is meant to replace what this one wrote, so after
  // a failure here its result would say nothing about empty sections.
  ASSERT_EQ(ImportaEmpresaTexto(sem.dump(), {}, mensagem), S_OK) << mensagem;
  for (const char* secao : {"participantes", "tipos_documento", "titulos", "baixas"}) {
    // Indexing creates the key if it is absent, and its value would be null without the
    // assignment. It has to be an array: an empty object is refused with "esperava uma lista", as
    // the row "participants not a list" shows.
    sem[secao] = Json::array();
  }
  OpcoesImportacao substitui;
  // The loop touched only the four sections, so the description still names the company imported
  // above, and the second import has to be allowed to replace it.
  substitui.substituir = true;
  EXPECT_EQ(ImportaEmpresaTexto(sem.dump(), substitui, mensagem), S_OK) << mensagem;
}

}  // namespace
}  // namespace qv::suite::teste

// Descriptions the importer must refuse: each row changes one thing in the
// small company of empresa_test_util.h, and must be refused with its message,
// leaving nothing behind (no directory, no registry key).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/env/registry_paths.h"
#include "platform/registry/registry.h"
#include "suite/standin/empresa_test_util.h"
#include "suite/standin/importador/recusas_test_util.h"
#include "suite/standin/importador/texto_json.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

using Json = nlohmann::json;

// One character over the 51 allowed in an account name. Parentheses matter here: with braces the
// string would hold two characters, the one with code 52 and an N. The table below and the test
// that lists the entries first both use it.
const std::string k52(52, 'N');

// Messages are compared whole, so wording and path both count. Many values are the first past a
// limit: 24 letters against 23, or 16777216 against 16777215. In the gap row the six accounts keep
// keys 1 to 5 and the last gets 9, so 6 is the one missing. The key 1.0 is refused although whole,
// as it is written with a decimal point. An entry key of 3000000000 fits its own range but not
// that of numero, which ends at 2147483647, so numero must then be given.
const Recusa kRecusas[] = {
    {"no empresa", [](Json& j) { j.erase("empresa"); }, "$.empresa: campo obrigatório ausente"},
    {"codigo with a blank", [](Json& j) { j["empresa"]["codigo"] = "A B"; },
     "$.empresa.codigo: código de empresa \"A B\" só pode ter letras sem acento, dígitos, \"_\" "
     "e \"-\""},
    {"codigo with an accent", [](Json& j) { j["empresa"]["codigo"] = "AÇÃO"; },
     "$.empresa.codigo: código de empresa \"AÇÃO\" só pode ter letras sem acento, dígitos, \"_\" "
     "e \"-\""},
    {"codigo of 24", [](Json& j) { j["empresa"]["codigo"] = std::string(24, 'A'); },
     "$.empresa.codigo: código de empresa \"AAAAAAAAAAAAAAAAAAAAAAAA\" tem 24 caracteres; o máximo "
     "é 23"},
    {"codigo a number", [](Json& j) { j["empresa"]["codigo"] = 5; },
     "$.empresa.codigo: esperava um texto"},
    {"month 13", [](Json& j) { j["empresa"]["periodo"]["inicio"] = "2025-13-01"; },
     "$.empresa.periodo.inicio: data \"2025-13-01\" não existe"},
    {"year 2127", [](Json& j) { j["empresa"]["periodo"]["fim"] = "2127-01-01"; },
     "$.empresa.periodo.fim: data \"2127-01-01\" fora dos anos de 1948 a 2126"},
    {"year 1947", [](Json& j) { j["empresa"]["periodo"]["inicio"] = "1947-12-31"; },
     "$.empresa.periodo.inicio: data \"1947-12-31\" fora dos anos de 1948 a 2126"},
    {"period backwards", [](Json& j) { j["empresa"]["periodo"]["inicio"] = "2026-01-01"; },
     "$.empresa.periodo: início 2026-01-01 depois do fim 2025-12-31"},
    {"unknown module",
     [](Json& j) {
       // The first module is good, so the path must point at element [1] and not at the list.
       j["empresa"]["modulos"] = {"CN", "XX"};
     },
     "$.empresa.modulos[1]: módulo \"XX\" desconhecido (use CN, FN, EF ou CP)"},
    {"module twice",
     [](Json& j) {
       // A repeated element is reported at its second place, here [1].
       j["empresa"]["modulos"] = {"CN", "CN"};
     },
     "$.empresa.modulos[1]: módulo \"CN\" repetido"},
    {"unknown field", [](Json& j) { j["empresa"]["razao"] = "x"; },
     "$.empresa.razao: campo desconhecido"},
    {"unknown section", [](Json& j) { j["contabilidade"] = Json::array(); },
     "$.contabilidade: seção desconhecida"},
    {"name of 52", [](Json& j) { j["contas"][1]["nome"] = k52; },
     "$.contas[1].nome: texto de 52 caracteres excede o limite de 51 do campo"},
    {"name with LF", [](Json& j) { j["contas"][1]["nome"] = "CAIXA\nGERAL"; },
     "$.contas[1].nome: caractere de controle U+000A (caractere 6) não é permitido"},
    {"name with TAB", [](Json& j) { j["contas"][1]["nome"] = "\tCAIXA"; },
     "$.contas[1].nome: caractere de controle U+0009 (caractere 1) não é permitido"},
    {"name with a C1 control", [](Json& j) { j["contas"][1]["nome"] = "CAIXA\u0081"; },
     "$.contas[1].nome: caractere de controle U+0081 (caractere 6) não é permitido"},
    {"name outside 1252", [](Json& j) { j["contas"][1]["nome"] = "CAIXA 日"; },
     "$.contas[1].nome: caractere U+65E5 (caractere 7) fora da página de código 1252"},
    {"empty name", [](Json& j) { j["contas"][1]["nome"] = ""; }, "$.contas[1].nome: texto vazio"},
    {"no account code", [](Json& j) { j["contas"][1].erase("codigo"); },
     "$.contas[1].codigo: campo obrigatório ausente"},
    {"repeated account key", [](Json& j) { j["contas"][2]["chave"] = 1; },
     "$.contas[2].chave: chave 1 repetida (já em $.contas[1].chave)"},
    {"gap in the keys", [](Json& j) { j["contas"][5]["chave"] = 9; },
     "$.contas: as chaves das contas devem ir de 1 a 6 sem lacunas; falta a chave 6"},
    {"unknown parent", [](Json& j) { j["contas"][1]["pai"] = 99; },
     "$.contas[1].pai: não existe conta com a chave 99"},
    {"lower-case type", [](Json& j) { j["contas"][1]["tipo"] = "a"; },
     "$.contas[1].tipo: tipo \"a\" deve ser uma letra maiúscula (T: título)"},
    {"type of two", [](Json& j) { j["contas"][1]["tipo"] = "AB"; },
     "$.contas[1].tipo: texto de 2 caracteres excede o limite de 1 do campo"},
    {"key beyond 24 bits", [](Json& j) { j["contas"][1]["chave"] = 16777216; },
     "$.contas[1].chave: 16777216 fora do intervalo de 1 a 16777215"},
    {"key as text", [](Json& j) { j["contas"][1]["chave"] = "1"; },
     "$.contas[1].chave: esperava um número inteiro"},
    {"key with decimals", [](Json& j) { j["contas"][1]["chave"] = 1.0; },
     "$.contas[1].chave: esperava um número inteiro"},
    {"history code 0", [](Json& j) { j["historicos"][0]["codigo"] = 0; },
     "$.historicos[0].codigo: 0 fora do intervalo de 1 a 65535"},
    {"repeated history", [](Json& j) { j["historicos"][1]["codigo"] = 20; },
     "$.historicos[1].codigo: código 20 repetido (já em $.historicos[0].codigo)"},
    {"history of 82", [](Json& j) { j["historicos"][0]["texto"] = std::string(82, 'H'); },
     "$.historicos[0].texto: texto de 82 caracteres excede o limite de 81 do campo"},
    {"balance of a title", [](Json& j) { j["saldos_iniciais"][0]["conta"] = 3; },
     "$.saldos_iniciais[0].conta: a conta 3 é uma conta título e não tem saldo"},
    {"balance of no account", [](Json& j) { j["saldos_iniciais"][0]["conta"] = 42; },
     "$.saldos_iniciais[0].conta: não existe conta com a chave 42"},
    {"balance twice", [](Json& j) { j["saldos_iniciais"][1]["conta"] = 1; },
     "$.saldos_iniciais[1].conta: conta 1 repetida (já em $.saldos_iniciais[0].conta)"},
    {"five decimals", [](Json& j) { j["lancamentos"][0]["valor"] = "1.23456"; },
     "$.lancamentos[0].valor: valor \"1.23456\" tem mais de quatro casas decimais"},
    {"amount as a number", [](Json& j) { j["lancamentos"][0]["valor"] = 150.5; },
     "$.lancamentos[0].valor: esperava um valor em texto decimal, como \"1234.5678\""},
    {"decimal comma", [](Json& j) { j["lancamentos"][0]["valor"] = "1,5"; },
     "$.lancamentos[0].valor: valor \"1,5\" não é um número decimal como \"1234.5678\""},
    {"negative amount", [](Json& j) { j["lancamentos"][0]["valor"] = "-1.0001"; },
     "$.lancamentos[0].valor: valor negativo \"-1.0001\" no lançamento de chave 10; o lado "
     "(débito ou crédito) é o da conta e o valor é sempre positivo"},
    {"amount too large", [](Json& j) { j["lancamentos"][0]["valor"] = "922337203685478"; },
     "$.lancamentos[0].valor: valor \"922337203685478\" excede o limite de um valor monetário"},
    {"debit of no account", [](Json& j) { j["lancamentos"][0]["debito"] = 42; },
     "$.lancamentos[0].debito: não existe conta com a chave 42"},
    {"credit to a title", [](Json& j) { j["lancamentos"][0]["credito"] = 3; },
     "$.lancamentos[0].credito: a conta 3 é uma conta título e não recebe lançamentos"},
    {"entry without sides", [](Json& j) { j["lancamentos"][1].erase("debito"); },
     "$.lancamentos[1]: lançamento sem conta de débito nem de crédito"},
    {"unknown history", [](Json& j) { j["lancamentos"][0]["historico"] = 8; },
     "$.lancamentos[0].historico: não existe histórico com o código 8"},
    {"29 February 2025", [](Json& j) { j["lancamentos"][0]["data"] = "2025-02-29"; },
     "$.lancamentos[0].data: data \"2025-02-29\" não existe"},
    {"Brazilian date", [](Json& j) { j["lancamentos"][0]["data"] = "15/01/2025"; },
     "$.lancamentos[0].data: data \"15/01/2025\" não está na forma AAAA-MM-DD"},
    {"repeated entry key", [](Json& j) { j["lancamentos"][3]["chave"] = 10; },
     "$.lancamentos[3].chave: chave 10 repetida (já em $.lancamentos[0].chave)"},
    {"complement of 499",
     [](Json& j) { j["lancamentos"][0]["complemento"] = std::string(499, 'C'); },
     "$.lancamentos[0].complemento: texto de 499 caracteres excede o limite de 498 do campo"},
    {"complement with CR", [](Json& j) { j["lancamentos"][0]["complemento"] = "A\r\nB"; },
     "$.lancamentos[0].complemento: caractere de controle U+000D (caractere 2) não é permitido; "
     "as linhas se separam só por LF"},
    {"entry key beyond 32 bits", [](Json& j) { j["lancamentos"][0]["chave"] = 4294967296; },
     "$.lancamentos[0].chave: 4294967296 fora do intervalo de 1 a 4294967295"},
    {"number needed", [](Json& j) { j["lancamentos"][0]["chave"] = 3000000000u; },
     "$.lancamentos[0].numero: campo obrigatório ausente"},
    {"entries without CN", [](Json& j) { j["empresa"]["modulos"] = {"FN"}; },
     "$.lancamentos: lançamentos exigem o módulo \"CN\" em $.empresa.modulos (os complementos "
     "ficam no diretório da contabilidade)"},
    {"responsible of 41",
     [](Json& j) { j["propriedades"]["cNomeResponsavel"] = std::string(41, 'R'); },
     "$.propriedades.cNomeResponsavel: texto de 41 caracteres excede o limite de 40 do campo"},
    {"version beyond 16 bits", [](Json& j) { j["propriedades"]["iVersaoSistema"] = 70000; },
     "$.propriedades.iVersaoSistema: 70000 fora do intervalo de 0 a 65535"},
    {"VPN of two", [](Json& j) { j["propriedades"]["cUsaVPN"] = "SN"; },
     "$.propriedades.cUsaVPN: texto de 2 caracteres excede o limite de 1 do campo"},
    {"lower-case system", [](Json& j) { j["usuarios"][0]["direitos"]["in"] = {1}; },
     "$.usuarios[0].direitos.in: sistema deve ter duas letras maiúsculas, como IN"},
    {"right twice",
     [](Json& j) {
       // The key IN is well formed, unlike the "in" of the row above, so the check gets as far as
       // the list and refuses the second 1 at [1].
       j["usuarios"][0]["direitos"]["IN"] = {1, 1};
     },
     "$.usuarios[0].direitos.IN[1]: direito 1 repetido"},
    {"user twice", [](Json& j) { j["usuarios"].push_back(j["usuarios"][0]); },
     "$.usuarios[1].numero: usuário 1 repetido"},
    {"chart not a list", [](Json& j) { j["contas"] = Json::object(); },
     "$.contas: esperava uma lista"},
    {"entry not an object", [](Json& j) { j["lancamentos"][0] = "x"; },
     "$.lancamentos[0]: esperava um objeto"},
    // Entries of plain values are checked without a tree; these take every
    // other way through the reading of an entry.
    {"entry a list", [](Json& j) { j["lancamentos"][1] = Json::array({1}); },
     "$.lancamentos[1]: esperava um objeto"},
    {"empty entry", [](Json& j) { j["lancamentos"][0] = Json::object(); },
     "$.lancamentos[0].chave: campo obrigatório ausente"},
    {"entry field null", [](Json& j) { j["lancamentos"][0]["debito"] = nullptr; },
     "$.lancamentos[0].debito: esperava um número inteiro"},
    {"entry field true", [](Json& j) { j["lancamentos"][0]["credito"] = true; },
     "$.lancamentos[0].credito: esperava um número inteiro"},
    {"debit with decimals", [](Json& j) { j["lancamentos"][0]["debito"] = 1.5; },
     "$.lancamentos[0].debito: esperava um número inteiro"},
    {"complement an object",
     [](Json& j) {
       // The double braces make an object: a braced list whose elements are all pairs starting
       // with a string is taken by the JSON library as {"a": 1}, not as a list.
       j["lancamentos"][0]["complemento"] = {{"a", 1}};
     },
     "$.lancamentos[0].complemento: esperava um texto"},
    {"entry key a list", [](Json& j) { j["lancamentos"][2]["chave"] = Json::array({12}); },
     "$.lancamentos[2].chave: esperava um número inteiro"},
    {"unknown entry field, named before the known ones",
     [](Json& j) { j["lancamentos"][0]["aviso"] = 1; },
     "$.lancamentos[0].aviso: campo desconhecido"},
    {"two unknown entry fields, one holding a list",
     [](Json& j) {
       // Json keeps its keys sorted, so "ab" stands before "zz" in the text although it is set
       // after it. The message must name "ab", the first one met, even though its value is a list
       // and not a plain value.
       j["lancamentos"][0]["zz"] = 1;
       j["lancamentos"][0]["ab"] = Json::array({1});
     },
     "$.lancamentos[0].ab: campo desconhecido"},
    {"entry number beyond 32 bits", [](Json& j) { j["lancamentos"][0]["numero"] = 2147483648; },
     "$.lancamentos[0].numero: 2147483648 fora do intervalo de -2147483648 a 2147483647"},
    {"entry history beyond 16 bits", [](Json& j) { j["lancamentos"][0]["historico"] = 65536; },
     "$.lancamentos[0].historico: 65536 fora do intervalo de 0 a 65535"},
    {"entry key 0", [](Json& j) { j["lancamentos"][0]["chave"] = 0; },
     "$.lancamentos[0].chave: 0 fora do intervalo de 1 a 4294967295"},
    {"complement outside 1252", [](Json& j) { j["lancamentos"][0]["complemento"] = "AB日"; },
     "$.lancamentos[0].complemento: caractere U+65E5 (caractere 3) fora da página de código 1252"},
    {"a repeated key before a later entry's bad amount",
     [](Json& j) {
       // The first three entries have the keys 10, 11 and 12, so this repeats the key of entry
       // [2]. Repeats are found as the entries are taken in order, which puts this refusal ahead
       // of the bad amount in entry [4].
       j["lancamentos"][3]["chave"] = 12;
       j["lancamentos"][4]["valor"] = "x";
     },
     "$.lancamentos[3].chave: chave 12 repetida (já em $.lancamentos[2].chave)"},
    {"a bad amount before a later repeated key",
     [](Json& j) {
       // The reverse of the row above: the bad amount in entry [1] must win over the repeated key
       // in entry [4], so keys cannot be checked in a pass of their own ahead of the other fields.
       j["lancamentos"][1]["valor"] = "x";
       j["lancamentos"][4]["chave"] = 10;
     },
     "$.lancamentos[1].valor: valor \"x\" não é um número decimal como \"1234.5678\""},
    {"root a list", [](Json& j) { j = Json::array(); }, "$: esperava um objeto"},
    {"a list one level deeper than any field",
     [](Json& j) { j["empresa"]["periodo"]["inicio"] = Json::parse("[[[1]]]"); },
     "$.empresa.periodo.inicio[0][0]: a descrição tem objetos ou listas com mais de 5 níveis "
     "(contando a raiz); o formato não vai além disso"},
};

// The test framework builds a new fixture for each test, so a company that one test imports is not
// there for the next.
class RecusasTest : public ::testing::Test {
 protected:
  // The cases of one test share this home. Whatever a refused case left in it would still be there
  // for the following ones, which is why the loops below check for leftovers after each case and
  // not once at the end.
  qv::testing::TempHome home_;
};

TEST_F(RecusasTest, EachBadDescriptionIsRefusedNamingItsPath) {
  VerificaRecusas(Json::parse(kEmpresaPequena), kRecusas, home_);
}

TEST_F(RecusasTest, TextsTheParserRefuses) {
  const std::string base = kEmpresaPequena;
  // These faults are written into the text itself, because a Json value cannot carry them: it
  // holds a key once per object, and it refuses to write out a byte that is not UTF-8, such as
  // \xff. The replacements put a second field of the same name in front of the original value. In
  // the last text the root list is level 1, so five indices in the path mean level 6.
  const std::pair<std::string, const char*> textos[] = {
      {base.substr(0, base.size() - 2), "$: JSON inválido na linha "},
      {"{\"empresa\": {\"nome\": \"a\xff\"}}", "$: JSON inválido na linha "},
      {std::string(base).replace(base.find("\"nome\""), 6, "\"nome\": \"X\", \"nome\""),
       "$.empresa.nome: campo repetido no mesmo objeto"},
      {std::string(base).replace(base.find("\"texto\": \"VENDA"), 8,
                                 "\"texto\": \"A\", \"texto\":"),
       "$.historicos[1].texto: campo repetido no mesmo objeto"},
      // Refused at the sixth level, before the parser reads on.
      {std::string(1000000, '['), "$[0][0][0][0][0]: a descrição tem objetos ou listas com mais"},
  };
  for (const auto& [texto, inicio] : textos) {
    // One of the texts has a million characters, so the trace shows just its start.
    SCOPED_TRACE(texto.substr(0, 80));
    std::string mensagem;
    EXPECT_EQ(ImportaEmpresaTexto(texto, {}, mensagem), QVIMP_E_DADOS);
    // Only the start is compared, as what follows holds a position and the details of the fault.
    EXPECT_EQ(mensagem.substr(0, std::string(inicio).size()), inicio) << mensagem;
    NadaFicou(home_);
  }
}

// The entries are read while the text is parsed, wherever the section
// stands in it; the refusals stay those of reading the sections in order:
// an earlier section's refusal first, then an entry's references before a
// later entry's own fields.
TEST_F(RecusasTest, EntriesListedBeforeTheChartAreCheckedAgainstIt) {
  // Applies the change first and then rebuilds the description with the entries in front, so a
  // change to any section is carried over. The result has to be an ordered_json: a plain Json
  // would sort the keys and put "lancamentos" back after "contas", "empresa" and "historicos".
  const auto entradas_primeiro = [](const std::function<void(Json&)>& muda) {
    Json j = Json::parse(kEmpresaPequena);
    muda(j);
    nlohmann::ordered_json texto;
    texto["lancamentos"] = j["lancamentos"];
    for (const auto& [secao, valor] : j.items()) {
      if (secao != "lancamentos") texto[secao] = valor;
    }
    return texto.dump();
  };
  // With the entries in front, their accounts and histories cannot be looked up at the moment they
  // are read. The rows check that this does not show in the refusals, neither for one fault alone
  // nor for two that compete.
  const Recusa casos[] = {
      {"an account that does not exist", [](Json& j) { j["lancamentos"][0]["debito"] = 99; },
       "$.lancamentos[0].debito: não existe conta com a chave 99"},
      {"a history that does not exist", [](Json& j) { j["lancamentos"][2]["historico"] = 8; },
       "$.lancamentos[2].historico: não existe histórico com o código 8"},
      {"a reference before a later entry's bad amount",
       [](Json& j) {
         // Account 3 is a title, which is known only from the chart further on in the text. The
         // amount in entry [3] is wrong by itself and could be refused at once, yet the earlier
         // entry's reference must be the one reported.
         j["lancamentos"][1]["credito"] = 3;
         j["lancamentos"][3]["valor"] = 10;
       },
       "$.lancamentos[1].credito: a conta 3 é uma conta título e não recebe lançamentos"},
      {"a bad amount before a later entry's reference",
       [](Json& j) {
         // The same two kinds of fault the other way round: now the earlier entry fails by itself,
         // and the later one by its reference.
         j["lancamentos"][1]["valor"] = "-1";
         j["lancamentos"][3]["credito"] = 3;
       },
       "$.lancamentos[1].valor: valor negativo \"-1\" no lançamento de chave 11; o lado (débito "
       "ou crédito) é o da conta e o valor é sempre positivo"},
      {"the chart's refusal before an entry's own",
       [](Json& j) {
         // The bad amount comes first in the text, but the chart comes before the entries in the
         // order of reading the sections, so an entry's fault has to be held back until the
         // earlier sections have passed.
         j["lancamentos"][0]["valor"] = "x";
         j["contas"][1]["nome"] = k52;
       },
       "$.contas[1].nome: texto de 52 caracteres excede o limite de 51 do campo"},
      {"the company's refusal before an entry's",
       [](Json& j) {
         // The same for the company's own section: the key 0 is out of range by itself, and still
         // the code of the company is what gets reported.
         j["lancamentos"][0]["chave"] = 0;
         j["empresa"]["codigo"] = 5;
       },
       "$.empresa.codigo: esperava um texto"},
  };
  for (const Recusa& caso : casos) {
    SCOPED_TRACE(caso.mudanca);
    std::string mensagem;
    EXPECT_EQ(ImportaEmpresaTexto(entradas_primeiro(caso.muda), {}, mensagem), QVIMP_E_DADOS);
    EXPECT_EQ(mensagem, caso.mensagem);
    NadaFicou(home_);
  }
  std::string mensagem;
  EmpresaImportada importada;
  // The same order of sections with nothing changed must be accepted, which shows that the
  // refusals above come from the changes. This has to come after the loop, since a good import
  // leaves a company in the home and the check for leftovers would then find it.
  ASSERT_EQ(ImportaEmpresaTexto(entradas_primeiro([](Json&) {}), {}, mensagem, &importada), S_OK)
      << mensagem;
  EXPECT_EQ(importada.lancamentos, 5u);
}

// The text is checked in the walk that reads the entries: a fault of the
// text that comes after an entry's fault is still the one reported, as it
// stops the reading of the whole description.
TEST_F(RecusasTest, AFaultOfTheTextAfterAnEntrysFaultComesFirst) {
  Json j = Json::parse(kEmpresaPequena);
  // The entry's fault that every case but the last keeps. It stands near the start of the text, so
  // the reader has met it before it reaches the faults added further on.
  j["lancamentos"][0]["valor"] = "x";
  nlohmann::ordered_json ordenado;
  ordenado["lancamentos"] = j["lancamentos"];
  for (const auto& [secao, valor] : j.items()) {
    if (secao != "lancamentos") ordenado[secao] = valor;
  }
  // Writing with an indent also puts a blank after the colon. The search texts below, such as
  // "nome": "CAIXA", depend on that blank.
  const std::string texto = ordenado.dump(1);
  // Replaces the first match in a copy of the text. If nothing matches, replace throws for a
  // position past the end, so a search text gone stale fails the test and does not pass the text
  // on unchanged.
  const auto troca = [&texto](const std::string& de, const std::string& para) {
    std::string outro = texto;
    outro.replace(outro.find(de), de.size(), para);
    return outro;
  };
  // In the third case the levels add up to six: the root, the chart, the account, then three
  // nested lists, so the innermost is refused at nome[0][0]. The last case takes away the bad
  // amount and repeats the field in the same entry, so there the fault of the text lies within the
  // entries themselves.
  const std::pair<std::string, const char*> casos[] = {
      {texto.substr(0, texto.size() - 2), "$: JSON inválido na linha "},
      {troca("\"nome\": \"CAIXA\"", "\"nome\": \"CAIXA\", \"nome\": \"X\""),
       "$.contas[1].nome: campo repetido no mesmo objeto"},
      {troca("\"nome\": \"CAIXA\"", "\"nome\": [[[\"CAIXA\"]]]"),
       "$.contas[1].nome[0][0]: a descrição tem objetos ou listas com mais de 5 níveis"},
      {troca("\"valor\": \"x\"", "\"valor\": \"1\", \"valor\": \"2\""),
       "$.lancamentos[0].valor: campo repetido no mesmo objeto"},
  };
  for (const auto& [descricao, inicio] : casos) {
    SCOPED_TRACE(inicio);
    std::string mensagem;
    EXPECT_EQ(ImportaEmpresaTexto(descricao, {}, mensagem), QVIMP_E_DADOS);
    EXPECT_EQ(mensagem.substr(0, std::string(inicio).size()), inicio) << mensagem;
    NadaFicou(home_);
  }
}

// A file is read in pieces as it is parsed: its refusals are those of the
// same text given whole, also where a fault lies past the first piece (a
// syntax error's line and column are counted on a second reading) and with
// a byte-order mark in front.
TEST_F(RecusasTest, AFileIsRefusedAsItsTextIs) {
  Json j = Json::parse(kEmpresaPequena);
  // Enough entries for the text to fill several pieces and the table of
  // the keys to grow several times.
  for (uint32_t chave = 100; chave < 30100; ++chave) {
    j["lancamentos"].push_back({{"chave", chave},
                                {"data", "2025-01-15"},
                                {"debito", 1},
                                {"credito", 4},
                                {"valor", "1.00"},
                                {"complemento", "NF " + std::to_string(chave)}});
  }
  const std::string texto = j.dump(1);
  // Guards the purpose of the test: with a text of 3 MiB or less the faults might no longer lie
  // past the first piece read.
  ASSERT_GT(texto.size(), size_t{3} << 20);
  // Replaces the last match, unlike the helper of the same name in the test above, to put the
  // fault as far into the text as it will go.
  const auto troca = [&texto](const std::string& de, const std::string& para) {
    std::string outro = texto;
    outro.replace(outro.rfind(de), de.size(), para);
    return outro;
  };
  // No message is given here: the text and the file must agree with each other, and the wording is
  // checked further down and in the other tests.
  const std::pair<std::string, std::string> casos[] = {
      {"a syntax error far into the text", troca("\"NF 30000\"", "\"NF 30000\" @")},
      {"the text cut short", texto.substr(0, texto.size() - 3)},
      {"a byte-order mark, then a syntax error", "\xEF\xBB\xBF" + troca("\"NF 20000\"", "NF")},
      {"a key repeated far into the list", troca("\"chave\": 30099", "\"chave\": 101")},
      {"a bad entry far into the list", troca("\"valor\": \"1.00\"", "\"valor\": 1")},
      {"a repeated field far into the text",
       troca("\"valor\": \"1.00\"", "\"valor\": \"1.00\", \"valor\": \"1\"")},
  };
  for (const auto& [caso, descricao] : casos) {
    SCOPED_TRACE(caso);
    std::string do_texto, do_arquivo;
    EXPECT_EQ(ImportaEmpresaTexto(descricao, {}, do_texto), QVIMP_E_DADOS);
    const std::string caminho = home_.dir() + "/descricao.json";
    {
      // The inner block closes the stream, so everything is on disk before the import opens the
      // file. Binary mode keeps the bytes as they are; changed line ends could shift the columns
      // reported.
      std::ofstream arquivo(caminho, std::ios::binary);
      arquivo << descricao;
    }
    EXPECT_EQ(ImportaEmpresa(caminho, {}, do_arquivo), QVIMP_E_DADOS);
    // The whole message is compared, line and column included, so a wrong count on the file's
    // second reading would show.
    EXPECT_EQ(do_arquivo, do_texto);
    NadaFicou(home_);
  }
  // A text that ends too soon is refused at its last character.
  const std::string curto = "{\n \"empresa\": [1,\n  2";
  const std::string caminho = home_.dir() + "/curto.json";
  // The stream is a temporary that closes at the end of this statement, before the loop reads the
  // file.
  std::ofstream(caminho, std::ios::binary) << curto;
  // Both ways of importing must give the same position. The third line of the text is two blanks
  // and a 2, so the last character is at column 3.
  for (const bool arquivo : {false, true}) {
    std::string mensagem;
    EXPECT_EQ(
        arquivo ? ImportaEmpresa(caminho, {}, mensagem) : ImportaEmpresaTexto(curto, {}, mensagem),
        QVIMP_E_DADOS);
    EXPECT_EQ(mensagem,
              "$: JSON inválido na linha 3, coluna 3: numa lista: o texto acaba antes da hora; "
              "esperava ']' (lido: 2)");
  }
  std::string mensagem;
  // Key 30099 was at index 30099 - 95 = 30004 and becomes 101, the key already at index 6. Both
  // paths must come out right although the table of keys has grown in between.
  EXPECT_EQ(ImportaEmpresaTexto(troca("\"chave\": 30099", "\"chave\": 101"), {}, mensagem),
            QVIMP_E_DADOS);
  EXPECT_EQ(mensagem,
            "$.lancamentos[30004].chave: chave 101 repetida (já em "
            "$.lancamentos[6].chave)");
}

// The parser ends its text at a NUL byte and skips a byte-order mark of
// its own: a NUL anywhere, even after the whole description, and a second
// mark are refused at their place, from a text and from a file alike; only
// blanks may follow the value.
TEST_F(RecusasTest, NulBytesASecondMarkAndWhatFollowsTheValue) {
  const std::string base = kEmpresaPequena;
  // The third line has three blanks, "codigo" with its quotes at columns 4 to 11, a colon and a
  // blank, so the quoted X starts at column 14 and the letter is at 15. A NUL put in before either
  // one takes its column: the first falls between values, the second inside a string.
  const std::string linhas = "{\n  \"empresa\": {\"nome\": \"A\",\n   \"codigo\": \"X\"}}";
  // A NUL has to be added with an explicit length or count, as a string made from a bare literal
  // ends at the first one. The first case carries on with broken JSON after the NUL, to show that
  // the NUL itself is what gets reported.
  const std::pair<std::string, std::string> casos[] = {
      // NOLINTNEXTLINE(bugprone-string-constructor): the literal holds a NUL, 21 bytes in all
      {base + std::string("\0{\"junk\": [ not json", 21),
       "byte nulo (U+0000); o texto JSON não tem bytes nulos"},
      {base + std::string(1, '\0'), "byte nulo (U+0000); o texto JSON não tem bytes nulos"},
      {std::string(linhas).insert(linhas.find("\"X\""), 1, '\0'),
       "byte nulo (U+0000); o texto JSON não tem bytes nulos"},
      {std::string(linhas).insert(linhas.find('X'), 1, '\0'),
       "byte nulo (U+0000); o texto JSON não tem bytes nulos"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" + base,
       "segunda marca de ordem de bytes (BOM); só a primeira, no começo do texto, é aceita"},
      {base + " {}", "esperava o fim do texto"},
  };
  // Goes with the cases above by index, so a case added there needs its place here. The NULs of
  // the first two cases follow the whole description, on the line given by its line feeds plus
  // one. The second byte-order mark is expected at column 1, which means that the first one takes
  // up no column.
  const std::string lugares[] = {
      "linha " + std::to_string(std::count(base.begin(), base.end(), '\n') + 1),
      "linha " + std::to_string(std::count(base.begin(), base.end(), '\n') + 1),
      "linha 3, coluna 14:",
      "linha 3, coluna 15:",
      "linha 1, coluna 1:",
      "linha ",
  };
  const std::string caminho = home_.dir() + "/descricao.json";
  for (size_t i = 0; i < std::size(casos); ++i) {
    const auto& [descricao, motivo] = casos[i];
    SCOPED_TRACE(lugares[i] + motivo);
    std::string do_texto, do_arquivo;
    EXPECT_EQ(ImportaEmpresaTexto(descricao, {}, do_texto), QVIMP_E_DADOS);
    // The same file serves all the cases, so it is truncated for each; the temporary stream closes
    // before the import reads it.
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << descricao;
    EXPECT_EQ(ImportaEmpresa(caminho, {}, do_arquivo), QVIMP_E_DADOS);
    EXPECT_EQ(do_arquivo, do_texto);
    // A reverse search limited to position 0 matches only at the start, so this checks the
    // beginning of the message; the place and the reason are then looked for anywhere in it.
    EXPECT_EQ(do_texto.rfind("$: JSON inválido na linha ", 0), 0u) << do_texto;
    EXPECT_NE(do_texto.find(lugares[i]), std::string::npos) << do_texto;
    EXPECT_NE(do_texto.find(motivo), std::string::npos) << do_texto;
    NadaFicou(home_);
  }
  // Blanks after the value are no fault.
  std::string mensagem;
  // A single mark in front and the four blanks JSON knows after the value are accepted. It runs
  // last because a successful import leaves a company in the home, where the check for leftovers
  // expects none.
  EXPECT_EQ(ImportaEmpresaTexto("\xEF\xBB\xBF" + base + " \r\n\t\n", {}, mensagem), S_OK)
      << mensagem;
}

// A refusal shows at most kCitacaoMaxima characters of a text of the
// description, cut with "…", however long the text; a field name longer
// than any of the format is refused as soon as it is read.
TEST_F(RecusasTest, LongTextsAreShownCut) {
  const std::string longo(1000000, 'Z');
  // The expected cut: 40 characters, then the ellipsis, which does not count towards the 40.
  const std::string trecho = std::string(40, 'Z') + "…";
  // The messages are put together at run time from the cut text, and the changes capture the long
  // text by reference, so both must be declared before this table. For the field name, the path
  // shows the cut form while the message still tells the full length of 1000000 bytes.
  const struct {
    const char* mudanca;
    std::function<void(Json&)> muda;
    std::string mensagem;
  } casos[] = {
      {"a long unknown field", [&](Json& j) { j["empresa"][longo] = 1; },
       "$.empresa." + trecho +
           ": nome de campo de 1000000 bytes; nenhum campo da descrição passa de 32"},
      {"a long amount", [&](Json& j) { j["lancamentos"][1]["valor"] = longo; },
       "$.lancamentos[1].valor: valor \"" + trecho +
           "\" não é um número decimal como \"1234.5678\""},
      {"a long date", [&](Json& j) { j["empresa"]["periodo"]["inicio"] = longo; },
       "$.empresa.periodo.inicio: data \"" + trecho + "\" não está na forma AAAA-MM-DD"},
      {"a long module", [&](Json& j) { j["empresa"]["modulos"] = {longo}; },
       "$.empresa.modulos[0]: módulo \"" + trecho + "\" desconhecido (use CN, FN, EF ou CP)"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.mudanca);
    // Parsed anew for each case, so that one case's change does not carry over to the next.
    Json descricao = Json::parse(kEmpresaPequena);
    caso.muda(descricao);
    std::string mensagem;
    EXPECT_EQ(ImportaEmpresaTexto(descricao.dump(), {}, mensagem), QVIMP_E_DADOS);
    EXPECT_EQ(mensagem, caso.mensagem);
    NadaFicou(home_);
  }
  // Characters, not bytes, are counted, and none is split.
  std::string texto;
  // Fifty characters of two bytes each in UTF-8, 100 bytes in all. The cut after 40 characters
  // therefore falls at byte 80; a cut counted in bytes would keep just 20 of them.
  for (int k = 0; k < 50; ++k) texto += "Ç";
  EXPECT_EQ(importador::Trecho(texto), std::string(texto, 0, 80) + "…");
  // Exactly 40 characters come back whole and without the ellipsis, so the limit itself is still
  // allowed.
  EXPECT_EQ(importador::Trecho(std::string(texto, 0, 80)), std::string(texto, 0, 80));
  EXPECT_EQ(importador::Citado("curto"), "\"curto\"");
}

TEST_F(RecusasTest, AFileThatCannotBeRead) {
  std::string mensagem;
  // A file that cannot be read has a result of its own, apart from the one for a bad description,
  // so a caller can tell the two failures from each other.
  EXPECT_EQ(ImportaEmpresa(home_.dir() + "/nao-existe.json", {}, mensagem), QVIMP_E_ARQUIVO);
  // Looks just for the file name, which leaves the rest of the wording free.
  EXPECT_NE(mensagem.find("nao-existe.json"), std::string::npos) << mensagem;
  NadaFicou(home_);
}

}  // namespace
}  // namespace qv::suite::teste

// The parse that streams sections and the compact form that holds their
// elements until the section is read.
#include "suite/standin/importador/leitor_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::suite::importador {
namespace {

TEST(ListaGuardadaTest, ElementsComeBackAsTheTreeHeldThemAcrossBlocks) {
  std::vector<Json> elementos = {
      Json::parse(R"({"chave":1,"valor":"12.5","data":"2025-01-31"})"),
      Json::parse(R"({"negativo":-7,"grande":18446744073709551615,"real":0.1,"nulo":null})"),
      Json::parse(R"({"texto":"Ação € ÿ\nlinha","logico":true,"lista":[1,[2,{"a":"b"}]]})"),
      Json::parse(R"([])"),
      Json::parse(R"("só um texto")"),
      Json(std::string(3u << 20, 'x')),  // larger than a block
  };
  // Enough small elements to fill several blocks around the large one.
  for (int i = 0; i < 60000; ++i) {
    elementos.push_back({{"chave", i}, {"complemento", "NF " + std::to_string(i)}});
    if (i == 30000) elementos.push_back(Json(std::string(1u << 20, 'y')));
  }
  CListaGuardada lista;
  for (const Json& e : elementos) lista.Guarda(e);
  ASSERT_EQ(lista.Tamanho(), elementos.size());
  for (size_t i = 0; i < elementos.size(); ++i) {
    const Json lido = lista.Toma(i);
    ASSERT_EQ(lido, elementos[i]) << "element " << i;
    // The kinds of number the checks tell apart stay as they were.
    ASSERT_EQ(lido.type(), elementos[i].type()) << "element " << i;
  }
}

TEST(ListaGuardadaTest, IntegerKindsSurvive) {
  const Json e = Json::parse(R"({"u":5,"i":-5,"f":5.0,"z":0})");
  CListaGuardada lista;
  lista.Guarda(e);
  const Json lido = lista.Toma(0);
  EXPECT_TRUE(lido["u"].is_number_integer());
  EXPECT_TRUE(lido["i"].is_number_integer());
  EXPECT_LT(lido["i"].get<int64_t>(), 0);
  EXPECT_TRUE(lido["f"].is_number_float());
  EXPECT_EQ(lido["z"].get<int64_t>(), 0);
}

TEST(AnalisaJsonTest, EachStreamedSectionGoesToItsOwnHandler) {
  std::vector<Json> titulos, baixas;
  std::vector<size_t> abertas;
  SecaoEmFluxo fluxos[] = {
      {"titulos",
       [&](const Json& no) { titulos.push_back(no); },
       {},
       {},
       [&](size_t) { abertas.push_back(0); }},
      {"baixas",
       [&](const Json& no) { baixas.push_back(no); },
       {},
       {},
       [&](size_t) { abertas.push_back(1); }},
  };
  // The sections in either order; one field of another object shares a
  // section's name and is not streamed; a root field of that name that is
  // not a list stays in the tree.
  const std::string texto = R"({"baixas":[{"titulo":2},{"titulo":1}],"empresa":{"titulos":[9]},)"
                            R"("titulos":[{"chave":1},{"chave":2},[3]],"outra":[{"x":1}]})";
  Json raiz;
  std::string erro;
  ASSERT_TRUE(AnalisaJson(texto, raiz, erro, fluxos)) << erro;
  EXPECT_EQ(abertas, (std::vector<size_t>{1, 0}));
  ASSERT_EQ(titulos.size(), 3u);
  EXPECT_EQ(titulos[1], Json::parse(R"({"chave":2})"));
  EXPECT_EQ(titulos[2], Json::parse("[3]"));
  ASSERT_EQ(baixas.size(), 2u);
  EXPECT_EQ(baixas[0], Json::parse(R"({"titulo":2})"));
  EXPECT_TRUE(fluxos[0].lida && fluxos[1].lida);
  EXPECT_EQ(raiz, Json::parse(R"({"baixas":[],"empresa":{"titulos":[9]},"titulos":[],)"
                              R"("outra":[{"x":1}]})"));

  titulos.clear();
  Json escalar;
  ASSERT_TRUE(AnalisaJson(R"({"titulos":5})", escalar, erro, fluxos)) << erro;
  EXPECT_TRUE(titulos.empty());
  EXPECT_EQ(escalar, Json::parse(R"({"titulos":5})"));
}

}  // namespace
}  // namespace qv::suite::importador

// The tax-book layout reports laid out on pages as the viewer lays them out
// for the PDF and the window: every page is headed by the file whose fields
// it shows, and no file's heading stands alone at the foot of a page.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "viewer/descricao_relatorio.h"
#include "viewer/paginacao.h"
#include "viewer/texto_relatorio.h"

namespace {

// The file a laid-out line names when it is a file's heading; empty
// otherwise.
std::string ArquivoDaLinha(const std::string& linha) {
  const size_t p = linha.find("Arquivo: ");
  if (p == std::string::npos) return {};
  const size_t inicio = linha.find_first_not_of(' ', p + 9);
  if (inicio == std::string::npos) return {};
  return linha.substr(inicio, linha.find(' ', inicio) - inicio);
}

bool EmBranco(const std::string& linha) {
  return linha.find_first_not_of(' ') == std::string::npos;
}

TEST(LeiautePaginas, EveryPageIsHeadedByTheFileItShows) {
  for (const char* relatorio :
       {"leiaute_ef68.rel", "leiaute_ef87_saidas4.rel", "leiaute_ef86_entradas4.rel"}) {
    SCOPED_TRACE(relatorio);
    lintor::DescricaoRelatorio descricao;
    std::string erro;
    ASSERT_EQ(lintor::CarregaDescricaoRelatorio(
                  std::string(QV_SOURCE_DIR) +
                      "/server/generators/taxbook/testdata/golden/leiaute/" + relatorio,
                  descricao, erro),
              0)
        << erro;
    const lintor::TextoRelatorio texto = lintor::MontaTexto(descricao);
    const lintor::PlanoPaginas plano = lintor::Pagina(texto, lintor::MetricaFonte{});
    ASSERT_GT(plano.paginas.size(), 2u);
    // The file whose fields the text shows, line after line: the last
    // heading met that opened a file not seen before.
    std::vector<std::string> vistos;
    std::string atual;
    for (size_t p = 0; p < plano.paginas.size(); ++p) {
      const std::vector<std::string>& linhas = plano.paginas[p].linhas;
      size_t primeira = 0;
      while (primeira < linhas.size() && EmBranco(linhas[primeira])) ++primeira;
      ASSERT_LT(primeira, linhas.size()) << "page " << p + 1 << " is empty";
      const std::string cabecalho = ArquivoDaLinha(linhas[primeira]);
      ASSERT_FALSE(cabecalho.empty()) << "page " << p + 1 << " opens with " << linhas[primeira];
      for (size_t i = primeira; i < linhas.size(); ++i) {
        const std::string arquivo = ArquivoDaLinha(linhas[i]);
        if (arquivo.empty()) continue;
        const bool novo = std::find(vistos.begin(), vistos.end(), arquivo) == vistos.end();
        if (novo) {
          vistos.push_back(arquivo);
          atual = arquivo;
        }
        if (i == primeira) {
          EXPECT_EQ(cabecalho, atual) << "page " << p + 1 << " is headed by " << cabecalho
                                      << " but shows the fields of " << atual;
        }
      }
      size_t ultima = linhas.size();
      while (ultima > 0 && EmBranco(linhas[ultima - 1])) --ultima;
      EXPECT_TRUE(ArquivoDaLinha(linhas[ultima - 1]).empty() || ultima - 1 == primeira)
          << "page " << p + 1 << " ends with the heading " << linhas[ultima - 1];
    }
    EXPECT_GE(vistos.size(), 11u);
  }
}

}  // namespace

// CINPatrimonial: the layout of the fixed-asset files found in the company
// directory, against golden files. Each case holds at most one file of the
// "CP*.*" mask, so the list's order does not depend on the directory's.
#include "server/generators/assets/in_patrimonial.h"

#include <string>
#include <vector>

#include "common/data/dates.h"
#include "server/generators/leiaute_test_util.h"

namespace qv::leiaute::teste {
namespace {

class PatrimonialTeste : public LeiauteTeste {};

TEST_F(PatrimonialTeste, LayoutHasOneBlockPerFileOfTheList) {
  const struct {
    const char* golden;
    std::vector<std::string> arquivos;  // written into the company directory
  } casos[] = {
      // The balances first: "D|Arquivo: |CPSAL68.DAT|Saldo PX Patrimonial|", nine lines;
      // every later block starts with "D\Arquivo: |".
      {"leiaute_pt_saldos.rel",
       {"CPSAL68.DAT", "TBPlanoPX.DAT", "TBCCustos.DAT", "TBTPMov.DAT", "TBSitua.DAT"}},
      {"leiaute_pt_bens.rel", {"CPBENS68.DAT", "TBSitua.DAT"}},
      {"leiaute_pt_cpt047.rel", {"CPT047.DAT"}},
      {"leiaute_pt_suspensao.rel", {"CPSUSP68.DAT", "TBPlanoPX.DAT"}},
      {"leiaute_pt_vazio.rel", {}},
  };
  const char* todos[] = {"CPSAL68.DAT",   "CPBENS68.DAT",  "CPT047.DAT",  "CPSUSP68.DAT",
                         "TBPlanoPX.DAT", "TBCCustos.DAT", "TBTPMov.DAT", "TBSitua.DAT"};
  for (const auto& c : casos) {
    for (const char* nome : todos) Apaga(nome);
    for (const std::string& nome : c.arquivos) Grava(nome, "linha\r\n");
    CINPatrimonial patrimonial(base_);
    ASSERT_EQ(
        patrimonial.GeraLeiaute("PT", MesParaNumero(1, 2025), MesParaNumero(12, 2025), c.golden),
        S_OK);
    EXPECT_TRUE(IgualAoGolden(relatorios_ + c.golden, std::string("leiaute/") + c.golden));
  }
}

// A company the company service does not know ends the writer before
// anything is written.
TEST_F(PatrimonialTeste, AFailingCompanyServiceWritesNothing) {
  ASSERT_EQ(base_.Inicializa("NAO_EXISTE", 1, 7, 68), S_OK);
  CINPatrimonial patrimonial(base_);
  EXPECT_NE(patrimonial.GeraLeiaute("PT", MesParaNumero(1, 2025), MesParaNumero(1, 2025), "pt.rel"),
            S_OK);
  EXPECT_FALSE(std::filesystem::exists(relatorios_ + "pt.rel"));
}

}  // namespace
}  // namespace qv::leiaute::teste

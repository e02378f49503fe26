// The demo company (demo/DEMO.json, written by scripts/make_demo.py) imports
// with its PX sections, and the PX services write its files of 2025 with the
// record widths the server's layout report expects.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "suite/px_services.h"
#include "suite/session_services.h"
#include "suite/standin/empresa_test_util.h"

namespace qv::suite::teste {
namespace {

namespace fs = std::filesystem;

TEST(DemoPXTest, DemoCompanyWritesItsTaxBooksAndAssetFiles) {
  qv::testing::TempHome home;
  std::ifstream arquivo(std::string(QV_TEST_DATA_DIR) + "/demo/DEMO.json", std::ios::binary);
  ASSERT_TRUE(arquivo.is_open());
  const std::string json((std::istreambuf_iterator<char>(arquivo)), {});
  std::string mensagem;
  EmpresaImportada importada;
  ASSERT_EQ(ImportaEmpresaTexto(json, {}, mensagem, &importada), S_OK) << mensagem;
  ASSERT_EQ(RegistraServicosSuite(), S_OK);
  const std::string in = importada.diretorio + "IN/";

  ComPtr<IQVPX_Fiscal> fiscal;
  ASSERT_EQ(CoCreateInstance(CLSID_QVPX_Fiscal, nullptr, CLSCTX_SERVER, IID_IQVPX_Fiscal,
                             fiscal.ReceiveVoid()),
            S_OK);
  _REG_PXFISCALPS r{};
  std::strcpy(r.cEmpresa, "DEMO");
  r.iDiaInicial = DiaParaNumero(1, 1, 2025);
  r.iDiaFinal = DiaParaNumero(31, 12, 2025);
  ASSERT_EQ(fiscal->GeraArquivos(&r, &r.iDiaInicial), S_OK);
  EXPECT_EQ(r.iResultado, kPXResultadoOk);
  EXPECT_EQ(fs::file_size(in + "fiscal.dat"), 7u * 96);
  // Whole records only: the sales items with three-character CFOPs (298
  // bytes), the purchase items with four (312 bytes, whose file length the
  // layout's probe finds is not a multiple of 311).
  const struct {
    const char* nome;
    uintmax_t registro;
  } itens[] = {
      {"EFSITENS.TXT", 298}, {"EFEITENS.TXT", 312}, {"EFSAI.TXT", 351}, {"EFENT.TXT", 241}};
  for (const auto& i : itens) {
    const uintmax_t tamanho = fs::file_size(in + i.nome);
    EXPECT_GT(tamanho, 0u) << i.nome;
    EXPECT_EQ(tamanho % i.registro, 0u) << i.nome;
  }
  EXPECT_NE(fs::file_size(in + "EFEITENS.TXT") % 311, 0u);

  ComPtr<IQVPX_Patrimonio> patrimonio;
  ASSERT_EQ(CoCreateInstance(CLSID_QVPX_Patrimonio, nullptr, CLSCTX_SERVER, IID_IQVPX_Patrimonio,
                             patrimonio.ReceiveVoid()),
            S_OK);
  ASSERT_EQ(patrimonio->GeraArquivos(CComBSTR(u"DEMO"), 1, MesParaNumero(1, 2025),
                                     MesParaNumero(12, 2025)),
            S_OK);
  // The client's fixed list of the fixed-asset files, each with its width.
  const struct {
    const char* nome;
    uintmax_t registro;
  } bens[] = {{"CPSAL68.DAT", 111},  {"CPSUSP68.DAT", 46},  {"CPBENS68.DAT", 316},
              {"TBPlanoPX.DAT", 82}, {"TBCCustos.DAT", 82}, {"TBTPMov.DAT", 40},
              {"TBSitua.DAT", 30}};
  for (const auto& b : bens) {
    ASSERT_TRUE(fs::exists(in + b.nome)) << b.nome;
    const uintmax_t tamanho = fs::file_size(in + b.nome);
    EXPECT_GT(tamanho, 0u) << b.nome;
    EXPECT_EQ(tamanho % b.registro, 0u) << b.nome;
  }

  // The second user lists files and prints reports, and nothing else.
  ComPtr<IQVDF_Direitos> direitos;
  ASSERT_EQ(CoCreateInstance(CLSID_QVDF_Direitos, nullptr, CLSCTX_SERVER, IID_IQVDF_Direitos,
                             direitos.ReceiveVoid()),
            S_OK);
  _REG_ABREDIREITOSPS abertura{};
  std::strcpy(abertura.cEmpresa, "DEMO");
  ASSERT_EQ(direitos->Abre(abertura), S_OK);
  std::ostringstream tem;
  for (const char* sistema : {"IN", "DF"}) {
    _REG_CHAVEDIREITOPS chave{2, {sistema[0], sistema[1], '\0'}, 0};
    for (int32_t d = 1; d <= 4; ++d) {
      int32_t sim = 0;
      EXPECT_EQ(direitos->TemDireito(chave, d, &sim), S_OK);
      tem << sim;
    }
  }
  EXPECT_EQ(tem.str(), "01010000");
  RevogaServicosSuite();
}

}  // namespace
}  // namespace qv::suite::teste

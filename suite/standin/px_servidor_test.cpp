// What the server makes of the files the PX stand-ins write: the discovery
// of the company directory finds them for the modules EF and PT, and the
// tax-book descriptions come out of the "fiscal.dat" PX Fiscal wrote.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "server/core/base_in_mestre.h"
#include "server/core/rotas_test_util.h"
#include "suite/px_services.h"
#include "suite/standin/empresa_px_test_util.h"

namespace qv::suite::teste {
namespace {

TEST_F(EmpresaPXTeste, ServerFindsAndDescribesWhatThePXServicesWrote) {
  ComPtr<IQVPX_Fiscal> fiscal;
  ASSERT_EQ(CoCreateInstance(CLSID_QVPX_Fiscal, nullptr, CLSCTX_SERVER, IID_IQVPX_Fiscal,
                             fiscal.ReceiveVoid()),
            S_OK);
  _REG_PXFISCALPS r{};
  std::strcpy(r.cEmpresa, kCodigo);
  const uint16_t janeiro = MesParaNumero(1, 2025);
  r.iDiaInicial = DiaDoMes(1, janeiro);
  r.iDiaFinal = UltimoDiaDoMes(janeiro);
  ASSERT_EQ(fiscal->GeraArquivos(&r, &r.iDiaInicial), S_OK);
  ComPtr<IQVPX_Patrimonio> patrimonio;
  ASSERT_EQ(CoCreateInstance(CLSID_QVPX_Patrimonio, nullptr, CLSCTX_SERVER, IID_IQVPX_Patrimonio,
                             patrimonio.ReceiveVoid()),
            S_OK);
  ASSERT_EQ(patrimonio->GeraArquivos(CComBSTR(u"Peq_1"), 1, janeiro, janeiro), S_OK);

  qv::testing::RotasGravadas rotas;
  CBaseINMestre base(rotas);
  ASSERT_EQ(base.Inicializa(kCodigo, 1, 1, 68), S_OK);
  EXPECT_EQ(base.Diretorio(), diretorio_in_);
  // The description of each file, looked up without regard to case.
  EXPECT_EQ(base.DescricaoEscritaFiscal("efsai.txt"),
            "Notas fiscais de sa\xED"
            "da");
  EXPECT_EQ(base.DescricaoEscritaFiscal("EFT009.TXT"), "Tabela de CFOP");
  EXPECT_EQ(base.DescricaoEscritaFiscal("EFENT.TXT"), "");
  EXPECT_EQ(base.DescricaoArquivo("CPBENS68.DAT"), "Arquivo de Cadastro de Bens");

  CComBSTR diretorio, nomes;
  ASSERT_EQ(base.BuscaNomeArquivos(diretorio.Receive(), nomes.Receive()), S_OK);
  const std::string lista = "\r" + nomes.ToCp1252();
  for (const char* nome :
       {"EFSAI.TXT", "EFT009.TXT", "EFENT.TXT", "CPBENS68.DAT", "TBPlanoPX.DAT", "CPSUSP68.DAT"}) {
    EXPECT_NE(lista.find("\r" + std::string(nome) + "\r"), std::string::npos) << nome;
  }
}

}  // namespace
}  // namespace qv::suite::teste

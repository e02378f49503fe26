// lavro as its clients meet it: registered in a temporary home by running
// "lavro /RegServer", started by activation over its socket, every method of
// IQVIN_Mestre called from this process, and the process gone about six
// seconds after the last object is released.
#include <dirent.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/file_codes.h"
#include "platform/com/class_table.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "server/com/iqvin_mestre_ps.h"
#include "server/generators/inventory/in_estoque.h"
#include "server/interface/iqvin_mestre.h"
#include "suite/suite_results.h"
#include "tests/support/servidores_lavro.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The idle time of the servers these tests start (QV_LAVRO_OCIOSO_MS), so
// that a server's end is seen in about two seconds rather than six.
constexpr auto kOcioso = 1000ms;
using Relogio = std::chrono::steady_clock;

std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs lavro with the arguments; its exit status.
int RodaLavro(const std::vector<std::string>& argumentos, std::string* saida = nullptr) {
  std::string texto;
  int status = -1;
  EXPECT_EQ(qv::platform::RunCaptured(QV_LAVRO, argumentos, texto, &status), S_OK);
  if (saida != nullptr) *saida = texto;
  return status;
}

// The lavro processes of this home.
std::vector<pid_t> ServidoresLavro(const std::string& home) {
  return qv::testing::ServidoresDaCasa(QV_LAVRO, home);
}

bool Vivo(pid_t pid) {
  const std::string stat = LeArquivo("/proc/" + std::to_string(pid) + "/stat");
  const size_t fim = stat.rfind(')');
  return fim != std::string::npos && fim + 2 < stat.size() && stat[fim + 2] != 'Z';
}

template <size_t N>
std::string Texto(const char (&campo)[N]) {
  return std::string(campo, strnlen(campo, N));
}

class LavroE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = home_.dir() + "/dados/emp/";
    fs::create_directories(dir_);
    home_.Write("registry.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP]\n"
                "\"IN\"=\"" +
                    dir_ +
                    "\"\n\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\A\xC3\x87\xC3\x83O]\n"
                    "\"IN\"=\"" +
                    home_.dir() + "/dados/a\xC3\xA7\xC3\xA3o\"\n");
    setenv("QV_LAVRO_OCIOSO_MS", std::to_string(kOcioso.count()).c_str(), 1);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(qv::lavro::RegistraProxyStubMestre(), S_OK);
  }
  void TearDown() override {
    unsetenv("QV_LAVRO_OCIOSO_MS");
    // A server this test left behind is not left running.
    for (pid_t pid : ServidoresLavro(home_.dir())) kill(pid, SIGKILL);
    CoUninitialize();
  }

  qv::testing::TempHome home_;
  std::string dir_;
};

TEST_F(LavroE2ETest, RegisteredServedAndEndedWhenIdle) {
  ASSERT_EQ(RodaLavro({"/RegServer"}), 0);
  qv::registry::Key chave;
  ASSERT_EQ(qv::registry::Key::Open(qv::registry::Root::ClassesRoot,
                                    "CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}\\LocalServer32",
                                    chave),
            ERROR_SUCCESS);
  std::string servidor;
  ASSERT_EQ(chave.QueryString("", servidor), ERROR_SUCCESS);
  EXPECT_EQ(servidor, "\"" + qv::text::Utf8ToCp1252(fs::canonical(QV_LAVRO).string()) + "\"");

  std::ofstream(dir_ + "CNLC0115.DAT") << "x\r\n";
  std::ofstream(dir_ + "CNCO0115.TXT") << "x\r\n";
  std::ofstream(dir_ + "fiscal.dat") << "";

  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVIN_Mestre,
                             mestre.ReceiveVoid()),
            S_OK);
  const std::vector<pid_t> servidores = ServidoresLavro(home_.dir());
  ASSERT_EQ(servidores.size(), 1u);
  const pid_t pid = servidores[0];
  EXPECT_NE(LeArquivo("/proc/" + std::to_string(pid) + "/cmdline").find("-Embedding"),
            std::string::npos);

  // Before Inicializa: no directory.
  CComBSTR caminho;
  ASSERT_EQ(mestre->PegaCaminho(caminho.Receive()), S_OK);
  ASSERT_NE(caminho.get(), nullptr);
  EXPECT_EQ(caminho.Length(), 0u);

  // A company code with accented letters crosses as UTF-16 and finds its key.
  ASSERT_EQ(mestre->Inicializa(CComBSTR(u"AÇÃO"), 1, 2, 68), S_OK);
  ASSERT_EQ(mestre->PegaCaminho(caminho.Receive()), S_OK);
  EXPECT_EQ(caminho.ToCp1252(), qv::text::Utf8ToCp1252(home_.dir()) + "/dados/a\xE7\xE3o/");
  // A code that could reach another key reads none.
  ASSERT_EQ(mestre->Inicializa(CComBSTR(u"EMP\\..\\AÇÃO"), 1, 2, 68), S_OK);
  ASSERT_EQ(mestre->PegaCaminho(caminho.Receive()), S_OK);
  EXPECT_EQ(caminho.ToCp1252(), "");

  ASSERT_EQ(mestre->Inicializa(CComBSTR(u"EMP"), 5, 77, 68), S_OK);
  ASSERT_EQ(mestre->PegaCaminho(caminho.Receive()), S_OK);
  EXPECT_EQ(caminho.ToCp1252(), qv::text::Utf8ToCp1252(dir_));

  // Properties: the records travel by value both ways.
  _REG_IN_MESTREPS lido;
  std::memset(&lido, 0x7E, sizeof lido);
  EXPECT_EQ(mestre->Le(&lido), QVARQ_FILENOTFOUND);
  std::string principal(312, '\0');
  principal[0] = 0x44;
  principal[8] = 'S';
  principal.replace(249, 4, "RSRV");
  std::ofstream(dir_ + "InMestre.dat", std::ios::binary) << principal;
  _REG_PROPRIEDADEPS p{};
  std::strcpy(p.cNomeResponsavel, "Jo\xE3o da Silva");
  std::strcpy(p.cCPFResponsavel, "123.456.789-00");
  std::strcpy(p.cNomeAnalista, "Ana");
  std::strcpy(p.cSistemaOperacional, "Linux");
  std::memset(p.cEmailResponsavel, 'e', sizeof p.cEmailResponsavel);  // fills its field
  std::strcpy(p.cMeioFisico, "DVD");
  ASSERT_EQ(mestre->GravaPropriedade(&p), S_OK);
  ASSERT_EQ(mestre->Le(&lido), S_OK);
  EXPECT_EQ(lido.iVersaoSistema, 0x44);
  EXPECT_EQ(lido.cUsaVPN, 'S');
  EXPECT_EQ(Texto(lido.cNomeResponsavel), "Jo\xE3o da Silva");
  EXPECT_EQ(Texto(lido.cCPFResponsavel), "123.456.789-00");
  EXPECT_EQ(Texto(lido.cNomeAnalista), "Ana");
  EXPECT_EQ(Texto(lido.cSistemaOperacional), "Linux");
  EXPECT_EQ(std::string(lido.cEmailResponsavel, 50), std::string(50, 'e'));
  EXPECT_EQ(Texto(lido.cMeioFisico), "DVD");
  EXPECT_EQ(LeArquivo(dir_ + "InMestre.dat").substr(249, 4), "RSRV");

  // Routing: a built writer reaches the suite's services, which do not know
  // this company (it has no database); a writer not built yet answers
  // E_NOTIMPL, except where the routing discards its result; a module without
  // a writer answers 0.
  BSTR d = nullptr;
  BSTR a = nullptr;
  EXPECT_EQ(mestre->GeraArquivos(CComBSTR(u"CN"), 1885, 1886, &d, &a, 0), QVDB_E_EMPRESA);
  {
    CComBSTR diretorio_ef, lista_ef;  // the tax-book list sets both
    EXPECT_EQ(mestre->GeraArquivos(CComBSTR(u"EF"), 1885, 1886, diretorio_ef.Receive(),
                                   lista_ef.Receive(), 0),
              S_OK);
  }
  EXPECT_EQ(mestre->GeraArquivos86(3, CComBSTR(u"ES"), 1885, 1886, &d, &a, 0),
            QVES_E_ABRE_PRODUTOS);
  EXPECT_EQ(mestre->GeraArquivos86(3, CComBSTR(u"FN"), 1885, 1886, &d, &a, 0), QVDB_E_EMPRESA);
  EXPECT_EQ(mestre->GeraArquivos(CComBSTR(u"PT"), 1885, 1886, &d, &a, 0), S_OK);
  EXPECT_EQ(mestre->GeraArquivos(CComBSTR(u"cn"), 1885, 1886, &d, &a, 0), S_OK);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(a, nullptr);
  CComBSTR relatorio(u"relatório.rel");
  EXPECT_EQ(mestre->GeraLeiaute(CComBSTR(u"EF"), 1885, 1886, relatorio, 0), QVDB_E_EMPRESA);
  EXPECT_EQ(mestre->GeraLeiaute(CComBSTR(u"XX"), 1885, 1886, relatorio, 0), S_OK);
  EXPECT_EQ(mestre->GeraAcompanhamento(CComBSTR(u"CN"), 1885, 1886, relatorio, 0), QVDB_E_EMPRESA);
  EXPECT_EQ(mestre->GeraDump(CComBSTR(u"CN"), 1885, 1886, relatorio, 1), QVDB_E_EMPRESA);

  // Discovery follows the version code.
  CComBSTR diretorio, nomes;
  ASSERT_EQ(mestre->BuscaNomeArquivos(diretorio.Receive(), nomes.Receive()), S_OK);
  EXPECT_EQ(diretorio.ToCp1252(), qv::text::Utf8ToCp1252(dir_));
  EXPECT_EQ(nomes.ToCp1252(), "CNLC0115.DAT\rfiscal.dat\r");
  ASSERT_EQ(mestre->Inicializa(CComBSTR(u"EMP"), 5, 77, 87), S_OK);
  ASSERT_EQ(mestre->BuscaNomeArquivos(diretorio.Receive(), nomes.Receive()), S_OK);
  EXPECT_EQ(nomes.ToCp1252(), "CNCO0115.TXT\rfiscal.dat\r");

  // A second object in the same process keeps it alive after the first goes.
  ComPtr<IQVIN_Mestre> segundo;
  ASSERT_EQ(CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVIN_Mestre,
                             segundo.ReceiveVoid()),
            S_OK);
  EXPECT_EQ(ServidoresLavro(home_.dir()), servidores);
  mestre.Reset();
  std::this_thread::sleep_for(kOcioso + 1500ms);
  ASSERT_TRUE(Vivo(pid));
  ASSERT_EQ(segundo->PegaCaminho(caminho.Receive()), S_OK);
  EXPECT_EQ(caminho.ToCp1252(), "");  // a new object: no session yet

  // The last release: the process ends after its idle wait and final pause.
  segundo.Reset();
  const auto liberado = Relogio::now();
  while (Vivo(pid) && Relogio::now() - liberado < 15s) std::this_thread::sleep_for(20ms);
  const auto levou = Relogio::now() - liberado;
  EXPECT_FALSE(Vivo(pid));
  EXPECT_GE(levou, kOcioso);
  EXPECT_LE(levou, kOcioso + 6s);

  // Unregistered, the class can no longer be activated.
  EXPECT_EQ(RodaLavro({"-UnregServer"}), 0);
  EXPECT_EQ(CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVIN_Mestre,
                             mestre.ReceiveVoid()),
            REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(ServidoresLavro(home_.dir()).empty());
}

TEST_F(LavroE2ETest, RegistrationFailureIsTheExitStatus) {
  const std::string corrompido =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\X]\n\"n\"=dword:1\n";
  home_.Write("registry.reg", corrompido);
  std::string saida;
  // HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT) = 0x800703F7: its low byte.
  EXPECT_EQ(RodaLavro({"/regserver"}, &saida), 0xF7);
  EXPECT_NE(saida.find("0x800703F7"), std::string::npos) << saida;
  EXPECT_EQ(RodaLavro({"/UNREGSERVER"}), 0xF7);
  EXPECT_EQ(LeArquivo(qv::registry::RegistryFilePath()), corrompido);
  EXPECT_TRUE(ServidoresLavro(home_.dir()).empty());  // registration never serves
}

TEST_F(LavroE2ETest, HomeOptionNamesTheRegistry) {
  const std::string outra = home_.dir() + "/outra";
  EXPECT_EQ(RodaLavro({"--home", outra, "/RegServer"}), 0);
  EXPECT_NE(LeArquivo(outra + "/registry.reg").find("LocalServer32"), std::string::npos);
  EXPECT_EQ(LeArquivo(qv::registry::RegistryFilePath()).find("LocalServer32"), std::string::npos);
}

}  // namespace

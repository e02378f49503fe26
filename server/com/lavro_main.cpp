// lavro: the fiscal-file server. Started by activation with -Embedding (or by
// hand) it serves QVIN_Mestre until it has been idle for about five seconds;
// with /RegServer or /UnregServer it registers or unregisters itself and
// exits with the result; with -h, --help or --version it prints its text and
// exits.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/env/registry_paths.h"
#include "platform/com/class_table.h"
#include "platform/com/hresult_text.h"
#include "platform/com/local_server.h"
#include "platform/home/home.h"
#include "platform/process/process.h"
#include "platform/text/cp1252.h"
#include "server/com/iqvin_mestre_ps.h"
#include "server/com/linha_comando.h"
#include "server/com/modulo_lavro.h"
#include "server/com/qvin_mestre.h"
#include "server/com/registro_lavro.h"
#include "suite/standin/registro.h"

namespace {

constexpr std::chrono::milliseconds kPausaFinal{1000};

constexpr char kVersao[] = "lavro " QV_VERSAO "\n";
constexpr char kAjuda[] =
    "lavro " QV_VERSAO
    ": o servidor dos arquivos fiscais da IN68 e da IN86 (QVIN_Mestre)\n"
    "Uso: lavro [--home DIR] [-RegServer | -UnregServer | -h | --version]\n"
    "\n"
    "  -RegServer     registra o servidor no registro da instalação e termina\n"
    "  -UnregServer   remove o registro e termina\n"
    "  -h, --help     mostra esta ajuda e termina\n"
    "  --version      mostra a versão e termina\n"
    "  --home DIR     diretório da instalação (no lugar de $CORVENA_HOME)\n"
    "\n"
    "Sem opções (ou com -Embedding, como a ativação o inicia) serve os clientes até ficar\n"
    "ocioso por uns cinco segundos. Os clientes o ativam sozinhos: use in68 registrar.\n";

int Falha(const char* passo, HRESULT hr) {
  std::fprintf(stderr, "lavro: %s: 0x%08X %s\n", passo, static_cast<unsigned>(hr),
               qv::text::Cp1252ToUtf8(qv::com::HResultMessage(hr)).c_str());
  if (FalhaAoLerRegistro(hr)) {
    if (const std::string problema = ProblemaDoRegistro(); !problema.empty()) {
      std::fprintf(stderr, "lavro: não foi possível ler o registro: %s\n", problema.c_str());
    }
  }
  return CodigoSaida(hr);
}

// Registration runs never enter the message loop.
int Registro(AcaoLavro acao) {
  HRESULT hr = S_OK;
  const char* passo = "UnregServer";
  if (acao == AcaoLavro::Desregistrar) {
    hr = DesregistraLavro();
  } else {
    passo = "RegServer";
    const std::string executavel = qv::platform::ExecutablePath();
    hr = executavel.empty() ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : RegistraLavro(executavel);
  }
  CoUninitialize();
  return FAILED(hr) ? Falha(passo, hr) : CodigoSaida(hr);
}

// The server works from its home, whatever directory the client that
// started it was in: no name it is given can then resolve against a
// client's directory. The home is made if it does not exist yet.
bool VaiParaCasa() {
  std::error_code erro;
  const std::filesystem::path casa = std::filesystem::absolute(qv::platform::CorvenaHome(), erro);
  std::filesystem::create_directories(casa, erro);
  std::filesystem::current_path(casa, erro);
  if (erro) {
    std::fprintf(stderr, "lavro: cannot work in %s: %s\n", casa.c_str(), erro.message().c_str());
    return false;
  }
  // A relative home (--home casa) would otherwise resolve anew from here.
  qv::platform::SetCorvenaHome(casa.string());
  return true;
}

int Serve() {
  // The class object lives as long as the process serves.
  static CQVIN_MestreClassFactory fabrica;
  Modulo().IniciaMonitor([] { qv::com::PostQuitMessage(0); });
  DWORD cookie = 0;
  const HRESULT hr =
      CoRegisterClassObject(CLSID_QVIN_Mestre, &fabrica, CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
                            REGCLS_MULTIPLEUSE, &cookie);
  if (FAILED(hr)) {
    // Without its class object the process could never be asked for an
    // object, and so would never become idle and end.
    Modulo().TerminaMonitor();
    CoUninitialize();
    return Falha("CoRegisterClassObject", hr);
  }
  (void)qv::com::RunMessageLoop();
  (void)CoRevokeClassObject(cookie);
  std::this_thread::sleep_for(kPausaFinal);
  Modulo().TerminaMonitor();
  CoUninitialize();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string home;
    const std::string linha = LinhaComando(std::vector<std::string>(argv, argv + argc), &home);
    const AcaoLavro acao = ExaminaLinhaComando(linha);
    if (acao == AcaoLavro::Ajuda || acao == AcaoLavro::Versao) {
      std::fputs(acao == AcaoLavro::Ajuda ? kAjuda : kVersao, stdout);
      return 0;
    }
    if (!home.empty()) qv::platform::SetCorvenaHome(home);
    if (!VaiParaCasa()) return 1;

    if (HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(hr)) {
      return Falha("CoInitializeEx", hr);
    }
    if (HRESULT hr =
            CoInitializeSecurity(RPC_C_AUTHN_LEVEL_NONE, RPC_C_IMP_LEVEL_IMPERSONATE, EOAC_NONE);
        FAILED(hr)) {
      CoUninitialize();
      return Falha("CoInitializeSecurity", hr);
    }
    // The module's object map: QVIN_Mestre and the proxy and stub of its
    // interface.
    (void)qv::lavro::RegistraProxyStubMestre();

    if (acao != AcaoLavro::Servir) return Registro(acao);
    // The suite's data services the writers create, in this process.
    if (HRESULT hr = RegistraServicosSuite(); FAILED(hr)) {
      CoUninitialize();
      return Falha("RegistraServicosSuite", hr);
    }
    return Serve();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lavro: %s\n", e.what());
    return 1;
  }
}

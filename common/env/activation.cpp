#include "common/env/activation.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/com/hresult_text.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"

using qv::eventlog::Kind;
using qv::registry::Key;
using qv::registry::Root;

namespace {

constexpr char kFonte[] = "Corvena";
constexpr size_t kMaxAppId = 63;
constexpr size_t kMaxNomeServidor = 256;
constexpr size_t kMaxTextoSistema = 255;

std::atomic<int64_t> g_intervalo_ms = 500;

// The system's text for a result, on one line and at most 255 characters.
std::string TextoDoResultado(HRESULT hr) {
  std::string texto(qv::com::HResultMessage(hr));
  for (char& c : texto) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  if (texto.size() > kMaxTextoSistema) texto.resize(kMaxTextoSistema);
  return texto;
}

bool LeValorClasses(const std::string& chave, const char* nome, size_t maximo, std::string& valor) {
  Key key;
  if (Key::Open(Root::ClassesRoot, chave, key) != ERROR_SUCCESS) return false;
  if (key.QueryString(nome, valor) != ERROR_SUCCESS) return false;
  if (valor.size() > maximo) valor.resize(maximo);
  return true;
}

}  // namespace

void DefineIntervaloTentativasParaTeste(std::chrono::milliseconds intervalo) {
  g_intervalo_ms = intervalo.count();
}

std::chrono::milliseconds IntervaloTentativas() {
  return std::chrono::milliseconds(g_intervalo_ms.load());
}

void ReportaEvento(const CLSID& clsid, HRESULT hr, Kind kind, const std::string& texto) {
  char hr_texto[16];
  std::snprintf(hr_texto, sizeof hr_texto, "0x%X", static_cast<uint32_t>(hr));
  const std::string segundo = "\nHR: " + std::string(hr_texto) + " (" + TextoDoResultado(hr) +
                              ")\nCLSID: " + qv::com::GuidToString(clsid) + "\nPrograma: " +
                              qv::text::Utf8ToCp1252(qv::platform::ExecutablePath()) + "\n";
  // A log that cannot be written changes nothing for the caller.
  (void)qv::eventlog::Report(kFonte, kind, 0, static_cast<uint32_t>(hr), {texto, segundo});
}

std::string NomeServidorRemoto(const CLSID& clsid) {
  std::string app_id;
  if (!LeValorClasses("CLSID\\" + qv::com::GuidToString(clsid), "AppID", kMaxAppId, app_id)) {
    return "";
  }
  std::string nome;
  if (!LeValorClasses("AppID\\" + app_id, "RemoteServerName", kMaxNomeServidor, nome)) return "";
  return nome;
}

HRESULT PingServidor(const std::string& nome, std::string& saida) {
  if (nome.empty()) {
    saida = "Falta informar o IP";
    return S_OK;
  }
  if (!qv::platform::FindProgram("ping")) {
    static const std::string kSemPing =
        qv::text::Utf8ToCp1252("O utilitário ping não está instalado neste computador");
    saida = kSemPing;
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  // Four echo requests, as the Windows ping sends; "--" keeps a name that
  // begins with "-" from being read as an option.
  std::string bruta;
  const HRESULT hr = qv::platform::RunCaptured(
      "ping", {"-c", "4", "-w", "10", "--", qv::text::Cp1252ToUtf8(nome)}, bruta);
  saida = qv::text::Utf8ToCp1252(bruta);
  return hr;
}

HRESULT CriaInstancia(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid,
                      void** object, uint32_t flags) {
  if (object == nullptr) return E_POINTER;
  // Where the class runs is the registry's decision; no security at all.
  COAUTHINFO auth;
  auth.dwAuthnSvc = RPC_C_AUTHN_NONE;
  auth.dwAuthzSvc = RPC_C_AUTHZ_NONE;
  auth.dwAuthnLevel = RPC_C_AUTHN_LEVEL_NONE;
  auth.dwImpersonationLevel = RPC_C_IMP_LEVEL_IMPERSONATE;
  auth.dwCapabilities = EOAC_NONE;
  COSERVERINFO server;
  server.pAuthInfo = &auth;
  MULTI_QI qi;
  qi.pIID = &iid;

  HRESULT hr = S_OK;
  for (int tentativa = 0; tentativa < kCriaTentativas; ++tentativa) {
    // 1. Create on the machine the registry names.
    qi.pItf = nullptr;
    hr = CoCreateInstanceEx(clsid, outer, context, &server, 1, &qi);

    // 2. A late success is worth a warning, whatever the flags.
    if (SUCCEEDED(hr) && tentativa >= 2) {
      ReportaEvento(clsid, hr, Kind::Warning,
                    "Instancia estabelecida com sucesso na vez " + std::to_string(tentativa));
    }

    // 3. Some machines refuse the server information: try once without it.
    if (hr == E_INVALIDARG) {
      qi.pItf = nullptr;
      hr = CoCreateInstanceEx(clsid, outer, context, nullptr, 1, &qi);
    }

    // 4. Only an unavailable server is worth waiting for.
    if (hr != HR_RPC_S_SERVER_UNAVAILABLE || (flags & kCriaRepete) == 0) break;

    // 5. After the second failure, say so and ping the server.
    if (tentativa == 1 && (flags & kCriaReportaEventos) != 0) {
      ReportaEvento(clsid, hr, Kind::Warning,
                    "\n\nA primeira tentativa de instanciar o servidor falhou");
      std::string saida;
      (void)PingServidor(NomeServidorRemoto(clsid), saida);  // failures only change the text
      ReportaEvento(clsid, hr, Kind::Error, saida);
    }

    // 6. Wait and try again.
    std::this_thread::sleep_for(std::chrono::milliseconds(g_intervalo_ms.load()));
  }

  // 7. Hand over the interface, or account for the failure.
  if (SUCCEEDED(hr)) {
    (void)CoSetProxyBlanket(qi.pItf, RPC_C_AUTHN_NONE, RPC_C_AUTHZ_NONE, nullptr,
                            RPC_C_AUTHN_LEVEL_NONE, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                            EOAC_NONE);
    *object = qi.pItf;
  } else if ((flags & kCriaReportaEventos) != 0) {
    ReportaEvento(clsid, hr, Kind::Error, "\n\nErro instanciando servidor");
  }
  return hr;
}

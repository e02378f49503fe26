#include "server/com/registro_lavro.h"

#include <vector>

#include "platform/com/guid.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "server/interface/iqvin_mestre.h"

using qv::registry::Root;
using qv::registry::Status;
using qv::registry::Tree;

namespace {

constexpr char kNomeClasse[] = "QVIN_Mestre Class";
constexpr char kProgId[] = "LAVRO.QVIN_Mestre.1";
constexpr char kProgIdIndependente[] = "LAVRO.QVIN_Mestre";
constexpr char kAjudaBiblioteca[] = "LAVRO 1.0 Type Library";
constexpr char kVersaoBiblioteca[] = "1.0";
// Where a Windows build names the CLSID of the interface's proxy/stub DLL,
// ours names the library that carries IQVIN_Mestre between processes
// (server/com/iqvin_mestre_ps.h); nothing reads it.
constexpr char kProxyStub[] = "qv_lavro_ps";

// One value of a script: key path below HKEY_CLASSES_ROOT, value name ("" is
// the default value), text.
struct Valor {
  std::string chave;
  std::string nome;
  std::string texto;
};

struct Script {
  std::vector<std::string> substituidas;  // keys replaced whole before the values are set
  std::vector<Valor> valores;
  std::vector<std::string> removidas;  // keys deleted at unregistration
};

std::string TextoGuid(const GUID& guid) {
  return qv::com::GuidToString(guid);
}

Script ScriptAppId() {
  const std::string appid = TextoGuid(APPID_LAVRO);
  const std::string chave = "AppID\\" + appid;
  const std::string exe = "AppID\\LAVRO.EXE";
  return {{}, {{chave, "", "LAVRO"}, {exe, "AppID", appid}}, {chave, exe}};
}

// `modulo` is the executable's path in double quotes (%MODULE%).
Script ScriptClasse(const std::string& modulo) {
  const std::string clsid = TextoGuid(CLSID_QVIN_Mestre);
  const std::string chave = "CLSID\\" + clsid;
  const std::string prog = kProgId;
  const std::string independente = kProgIdIndependente;
  return {{chave},
          {
              {prog, "", kNomeClasse},
              {prog + "\\CLSID", "", clsid},
              {independente, "", kNomeClasse},
              {independente + "\\CLSID", "", clsid},
              {independente + "\\CurVer", "", prog},
              {chave, "", kNomeClasse},
              {chave, "AppID", TextoGuid(APPID_LAVRO)},
              {chave + "\\ProgID", "", prog},
              {chave + "\\VersionIndependentProgID", "", independente},
              {chave + "\\LocalServer32", "", modulo},
              {chave + "\\TypeLib", "", TextoGuid(LIBID_LAVROLib)},
          },
          {prog, independente, chave}};
}

// The type library of a Windows build, as keys of our own: where it lies and
// which interface it describes, with the proxy and stub that carry it.
Script ScriptBiblioteca(const std::string& caminho, const std::string& diretorio) {
  const std::string libid = TextoGuid(LIBID_LAVROLib);
  const std::string biblioteca = "TypeLib\\" + libid;
  const std::string versao = biblioteca + "\\" + kVersaoBiblioteca;
  const std::string interface = "Interface\\" + TextoGuid(IID_IQVIN_Mestre);
  return {{biblioteca, interface},
          {
              {versao, "", kAjudaBiblioteca},
              {versao + "\\0\\linux", "", caminho},
              {versao + "\\FLAGS", "", "0"},
              {versao + "\\HELPDIR", "", diretorio},
              {interface, "", "IQVIN_Mestre"},
              {interface + "\\ProxyStubClsid32", "", kProxyStub},
              {interface + "\\TypeLib", "", libid},
              {interface + "\\TypeLib", "Version", kVersaoBiblioteca},
          },
          {biblioteca, interface}};
}

// A missing key is as good as a removed one.
Status Remove(Tree& arvore, const std::string& chave) {
  const Status status = arvore.DeleteKey(Root::ClassesRoot, chave);
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

HRESULT Aplica(const Script& script) {
  const Status status = qv::registry::Update([&script](Tree& arvore) {
    for (const std::string& chave : script.substituidas) {
      if (Status s = Remove(arvore, chave); s != ERROR_SUCCESS) return s;
    }
    for (const Valor& v : script.valores) {
      if (Status s = arvore.SetString(Root::ClassesRoot, v.chave, v.nome, v.texto);
          s != ERROR_SUCCESS) {
        return s;
      }
    }
    return Status{ERROR_SUCCESS};
  });
  return HRESULT_FROM_WIN32(status);
}

HRESULT Desfaz(const Script& script) {
  const Status status = qv::registry::Update([&script](Tree& arvore) {
    for (const std::string& chave : script.removidas) {
      if (Status s = Remove(arvore, chave); s != ERROR_SUCCESS) return s;
    }
    return Status{ERROR_SUCCESS};
  });
  return HRESULT_FROM_WIN32(status);
}

}  // namespace

HRESULT RegistraLavro(std::string_view executavel) {
  try {
    // Registry texts are code page 1252; the path comes from the file system.
    const std::string caminho = qv::text::Utf8ToCp1252(executavel);
    const size_t barra = caminho.rfind('/');
    const std::string diretorio = barra == std::string::npos ? "" : caminho.substr(0, barra + 1);
    if (HRESULT hr = Aplica(ScriptAppId()); FAILED(hr)) return hr;
    if (HRESULT hr = Aplica(ScriptClasse("\"" + caminho + "\"")); FAILED(hr)) return hr;
    return Aplica(ScriptBiblioteca(caminho, diretorio));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT DesregistraLavro() {
  try {
    if (HRESULT hr = Desfaz(ScriptAppId()); FAILED(hr)) return hr;
    if (HRESULT hr = Desfaz(ScriptClasse("")); FAILED(hr)) return hr;
    return Desfaz(ScriptBiblioteca("", ""));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

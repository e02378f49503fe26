// A stand-in for lavro in the tests of the IQVIN_Mestre proxy and stub: a
// local server of CLSID_QVIN_Mestre whose object echoes its arguments.
//
// Started by activation (it insists on -Embedding). It quits --linger-ms N
// (default 300) after its last object went, or 3 s after start if no object
// ever came. Every line of $CORVENA_HOME/lavro_falso.log is one write:
//
//   start <pid> <args...>       serving <pid>        refused <pid> <hresult>
//   call <pid> <method> <begin ns> <end ns>          overlap <pid> <method>
//   created <pid>               destroyed <pid>      exit <pid> <code>
//
// The object: Inicializa keeps its arguments; Le answers them in the numeric
// fields and the last GravaPropriedade record in the text fields (16055 when
// none was written); GeraArquivos and GeraArquivos86 give back the module as
// the directory and "<method> <numbers...>" as the list ("PT" leaves both
// unset); the report methods return bArquivoUnico. BuscaNomeArquivos gives
// back the first and second string of the last call with arguments, exactly,
// and PegaCaminho "<method> <numbers...>" of it. A module text "SLEEP <ms>"
// makes the call sleep; "CRASH" kills the process inside the call; "BIG <n>"
// makes GeraArquivos give a list of n characters.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/local_server.h"
#include "platform/home/home.h"
#include "platform/text/cp1252.h"
#include "server/com/iqvin_mestre_ps.h"

namespace {

constexpr HRESULT kSemPropriedades = 16055;  // the file error code of a missing file

void Log(const std::string& line) {
  const std::string path = qv::platform::CorvenaHome() + "/lavro_falso.log";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] ssize_t ignored = write(fd, text.data(), text.size());
  close(fd);
}

std::string Pid() {
  return std::to_string(getpid());
}

long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

BSTR Copia(BSTR text) {
  return text == nullptr ? nullptr : SysAllocStringLen(text, SysStringLen(text));
}

BSTR Texto(const std::string& ascii) {
  return qv::com::Cp1252ToBstr(ascii);
}

// Counts the objects and ends the loop when none is left for a while.
class Monitor {
 public:
  explicit Monitor(std::chrono::milliseconds linger)
      : linger_(linger), deadline_(Clock::now() + std::chrono::seconds(3)) {}

  void Up() {
    std::lock_guard lock(mutex_);
    ++objects_;
  }
  void Down() {
    std::lock_guard lock(mutex_);
    if (--objects_ == 0) deadline_ = Clock::now() + linger_;
    changed_.notify_all();
  }
  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (objects_ == 0 && Clock::now() >= deadline_) {
        qv::com::PostQuitMessage(0);
        return;
      }
      changed_.wait_until(lock, objects_ == 0 ? deadline_ : Clock::now() + std::chrono::hours(1));
    }
  }
  void Stop() {
    std::lock_guard lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::mutex mutex_;
  std::condition_variable changed_;
  int objects_ = 0;
  bool stop_ = false;
  std::chrono::milliseconds linger_;
  Clock::time_point deadline_;
};

Monitor* monitor = nullptr;
std::atomic<int> active_calls = 0;

// Logs the call with its times and tells when another one was running.
class Chamada {
 public:
  explicit Chamada(const char* metodo) : metodo_(metodo), begin_(NowNs()) {
    if (active_calls.fetch_add(1) != 0) Log("overlap " + Pid() + " " + metodo_);
  }
  ~Chamada() {
    active_calls.fetch_sub(1);
    Log("call " + Pid() + " " + metodo_ + " " + std::to_string(begin_) + " " +
        std::to_string(NowNs()));
  }

 private:
  std::string metodo_;
  long long begin_;
};

void Controle(BSTR modulo) {
  const std::string texto = qv::com::BstrToCp1252(modulo);
  if (texto.rfind("SLEEP ", 0) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(texto.substr(6))));
  } else if (texto == "CRASH") {
    Log("crash " + Pid());
    kill(getpid(), SIGKILL);
  }
}

class FakeMestre final : public IQVIN_Mestre {
 public:
  FakeMestre() {
    monitor->Up();
    Log("created " + Pid());
  }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IQVIN_Mestre) {
      *object = static_cast<IQVIN_Mestre*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Inicializa(BSTR bsEmpresa, uint16_t iUsuario, int32_t lNumeroSessao,
                     uint16_t iVersaoIN) override {
    Chamada chamada("Inicializa");
    usuario_ = iUsuario;
    sessao_ = lNumeroSessao;
    versao_ = iVersaoIN;
    Lembra("Inicializa", bsEmpresa, nullptr, {iUsuario, lNumeroSessao, iVersaoIN});
    return S_OK;
  }

  HRESULT Le(_REG_IN_MESTREPS* reg) override {
    Chamada chamada("Le");
    reg->iVersaoSistema = versao_;
    reg->iSessaoUso = static_cast<uint16_t>(sessao_);
    reg->iCodigoCliente = usuario_;
    reg->iQtdTerminais = static_cast<uint16_t>(static_cast<uint32_t>(sessao_) >> 16);
    reg->cUsaVPN = 0xE7;
    std::memcpy(reg->cNomeResponsavel, &propriedades_, sizeof propriedades_);
    return gravou_ ? S_OK : kSemPropriedades;
  }

  HRESULT GravaPropriedade(_REG_PROPRIEDADEPS* reg) override {
    Chamada chamada("GravaPropriedade");
    propriedades_ = *reg;
    gravou_ = true;
    return S_OK;
  }

  HRESULT GeraArquivos(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal, BSTR* bsDiretorio,
                       BSTR* bsArquivosGerados, int32_t bArquivoUnico) override {
    Chamada chamada("GeraArquivos");
    Controle(bsModulo);
    Lembra("GeraArquivos", bsModulo, nullptr, {iMesInicial, iMesFinal, bArquivoUnico});
    const std::string modulo = qv::com::BstrToCp1252(bsModulo);
    if (modulo == "PT") return S_OK;
    *bsDiretorio = Copia(bsModulo);
    if (modulo.rfind("BIG ", 0) == 0) {
      const auto length = static_cast<uint32_t>(std::stoul(modulo.substr(4)));
      *bsArquivosGerados = SysAllocStringLen(nullptr, length);
      std::fill_n(*bsArquivosGerados, length, u'x');
      return S_OK;
    }
    *bsArquivosGerados = Texto(resumo_);
    return bArquivoUnico;
  }

  HRESULT GeraAcompanhamento(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                             BSTR bsNomeArquivo, int32_t bArquivoUnico) override {
    return Relatorio("GeraAcompanhamento", bsModulo, iMesInicial, iMesFinal, bsNomeArquivo,
                     bArquivoUnico);
  }
  HRESULT GeraDump(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal, BSTR bsNomeArquivo,
                   int32_t bArquivoUnico) override {
    return Relatorio("GeraDump", bsModulo, iMesInicial, iMesFinal, bsNomeArquivo, bArquivoUnico);
  }
  HRESULT GeraLeiaute(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal, BSTR bsNomeArquivo,
                      int32_t bArquivoUnico) override {
    return Relatorio("GeraLeiaute", bsModulo, iMesInicial, iMesFinal, bsNomeArquivo, bArquivoUnico);
  }

  HRESULT BuscaNomeArquivos(BSTR* bsDiretorio, BSTR* bsNomeArquivos) override {
    Chamada chamada("BuscaNomeArquivos");
    *bsDiretorio = Copia(primeiro_);
    *bsNomeArquivos = Copia(segundo_);
    return S_OK;
  }

  HRESULT GeraArquivos86(uint16_t iFilial, BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                         BSTR* bsDiretorio, BSTR* bsArquivosGerados,
                         int32_t bArquivoUnico) override {
    Chamada chamada("GeraArquivos86");
    Controle(bsModulo);
    Lembra("GeraArquivos86", bsModulo, nullptr, {iFilial, iMesInicial, iMesFinal, bArquivoUnico});
    *bsDiretorio = Copia(bsModulo);
    *bsArquivosGerados = Texto(resumo_);
    return bArquivoUnico;
  }

  HRESULT PegaCaminho(BSTR* bsCaminho) override {
    Chamada chamada("PegaCaminho");
    *bsCaminho = Texto(resumo_);
    return S_OK;
  }

 private:
  ~FakeMestre() {
    Log("destroyed " + Pid());
    monitor->Down();
  }

  HRESULT Relatorio(const char* metodo, BSTR modulo, uint16_t mes_inicial, uint16_t mes_final,
                    BSTR nome, int32_t unico) {
    Chamada chamada(metodo);
    Controle(modulo);
    Lembra(metodo, modulo, nome, {mes_inicial, mes_final, unico});
    return unico;
  }

  void Lembra(const char* metodo, BSTR primeiro, BSTR segundo, const std::vector<long>& numeros) {
    primeiro_.Attach(Copia(primeiro));
    segundo_.Attach(Copia(segundo));
    resumo_ = metodo;
    for (long numero : numeros) resumo_ += " " + std::to_string(numero);
  }

  std::atomic<ULONG> refs_ = 0;
  uint16_t usuario_ = 0;
  int32_t sessao_ = 0;
  uint16_t versao_ = 0;
  _REG_PROPRIEDADEPS propriedades_{};
  bool gravou_ = false;
  CComBSTR primeiro_, segundo_;  // strings of the last call with arguments
  std::string resumo_;           // its method and numbers
};

class Fabrica final : public IClassFactory {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }  // lives on main's stack
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* mestre = new FakeMestre;
    mestre->AddRef();
    const HRESULT hr = mestre->QueryInterface(iid, object);
    mestre->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

int main(int argc, char** argv) {
  bool embedding = false;
  long linger_ms = 300;
  std::string args;
  for (int i = 1; i < argc; ++i) {
    args += std::string(" ") + argv[i];
    if (std::strcmp(argv[i], "-Embedding") == 0) embedding = true;
    if (std::strcmp(argv[i], "--linger-ms") == 0 && i + 1 < argc)
      linger_ms = std::atol(argv[i + 1]);
  }
  Log("start " + Pid() + args);
  if (!embedding) return 2;

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(qv::lavro::RegistraProxyStubMestre())) return 4;
  Monitor watch{std::chrono::milliseconds(linger_ms)};
  monitor = &watch;
  Fabrica fabrica;
  DWORD cookie = 0;
  const HRESULT hr = CoRegisterClassObject(CLSID_QVIN_Mestre, &fabrica, CLSCTX_LOCAL_SERVER,
                                           REGCLS_MULTIPLEUSE, &cookie);
  if (FAILED(hr)) {
    Log("refused " + Pid() + " " + std::to_string(hr));
    return 3;
  }
  Log("serving " + Pid());
  std::thread watcher([&] { watch.Run(); });
  const int code = qv::com::RunMessageLoop();
  [[maybe_unused]] HRESULT revoked = CoRevokeClassObject(cookie);
  watch.Stop();
  watcher.join();
  CoUninitialize();
  Log("exit " + Pid() + " " + std::to_string(code));
  return code;
}

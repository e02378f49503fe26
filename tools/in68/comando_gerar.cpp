/*
 * Turns the options of gerar into one generation call on the server and prints what it wrote.
 * AdicionaGerar binds the options and a callback; the callback runs Gera, which checks the
 * options, opens the server, checks module and period, and only then generates. During the call
 * two helper objects live on the calling thread's stack, one drawing progress and one turning
 * Ctrl+C into a cancel request, and both are gone before the results are printed. Results go to
 * standard output, while warnings and the interruption message go to standard error. The functions
 * outside the unnamed namespace need no server.
 */
#include "tools/in68/comando_gerar.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "common/data/meses_gerados.h"
#include "common/env/registry_paths.h"
#include "platform/com/call_cancel.h"
#include "platform/text/cp1252.h"
#include "tools/in68/avisos_geracao.h"
#include "tools/in68/cli_pt.h"
#include "tools/in68/geracao_px.h"
#include "tools/in68/resumo_arquivos.h"
#include "tools/in68/sessao.h"

namespace in68 {
namespace {

// A spinner and the elapsed time on standard error while the call runs, when
// standard error is a terminal; the line is cleared when it stops.
class Progresso {
 public:
  // The thread starts in the constructor body, after the mutex, the condition variable and fim_
  // that Roda uses have been initialised.
  explicit Progresso(std::string texto) : texto_(std::move(texto)) {
    if (isatty(STDERR_FILENO) == 1) fio_ = std::thread([this] { Roda(); });
  }
  ~Progresso() {
    if (!fio_.joinable()) return;
    {
      // Setting fim_ under the mutex means Roda cannot test it, find it false and then sleep
      // through the notification. The lock is released before notify_one so that the woken thread
      // can take it.
      std::lock_guard trava(mutex_);
      fim_ = true;
    }
    sinal_.notify_one();
    fio_.join();
    // Comes after the join, so no later frame can redraw the line: back to the first column, then
    // erase to the end of the line.
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }
  Progresso(const Progresso&) = delete;
  Progresso& operator=(const Progresso&) = delete;

 private:
  void Roda() {
    static constexpr char kQuadros[] = {'|', '/', '-', '\\'};
    const auto inicio = std::chrono::steady_clock::now();
    // Held while a frame is drawn and released only inside wait_for, so the destructor waits for
    // at most the frame in progress.
    std::unique_lock trava(mutex_);
    for (size_t quadro = 0; !fim_; ++quadro) {
      const double segundos =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
      // kQuadros is an array of four characters with no terminator, so sizeof gives the number of
      // frames: quadro 5 shows index 1, the slash.
      std::fprintf(stderr, "\r%c %s %.1f s", kQuadros[quadro % sizeof kQuadros], texto_.c_str(),
                   segundos);
      std::fflush(stderr);
      // Draws about ten frames a second, yet returns at once when the destructor sets fim_, so a
      // finished call is not held up by the rest of the interval.
      sinal_.wait_for(trava, std::chrono::milliseconds(100), [this] { return fim_; });
    }
  }

  std::string texto_;
  std::mutex mutex_;
  std::condition_variable sinal_;
  bool fim_ = false;  // guarded by mutex_
  std::thread fio_;   // not joinable when standard error is not a terminal
};

// Ctrl+C while the generation runs: the first one asks the server to stop
// at the end of the month being written (CoCancelCall on the calling
// thread's call), a second one ends in68 at once. Made on the thread that
// calls, before any other thread of the call is started (they inherit
// SIGINT blocked); undone as it goes, Ctrl+C then acting as before.
class ParadaPorCtrlC {
 public:
  ParadaPorCtrlC() {
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    // SIGINT must be blocked before signalfd can deliver it; unblocked, it would still take its
    // default action and end the process. The old mask is kept for the destructor.
    if (pthread_sigmask(SIG_BLOCK, &sinais, &anterior_) != 0) return;
    bloqueado_ = true;
    // Non-blocking, so that the draining loop in the destructor ends when no signal is pending
    // instead of waiting for one.
    sinal_fd_ = signalfd(-1, &sinais, SFD_CLOEXEC | SFD_NONBLOCK);
    fim_fd_ = eventfd(0, EFD_CLOEXEC);
    // Cancellation is enabled per thread, so this runs here, on the thread that will make the
    // call, and not in Espera.
    if (sinal_fd_ < 0 || fim_fd_ < 0 || FAILED(CoEnableCallCancellation(nullptr))) return;
    habilitado_ = true;
    // The capture is evaluated on the constructing thread. Calling GetCurrentThreadId inside
    // Espera would name the waiting thread, and the cancel would miss the call.
    fio_ = std::thread([this, chamador = GetCurrentThreadId()] { Espera(chamador); });
  }
  ~ParadaPorCtrlC() {
    if (fio_.joinable()) {
      const uint64_t um = 1;
      // Wakes the endless poll in Espera. The join that follows comes before the descriptors are
      // closed, so the thread does not poll a closed one.
      [[maybe_unused]] ssize_t escrito = write(fim_fd_, &um, sizeof um);
      fio_.join();
    }
    if (habilitado_) (void)CoDisableCallCancellation(nullptr);
    // A Ctrl+C that came as the call ended is taken here, not by the
    // default action once SIGINT is unblocked: the files are still listed.
    signalfd_siginfo lido;
    while (sinal_fd_ >= 0 && read(sinal_fd_, &lido, sizeof lido) == sizeof lido) {
    }
    if (sinal_fd_ >= 0) close(sinal_fd_);
    if (fim_fd_ >= 0) close(fim_fd_);
    // Restored last: a SIGINT still pending at this point would be delivered as soon as the mask
    // is lifted.
    if (bloqueado_) pthread_sigmask(SIG_SETMASK, &anterior_, nullptr);
  }
  ParadaPorCtrlC(const ParadaPorCtrlC&) = delete;
  ParadaPorCtrlC& operator=(const ParadaPorCtrlC&) = delete;

  // A Ctrl+C asked the call to stop.
  bool Pedida() const { return pedida_; }

 private:
  void Espera(DWORD chamador) {
    bool pedido = false;
    for (;;) {
      pollfd fds[2] = {{sinal_fd_, POLLIN, 0}, {fim_fd_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) continue;
      // Tested before the signal: when the call has ended and a Ctrl+C is also pending, the signal
      // is left for the destructor to take and no cancel is sent.
      if (fds[1].revents != 0) return;
      signalfd_siginfo lido;
      if (read(sinal_fd_, &lido, sizeof lido) != sizeof lido) continue;
      if (pedido) {
        std::fprintf(stderr, "\nin68: encerrado sem esperar pelo fim do mês\n");
        // _Exit flushes nothing and runs no destructors, so output still buffered by stdio is
        // written out first. A normal exit would tear down static objects while the calling thread
        // is still inside the server call.
        std::fflush(nullptr);
        std::_Exit(kSaidaInterrompida);
      }
      pedido = true;
      // Set before the cancel is sent, so a call that returns because of it already finds Pedida()
      // true.
      pedida_ = true;
      (void)CoCancelCall(chamador, 0);
      std::fprintf(stderr,
                   "\nin68: Ctrl+C: a geração para no fim do mês em curso, com os arquivos dos "
                   "meses gravados; outro Ctrl+C encerra o in68 agora\n");
      std::fflush(stderr);
    }
  }

  sigset_t anterior_{};
  bool bloqueado_ = false;
  bool habilitado_ = false;
  int sinal_fd_ = -1;
  int fim_fd_ = -1;  // written when the call ended
  // Written by the waiting thread and read by the calling thread while both run, hence atomic.
  std::atomic<bool> pedida_ = false;
  std::thread fio_;
};

// The company's period, read as the client's period dialog reads it, and its
// rules: both months inside it, the initial month tested first.
int ConferePeriodo(const Sessao& sessao, uint16_t inicial, uint16_t final) {
  uint16_t primeiro = 0;
  uint16_t ultimo = 0;
  if (const HRESULT hr = LePeriodoEmpresa(sessao, primeiro, ultimo); FAILED(hr)) {
    return FalhaServidor("não foi possível ler o período da empresa " + sessao.empresa, hr);
  }
  std::string erro;
  if (!MesesNoPeriodo(inicial, final, primeiro, ultimo, sessao.empresa, erro)) {
    return UsoInvalido(erro);
  }
  return kSaidaOk;
}

// PX Patrimonial writes the fixed-asset files; the directory lavro names
// and the files' names are printed like a generated list.
int MostraPatrimonio(IQVIN_Mestre& mestre, const Sessao& sessao, uint16_t inicial, uint16_t final) {
  {
    // The enclosing block ends the spinner and clears its line before the directory and the names
    // are printed.
    Progresso progresso("gerando os arquivos do PX Patrimonial");
    if (const int saida = GeraPXPatrimonial(sessao, inicial, final); saida != kSaidaOk) {
      return saida;
    }
  }
  CComBSTR diretorio;
  // Any value other than S_OK is refused here, including success codes that FAILED would let
  // through.
  if (const HRESULT hr = mestre.PegaCaminho(diretorio.Receive()); hr != 0) {
    return FalhaServidor("PegaCaminho", hr);
  }
  std::cout << TextoTerminal(diretorio) << "\n";
  for (const std::string& nome : kArquivosPatrimonio) std::cout << nome << "\n";
  return kSaidaOk;
}

// The order of checks matters: those that need only the command line come first, then those that
// need the server, and files are written only after all have passed. Each step that fails returns
// its exit code at once.
int Gera(const OpcoesGerar& o) {
  uint16_t inicial = 0;
  uint16_t final = 0;
  if (std::string erro; !ConfereOpcoes(o, inicial, final, erro)) return UsoInvalido(erro);

  ComPtr<IQVIN_Mestre> mestre;
  if (const int saida = AbreMestre(o.sessao, mestre); saida != kSaidaOk) return saida;
  if (const int saida = ConfereModulo(o.sessao, o.modulo); saida != kSaidaOk) return saida;
  if (const int saida = ConferePeriodo(o.sessao, inicial, final); saida != kSaidaOk) return saida;
  if (const std::string aviso = AvisoNomesRepetidos(inicial, final); !aviso.empty()) {
    std::cerr << "in68: " << aviso << "\n";
  }
  CComBSTR modulo;
  if (FAILED(modulo.AssignCp1252(qv::text::Utf8ToCp1252(o.modulo)))) {
    return FalhaServidor("memória", E_OUTOFMEMORY);
  }

  // The PX products write their files first, as the desktop client has
  // them do; for "PT" lavro only says where they are.
  if (o.modulo == "EF") {
    // EF goes on to the common GeraArquivos path after this step. PT returns from its branch, so
    // the file warnings, the Ctrl+C handling and the summary further down do not apply to it.
    if (const int saida = GeraPXFiscal(o.sessao, inicial, final); saida != kSaidaOk) return saida;
  } else if (o.modulo == "PT") {
    return MostraPatrimonio(*mestre.get(), o.sessao, inicial, final);
  }

  // The result is ignored because the folder only feeds the warnings; generation does not depend
  // on it.
  std::string pasta_empresa;
  (void)DiretorioEmpresa("IN", qv::text::Utf8ToCp1252(o.sessao.empresa), pasta_empresa);
  // Must run before the call, since generating can replace the files it looks at; its result goes
  // to AvisosDepois afterwards. An absent --filial (-1) counts as branch 0.
  const AvisosGeracao avisos =
      AvisosAntes(pasta_empresa, o.modulo, o.sessao.versao, o.filial < 0 ? 0 : o.filial);
  for (const std::string& aviso : avisos.antes) std::cerr << "in68: " << aviso << "\n";

  CComBSTR diretorio;
  CComBSTR arquivos;
  HRESULT hr = S_OK;
  const char* chamada = o.filial < 0 ? "a geração dos arquivos falhou (GeraArquivos)"
                                     : "a geração dos arquivos falhou (GeraArquivos86)";
  bool parada_pedida = false;
  {
    // Declared before progresso so that the spinner thread inherits the blocked SIGINT; otherwise
    // the signal could reach that thread and end the process. Destruction runs in reverse, so the
    // spinner stops first.
    ParadaPorCtrlC ctrl_c;
    Progresso progresso("gerando os arquivos de " + o.modulo);
    if (o.filial < 0) {
      hr = mestre->GeraArquivos(modulo, inicial, final, diretorio.Receive(), arquivos.Receive(),
                                o.unico ? 1 : 0);
    } else {
      hr = mestre->GeraArquivos86(static_cast<uint16_t>(o.filial), modulo, inicial, final,
                                  diretorio.Receive(), arquivos.Receive(), o.unico ? 1 : 0);
    }
    // Copied out here because ctrl_c ends with this block.
    parada_pedida = ctrl_c.Pedida();
  }
  // An interrupted generation is not treated as a failure: the files of the finished months are
  // still listed below, and only the exit code and the message differ.
  const bool interrompida = hr == QVIN_E_GERACAO_INTERROMPIDA;
  if (hr != 0 && !interrompida) return FalhaServidor(chamada, hr);
  for (const std::string& aviso : AvisosDepois(pasta_empresa, avisos)) {
    std::cerr << "in68: " << aviso << "\n";
  }

  const std::string pasta = TextoTerminal(diretorio);
  std::cout << pasta << "\n";
  const std::vector<std::string> linhas =
      LinhasDosArquivos(TextoTerminal(arquivos), o.modulo == "EF");
  for (const std::string& linha : linhas) std::cout << linha << "\n";
  if (o.resumo) ImprimeResumo(pasta, linhas, std::cout);
  if (interrompida) {
    // Standard output is flushed first so that the list really appears above the message that
    // refers to it.
    std::cout.flush();
    // Zero means the last month could not be told from the list, and the message then names none.
    // For a period starting in January, a last month of March gives a range and a last month of
    // January gives the single month.
    const uint16_t ultimo = UltimoMesGerado(linhas, inicial, final);
    std::cerr << "in68: geração interrompida (Ctrl+C)";
    if (ultimo != 0) {
      std::cerr << " no fim de " << TextoMes(ultimo) << ": os arquivos ";
      if (ultimo == inicial) {
        std::cerr << "do mês " << TextoMes(ultimo);
      } else {
        std::cerr << "dos meses de " << TextoMes(inicial) << " a " << TextoMes(ultimo);
      }
    } else {
      std::cerr << ": os arquivos dos meses gravados";
    }
    std::cerr << " estão completos e listados acima; os meses seguintes não foram gerados\n";
    return kSaidaInterrompida;
  }
  // Reached when Ctrl+C was pressed but the call still completed, so the exit code stays kSaidaOk.
  if (parada_pedida) {
    std::cerr << "in68: a geração terminou antes de poder parar (a geração do módulo " << o.modulo
              << " nesta versão não para entre os meses, ou já estava no fim): todos os meses "
                 "foram gerados\n";
  }
  return kSaidaOk;
}

}  // namespace

bool ConfereOpcoes(const OpcoesGerar& o, uint16_t& inicial, uint16_t& final, std::string& erro) {
  if (!LeMes(o.inicial, "inicial", inicial, erro) || !LeMes(o.final, "final", final, erro)) {
    return false;
  }
  // Equal months pass, which is a period of one month.
  if (final < inicial) {
    erro = "o mês final " + o.final + " é anterior ao inicial " + o.inicial;
    return false;
  }
  // Branch 0 is a real choice, so --filial 0 with CN is refused as well; only the default -1 means
  // that the option was not given.
  if (o.filial >= 0 && o.modulo != "ES") {
    erro = "--filial vale só para o módulo ES (estoque); não se aplica ao módulo " + o.modulo;
    return false;
  }
  // Version 87 counts with 86 here, so --unico is accepted for CN in both.
  const bool in86 = o.sessao.versao == 86 || o.sessao.versao == 87;
  if (o.unico && !(o.modulo == "CN" && in86)) {
    erro = "--unico vale só para o módulo CN na versão 86; não se aplica ao módulo " + o.modulo +
           " na versão " + std::to_string(o.sessao.versao);
    return false;
  }
  return true;
}

std::string AvisoNomesRepetidos(uint16_t inicial, uint16_t final) {
  constexpr uint16_t kMesesDeUmSeculo = 1200;
  // The first clash needs a difference of 1200 months: January 1950 and January 2050 both give
  // 0150. A period of exactly 1200 months has a difference of 1199 and gets no warning.
  if (final < inicial || final - inicial < kMesesDeUmSeculo) return {};
  // The cast below cannot overflow: past the test above, inicial + 1200 is at most final, which is
  // itself a uint16_t.
  return "aviso: o período de " + TextoMes(inicial) + " a " + TextoMes(final) +
         " passa de 100 anos; os meses a 100 anos um do outro dão o mesmo nome de arquivo "
         "(MMAA), e o arquivo do mais recente substitui o do anterior (a partir de " +
         TextoMes(static_cast<uint16_t>(inicial + kMesesDeUmSeculo)) + ")";
}

bool MesesNoPeriodo(uint16_t inicial, uint16_t final, uint16_t primeiro, uint16_t ultimo,
                    const std::string& empresa, std::string& erro) {
  const std::string periodo = " está fora do período da empresa " + empresa + " (" +
                              TextoMes(primeiro) + " a " + TextoMes(ultimo) + ")";
  // Both limits belong to the period. Each month is tested against both of them, so the function
  // does not rely on the caller having put the two in order.
  if (inicial < primeiro || inicial > ultimo) {
    erro = "o mês inicial " + TextoMes(inicial) + periodo;
    return false;
  }
  if (final < primeiro || final > ultimo) {
    erro = "o mês final " + TextoMes(final) + periodo;
    return false;
  }
  return true;
}

// Splits at carriage returns: "A\rB\r" gives A and B with no empty piece at the end, and a last
// name without its terminator is still kept. An empty piece in the middle is kept too, so the name
// and description pairs stay aligned.
std::vector<std::string> LinhasDosArquivos(std::string_view lista, bool com_descricoes) {
  std::vector<std::string> pecas;
  size_t inicio = 0;
  while (inicio < lista.size()) {
    size_t fim = lista.find('\r', inicio);
    if (fim == std::string_view::npos) fim = lista.size();
    pecas.emplace_back(lista.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  if (!com_descricoes) return pecas;
  std::vector<std::string> linhas;
  // Takes two pieces at a time; with five pieces, two lines have a description and the last name
  // stands alone.
  for (size_t i = 0; i < pecas.size(); i += 2) {
    linhas.push_back(i + 1 < pecas.size() ? pecas[i] + "\t" + pecas[i + 1] : pecas[i]);
  }
  return linhas;
}

void AdicionaGerar(CLI::App& programa, int& saida) {
  // The options are bound to fields of this object and are parsed after this function has
  // returned; the shared pointer captured by the callback keeps it alive. saida is captured by
  // reference and must outlive the parse.
  auto opcoes = std::make_shared<OpcoesGerar>();
  CLI::App* comando =
      programa.add_subcommand("gerar", "Gera os arquivos de um módulo para um período");
  AdicionaOpcoesSessao(*comando, opcoes->sessao);
  // The module is rewritten by transform and not merely checked, because Gera and ConfereOpcoes
  // compare it with upper-case codes.
  comando
      ->add_option("-m,--modulo", opcoes->modulo,
                   "Módulo: CN (contabilidade), FN (financeiro), ES (estoque), EF (PX Fiscal), "
                   "PT (PX Patrimonial)")
      ->required()
      ->transform(ValidaModulo());
  comando->add_option("-i,--inicial", opcoes->inicial, "Mês inicial, MM/AAAA")->required();
  comando->add_option("-f,--final", opcoes->final, "Mês final, MM/AAAA")->required();
  comando->add_flag("--unico", opcoes->unico,
                    "Só CN na versão 86: um arquivo de cada tipo para o período todo, em vez de "
                    "um por mês");
  // The upper limit of 65535 lets Gera cast the branch to uint16_t without loss.
  comando
      ->add_option("--filial", opcoes->filial,
                   "Só ES: os arquivos da filial de número N; sem ela, os da filial 0 (a "
                   "matriz). Todas as filiais gravam os mesmos nomes: o diretório guarda os "
                   "arquivos de uma filial por vez, e gerar avisa quando substitui os de outra")
      ->check(Intervalo(0, 65535));
  comando->add_flag("--resumo", opcoes->resumo,
                    "Depois da lista, os registros e bytes de cada arquivo (meses vazios "
                    "marcados) e o total");
  comando->callback([opcoes, &saida] { saida = Gera(*opcoes); });
}

}  // namespace in68

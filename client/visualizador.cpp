/*
 * Locates the report viewer, composes its command line and starts it as a separate process. The
 * directory from DiretorioViewer is meant to go in front of the program name in
 * MontaComandoViewer; when it is empty the name stays bare, and IniciaPrograma then searches PATH
 * for it. A start that fails comes back as a code, which MensagemInicio turns into a sentence for
 * the operator.
 */
#include "client/visualizador.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/env/registry_paths.h"
#include "platform/process/process.h"
#include "platform/text/cp1252.h"

// POSIX leaves the declaration of this variable to the program; the viewer inherits the client's
// environment through it.
extern char** environ;

namespace velin68 {
namespace {

constexpr char kPrograma[] = "lintor";
constexpr char kProdutoBase[] = "DF";

}  // namespace

ComandoViewer MontaComandoViewer(const std::string& diretorio, const std::string& nome, int escolha,
                                 const std::string& nome_proprio) {
  ComandoViewer c;
  // No separator is added: "/opt/base/" gives "/opt/base/lintor", while "/opt/base" would give
  // "/opt/baselintor".
  c.programa = diretorio + kPrograma;
  c.argumentos = {"-E" + nome, escolha == kVisualizar ? "-TV" : "-TI"};
  // The options go together: without an own name the viewer is not told that the file is temporary
  // either.
  if (!nome_proprio.empty()) {
    c.argumentos.insert(c.argumentos.end(), {"--nome", nome_proprio, "--temporario"});
  }
  c.texto = c.programa;
  for (const std::string& a : c.argumentos) c.texto += " " + a;
  return c;
}

std::string DiretorioViewer() {
  std::string diretorio;
  // An entry that is found but empty counts as not registered, and the search goes on beside the
  // running program.
  if (CaminhoProduto(kProdutoBase, diretorio) == 0 && !diretorio.empty()) return diretorio;
  const std::filesystem::path aqui =
      std::filesystem::path(qv::platform::ExecutablePath()).parent_path();
  std::error_code erro;
  if (!aqui.empty() && std::filesystem::is_regular_file(aqui / kPrograma, erro)) {
    diretorio = qv::text::Utf8ToCp1252(aqui.string());
    // MontaComandoViewer relies on this closing slash.
    AcrescentaBarra(diretorio);
    return diretorio;
  }
  return {};
}

const char* MensagemInicio(int resultado) {
  // kInicioFalhou has no case of its own; it takes the general sentence, like any code not listed.
  switch (resultado) {
    case kInicioSemMemoria:
      return "Falta memória para executar este módulo.";
    case kInicioArquivoNaoEncontrado:
      return "Nome do executável inválido.";
    case kInicioCaminhoNaoEncontrado:
      return "Caminho do executável inválido.";
    case kInicioFormatoInvalido:
      return "O módulo a ser executado é inválido.";
    default:
      break;
  }
  return "Não foi possível executar este módulo.";
}

int IniciaPrograma(const std::string& programa, const std::vector<std::string>& argumentos) {
  const std::string caminho = qv::text::Cp1252ToUtf8(programa);
  std::vector<std::string> textos = {caminho};
  for (const std::string& a : argumentos) textos.push_back(qv::text::Cp1252ToUtf8(a));
  // The pointers lead into the strings of textos, so that vector has to be complete first: a later
  // push_back could move the strings and leave argv dangling.
  std::vector<char*> argv;
  for (std::string& t : textos) argv.push_back(t.data());
  // The spawn functions find the end of the arguments by this null.
  argv.push_back(nullptr);

  posix_spawnattr_t atributos;
  if (posix_spawnattr_init(&atributos) != 0) return kInicioSemMemoria;
  (void)posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // Only a name without a slash is searched on PATH; anything else is taken as a path.
  const bool busca = caminho.find('/') == std::string::npos;
  // Both functions return the error number itself, so errno is not consulted.
  const int erro =
      busca ? posix_spawnp(&pid, caminho.c_str(), nullptr, &atributos, argv.data(), environ)
            : posix_spawn(&pid, caminho.c_str(), nullptr, &atributos, argv.data(), environ);
  posix_spawnattr_destroy(&atributos);
  switch (erro) {
    case 0: {
      // The client does not wait for the viewer; a thread collects its end so
      // that no finished viewer stays behind as a zombie.
      std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the viewer ends; only that error repeats it. The
        // thread holds its own copy of pid because it outlives this call.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
      return kInicioOk;
    }
    case ENOMEM:
      return kInicioSemMemoria;
    // ENOENT does not tell which part is missing. For "/a/b/lintor", a missing "/a/b" gives the
    // path code; if that directory exists, the file code is given. A name searched on PATH gets
    // the file code.
    case ENOENT: {
      std::error_code e;
      const auto pasta = std::filesystem::path(caminho).parent_path();
      if (!busca && !pasta.empty() && !std::filesystem::is_directory(pasta, e)) {
        return kInicioCaminhoNaoEncontrado;
      }
      return kInicioArquivoNaoEncontrado;
    }
    // Some part of the path before the program's name exists but is not a directory.
    case ENOTDIR:
      return kInicioCaminhoNaoEncontrado;
    case ENOEXEC:
    case EACCES:
      return kInicioFormatoInvalido;
    default:
      break;
  }
  return kInicioFalhou;
}

}  // namespace velin68

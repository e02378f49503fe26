// The help of velin68: HTML pages in Portuguese, one per dialog, shipped
// with the program and shown in a window of its own (a QTextBrowser, so the
// links between the pages work and nothing outside is needed).
//
// The pages lie in the help directory: the registry value "Ajuda" of
// SOFTWARE\Corvena when the installation sets one, else the installation's
// share/corvena/ajuda/ beside the programs' bin/ (the build keeps the same
// layout). The original help files map to pages: "ARVELIN68.hlp" (Ajuda do
// Velora) to index.html, "VELIN68.hlp" (Conteúdo e Índice) to
// conteudo.html, and the field help of each dialog (F1) to the dialog's own
// page.
//
// UI thread only.
#pragma once

#include <string>

class QWidget;

namespace velin68 {

inline constexpr char kAjudaVelora[] = "index.html";
inline constexpr char kAjudaIndice[] = "conteudo.html";
inline constexpr char kAjudaAbrirEmpresa[] = "abrir-empresa.html";
inline constexpr char kAjudaGerarArquivos[] = "gerar-arquivos.html";
inline constexpr char kAjudaRelatorios[] = "relatorios.html";
inline constexpr char kAjudaPropriedades[] = "propriedades.html";
inline constexpr char kAjudaArquivosGerados[] = "arquivos-gerados.html";

// The help directory (UTF-8, ending in "/").
std::string DiretorioAjuda();
// The page's path (UTF-8).
std::string CaminhoAjuda(const char* pagina);

// Shows the page in the help window (one for the program, brought to the
// front), over `sobre` or the active window; a page that is not installed
// is said in a message box, with where it was looked for.
void AbreAjuda(const char* pagina, QWidget* sobre = nullptr);
// The help window, when it has been opened (for the tests).
QWidget* JanelaAjuda();

// F1 in `dialogo` opens `pagina`.
void LigaAjuda(QWidget& dialogo, const char* pagina);

}  // namespace velin68

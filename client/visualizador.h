// The report viewer lintor as the client starts it: the report file's name,
// the command line, and the message for a viewer that could not be started.
//
//   ComandoVisualizador("/opt/corvena/base/", "INQ7X12.tmp", kVisualizar).texto
//       == "/opt/corvena/base/lintor -EINQ7X12.tmp -TV"
//
// Texts are code page 1252 (the registry's); the program path is handed to
// the system in UTF-8. One thread (the name counter belongs to the process).
#pragma once

#include <string>
#include <vector>

#include "common/env/nome_relatorio.h"

namespace velin68 {

// The output choice of the report dialog.
inline constexpr int kVisualizar = 1;
inline constexpr int kImprimir = 2;

struct ComandoViewer {
  std::string programa;                 // directory + "lintor"
  std::vector<std::string> argumentos;  // "-E" + name, "-TV" or "-TI"
  std::string texto;                    // the whole line, as it would be typed
};

// `diretorio` is the base product's installation directory ("" or ending in
// "/"); any choice but kVisualizar prints. With the report's own name
// (NomeProprioRelatorio, UTF-8) the viewer shows that name in place of the
// temporary one and removes the report file when it ends:
//   ... -EIN7QX12.tmp -TV --nome DEMO-CN-68-dump --temporario
ComandoViewer MontaComandoViewer(const std::string& diretorio, const std::string& nome, int escolha,
                                 const std::string& nome_proprio = {});

// The installation directory of the base product "DF" when it is registered;
// else the directory of the running program when lintor lies beside it (the
// build and a plain installation keep the programs together); else empty, and
// the system looks the program up on PATH.
std::string DiretorioViewer();

// The codes a failed start gives (as WinExec numbers them) and their
// messages (UTF-8).
inline constexpr int kInicioSemMemoria = 0;
inline constexpr int kInicioArquivoNaoEncontrado = 2;
inline constexpr int kInicioCaminhoNaoEncontrado = 3;
inline constexpr int kInicioFormatoInvalido = 11;
inline constexpr int kInicioFalhou = 31;
inline constexpr int kInicioOk = 32;  // this and above: started
const char* MensagemInicio(int resultado);

// Starts the program without waiting for it: kInicioOk, or one of the codes
// above. The program runs in a session of its own, without a shell.
int IniciaPrograma(const std::string& programa, const std::vector<std::string>& argumentos);

}  // namespace velin68

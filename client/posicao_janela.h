// The saved window position: the value "WindowPos" of the application
// profile's section "Settings", ten numbers in the order of the Windows
// window-placement structure.
//
//   "0,1,-1,-1,-1,-1,10,20,810,620"  normal window at 10,20 of 800 x 600
//
// The profile is the registry key SOFTWARE\Corvena\VelIN68\Settings of the
// installation's registry file. Pure functions but Le/Grava; UI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velin68 {

inline constexpr uint32_t kMostraNormal = 1;        // SW_SHOWNORMAL
inline constexpr uint32_t kMostraMinimizada = 2;    // SW_SHOWMINIMIZED
inline constexpr uint32_t kMostraMaximizada = 3;    // SW_SHOWMAXIMIZED
inline constexpr uint32_t kRestauraMaximizada = 2;  // WPF_RESTORETOMAXIMIZED

struct PosicaoJanela {
  uint32_t flags = 0;
  uint32_t mostra = kMostraNormal;
  int32_t min_x = -1, min_y = -1, max_x = -1, max_y = -1;
  int32_t esquerda = 0, topo = 0, direita = 0, baixo = 0;  // normal rectangle
};

std::string FormataPosicao(const PosicaoJanela& p);
// The placement, or nothing unless the text holds exactly ten numbers.
std::optional<PosicaoJanela> LePosicao(const std::string& texto);

// The placement to show the frame with: the stored one, with its show
// command replaced by the requested one unless that is the normal show.
PosicaoJanela PosicaoAoMostrar(PosicaoJanela guardada, uint32_t pedido);

// The placement to store when the frame closes.
PosicaoJanela PosicaoAoFechar(PosicaoJanela atual, bool maximizada);

inline constexpr char kChavePerfil[] = "SOFTWARE\\Corvena\\VelIN68\\Settings";
inline constexpr char kValorPosicao[] = "WindowPos";
inline constexpr char kValorBarraFerramentas[] = "BarraFerramentas";
inline constexpr char kValorBarraStatus[] = "BarraStatus";
// Where the tool bar is docked (Qt's saved window state, in base 64).
inline constexpr char kValorEstadoBarras[] = "EstadoBarras";

// A value of the profile; empty when missing or unreadable.
std::string LePerfil(const char* valor);
// Writes a value of the profile; false when the registry file cannot be written.
bool GravaPerfil(const char* valor, const std::string& texto);

}  // namespace velin68

// The menu of the main window as a table: every item's text with its
// mnemonic, its command number (kept as the action's data), its status-bar
// prompt and its tool tip. The frame builds the menu bar from it.
//
// Texts are UTF-8. Constants only; any thread.
#pragma once

#include <span>

namespace velin68 {

struct ItemMenu {
  const char* menu;     // top-level menu, with its mnemonic
  const char* submenu;  // empty, or the submenu the item is in
  const char* texto;    // the item; nullptr: a separator
  int comando;
  const char* dica;  // "prompt\ntool tip", or empty
};

// In menu order.
std::span<const ItemMenu> ItensMenu();

inline constexpr char kTextoOcioso[] = "Para Ajuda, pressione F1";
inline constexpr char kPrefixoUsuario[] = "Usuário: ";
inline constexpr char kLarguraUsuario[] = "Usuário: WWWWWWWWWWWWWWW";
inline constexpr char kNomeBarraFerramentas[] = "Padrão";

}  // namespace velin68

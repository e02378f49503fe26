// Reading and writing the text of the registry file (.reg export format).
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Corvena]
//   "Relatorios"="/home/ana/relatorios/"
//   @="C:\\default \"quoted\""
//
// Reading accepts what a person editing the file may leave behind: CR LF line
// ends, a UTF-8 byte-order mark, blank lines, ';' comment lines, blanks around
// a line and around '='. A section [A\B\C] implies the keys A and A\B; a key
// named twice gathers the values of both sections, and a value named twice
// keeps the last text. Writing gives the canonical form: LF line ends, every
// key in its own section in tree order, a blank line between sections.
//
// Internal to platform/registry; pure functions, any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/reg_tree.h"

namespace qv::registry::detail {

inline constexpr std::string_view kRegFileHeader = "Windows Registry Editor Version 5.00";

struct ParseError {
  int line = 0;  // 1-based line of the file
  std::string message;
};

// Parses a whole file into an empty tree. On the first line that cannot be
// read, returns false with that line and what was expected; the tree then
// holds a part of the file and must not be written. A text with no line
// other than blanks and comments is an empty registry.
bool ParseRegFile(std::string_view text, RegTree& tree, ParseError& error);

// The file text of a tree.
std::string FormatRegFile(const RegTree& tree);

}  // namespace qv::registry::detail

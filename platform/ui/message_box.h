// Message boxes, as the Windows MessageBox call shows them.
//
// The desktop client installs a handler that shows a real dialog. A process
// with no handler (the server, the command-line tools) has no user to answer:
// the report goes to the event log instead, under the source "Corvena", as an
// error, warning or information entry by its icon, and the call answers IDOK.
//
// Texts are code page 1252. Install the handler once at start-up, before
// other threads run.
#pragma once

#include <functional>
#include <string>

namespace qv::ui {

inline constexpr unsigned MB_OK = 0x00000000u;
inline constexpr unsigned MB_OKCANCEL = 0x00000001u;
inline constexpr unsigned MB_YESNO = 0x00000004u;
inline constexpr unsigned MB_ICONHAND = 0x00000010u;  // also MB_ICONERROR
inline constexpr unsigned MB_ICONQUESTION = 0x00000020u;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x00000030u;  // also MB_ICONWARNING
inline constexpr unsigned MB_ICONASTERISK = 0x00000040u;     // also MB_ICONINFORMATION
inline constexpr unsigned MB_ICONMASK = 0x000000F0u;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

using MessageBoxHandler =
    std::function<int(const std::string& text, const std::string& caption, unsigned style)>;

// Installs the handler of a process with windows; an empty one restores the
// event-log default.
void SetMessageBoxHandler(MessageBoxHandler handler);

int MessageBox(const std::string& text, const std::string& caption, unsigned style);

}  // namespace qv::ui

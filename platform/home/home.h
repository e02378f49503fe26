// The installation's home directory, where the registry file, the event log
// and the server sockets live.
//
// It is $CORVENA_HOME, or ~/.local/share/corvena when that is unset. A
// program's --home option calls SetCorvenaHome before anything else runs.
// Read from any thread; set once at start-up (or by a test fixture).
#pragma once

#include <string>

namespace qv::platform {

// The home directory as a UTF-8 file-system path, without a trailing "/".
std::string CorvenaHome();

// Overrides the directory for this process and its children (sets
// CORVENA_HOME). An empty text restores the default lookup.
void SetCorvenaHome(const std::string& dir);

}  // namespace qv::platform

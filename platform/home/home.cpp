/*
 * Looks the directory up in the environment on each call and keeps no copy, so an override made
 * through setenv shows in the next lookup and in programs started later.
 */
#include "platform/home/home.h"

#include <cstdlib>

namespace qv::platform {

std::string CorvenaHome() {
  std::string dir;
  if (const char* env = std::getenv("CORVENA_HOME"); env != nullptr && *env != '\0') {
    dir = env;
  } else {
    const char* home = std::getenv("HOME");
    dir = std::string(home != nullptr && *home != '\0' ? home : "/tmp") + "/.local/share/corvena";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

void SetCorvenaHome(const std::string& dir) {
  if (dir.empty()) {
    unsetenv("CORVENA_HOME");
  } else {
    setenv("CORVENA_HOME", dir.c_str(), 1);
  }
}

}  // namespace qv::platform

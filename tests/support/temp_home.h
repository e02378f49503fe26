// A fresh $CORVENA_HOME for one test: a temporary directory that holds the
// registry file and the event log, removed with everything in it when the
// object goes away. Header-only; one at a time per process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/home/home.h"

namespace qv::testing {

class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvhome.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    qv::platform::SetCorvenaHome(dir_);
  }
  ~TempHome() {
    qv::platform::SetCorvenaHome("");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& dir() const { return dir_; }

  // Writes a file under the home directory (parents created) and returns its path.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = std::filesystem::path(dir_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

 private:
  std::string dir_;
};

}  // namespace qv::testing

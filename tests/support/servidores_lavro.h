// The processes of one program that serve one home: their executable is
// `programa` and their environment names the home (CORVENA_HOME). Tests use
// it to find the lavro that activation started, to stop, resume or end it.
// Header-only; test code only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qv::testing {

inline std::vector<pid_t> ServidoresDaCasa(const std::string& programa, const std::string& home) {
  namespace fs = std::filesystem;
  const auto le = [](const fs::path& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  std::vector<pid_t> achados;
  std::error_code erro;
  const fs::path executavel = fs::canonical(programa, erro);
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", erro)) {
    const std::string nome = e.path().filename().string();
    if (nome.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::read_symlink(e.path() / "exe", erro) != executavel) continue;
    const std::string ambiente = le(e.path() / "environ");
    if (ambiente.find("CORVENA_HOME=" + home + '\0') == std::string::npos) continue;
    achados.push_back(static_cast<pid_t>(std::stol(nome)));
  }
  return achados;
}

}  // namespace qv::testing

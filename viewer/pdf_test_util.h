// Test helpers that read a PDF back through poppler's pdfinfo and
// pdftotext, and a temporary directory for the files of one test.
// Header-only; tests only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lintor::teste {

// Output of a shell command (its standard output only).
inline std::string Executa(const std::string& comando) {
  std::string saida;
  FILE* processo = popen(comando.c_str(), "r");
  if (processo == nullptr) return saida;
  char bloco[4096];
  std::size_t n;
  while ((n = std::fread(bloco, 1, sizeof bloco, processo)) > 0) saida.append(bloco, n);
  pclose(processo);
  return saida;
}

inline bool TemPoppler() {
  return std::system(
             "command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0;
}

inline std::string Aspas(const std::string& caminho) {
  return "'" + caminho + "'";
}

// The "Pages:" of pdfinfo, or -1.
inline int PaginasPdf(const std::string& caminho) {
  const std::string info = Executa("pdfinfo " + Aspas(caminho) + " 2>/dev/null");
  const std::size_t i = info.find("Pages:");
  return i == std::string::npos ? -1 : std::atoi(info.c_str() + i + 6);
}

// The "Page size:" line of pdfinfo, e.g. "595.276 x 841.89 pts (A4)".
inline std::string TamanhoPaginaPdf(const std::string& caminho) {
  const std::string info = Executa("pdfinfo " + Aspas(caminho) + " 2>/dev/null");
  const std::size_t i = info.find("Page size:");
  if (i == std::string::npos) return {};
  const std::size_t inicio = info.find_first_not_of(' ', i + 10);
  return info.substr(inicio, info.find('\n', inicio) - inicio);
}

// The text of the PDF in UTF-8, page by page (pages end in a form feed).
inline std::string TextoPdf(const std::string& caminho, const std::string& opcoes = "-layout") {
  return Executa("pdftotext " + opcoes + " " + Aspas(caminho) + " - 2>/dev/null");
}

class DiretorioTemporario {
 public:
  DiretorioTemporario() {
    std::string modelo = (std::filesystem::temp_directory_path() / "lintor.XXXXXX").string();
    if (mkdtemp(modelo.data()) == nullptr) std::abort();
    dir_ = modelo;
  }
  ~DiretorioTemporario() {
    std::error_code ignorado;
    std::filesystem::remove_all(dir_, ignorado);
  }
  DiretorioTemporario(const DiretorioTemporario&) = delete;
  DiretorioTemporario& operator=(const DiretorioTemporario&) = delete;

  std::string Caminho(const std::string& nome) const { return dir_ + "/" + nome; }
  std::string Escreve(const std::string& nome, const std::string& bytes) const {
    std::ofstream(Caminho(nome), std::ios::binary) << bytes;
    return Caminho(nome);
  }

 private:
  std::string dir_;
};

// A fixture of testdata/ as bytes: recibo.tmp is a receipt as the server
// writes it (code page 1252, CR LF), three columns 4/40/60, two files.
inline std::string Fixture(const std::string& nome) {
  std::ifstream arquivo(std::string(QV_TEST_DATA_DIR) + "/testdata/" + nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>());
}

}  // namespace lintor::teste

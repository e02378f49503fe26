// The comparison of a generated file with its golden file, for every test
// that pins an output: byte for byte, and on a difference the first line
// that differs in each, numbered, with the column where they part.
//
// With QV_ATUALIZA_GOLDEN=1 in the environment the comparison writes the
// generated file over the golden file instead (and the test says so); read
// the new files before they are committed.
//
// Test code, header-only; one thread.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/cp1252.h"

namespace qv::testing {

// The bytes of a file; empty when it cannot be read.
inline std::string LeArquivo(const std::string& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  std::ostringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

// One line of a file as a reader sees it: CR, LF and NUL shown, code page
// 1252 turned into UTF-8.
inline std::string Visivel(std::string_view linha) {
  std::string texto;
  for (char c : linha) {
    if (c == '\r') {
      texto += "<CR>";
    } else if (c == '\n') {
      texto += "<LF>";
    } else if (c == '\0') {
      texto += "<NUL>";
    } else {
      texto += c;
    }
  }
  return qv::text::Cp1252ToUtf8(texto);
}

// The lines of a text, each with its line end.
inline std::vector<std::string> LinhasComFim(const std::string& texto) {
  std::vector<std::string> linhas;
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find('\n', inicio);
    fim = fim == std::string::npos ? texto.size() : fim + 1;
    linhas.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim;
  }
  return linhas;
}

// The file at `gerado` equals the golden file at `caminho_golden`; `nome`
// names the golden file in the message.
inline ::testing::AssertionResult IgualAoArquivoGolden(const std::string& gerado,
                                                       const std::string& caminho_golden,
                                                       const std::string& nome) {
  namespace fs = std::filesystem;
  if (!fs::exists(gerado)) return ::testing::AssertionFailure() << gerado << " was not written";
  const std::string obtido = LeArquivo(gerado);
  if (const char* atualiza = std::getenv("QV_ATUALIZA_GOLDEN"); atualiza && *atualiza == '1') {
    fs::create_directories(fs::path(caminho_golden).parent_path());
    std::ofstream(caminho_golden, std::ios::binary) << obtido;
    return ::testing::AssertionSuccess() << "golden file rewritten: " << caminho_golden;
  }
  if (!fs::exists(caminho_golden)) {
    return ::testing::AssertionFailure() << "no golden file " << caminho_golden;
  }
  const std::string esperado = LeArquivo(caminho_golden);
  if (obtido == esperado) return ::testing::AssertionSuccess();

  const std::vector<std::string> a = LinhasComFim(esperado);
  const std::vector<std::string> b = LinhasComFim(obtido);
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  auto falha = ::testing::AssertionFailure();
  falha << nome << ": " << b.size() << " lines (" << obtido.size() << " bytes), expected "
        << a.size() << " (" << esperado.size() << " bytes)\n";
  const std::string la = i < a.size() ? a[i] : "";
  const std::string lb = i < b.size() ? b[i] : "";
  size_t coluna = 0;
  while (coluna < la.size() && coluna < lb.size() && la[coluna] == lb[coluna]) ++coluna;
  falha << "first difference at line " << i + 1 << ", column " << coluna + 1 << "\n"
        << "  expected: " << (i < a.size() ? Visivel(la) : "(end of file)") << "\n"
        << "  obtained: " << (i < b.size() ? Visivel(lb) : "(end of file)");
  return falha;
}

}  // namespace qv::testing

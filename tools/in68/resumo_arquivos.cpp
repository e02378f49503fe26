/*
 * Measures generated files and formats the figures for the terminal. A server list is cut into
 * names, which can be sorted and stripped of repeats; each file is then read from disk to count
 * its bytes and records, and the counts become one tab-separated line a file plus a total. Nothing
 * is cached, so every summary reads the files again.
 */
#include "tools/in68/resumo_arquivos.h"

#include <algorithm>
#include <fstream>

#include "platform/text/cp1252.h"

namespace in68 {

std::vector<std::string> PecasDaLista(const std::string& lista) {
  std::vector<std::string> nomes;
  size_t inicio = 0;
  // "A.dat\rB.dat\r" gives two names: after the second one `inicio` equals the size and the loop
  // ends. Two carriage returns in a row do yield an empty name.
  while (inicio < lista.size()) {
    size_t fim = lista.find('\r', inicio);
    if (fim == std::string::npos) fim = lista.size();
    nomes.push_back(lista.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return nomes;
}

// Sorting must come first, since std::unique drops only neighbours. The sort is stable, so the
// spelling that came first survives: "b.dat", "A.dat", "B.DAT" becomes "A.dat", "b.dat".
std::vector<std::string> OrdenaSemRepetir(std::vector<std::string> nomes) {
  const auto chave = [](const std::string& nome) { return qv::text::ToUpperCp1252(nome); };
  std::stable_sort(
      nomes.begin(), nomes.end(),
      [&chave](const std::string& a, const std::string& b) { return chave(a) < chave(b); });
  nomes.erase(std::unique(nomes.begin(), nomes.end(),
                          [&chave](const std::string& a, const std::string& b) {
                            return chave(a) == chave(b);
                          }),
              nomes.end());
  return nomes;
}

ResumoArquivo ResumeArquivo(const std::string& diretorio, const std::string& nome) {
  ResumoArquivo resumo;
  std::ifstream arquivo(diretorio + nome, std::ios::binary);
  if (!arquivo) return resumo;
  resumo.existe = true;
  char bloco[65536];
  // Starting as if a line had just ended keeps an empty file at zero records.
  char ultimo = '\n';
  // The last, short block makes read() fail yet still leaves bytes to count: 70000 bytes arrive as
  // 65536 and then 4464. The gcount() test also guarantees at least one byte for `bloco[lidos -
  // 1]`.
  while (arquivo.read(bloco, sizeof bloco) || arquivo.gcount() > 0) {
    const std::streamsize lidos = arquivo.gcount();
    for (std::streamsize i = 0; i < lidos; ++i) {
      if (bloco[i] == '\n') ++resumo.registros;
    }
    resumo.bytes += static_cast<uintmax_t>(lidos);
    ultimo = bloco[lidos - 1];
  }
  if (ultimo != '\n') ++resumo.registros;
  return resumo;
}

std::string Quantos(uintmax_t n, const char* singular, const char* plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string LinhaDoArquivo(const std::string& nome, const ResumoArquivo& resumo) {
  if (!resumo.existe) return nome + "\tnão encontrado";
  std::string linha = nome + "\t" + Quantos(resumo.registros, "registro", "registros") + "\t" +
                      Quantos(resumo.bytes, "byte", "bytes");
  if (resumo.registros == 0) linha += "\tvazio";
  return linha;
}

void ImprimeResumo(const std::string& diretorio, const std::vector<std::string>& linhas,
                   std::ostream& saida) {
  uintmax_t registros = 0;
  uintmax_t bytes = 0;
  saida << "\nResumo:\n";
  for (const std::string& linha : linhas) {
    // A line without a tab is taken whole as the name. A missing file adds nothing to the sums but
    // still counts among the files of the total.
    const std::string nome = linha.substr(0, linha.find('\t'));
    const ResumoArquivo resumo = ResumeArquivo(diretorio, nome);
    registros += resumo.registros;
    bytes += resumo.bytes;
    saida << LinhaDoArquivo(nome, resumo) << "\n";
  }
  saida << "Total: " << Quantos(linhas.size(), "arquivo", "arquivos") << ", "
        << Quantos(registros, "registro", "registros") << ", " << Quantos(bytes, "byte", "bytes")
        << "\n";
}

}  // namespace in68

/*
 * Turns the files a CValidacao has read into a tab-separated text, and later compares such a text
 * with a directory. TextoManifesto uses sizes, counts and digests already measured;
 * ConfereManifesto parses a saved text through LeManifesto, then measures each listed file again
 * through Mede. Differences in listed files come first, in manifest order, then the unlisted files
 * by name. No state is kept between calls, and the output vectors are cleared on entry.
 */
#include "server/validacao/manifesto.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/text/cp1252.h"
#include "server/validacao/resumos.h"

namespace qv::validacao {
namespace {

namespace fs = std::filesystem;

// For an unsigned type from_chars takes no sign or leading blank and stops at the first non-digit,
// so the field counts only if it stopped at the end: "12x" stops after 12 and is refused, as is a
// value too big for 64 bits.
bool Numero(std::string_view texto, uint64_t& valor) {
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return !texto.empty() && erro == std::errc() && fim == texto.data() + texto.size();
}

// A line with n tabs gives n + 1 fields, empty ones included, so the result is never empty and
// campos[0] can be read unchecked.
std::vector<std::string_view> Campos(std::string_view linha) {
  std::vector<std::string_view> campos;
  size_t inicio = 0;
  while (true) {
    const size_t tab = linha.find('\t', inicio);
    // With no tab left, npos - inicio is still a huge count, and substr cuts it at the end of the
    // line.
    campos.push_back(linha.substr(inicio, tab - inicio));
    if (tab == std::string_view::npos) return campos;
    inicio = tab + 1;
  }
}

// Size and digests of a file, read once.
bool Mede(const fs::path& caminho, EntradaManifesto& medida) {
  std::ifstream entrada(caminho, std::ios::binary);
  if (!entrada) return false;
  Resumos resumos;
  medida.tamanho = 0;
  const bool lido = LeEmBlocos(entrada, [&](const char* dados, size_t n) {
    medida.tamanho += n;
    resumos.Acrescenta(dados, n);
  });
  // After a read error medida holds a partial size and no digests, so the caller must not compare
  // it.
  if (!lido) return false;
  resumos.Conclui(medida.sha256, medida.md5);
  return true;
}

}  // namespace

std::string TextoManifesto(const CValidacao& validacao, const std::string& cabecalho) {
  std::string texto = "# in68 validar: manifesto da entrega\n# " + cabecalho + "\n";
  texto += "# arquivo\ttamanho\tregistros\tSHA-256\tMD5\n";
  uint64_t arquivos = 0, bytes = 0, registros = 0;
  for (const ArquivoLido& a : validacao.Arquivos()) {
    if (!a.presente) continue;
    texto += qv::text::Cp1252ToUtf8(a.nome_no_disco) + "\t" + std::to_string(a.tamanho) + "\t" +
             std::to_string(a.registros) + "\t" + a.sha256 + "\t" + a.md5 + "\n";
    ++arquivos;
    bytes += a.tamanho;
    registros += a.registros;
  }
  texto += "TOTAL\t" + std::to_string(arquivos) + "\t" + std::to_string(bytes) + "\t" +
           std::to_string(registros) + "\n";
  return texto;
}

bool LeManifesto(const std::string& texto, std::vector<EntradaManifesto>& entradas,
                 std::string& erro) {
  entradas.clear();
  size_t inicio = 0;
  unsigned numero = 0;
  bool total = false;
  while (inicio < texto.size()) {
    size_t fim = texto.find('\n', inicio);
    // A last line without LF runs to the end of the text; inicio then becomes size + 1 and ends
    // the loop.
    if (fim == std::string::npos) fim = texto.size();
    std::string_view linha(texto.data() + inicio, fim - inicio);
    inicio = fim + 1;
    ++numero;
    // A CR left on would make the MD5 33 characters long and the entry would be refused.
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    if (linha.empty() || linha.front() == '#') continue;
    const std::vector<std::string_view> campos = Campos(linha);
    if (campos[0] == "TOTAL") {
      uint64_t arquivos = 0;
      // The count must equal the entries read above this line, so TOTAL belongs after them: a
      // TOTAL of 2 after one file is refused.
      if (campos.size() != 4 || !Numero(campos[1], arquivos) || arquivos != entradas.size()) {
        erro = "linha " + std::to_string(numero) + ": o TOTAL não conta os arquivos listados";
        return false;
      }
      total = true;
      continue;
    }
    EntradaManifesto e;
    // The digests must have the lengths Hex gives, two characters a byte: 64 for SHA-256 and 32
    // for MD5. A name with a slash is refused because ConfereManifesto joins names to the
    // directory.
    if (campos.size() != 5 || campos[0].empty() || !Numero(campos[1], e.tamanho) ||
        !Numero(campos[2], e.registros) || campos[3].size() != 64 || campos[4].size() != 32 ||
        campos[0].find('/') != std::string_view::npos) {
      erro = "linha " + std::to_string(numero) +
             ": esperado arquivo, tamanho, registros, SHA-256 e MD5 separados por tabulações";
      return false;
    }
    e.nome = campos[0];
    e.sha256 = campos[3];
    e.md5 = campos[4];
    entradas.push_back(std::move(e));
  }
  if (!total) {
    erro = "falta a linha TOTAL: o manifesto está incompleto";
    return false;
  }
  return true;
}

int ConfereManifesto(const std::string& caminho, const std::string& diretorio,
                     std::vector<std::string>& diferencas) {
  diferencas.clear();
  std::ifstream arquivo(caminho, std::ios::binary);
  if (!arquivo) {
    diferencas.push_back("não foi possível ler o manifesto " + caminho);
    return 2;
  }
  const std::string texto{std::istreambuf_iterator<char>(arquivo),
                          std::istreambuf_iterator<char>()};
  std::vector<EntradaManifesto> entradas;
  if (std::string erro; !LeManifesto(texto, entradas, erro)) {
    diferencas.push_back(caminho + ": " + erro);
    return 2;
  }
  std::error_code erro;
  const fs::path pasta = diretorio.empty() ? fs::path(".") : fs::path(diretorio);
  if (!fs::is_directory(pasta, erro)) {
    diferencas.push_back("o diretório " + pasta.string() + " não existe");
    return 2;
  }
  // Resolved so that the manifest is recognised among the directory's files however its path was
  // written.
  const fs::path proprio = fs::weakly_canonical(caminho, erro);
  std::set<std::string> listados;
  for (const EntradaManifesto& e : entradas) {
    // Entered before the file is examined, so a changed or unreadable file is not reported as
    // extra too.
    listados.insert(e.nome);
    EntradaManifesto medida;
    const fs::path p = pasta / e.nome;
    if (!fs::is_regular_file(p, erro)) {
      diferencas.push_back("falta: " + e.nome);
      continue;
    }
    if (!Mede(p, medida)) {
      diferencas.push_back("ilegível: " + e.nome);
      continue;
    }
    // A different size settles the matter; the digests are compared, as exact text, when the sizes
    // agree.
    if (medida.tamanho != e.tamanho) {
      diferencas.push_back("alterado: " + e.nome + " (tamanho " + std::to_string(medida.tamanho) +
                           ", o manifesto diz " + std::to_string(e.tamanho) + ")");
    } else if (medida.sha256 != e.sha256 || medida.md5 != e.md5) {
      diferencas.push_back("alterado: " + e.nome + " (o SHA-256 e o MD5 não conferem)");
    }
  }
  std::vector<std::string> extras;
  for (const auto& entrada : fs::directory_iterator(pasta, erro)) {
    if (!entrada.is_regular_file(erro)) continue;
    const std::string nome = entrada.path().filename().string();
    if (listados.count(nome) != 0) continue;
    if (fs::weakly_canonical(entrada.path(), erro) == proprio) continue;
    extras.push_back(nome);
  }
  // directory_iterator promises no order; sorting gives the same list on each run.
  std::sort(extras.begin(), extras.end());
  for (const std::string& nome : extras) diferencas.push_back("a mais: " + nome);
  return diferencas.empty() ? 0 : 1;
}

}  // namespace qv::validacao

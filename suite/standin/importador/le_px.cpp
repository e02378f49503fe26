// The sections escrita_fiscal and patrimonio: the files of the PX Fiscal and
// PX Patrimonial stand-ins, each with its dated lines.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "suite/standin/arquivos_px.h"
#include "suite/standin/importador/le_descricao.h"

namespace qv::suite::importador {

namespace {

// The longest line of a file: room for every layout of the two products.
constexpr size_t kMaxLinhaPX = 1000;

// Changes only the letters a to z and does not depend on the locale; the bytes of accented letters
// stay as they are, so names that differ in the case of those remain distinct.
std::string Maiusculas(std::string texto) {
  for (char& c : texto) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return texto;
}

// Appends the lines to `arquivo` in the order of the description, without sorting or comparing
// their dates. An empty list is accepted and leaves the file without lines.
bool LeLinhas(const Json& lista, const std::string& c, CLeitorJson& leitor,
              ArquivoPXLido& arquivo) {
  size_t largura = 0;
  for (size_t i = 0; i < lista.size(); ++i) {
    const Json& no = lista[i];
    const std::string cl = Caminho(c, i);
    LinhaPXLida linha;
    std::string cp1252;
    if (!leitor.Objeto(no, cl, {"data", "texto"}) ||
        !leitor.Data(no, cl, "data", kOpcional, linha.dia, linha.iso) ||
        !leitor.Texto(no, cl, "texto", kObrigatorio, NaoVazioAte(kMaxLinhaPX), linha.texto,
                      &cp1252)) {
      return false;
    }
    // A fixed-width file: every record as wide as the first.
    if (i == 0) {
      // The width is measured on the Windows-1252 text, one byte per character, and not on the
      // UTF-8 one, where "ç" takes two bytes and would make equal lines look different. If the
      // first line has 80 characters, a later one of 79 is refused.
      largura = cp1252.size();
    } else if (cp1252.size() != largura) {
      return leitor.Recusa(Caminho(cl, "texto"), "linha de " + std::to_string(cp1252.size()) +
                                                     " caracteres; as linhas deste arquivo têm " +
                                                     std::to_string(largura) + " (a primeira, em " +
                                                     Caminho(c, size_t{0}) + ")");
    }
    arquivo.linhas.push_back(std::move(linha));
  }
  return true;
}

// Reads one section for either product; `produto` decides which fields are allowed and how names
// are judged.
bool LeArquivos(const Json& raiz, const char* secao, ProdutoPX produto, const char* modulo,
                CLeitorJson& leitor, const std::vector<std::string>& modulos,
                SecoesGuardadas* guardadas, std::vector<ArquivoPXLido>& arquivos) {
  const std::optional<CElementos> lista = Elementos(raiz, secao, leitor, guardadas);
  // No list means an absent section, which is fine, or a failed reading, which is not; the
  // reader's state tells them apart.
  if (!lista) return !leitor.Falhou();
  const std::string cs = Caminho("$", secao);
  const bool fiscal = produto == ProdutoPX::kFiscal;
  std::unordered_map<std::string, std::string> vistos;  // upper-case name -> where
  Json espaco;
  for (size_t i = 0; i < lista->size(); ++i) {
    const Json& no = lista->Em(i, espaco);
    const std::string c = Caminho(cs, i);
    ArquivoPXLido arquivo;
    // Only the fiscal files have a description, so for the other product the field is left out of
    // the list given to Objeto.
    const bool campos = fiscal ? leitor.Objeto(no, c, {"arquivo", "descricao", "linhas"})
                               : leitor.Objeto(no, c, {"arquivo", "linhas"});
    if (!campos ||
        !leitor.Texto(no, c, "arquivo", kObrigatorio, NaoVazioAte(kMaxNomeArquivoPX),
                      arquivo.nome) ||
        (fiscal && !leitor.Texto(no, c, "descricao", kOpcional, Ate(kMaxDescricaoArquivoPX),
                                 arquivo.descricao))) {
      return false;
    }
    std::string motivo;
    if (!NomeArquivoPXValido(arquivo.nome, produto, motivo)) {
      return leitor.Recusa(Caminho(c, "arquivo"), motivo);
    }
    // The server finds the files whatever their letter case: two names that
    // differ only in case would be one file to it.
    const auto [it, novo] = vistos.emplace(Maiusculas(arquivo.nome), Caminho(c, "arquivo"));
    // emplace keeps the first entry when the name is taken, so it->second still holds the place of
    // the earlier file. "Abc.txt" after "ABC.TXT" is refused this way.
    if (!novo) {
      return leitor.Recusa(Caminho(c, "arquivo"),
                           "arquivo \"" + arquivo.nome + "\" repetido (já em " + it->second + ")");
    }
    const Json* linhas = leitor.Campo(no, c, "linhas", kObrigatorio);
    if (linhas == nullptr || !leitor.Lista(*linhas, Caminho(c, "linhas")) ||
        !LeLinhas(*linhas, Caminho(c, "linhas"), leitor, arquivo)) {
      return false;
    }
    arquivos.push_back(std::move(arquivo));
  }
  // The module is demanded only when the section brought at least one file, so an empty list
  // passes in a company without it. Being checked last, it is reported only if all the files were
  // accepted.
  if (!arquivos.empty() && std::find(modulos.begin(), modulos.end(), modulo) == modulos.end()) {
    return leitor.Recusa(
        cs, std::string("a seção exige o módulo \"") + modulo + "\" em $.empresa.modulos");
  }
  return true;
}

}  // namespace

// The company's modules must have been read into `descricao` before this call. A refusal in the
// fiscal section ends the reading before the other one is looked at.
bool LePX(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
          SecoesGuardadas* guardadas) {
  const auto& modulos = descricao.empresa.modulos;
  return LeArquivos(raiz, "escrita_fiscal", ProdutoPX::kFiscal, kModuloFiscal, leitor, modulos,
                    guardadas, descricao.px.fiscal) &&
         LeArquivos(raiz, "patrimonio", ProdutoPX::kPatrimonio, kModuloPatrimonio, leitor, modulos,
                    guardadas, descricao.px.patrimonio);
}

}  // namespace qv::suite::importador

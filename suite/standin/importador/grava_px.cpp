// The px rows of a company's database: arquivos_px and linhas_px.
#include "suite/standin/arquivos_px.h"
#include "suite/standin/importador/grava.h"
#include "suite/standin/importador/insercao.h"

namespace qv::suite::importador {

namespace {

constexpr char kArquivo[] =
    "INSERT INTO arquivos_px (id, produto, ordem, nome, descricao) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr char kLinha[] =
    "INSERT INTO linhas_px (arquivo, ordem, data, texto) VALUES (?1, ?2, ?3, ?4)";

// Holds one pair of inserts and one id counter for both products, so a single object must write
// both lists for the file ids to stay distinct.
class CGravacaoPX {
 public:
  explicit CGravacaoPX(DestinoLinhas& banco) : arquivo_(banco, kArquivo), linha_(banco, kLinha) {}

  bool Grava(const std::vector<ArquivoPXLido>& arquivos, const char* produto) {
    int64_t ordem = 0;
    for (const ArquivoPXLido& a : arquivos) {
      // The id keeps rising across calls while ordem starts again at 1: after three files of the
      // first product, the second product's first file has id 4 and ordem 1.
      const int64_t id = ++id_;
      if (!arquivo_.Inteiro(id)
               .Texto(produto)
               .Inteiro(++ordem)
               .Texto(a.nome)
               .Texto(a.descricao)
               .Grava()) {
        return false;
      }
      int64_t n = 0;
      for (const LinhaPXLida& l : a.linhas) {
        linha_.Inteiro(id).Inteiro(++n);
        // Day 0 marks a line without a date, stored as NULL. One of the two branches must bind ?3,
        // or the text would take its place.
        if (l.dia == 0) {
          linha_.Nulo();
        } else {
          linha_.Texto(l.iso);
        }
        if (!linha_.Texto(l.texto).Grava()) return false;
      }
    }
    return true;
  }

 private:
  CInsercao arquivo_, linha_;
  int64_t id_ = 0;  // the last file id given, across both products
};

}  // namespace

bool GravaLinhasPX(DestinoLinhas& banco, const DescricaoEmpresa& descricao) {
  CGravacaoPX gravacao(banco);
  // The fiscal files come first and take the lower ids; if they fail, the second list is not
  // tried.
  return gravacao.Grava(descricao.px.fiscal, kModuloFiscal) &&
         gravacao.Grava(descricao.px.patrimonio, kModuloPatrimonio);
}

}  // namespace qv::suite::importador

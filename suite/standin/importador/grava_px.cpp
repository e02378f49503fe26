// The px rows of a company's database: arquivos_px and linhas_px.
#include "suite/standin/arquivos_px.h"
#include "suite/standin/importador/grava.h"

namespace qv::suite::importador {

namespace {

constexpr char kArquivo[] =
    "INSERT INTO arquivos_px (id, produto, ordem, nome, descricao) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr char kLinha[] =
    "INSERT INTO linhas_px (arquivo, ordem, data, texto) VALUES (?1, ?2, ?3, ?4)";

// Keeps both statements and the id counter for the two products. ok_ holds the first failure: once
// false, the && chains bind and run nothing more.
class CGravacaoPX {
 public:
  explicit CGravacaoPX(CBanco& banco) {
    ok_ = arquivo_.Prepara(banco, kArquivo) == SQLITE_OK &&
          linha_.Prepara(banco, kLinha) == SQLITE_OK;
  }

  bool Grava(const std::vector<ArquivoPXLido>& arquivos, const char* produto) {
    // The position starts again at 1 for each product, unlike the id.
    int64_t ordem = 0;
    for (const ArquivoPXLido& a : arquivos) {
      const int64_t id = ++id_;
      arquivo_.Reinicia();
      ok_ = ok_ && arquivo_.LigaInteiro(1, id) == SQLITE_OK &&
            arquivo_.LigaTexto(2, produto) == SQLITE_OK &&
            arquivo_.LigaInteiro(3, ++ordem) == SQLITE_OK &&
            arquivo_.LigaTexto(4, a.nome) == SQLITE_OK &&
            arquivo_.LigaTexto(5, a.descricao) == SQLITE_OK && arquivo_.Passo() == SQLITE_DONE;
      int64_t n = 0;
      for (const LinhaPXLida& l : a.linhas) {
        // SQLite refuses new bindings on a statement that has been stepped until it is reset.
        linha_.Reinicia();
        ok_ = ok_ && linha_.LigaInteiro(1, id) == SQLITE_OK &&
              linha_.LigaInteiro(2, ++n) == SQLITE_OK &&
              (l.dia == 0 ? linha_.LigaNulo(3) : linha_.LigaTexto(3, l.iso)) == SQLITE_OK &&
              linha_.LigaTexto(4, l.texto) == SQLITE_OK && linha_.Passo() == SQLITE_DONE;
        if (!ok_) return false;
      }
      if (!ok_) return false;
    }
    // With no files this still returns the outcome of the constructor's Prepara calls.
    return ok_;
  }

 private:
  CComando arquivo_, linha_;
  int64_t id_ = 0;  // the last file id given, across both products
  bool ok_ = false;
};

}  // namespace

// One object serves both products so that their ids do not collide: after two fiscal files with
// ids 1 and 2, the first patrimonio file gets id 3 and ordem 1.
bool GravaLinhasPX(CBanco& banco, const DescricaoEmpresa& descricao) {
  CGravacaoPX gravacao(banco);
  return gravacao.Grava(descricao.px.fiscal, kModuloFiscal) &&
         gravacao.Grava(descricao.px.patrimonio, kModuloPatrimonio);
}

}  // namespace qv::suite::importador

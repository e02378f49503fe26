/*
 * Answers whether a menu command is enabled from a snapshot of flags and keeps no state of its
 * own. Two commands have direct answers. Report commands and those in the rule table must be free
 * and also meet a requirement tested against the flags, and a command found in neither place is
 * enabled.
 */
#include "client/disponibilidade.h"

#include "client/comandos.h"

namespace velin68 {
namespace {

// What a rule asks for besides being free (no command-line company and a
// company open).
enum class Requisito { kNada, kGerar, kRelatorio, kArquivosGerados, kUsuarios, kEmpresa };

struct Regra {
  int comando;
  Requisito requisito;
  Produto produto;  // for kGerar and kRelatorio
};

// The search stops at the first match, so a second row for a command would have no effect. No row
// uses kRelatorio, as report commands take their product from ComandoRelatorio.
constexpr Regra kRegras[] = {
    {ID_FECHAR_EMPRESA, Requisito::kNada, Produto::kContabilidade},
    {ID_ARQUIVOS_GERADOS, Requisito::kArquivosGerados, Produto::kContabilidade},
    {ID_GERAR_CONTABILIDADE, Requisito::kGerar, Produto::kContabilidade},
    {ID_GERAR_FINANCEIRO, Requisito::kGerar, Produto::kFinanceiro},
    {ID_GERAR_PX_FISCAL, Requisito::kGerar, Produto::kPXFiscal},
    {ID_GERAR_PX_PATRIMONIAL, Requisito::kGerar, Produto::kPXPatrimonial},
    // The check reads the accounting files, one module a run.
    {ID_VALIDAR_ARQUIVOS, Requisito::kGerar, Produto::kContabilidade},
    {ID_CADASTRO_USUARIOS, Requisito::kUsuarios, Produto::kContabilidade},
    {ID_CADASTRO_EMPRESA, Requisito::kEmpresa, Produto::kContabilidade},
};

bool TemModulo(const EstadoDisponibilidade& e, Produto produto) {
  switch (produto) {
    case Produto::kContabilidade:
      return e.modulo_cn;
    case Produto::kFinanceiro:
      return e.modulo_fn;
    case Produto::kPXFiscal:
      return e.modulo_ef;
    case Produto::kPXPatrimonial:
      break;
  }
  // kPXPatrimonial leaves the switch and lands here, and a product without a case of its own would
  // be judged by modulo_cp too.
  return e.modulo_cp;
}

bool Cumpre(const EstadoDisponibilidade& e, Requisito requisito, Produto produto) {
  switch (requisito) {
    case Requisito::kNada:
      return true;
    case Requisito::kGerar:
      // Rights count from 1 and the array from 0, so generating needs right 3, held in
      // direito_in[2].
      return TemModulo(e, produto) && e.direito_in[2];
    case Requisito::kRelatorio:
      return TemModulo(e, produto) && e.direito_in[3];
    case Requisito::kArquivosGerados:
      return e.direito_in[1];
    case Requisito::kUsuarios:
      return e.direito_df2;
    case Requisito::kEmpresa:
      break;
  }
  return e.direito_df3;
}

}  // namespace

bool ComandoHabilitado(const EstadoDisponibilidade& e, int comando) {
  // These two come before livre: opening needs no open company, and the properties depend on right
  // IN-1 alone.
  if (comando == ID_ABRIR_EMPRESA) return !e.empresa_linha_comando;
  if (comando == ID_PROPRIEDADES) return e.direito_in[0];
  const bool livre = !e.empresa_linha_comando && e.empresa_aberta;
  if (const ComandoRelatorio* r = BuscaComandoRelatorio(comando)) {
    return livre && Cumpre(e, Requisito::kRelatorio, r->produto);
  }
  for (const Regra& regra : kRegras) {
    if (regra.comando == comando) return livre && Cumpre(e, regra.requisito, regra.produto);
  }
  return true;
}

}  // namespace velin68

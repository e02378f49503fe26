/*
 * Checks the menu rules by starting from a state that allows everything, changing it, usually in
 * one respect, and comparing the answer for one command. A second test sets the command-line flag
 * alone and walks the company and report commands. A third checks the report command table that
 * the rules consult.
 */
#include "client/disponibilidade.h"

#include <gtest/gtest.h>

#include "client/comandos.h"

namespace velin68 {
namespace {

// A company open, every module and right: the state every row changes one
// thing of.
EstadoDisponibilidade Tudo() {
  EstadoDisponibilidade e;
  // empresa_linha_comando keeps its default of false, since setting it would disable the company
  // commands before their modules and rights were looked at.
  e.empresa_aberta = true;
  e.modulo_cn = e.modulo_fn = e.modulo_ef = e.modulo_cp = true;
  for (bool& d : e.direito_in) d = true;
  e.direito_df2 = e.direito_df3 = true;
  return e;
}

// Besides the flags a command needs, some rows drop one it does not need: Financeiro stays enabled
// without modulo_cn, and the users command without direito_df3. A rule that asks for too much
// therefore fails as well as one that asks for too little.
TEST(Disponibilidade, EachCommandFollowsItsRule) {
  using Muda = void (*)(EstadoDisponibilidade&);
  // Lambdas without captures convert to the plain function pointer Muda, so the table can hold
  // them.
  const Muda nada = [](EstadoDisponibilidade&) {};
  const Muda linha_comando = [](EstadoDisponibilidade& e) { e.empresa_linha_comando = true; };
  const Muda fechada = [](EstadoDisponibilidade& e) { e.empresa_aberta = false; };
  // The names count rights from 1 and the array from 0: sem_in1 clears direito_in[0] and sem_in4
  // clears direito_in[3].
  const Muda sem_in1 = [](EstadoDisponibilidade& e) { e.direito_in[0] = false; };
  const Muda sem_in2 = [](EstadoDisponibilidade& e) { e.direito_in[1] = false; };
  const Muda sem_in3 = [](EstadoDisponibilidade& e) { e.direito_in[2] = false; };
  const Muda sem_in4 = [](EstadoDisponibilidade& e) { e.direito_in[3] = false; };
  const Muda sem_cn = [](EstadoDisponibilidade& e) { e.modulo_cn = false; };
  const Muda sem_fn = [](EstadoDisponibilidade& e) { e.modulo_fn = false; };
  const Muda sem_ef = [](EstadoDisponibilidade& e) { e.modulo_ef = false; };
  const Muda sem_cp = [](EstadoDisponibilidade& e) { e.modulo_cp = false; };
  const Muda sem_df2 = [](EstadoDisponibilidade& e) { e.direito_df2 = false; };
  const Muda sem_df3 = [](EstadoDisponibilidade& e) { e.direito_df3 = false; };
  // Replaces the whole state instead of one flag, so a row that expects true cannot owe its result
  // to another right, a module or an open company.
  const Muda so_in1 = [](EstadoDisponibilidade& e) {
    e = EstadoDisponibilidade{};
    e.empresa_linha_comando = true;
    e.direito_in[0] = true;
  };
  const struct {
    const char* caso;
    int comando;
    Muda muda;
    bool habilitado;
  } casos[] = {
      {"abrir com tudo", ID_ABRIR_EMPRESA, nada, true},
      {"abrir sem empresa", ID_ABRIR_EMPRESA, fechada, true},
      {"abrir com empresa da linha de comando", ID_ABRIR_EMPRESA, linha_comando, false},
      {"fechar", ID_FECHAR_EMPRESA, nada, true},
      {"fechar sem empresa", ID_FECHAR_EMPRESA, fechada, false},
      {"fechar linha de comando", ID_FECHAR_EMPRESA, linha_comando, false},
      {"propriedades", ID_PROPRIEDADES, nada, true},
      {"propriedades sem IN-1", ID_PROPRIEDADES, sem_in1, false},
      {"propriedades sem empresa", ID_PROPRIEDADES, fechada, true},
      {"propriedades só IN-1, linha de comando", ID_PROPRIEDADES, so_in1, true},
      {"arquivos gerados", ID_ARQUIVOS_GERADOS, nada, true},
      {"arquivos gerados sem IN-2", ID_ARQUIVOS_GERADOS, sem_in2, false},
      {"arquivos gerados linha de comando", ID_ARQUIVOS_GERADOS, linha_comando, false},
      {"gerar CN", ID_GERAR_CONTABILIDADE, nada, true},
      {"gerar CN sem CN", ID_GERAR_CONTABILIDADE, sem_cn, false},
      {"gerar CN sem IN-3", ID_GERAR_CONTABILIDADE, sem_in3, false},
      {"gerar FN sem FN", ID_GERAR_FINANCEIRO, sem_fn, false},
      {"gerar FN sem CN", ID_GERAR_FINANCEIRO, sem_cn, true},
      {"gerar EF sem EF", ID_GERAR_PX_FISCAL, sem_ef, false},
      {"gerar PT sem CP", ID_GERAR_PX_PATRIMONIAL, sem_cp, false},
      {"gerar PT sem empresa", ID_GERAR_PX_PATRIMONIAL, fechada, false},
      {"validar", ID_VALIDAR_ARQUIVOS, nada, true},
      {"validar sem CN", ID_VALIDAR_ARQUIVOS, sem_cn, false},
      {"validar sem FN", ID_VALIDAR_ARQUIVOS, sem_fn, true},
      {"validar sem IN-3", ID_VALIDAR_ARQUIVOS, sem_in3, false},
      {"validar linha de comando", ID_VALIDAR_ARQUIVOS, linha_comando, false},
      {"acompanhamento CN", ID_ACOMPANHAMENTO_CONTABILIDADE, nada, true},
      {"acompanhamento CN sem IN-4", ID_ACOMPANHAMENTO_CONTABILIDADE, sem_in4, false},
      {"acompanhamento CN sem IN-3", ID_ACOMPANHAMENTO_CONTABILIDADE, sem_in3, true},
      {"dump FN sem FN", ID_DUMP_FINANCEIRO, sem_fn, false},
      {"leiaute EF sem EF", ID_LEIAUTE_PX_FISCAL, sem_ef, false},
      {"leiaute EF linha de comando", ID_LEIAUTE_PX_FISCAL, linha_comando, false},
      {"dump PT sem CP", ID_DUMP_PX_PATRIMONIAL, sem_cp, false},
      {"acompanhamento PT", ID_ACOMPANHAMENTO_PX_PATRIMONIAL, nada, true},
      {"usuários", ID_CADASTRO_USUARIOS, nada, true},
      {"usuários sem DF-2", ID_CADASTRO_USUARIOS, sem_df2, false},
      {"usuários sem DF-3", ID_CADASTRO_USUARIOS, sem_df3, true},
      {"empresa sem DF-3", ID_CADASTRO_EMPRESA, sem_df3, false},
      {"empresa linha de comando", ID_CADASTRO_EMPRESA, linha_comando, false},
      {"sair sem nada", ID_APP_EXIT, so_in1, true},
      {"ajuda sem empresa", ID_AJUDA_VELORA, fechada, true},
      {"barra de ferramentas linha de comando", ID_BARRA_FERRAMENTAS, linha_comando, true},
  };
  for (const auto& c : casos) {
    // Built anew for each row, so that a change made by one row does not reach the next.
    EstadoDisponibilidade e = Tudo();
    c.muda(e);
    // The rows share this line, so the case name and command number go into the failure text to
    // tell them apart.
    EXPECT_EQ(ComandoHabilitado(e, c.comando), c.habilitado) << c.caso << " (" << c.comando << ")";
  }
}

// Started with a company on the command line: every company command stays
// disabled whatever the rights; only Propriedades follows IN-1.
TEST(Disponibilidade, CommandLineCompanyDisablesEveryCompanyCommand) {
  EstadoDisponibilidade e = Tudo();
  e.empresa_linha_comando = true;
  // ID_ABRIR_EMPRESA is refused by its own test and the others through livre, so both ways to a
  // refusal are covered.
  const int companhia[] = {ID_ABRIR_EMPRESA,        ID_FECHAR_EMPRESA,    ID_ARQUIVOS_GERADOS,
                           ID_GERAR_CONTABILIDADE,  ID_GERAR_FINANCEIRO,  ID_GERAR_PX_FISCAL,
                           ID_GERAR_PX_PATRIMONIAL, ID_CADASTRO_USUARIOS, ID_CADASTRO_EMPRESA};
  for (int comando : companhia) EXPECT_FALSE(ComandoHabilitado(e, comando)) << comando;
  // The report commands come from the table itself, so a report added there is checked here
  // without a change.
  for (const ComandoRelatorio& r : ComandosRelatorio()) {
    EXPECT_FALSE(ComandoHabilitado(e, r.comando)) << r.comando;
  }
  EXPECT_TRUE(ComandoHabilitado(e, ID_PROPRIEDADES));
}

TEST(ComandosRelatorio, TheTwelveReportsAndWhatTheySend) {
  ASSERT_EQ(ComandosRelatorio().size(), 12u);
  const ComandoRelatorio* leiaute_fn = BuscaComandoRelatorio(ID_LEIAUTE_FINANCEIRO);
  const ComandoRelatorio* leiaute_ef = BuscaComandoRelatorio(ID_LEIAUTE_PX_FISCAL);
  // A failed ASSERT leaves the test at once, which keeps the lines below from dereferencing a null
  // pointer.
  ASSERT_NE(leiaute_fn, nullptr);
  ASSERT_NE(leiaute_ef, nullptr);
  // Two layout reports of different products share one identifier, so identificador alone cannot
  // tell reports apart.
  EXPECT_EQ(leiaute_fn->identificador, 239847);
  EXPECT_EQ(leiaute_ef->identificador, 239847);
  for (const ComandoRelatorio& r : ComandosRelatorio()) {
    EXPECT_EQ(r.mensagem, r.metodo == MetodoRelatorio::kLeiaute ? 1201 : 0) << r.comando;
    // The module text of this product is PT while its availability flag is modulo_cp, so one code
    // cannot replace the other.
    if (r.produto == Produto::kPXPatrimonial) {
      EXPECT_STREQ(r.modulo, "PT") << r.comando;
    }
  }
  // A generation command is not a report, and this null is what lets ComandoHabilitado go on to
  // its rule table.
  EXPECT_EQ(BuscaComandoRelatorio(ID_GERAR_CONTABILIDADE), nullptr);
}

}  // namespace
}  // namespace velin68

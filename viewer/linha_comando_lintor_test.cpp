/*
 * Checks the argument parser and the path helpers of lintor in-process, without starting the
 * program. The parser tests are tables: each row's arguments go into a fresh request and a fresh
 * error string, and the assertions print the row through Junta so that a failure names its case.
 * The path tests compare returned strings, and only the reports-directory test writes to disk,
 * putting a registry in a temporary home for the lookup to read.
 */
#include "viewer/linha_comando_lintor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace lintor {
namespace {

// Brackets keep the argument boundaries visible in failure messages: {"-E", "r.tmp"} gives
// [-E][r.tmp], while {"-Er.tmp"} gives [-Er.tmp].
std::string Junta(const std::vector<std::string>& argumentos) {
  std::string linha;
  for (const std::string& a : argumentos) linha += "[" + a + "]";
  return linha;
}

TEST(LeArgumentos, AcceptsTheClientsAndTheToolsForms) {
  const struct {
    std::vector<std::string> argumentos;
    std::string arquivo;
    SaidaLintor saida;
    std::string pdf;
    std::string home;
  } casos[] = {
      {{"-EIN7QX1.tmp", "-TV"}, "IN7QX1.tmp", SaidaLintor::Visualizar, "", ""},
      {{"-EIN7QX1.tmp", "-TI"}, "IN7QX1.tmp", SaidaLintor::Imprimir, "", ""},
      {{"-TI", "-EIN7QX1.tmp"}, "IN7QX1.tmp", SaidaLintor::Imprimir, "", ""},
      {{"-e/tmp/r.tmp", "-tv"}, "/tmp/r.tmp", SaidaLintor::Visualizar, "", ""},
      {{"-E", "r.tmp", "-T", "I"}, "r.tmp", SaidaLintor::Imprimir, "", ""},
      {{"-Er.tmp", "--texto"}, "r.tmp", SaidaLintor::Texto, "", ""},
      {{"-Er.tmp", "--pdf", "a b.pdf"}, "r.tmp", SaidaLintor::Pdf, "a b.pdf", ""},
      {{"-Er.tmp", "--pdf=/x/a.pdf"}, "r.tmp", SaidaLintor::Pdf, "/x/a.pdf", ""},
      {{"-Er.tmp", "-TI", "--pdf", "a.pdf"}, "r.tmp", SaidaLintor::Pdf, "a.pdf", ""},
      {{"--home", "/srv/c", "-Er.tmp", "-TV"}, "r.tmp", SaidaLintor::Visualizar, "", "/srv/c"},
      {{"-Er.tmp", "--home=/srv/c", "-TI"}, "r.tmp", SaidaLintor::Imprimir, "", "/srv/c"},
      {{"-ERelat\xC3\xB3rio 1.tmp", "-TV"},
       "Relat\xC3\xB3rio 1.tmp",
       SaidaLintor::Visualizar,
       "",
       ""},
  };
  for (const auto& c : casos) {
    PedidoLintor pedido;
    std::string erro;
    // ASSERT, because the fields of a refused request mean nothing; a refusal here also ends the
    // loop, so later rows are not tried.
    ASSERT_TRUE(LeArgumentos(c.argumentos, pedido, erro)) << Junta(c.argumentos) << ": " << erro;
    EXPECT_FALSE(pedido.ajuda) << Junta(c.argumentos);
    EXPECT_EQ(pedido.arquivo, c.arquivo) << Junta(c.argumentos);
    // The row with both -TI and --pdf expects Pdf: the named destination wins over the printer.
    EXPECT_EQ(pedido.saida, c.saida) << Junta(c.argumentos);
    EXPECT_EQ(pedido.pdf, c.pdf) << Junta(c.argumentos);
    EXPECT_EQ(pedido.home, c.home) << Junta(c.argumentos);
  }
}

TEST(LeArgumentos, HelpNeedsNothingElse) {
  // The first element spells out its type because the element type of the braced range is deduced
  // from it; bare braces alone would give nothing to deduce.
  for (const std::vector<std::string>& argumentos :
       {std::vector<std::string>{"-h"}, {"--help"}, {"-Er.tmp", "--help"}}) {
    PedidoLintor pedido;
    std::string erro;
    ASSERT_TRUE(LeArgumentos(argumentos, pedido, erro)) << Junta(argumentos);
    EXPECT_TRUE(pedido.ajuda) << Junta(argumentos);
  }
}

TEST(LeArgumentos, RefusesWhatIsNotARequest) {
  const struct {
    std::vector<std::string> argumentos;
    // A fragment of the expected message, found anywhere in `erro`, so the text around it may
    // change. In {"-E", "-TV"} and {"--pdf", "-TI"} the next switch must not be swallowed as the
    // missing value.
    const char* trecho;
  } casos[] = {
      {{}, "falta -E"},
      {{"-TV"}, "falta -E"},
      {{"-Er.tmp"}, "falta a saída"},
      {{"-E", "-TV"}, "falta o nome do relatório"},
      {{"-E"}, "falta o nome do relatório"},
      {{"-Ea.tmp", "-Eb.tmp", "-TV"}, "-E repetido"},
      {{"-Er.tmp", "-TX"}, "modo desconhecido -TX"},
      {{"-Er.tmp", "-TVI"}, "modo desconhecido"},
      {{"-Er.tmp", "-T"}, "falta V ou I"},
      {{"-Er.tmp", "-TV", "-TI"}, "-T repetido"},
      {{"-Er.tmp", "--texto", "-TV"}, "--texto não se combina"},
      {{"-Er.tmp", "--texto", "--pdf", "a.pdf"}, "--texto não se combina"},
      {{"-Er.tmp", "-TV", "--pdf", "a.pdf"}, "--pdf não se combina com -TV"},
      {{"-Er.tmp", "--pdf"}, "falta o arquivo de --pdf"},
      {{"-Er.tmp", "--pdf="}, "falta o arquivo de --pdf"},
      {{"-Er.tmp", "--pdf", "-TI"}, "falta o arquivo de --pdf"},
      {{"-Er.tmp", "--pdf", "a", "--pdf", "b"}, "--pdf repetido"},
      {{"-Er.tmp", "-TV", "--home"}, "falta o diretório de --home"},
      {{"-Er.tmp", "-TV", "extra"}, "argumento desconhecido: extra"},
      {{"-Er.tmp", "-TV", "--platform"}, "argumento desconhecido: --platform"},
  };
  for (const auto& c : casos) {
    PedidoLintor pedido;
    std::string erro;
    EXPECT_FALSE(LeArgumentos(c.argumentos, pedido, erro)) << Junta(c.argumentos);
    EXPECT_NE(erro.find(c.trecho), std::string::npos) << Junta(c.argumentos) << ": " << erro;
  }
}

TEST(CaminhoPdfProposto, TheReportsOwnNameBesideIt) {
  EXPECT_EQ(CaminhoPdfProposto("/srv/rel/IN7QX1.tmp", "DEMO-CN-68-dump"),
            "/srv/rel/DEMO-CN-68-dump.pdf");
  EXPECT_EQ(CaminhoPdfProposto("IN7QX1.tmp", "DEMO-CN-68-dump"), "DEMO-CN-68-dump.pdf");
  EXPECT_EQ(CaminhoPdfProposto("/srv/rel/IN7QX1.tmp", ""), "/srv/rel/IN7QX1.pdf");
  // Plain joining would give /srv/rel/A.pdf, which is the report itself, so the extension is
  // appended a second time.
  EXPECT_EQ(CaminhoPdfProposto("/srv/rel/A.pdf", "A"), "/srv/rel/A.pdf.pdf");  // never the report
}

// Just the last extension goes (a.b.tmp gives a.b.pdf), and a leading dot, as in .oculto, starts a
// name and not an extension.
TEST(CaminhoPdfAoLado, ReplacesTheExtensionButNeverTheReport) {
  const struct {
    const char* relatorio;
    const char* pdf;
  } casos[] = {
      {"/srv/rel/IN7QX1.tmp", "/srv/rel/IN7QX1.pdf"},
      {"IN7QX1.tmp", "IN7QX1.pdf"},
      {"/srv/rel/relatorio", "/srv/rel/relatorio.pdf"},
      {"/srv/rel.d/relatorio",
       "/srv/rel.d/relatorio.pdf"},  // a dot of the directory is no extension
      {"/srv/rel/.oculto", "/srv/rel/.oculto.pdf"},
      {"/srv/rel/a.b.tmp", "/srv/rel/a.b.pdf"},
      {"/srv/rel/pronto.pdf", "/srv/rel/pronto.pdf.pdf"},  // never overwrite the report
  };
  for (const auto& c : casos) EXPECT_EQ(CaminhoPdfAoLado(c.relatorio), c.pdf) << c.relatorio;
}

TEST(CaminhoDoRelatorio, BareNamesLiveInTheReportsDirectory) {
  qv::testing::TempHome home;
  EXPECT_EQ(CaminhoDoRelatorio("IN7QX1.tmp"), "IN7QX1.tmp");  // no registry: current directory
  // Written after the first lookup on purpose: a lookup that kept its first answer for good would
  // fail the next expectation.
  home.Write("registry.reg",
             "Windows Registry Editor Version 5.00\n\n"
             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena]\n"
             "\"Relatorios\"=\"/srv/relat\xC3\xB3rios\"\n");
  // The registry value has no trailing "/", so the separator has to be added.
  EXPECT_EQ(CaminhoDoRelatorio("IN7QX1.tmp"), "/srv/relat\xC3\xB3rios/IN7QX1.tmp");
  // "./" makes it a path, which reaches the current directory even when a reports directory is
  // set.
  EXPECT_EQ(CaminhoDoRelatorio("./IN7QX1.tmp"), "./IN7QX1.tmp");
  EXPECT_EQ(CaminhoDoRelatorio("/tmp/IN7QX1.tmp"), "/tmp/IN7QX1.tmp");
}

}  // namespace
}  // namespace lintor

/*
 * Checks the text form of a placement, the rules for showing and closing the frame, and the
 * storing of profile values. The first two tests work on values alone; the last goes through the
 * registry.
 */
#include "client/posicao_janela.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace velin68 {
namespace {

TEST(PosicaoJanela, ReadsExactlyTenNumbers) {
  const struct {
    const char* texto;
    bool lido;
  } casos[] = {
      {"0,1,-1,-1,-1,-1,10,20,810,620", true},
      {"2,3,-1,-1,-4,-4,0,0,1024,768", true},
      {"0,1,-1,-1,-1,-1,10,20,810", false},  // nine numbers
      {"0,1,-1,-1,-1,-1,10,20,810,620,5", false},
      {"0,1,-1,-1,-1,-1,10,20,810,620x", false},
      {"", false},
      {"a,b", false},
  };
  for (const auto& c : casos) {
    const auto p = LePosicao(c.texto);
    EXPECT_EQ(p.has_value(), c.lido) << c.texto;
    if (p) {
      // Formatting the result must give the same text back, which also finds a field order that
      // differs between reading and writing.
      EXPECT_EQ(FormataPosicao(*p), c.texto);
    }
  }
}

TEST(PosicaoJanela, ShowAndCloseCommands) {
  // The stored show command, 2, differs from both requests, 1 and 3, so each result tells which of
  // the two was taken.
  PosicaoJanela guardada = *LePosicao("0,2,-1,-1,-1,-1,10,20,810,620");
  // A normal start uses the stored show command; any other request wins.
  EXPECT_EQ(PosicaoAoMostrar(guardada, kMostraNormal).mostra, kMostraMinimizada);
  EXPECT_EQ(PosicaoAoMostrar(guardada, kMostraMaximizada).mostra, kMostraMaximizada);
  // Closing while maximised restores to maximised next time.
  EXPECT_EQ(PosicaoAoFechar(guardada, true).flags, kRestauraMaximizada);
  // The second close starts with the flag set.
  EXPECT_EQ(PosicaoAoFechar(PosicaoAoFechar(guardada, true), false).flags, 0u);
}

TEST(PosicaoJanela, TheProfileKeepsItsValues) {
  // Declared before the first profile access, because the first read expects no stored value.
  qv::testing::TempHome home;
  EXPECT_EQ(LePerfil(kValorPosicao), "");
  ASSERT_TRUE(GravaPerfil(kValorPosicao, "0,1,-1,-1,-1,-1,1,2,3,4"));
  EXPECT_EQ(LePerfil(kValorPosicao), "0,1,-1,-1,-1,-1,1,2,3,4");
}

}  // namespace
}  // namespace velin68

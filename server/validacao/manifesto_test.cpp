/*
 * Tests LeManifesto on texts built in memory, both accepted and refused, and Resumos on a fixed
 * input.
 */
#include "server/validacao/manifesto.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/validacao/resumos.h"

namespace qv::validacao {
namespace {

// LeManifesto looks at the length of a digest, not its content, so repeated letters will do.
const std::string kSha(64, 'a');
const std::string kMd5(32, 'b');

// The file line ends in CR LF and the TOTAL line in LF, which covers both endings.
TEST(Manifesto, ReadsItsLinesAndSkipsComments) {
  const std::string texto = "# in68 validar\n# empresa DEMO\nCNCO0125.txt\t45860\t155\t" + kSha +
                            "\t" + kMd5 + "\r\nTOTAL\t1\t45860\t155\n";
  std::vector<EntradaManifesto> entradas;
  std::string erro;
  ASSERT_TRUE(LeManifesto(texto, entradas, erro)) << erro;
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].nome, "CNCO0125.txt");
  EXPECT_EQ(entradas[0].tamanho, 45860u);
  EXPECT_EQ(entradas[0].registros, 155u);
}

// A manifest that is not whole is refused, naming the line: one cut short
// must not pass for a smaller delivery.
TEST(Manifesto, RefusesWhatIsNotAManifest) {
  const std::string linha = "A.txt\t10\t1\t" + kSha + "\t" + kMd5 + "\n";
  // Each text breaks one rule and keeps the others: kSha.substr(1) has 63 characters, and the
  // missing field leaves four instead of five.
  const std::vector<std::pair<const char*, std::string>> ruins = {
      {"no TOTAL", linha},
      {"TOTAL counting other files", linha + "TOTAL\t2\t10\t1\n"},
      {"a short digest", "A.txt\t10\t1\t" + kSha.substr(1) + "\t" + kMd5 + "\nTOTAL\t1\t10\t1\n"},
      {"a size that is no number", "A.txt\tdez\t1\t" + kSha + "\t" + kMd5 + "\nTOTAL\t1\t10\t1\n"},
      {"a name with a path", "../A.txt\t10\t1\t" + kSha + "\t" + kMd5 + "\nTOTAL\t1\t10\t1\n"},
      {"a missing field", "A.txt\t10\t" + kSha + "\t" + kMd5 + "\nTOTAL\t1\t10\t1\n"},
  };
  for (const auto& [caso, texto] : ruins) {
    std::vector<EntradaManifesto> entradas;
    std::string erro;
    EXPECT_FALSE(LeManifesto(texto, entradas, erro)) << caso;
    // ConfereManifesto passes erro on to its caller, so a refusal without a message would explain
    // nothing.
    EXPECT_FALSE(erro.empty()) << caso;
  }
}

// The digests of a known text, as the manifest writes them.
TEST(Manifesto, DigestsAreSha256AndMd5InLowerCaseHex) {
  // "abc" is a well-known test input of both algorithms, so the expected values do not depend on
  // this program.
  Resumos resumos;
  resumos.Acrescenta("abc", 3);
  std::string sha256, md5;
  resumos.Conclui(sha256, md5);
  EXPECT_EQ(sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(md5, "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace qv::validacao

// The error key: what is recorded, when it is cleared, and that a registry
// that cannot be written does not change the code of an operation.
#include "common/files/error_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files/arq_test_util.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"

namespace {

using qv::arq::LimpaArquivoComErro;
using qv::arq::NomeDoCaminho;
using qv::arq::RegistraArquivoComErro;
using qv::arq_test::ArqTest;
using qv::arq_test::ChaveErros;
using qv::arq_test::DefineChaveErros;
using qv::arq_test::LeChaveErros;
using qv::arq_test::Registrado;

TEST(NomeDoCaminhoTest, IsTheTextAfterTheLastSlash) {
  EXPECT_EQ(NomeDoCaminho("/dados/emp1/InMestre.dat"), "InMestre.dat");
  EXPECT_EQ(NomeDoCaminho("InMestre.dat"), "InMestre.dat");
  EXPECT_EQ(NomeDoCaminho("/dados/emp1/"), "");
  // Backslashes are ordinary characters of a name here.
  EXPECT_EQ(NomeDoCaminho("/dados/C:\\x.dat"), "C:\\x.dat");
}

using ErrorKeyTest = ArqTest;

TEST_F(ErrorKeyTest, RecordingCreatesTheKeyWithUserZeroAndTheNamePart) {
  EXPECT_EQ(LeChaveErros(), ChaveErros{});
  EXPECT_EQ(RegistraArquivoComErro(Path("CNLC0115.dat")), QVARQ_OK);
  EXPECT_EQ(LeChaveErros(), Registrado("CNLC0115.dat"));
  // A later failure replaces the name.
  EXPECT_EQ(RegistraArquivoComErro("relativo.dat"), QVARQ_OK);
  EXPECT_EQ(LeChaveErros(), Registrado("relativo.dat"));
}

TEST_F(ErrorKeyTest, ClearingBlanksOnlyTheFileItNames) {
  DefineChaveErros("7", "InMestre.dat");
  EXPECT_EQ(LimpaArquivoComErro(Path("Outro.dat")), QVARQ_OK);
  EXPECT_EQ(LeChaveErros(), (ChaveErros{"7", "InMestre.dat"}));
  // The comparison is exact: another letter case is another name.
  EXPECT_EQ(LimpaArquivoComErro(Path("INMESTRE.DAT")), QVARQ_OK);
  EXPECT_EQ(LeChaveErros(), (ChaveErros{"7", "InMestre.dat"}));
  EXPECT_EQ(LimpaArquivoComErro(Path("InMestre.dat")), QVARQ_OK);
  EXPECT_EQ(LeChaveErros(), Registrado(" "));
}

// Grouped, the changes are held and the key ends as the changes one by one
// would have left it; a clearing with nothing held reads the registry.
TEST_F(ErrorKeyTest, GroupedChangesLeaveTheKeyAsTheyWouldOneByOne) {
  struct Passo {
    bool registra;  // else clears
    const char* nome;
  };
  const struct {
    const char* inicial;  // "Arquivo" before, or null for no key
    std::vector<Passo> passos;
  } casos[] = {
      {nullptr, {{true, "a.dat"}, {true, "b.dat"}}},
      {nullptr, {{true, "a.dat"}, {false, "a.dat"}}},
      {nullptr, {{true, "a.dat"}, {false, "b.dat"}}},
      {nullptr, {{true, "a.dat"}, {false, "a.dat"}, {true, "c.dat"}, {false, "x.dat"}}},
      {"z.dat", {{false, "z.dat"}, {true, "b.dat"}}},
      {"z.dat", {{false, "y.dat"}}},
      {"z.dat", {{false, "z.dat"}}},
      {"z.dat", {}},
  };
  for (const auto& caso : casos) {
    std::string descricao = caso.inicial ? caso.inicial : "(none)";
    for (const Passo& p : caso.passos) descricao += std::string(p.registra ? " +" : " -") + p.nome;
    auto aplica = [&caso]() {
      for (const Passo& p : caso.passos) {
        EXPECT_EQ(p.registra ? RegistraArquivoComErro(p.nome) : LimpaArquivoComErro(p.nome),
                  QVARQ_OK);
      }
    };
    auto reinicia = [&caso]() {
      (void)qv::registry::Key::Delete(qv::registry::Root::LocalMachine, qv::arq::kChaveErros);
      if (caso.inicial != nullptr) DefineChaveErros("7", caso.inicial);
    };
    // One by one, without the grouping (clearing without a key is a
    // registry failure: only the cases with a key clear first).
    reinicia();
    for (const Passo& p : caso.passos) {
      (void)(p.registra ? RegistraArquivoComErro(p.nome) : LimpaArquivoComErro(p.nome));
    }
    const ChaveErros esperado = LeChaveErros();

    reinicia();
    const ChaveErros antes = LeChaveErros();
    {
      const qv::arq::CChaveErrosAgrupada grupo;
      {
        const qv::arq::CChaveErrosAgrupada interno;  // nested: only the outer one writes
        aplica();
      }
      // A clearing before anything is held goes to the registry at once.
      if (!caso.passos.empty() && caso.passos[0].registra) {
        EXPECT_EQ(LeChaveErros(), antes) << descricao << ": nothing written before the end";
      }
    }
    EXPECT_EQ(LeChaveErros(), esperado) << descricao;
  }
}

TEST_F(ErrorKeyTest, ClearingWithoutKeyOrValueIsARegistryFailureAndCreatesNothing) {
  EXPECT_EQ(LimpaArquivoComErro(Path("a.dat")), QVARQ_REGISTRY);
  EXPECT_EQ(LeChaveErros(), ChaveErros{});

  qv::registry::Key key;
  ASSERT_EQ(qv::registry::Key::Create(qv::registry::Root::LocalMachine, qv::arq::kChaveErros, key),
            ERROR_SUCCESS);
  EXPECT_EQ(LimpaArquivoComErro(Path("a.dat")), QVARQ_REGISTRY);
  EXPECT_EQ(LeChaveErros(), ChaveErros{});
}

// A registry file that cannot be parsed is never overwritten: recording
// fails, and the operation that failed still returns its own code.
TEST_F(ErrorKeyTest, AnUnwritableRegistryLeavesTheOperationsCodesAlone) {
  const std::string registro = home_.Write("registry.reg", "not a registry file\n");
  EXPECT_EQ(RegistraArquivoComErro(Path("a.dat")), QVARQ_REGISTRY);
  EXPECT_EQ(LimpaArquivoComErro(Path("a.dat")), QVARQ_REGISTRY);

  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Abre(Path("missing.dat"), 'L', 10, false, true), QVARQ_FILENOTFOUND);
  EXPECT_EQ(arquivo.Abre(Path("new.dat"), 'C', 10, false, true), QVARQ_OK);
  EXPECT_EQ(qv::arq_test::ReadWholeFile(registro), "not a registry file\n");
}

}  // namespace

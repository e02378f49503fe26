// CJanelaComplementos against what the per-entry positioning and read of the
// complement file give, on a file larger than the window.
#include "server/generators/accounting/janela_complementos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files/arq_test_util.h"
#include "common/files/file_codes.h"

namespace {

using qv::arq_test::ArqTest;
using qv::arq_test::ChaveErros;
using qv::arq_test::DefineChaveErros;
using qv::arq_test::LeChaveErros;
using qv::arq_test::Registrado;
using qv::arq_test::WriteWholeFile;
using qv::contabilidade::CJanelaComplementos;

constexpr size_t kPedido = 499;  // as the generator reads a complement
constexpr int64_t kJanela = static_cast<int64_t>(CJanelaComplementos::kTamanhoJanela);

// A content in which every 499-byte stretch differs from its neighbours'.
std::string Conteudo(size_t tamanho) {
  std::string texto(tamanho, '\0');
  for (size_t i = 0; i < tamanho; ++i) texto[i] = static_cast<char>('!' + (i * 7 + i / 91) % 90);
  return texto;
}

struct Leitura {
  int32_t codigo;
  std::string bytes;
};

// The reference: Posiciona('P') and LeBytes on an object of its own, a short
// read counted as the bytes it copied.
Leitura Direta(const std::string& caminho, int64_t posicao) {
  CQVarq arquivo;
  if (arquivo.Abre(caminho, 'L', 500, false) != QVARQ_OK) return {-1, {}};
  if (const int32_t codigo = arquivo.Posiciona('P', posicao); codigo != QVARQ_OK) {
    return {codigo, {}};
  }
  std::string bytes(kPedido, '\0');
  size_t lidos = 0;
  const int32_t codigo = arquivo.LeBytes(bytes.size(), bytes.data(), lidos);
  if (codigo != QVARQ_OK && codigo != QVARQ_ENDOFFILE) return {codigo, {}};
  bytes.resize(lidos);
  return {QVARQ_OK, bytes};
}

class JanelaComplementosTest : public ArqTest {
 protected:
  void SetUp() override {
    ArqTest::SetUp();
    caminho_ = Path("CNLH0125.DAT");
    WriteWholeFile(caminho_, Conteudo(kTamanho));
    ASSERT_EQ(arquivo_.Abre(caminho_, 'L', 500, false), QVARQ_OK);
  }

  Leitura PelaJanela(CJanelaComplementos& janela, int64_t posicao) {
    std::string bytes(kPedido, '#');
    size_t lidos = 99;
    const int32_t codigo = janela.Le(posicao, bytes.data(), bytes.size(), lidos);
    if (codigo != QVARQ_OK) {
      EXPECT_EQ(lidos, 0u) << posicao;
      return {codigo, {}};
    }
    // Nothing is written beyond the bytes it reports.
    EXPECT_EQ(bytes.substr(lidos), std::string(kPedido - lidos, '#')) << posicao;
    bytes.resize(lidos);
    return {codigo, bytes};
  }

  static constexpr int64_t kTamanho = 150'000;
  std::string caminho_;
  CQVarq arquivo_;
};

// Offsets in the order a month's entries may name them: ascending within the
// window, across its edge, backwards, near and at the end, beyond it.
TEST_F(JanelaComplementosTest, GivesWhatEachPositioningAndReadGives) {
  const std::vector<int64_t> posicoes{0,
                                      1,
                                      600,
                                      kJanela - kPedido,
                                      kJanela - kPedido + 1,
                                      kJanela - 1,
                                      kJanela,
                                      10,
                                      kJanela + 5,
                                      2 * kJanela + 7,
                                      kTamanho - kPedido,
                                      kTamanho - 100,
                                      0,
                                      kTamanho - 1,
                                      kTamanho - kPedido - 1,
                                      kTamanho - 2};
  CJanelaComplementos janela(arquivo_);
  for (const int64_t posicao : posicoes) {
    const Leitura esperada = Direta(caminho_, posicao);
    const Leitura lida = PelaJanela(janela, posicao);
    EXPECT_EQ(lida.codigo, esperada.codigo) << "offset " << posicao;
    EXPECT_EQ(lida.bytes, esperada.bytes) << "offset " << posicao;
  }
  EXPECT_EQ(LeChaveErros(), ChaveErros{});
}

// The offsets the positioning refuses: at or beyond the end, negative; each
// with the code and the error key that Posiciona gives, also right after a
// window that ends at the end of the file.
TEST_F(JanelaComplementosTest, RefusesWhatThePositioningRefuses) {
  CJanelaComplementos janela(arquivo_);
  ASSERT_EQ(PelaJanela(janela, kTamanho - 10).codigo, QVARQ_OK);
  for (const int64_t posicao : {kTamanho, kTamanho + 1, kTamanho + 5 * kJanela, int64_t{-1}}) {
    DefineChaveErros("7", "outro.dat");
    const Leitura esperada = Direta(caminho_, posicao);
    const ChaveErros chave_esperada = LeChaveErros();
    DefineChaveErros("7", "outro.dat");
    const Leitura lida = PelaJanela(janela, posicao);
    EXPECT_NE(lida.codigo, QVARQ_OK) << "offset " << posicao;
    EXPECT_EQ(lida.codigo, esperada.codigo) << "offset " << posicao;
    EXPECT_EQ(LeChaveErros(), chave_esperada) << "offset " << posicao;
  }
  // Still usable afterwards.
  EXPECT_EQ(PelaJanela(janela, 3).bytes, Direta(caminho_, 3).bytes);
}

TEST_F(JanelaComplementosTest, AFileThatIsNotOpenFailsAsItsPositioningFails) {
  CQVarq fechado;
  CJanelaComplementos janela(fechado);
  int64_t posicao = 0;
  const int32_t esperado = fechado.Posiciona('P', posicao);
  ASSERT_NE(esperado, QVARQ_OK);
  EXPECT_EQ(PelaJanela(janela, 0).codigo, esperado);
}

// The window shows the file as it was read; a request it cannot serve reads
// the file again.
TEST_F(JanelaComplementosTest, ARequestOutsideTheWindowReadsTheFileAgain) {
  CJanelaComplementos janela(arquivo_);
  ASSERT_EQ(PelaJanela(janela, 0).codigo, QVARQ_OK);
  const std::string novo(kTamanho, 'z');
  WriteWholeFile(caminho_, novo);
  EXPECT_EQ(PelaJanela(janela, 100).bytes, Conteudo(kTamanho).substr(100, kPedido));
  EXPECT_EQ(PelaJanela(janela, kJanela + 100).bytes, novo.substr(0, kPedido));
}

}  // namespace

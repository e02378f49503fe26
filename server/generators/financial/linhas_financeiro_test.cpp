// The field rules of the financial lines, case by case: amounts, the
// settled sum, CNPJ/CPF forms, the address, the history of a bill line, the
// archive number, the document-type code, cuts at the field width.
#include "server/generators/financial/linhas_financeiro.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/data/dates.h"

namespace qv::financeiro {
namespace {

// Amounts in ten-thousandths: the IN86 field keeps centavos, truncated
// toward zero (half a centavo included), its sign inside the zeros; the
// IN68 field is the cents field with the sign in front.
TEST(CamposDeValor, CentavosTruncadosComSinal) {
  struct Caso {
    int64_t valor;
    const char* in86;
    const char* in68;
  };
  // Amounts carry four decimals, so dropping the last two digits gives the centavos: 12345678
  // becomes 123456. For -125099 this gives -1250, where rounding down would give -1251. An amount
  // that truncates to zero also loses its sign, so -50 is 17 zeros in both fields.
  const Caso casos[] = {
      {125000, "00000000000001250", "00000000000001250"},    // 12.50
      {123450, "00000000000001234", "00000000000001234"},    // 12.345
      {12345678, "00000000000123456", "00000000000123456"},  // 1234.5678
      {50, "00000000000000000", "00000000000000000"},        // half a centavo
      {150, "00000000000000001", "00000000000000001"},       // one and a half
      {-50, "00000000000000000", "00000000000000000"},       // minus half
      {-125000, "000000000000-1250", "-0000000000001250"},   // -12.50
      {-125099, "000000000000-1250", "-0000000000001250"},   // -12.5099
      {0, "00000000000000000", "00000000000000000"},
      {9'999'999'999'999'999, "00099999999999999", "00099999999999999"},  // the largest
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    EXPECT_EQ(CampoValorIN86(c.valor), c.in86);
    tagREG_RECPAGPS titulo{};
    titulo.cyValor = c.valor;
    // The amount at position 82 comes after both dates, and text fields grow the line when they
    // are too wide, so the offsets below hold only while each date takes its eight digits. The
    // entry date also supplies the month of the archive number.
    titulo.iDataEntrada = titulo.iDataVencimento = DiaParaNumero(1, 1, 2025);
    titulo.cTipo = kTituloReceber;
    std::string linha;
    MontaLinhaFNCF({&titulo, "", "001", 1}, linha);
    // The file layouts count positions from 1 and substr from 0, so the amount at 28 is read from
    // 27 and its second copy at 82 from 81.
    EXPECT_EQ(linha.substr(27, 17), c.in68);
    EXPECT_EQ(linha.substr(81, 17), c.in68);
  }
}

TEST(CamposDeValor, ValorDaBaixaSomaEDeduzOsSlots) {
  _REG_BAIXAPS baixa{};
  // Each slot holds its own number, so the total tells which slot went wrong: one left out moves
  // it by that number, one with the wrong sign by twice that number. The added slots give 35, the
  // deducted ones 54, and the result is -19, or -190000 in ten-thousandths.
  for (int k = 0; k < kValoresBaixa; ++k) baixa.cyValores[k] = (k + 1) * 10000;  // slot k+1 = k+1
  int64_t valor = 0;
  ASSERT_EQ(ValorDaBaixa(baixa, valor), S_OK);
  // 1 + 4 + 5 + 6 + 9 + 10 - 3 - 7 - 8 - 11 - 12 - 13; slot 2 takes no part.
  EXPECT_EQ(valor, (1 + 4 + 5 + 6 + 9 + 10 - 3 - 7 - 8 - 11 - 12 - 13) * 10000);

  // Back to zeros, so that only the two slots set next enter the sum.
  baixa = _REG_BAIXAPS{};
  baixa.cyValores[kBaixaPrincipal] = INT64_MAX;
  // Both slots have to be ones the sum adds: one ten-thousandth above INT64_MAX no longer fits,
  // whereas a deducted slot would give INT64_MAX - 1 and succeed.
  baixa.cyValores[kBaixaJuros] = 1;
  EXPECT_NE(ValorDaBaixa(baixa, valor), S_OK);  // overflow is refused, not wrapped
}

// IN68 keeps a CPF of 11 digits followed by three blanks; IN86 puts three
// blanks before a natural person's CPF and removes blanks as well.
TEST(CNPJCPF, FormasDosDoisArquivos) {
  struct Caso {
    const char* texto;
    char pessoa;
    const char* in68;
    const char* in86;
  };
  // Eleven digits and three blanks fill the 14 positions in both files; only the side of the
  // blanks differs. An empty text gives 14 blanks whatever the kind of person, since the three
  // leading blanks merge with the padding.
  const Caso casos[] = {
      {"123.456.789-01", 'F', "12345678901   ", "   12345678901"},
      {"12.345.678/0001-90", 'J', "12345678000190", "12345678000190"},
      {"", 'J', "              ", "              "},
      {"", 'F', "              ", "              "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    tagREG_RECPAGPS titulo{};
    titulo.iDataEntrada = titulo.iDataVencimento = DiaParaNumero(1, 1, 2025);
    std::string linha;
    // The IN68 line is given no kind of person; the field depends on the text alone, and a CPF is
    // simply a shorter text padded on the right.
    MontaLinhaFNCF({&titulo, c.texto, "001", 1}, linha);
    EXPECT_EQ(linha.substr(2, 14), c.in68);

    DadosParticipante dados{};
    std::snprintf(dados.cCNPJ, sizeof dados.cCNPJ, "%s", c.texto);
    dados.cTipoPessoa = c.pessoa;
    // The same string is used for both files: each builder replaces its content, so nothing of the
    // FNCF line is left in the participant line.
    MontaLinhaParticipante("18122026", dados, false, linha);
    EXPECT_EQ(linha.substr(22, 14), c.in86);
  }

  // Blanks stay in the IN68 field, which then grows the line (the importer
  // refuses such a text); the IN86 field removes them.
  tagREG_RECPAGPS titulo{};
  titulo.iDataEntrada = titulo.iDataVencimento = DiaParaNumero(1, 1, 2025);
  std::string linha;
  // The text has 18 characters; without the slash and the hyphen 16 remain, two more than the
  // field holds, and the line becomes 114 bytes with every later field two positions on.
  MontaLinhaFNCF({&titulo, "12 345 678/0001-90", "001", 1}, linha);
  EXPECT_EQ(linha.size(), 112u + 2);
  DadosParticipante dados{};
  std::snprintf(dados.cCNPJ, sizeof dados.cCNPJ, "%s", "12 345 678/0001-90");
  // The kind of person is left at zero here, which is not 'F', so no blanks are put before the 14
  // digits.
  MontaLinhaParticipante("18122026", dados, false, linha);
  EXPECT_EQ(linha.substr(22, 14), "12345678000190");
}

TEST(Participante, Endereco) {
  struct Caso {
    const char* rua;
    int32_t numero;
    char sem_numero;
    const char* complemento;
    const char* endereco;
  };
  // The comma belongs to the street: without one, the number or "S/N" stands alone. The no-number
  // flag wins over a number that is filled in (10 with 'S' gives "S/N"), and a zero number without
  // the flag is left out along with its comma.
  const Caso casos[] = {
      {"Rua A", 10, 'N', "Sala 2", "Rua A, 10 Sala 2"},
      {"Rua A", 10, 'S', "Sala 2", "Rua A, S/N Sala 2"},
      {"", 10, 'N', "", "10"},
      {"", 0, 'S', "", "S/N"},
      {"", 0, 'N', "Fundos", "Fundos"},
      {"Rua A", 0, 'N', "", "Rua A"},
  };
  for (const Caso& c : casos) {
    DadosParticipante dados{};
    std::snprintf(dados.cLogradouro, sizeof dados.cLogradouro, "%s", c.rua);
    std::snprintf(dados.cComplemento, sizeof dados.cComplemento, "%s", c.complemento);
    dados.lNumero = c.numero;
    dados.cSemNumero = c.sem_numero;
    EXPECT_EQ(Endereco(dados), c.endereco);
  }
}

// Each field is cut at its width and never spills into the next; the
// variant with the CEI moves every later field 12 positions on.
TEST(Participante, CamposCortadosELinhaComCEI) {
  DadosParticipante dados{};
  std::string nome(52, 'N');
  std::snprintf(dados.cNome, sizeof dados.cNome, "%s", nome.c_str());
  // 18 digits for a field of 14: the last four are dropped, and the register field next to it must
  // still start at its own position.
  std::snprintf(dados.cCodigo, sizeof dados.cCodigo, "%s", "123456789012345678");
  std::snprintf(dados.cCEI, sizeof dados.cCEI, "%s", "123456789012");
  std::snprintf(dados.cUF, sizeof dados.cUF, "%s", "S");
  std::string sem, com;
  MontaLinhaParticipante("18122026", dados, false, sem);
  MontaLinhaParticipante("18122026", dados, true, com);
  // The sizes are asserted first because substr throws when its start lies beyond the end of the
  // string.
  ASSERT_EQ(sem.size(), kTamanhoFNPessoa);
  ASSERT_EQ(com.size(), kTamanhoFNCFRT);
  EXPECT_EQ(sem.substr(8, 14), "12345678901234");
  EXPECT_EQ(com.substr(36, 12), "123456789012");
  EXPECT_EQ(sem.substr(64, 70), nome + std::string(18, ' '));
  // 64 + 12 = 76: the same 70 name positions, moved by the width of the CEI.
  EXPECT_EQ(com.substr(76, 70), sem.substr(64, 70));
  EXPECT_EQ(sem.substr(234, 2), " S");  // the state is right-aligned
  EXPECT_EQ(sem.substr(264), "\r\n");
  EXPECT_EQ(com.substr(276), "\r\n");
  // IN86 records start as zero bytes, so a NUL found here would mean a field that was not filled
  // up with blanks, even if the visible text were right.
  EXPECT_EQ(sem.find('\0'), std::string::npos);
}

TEST(HistoricoDoTitulo, CasosDoModeloEDoComplemento) {
  struct Caso {
    bool tem_codigo;
    std::string modelo;
    std::string complemento;
    std::string historico;  // before the blanks that fill it to 50
  };
  // Each line of the complement feeds one marker, in order: with "55" and "01/2025", *N takes the
  // first and *MA the second. A line with no marker left is not written, as the "Y" after "PAGO *"
  // shows. CR LF ends up as one blank, not two, because the carriage return is removed before the
  // line feed is replaced.
  const Caso casos[] = {
      {false, "", "", ""},
      {false, "", "Pedido 55", "Pedido 55"},
      {false, "", "Pedido 55\r\nEntrega parcial", "Pedido 55 Entrega parcial"},
      {true, "VENDA *N ENTREGA *MA", "55\r\n01/2025", "VENDA 55 ENTREGA 01/2025"},
      {true, "LINHA\nDUAS", "", "LINHA DUAS"},
      {true, "PAGTO NF *N DE *DMA", "123\r\n05/03/2004", "PAGTO NF 123 DE 05/03/2004"},
      {true, "*D P/ *C", "", "*D P/ *C"},  // no account names in the financial files
      {true, "VENDA", "", "VENDA"},
      {true, "PAGO *", "X\r\nY", "PAGO X "},
      {true, "", "", ""},
      {false, "", std::string(60, 'x'), std::string(50, 'x')},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modelo + " / " + c.complemento);
    const std::string h = HistoricoFNFI(c.tem_codigo, c.modelo, c.complemento);
    ASSERT_EQ(h.size(), kLarguraHistorico);
    // The fill is an unsigned subtraction, so an expected text in the table must not exceed 50
    // characters. Blanks at its end, as in "PAGO X ", cannot be told apart from the fill.
    EXPECT_EQ(h, c.historico + std::string(kLarguraHistorico - c.historico.size(), ' '));
  }
}

// The sequence as "%07d" prints it, at every length, both signs and the
// bounds.
TEST(LinhaFNCF, ArquivamentoComoOFormatoDeSeteDigitos) {
  const uint16_t dia = DiaParaNumero(15, 1, 2000);
  // The smallest int32_t has no positive counterpart, so a formatter that simply negates the
  // number would overflow on it.
  std::vector<int32_t> sequencias = {
      0, 1, -1, 42, -42, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  for (int32_t potencia = 1; potencia <= 1'000'000'000; potencia *= 10) {
    // The number of digits changes around each power of ten: 999999 still needs a leading zero,
    // 1000000 fills the seven positions exactly and 10000000 goes beyond them.
    for (const int32_t s : {potencia - 1, potencia, potencia + 1}) {
      sequencias.push_back(s);
      sequencias.push_back(-s);
    }
    // Leaves before the loop multiplies once more: ten times 1'000'000'000 does not fit in
    // int32_t, and signed overflow is undefined.
    if (potencia == 1'000'000'000) break;
  }
  for (const int32_t s : sequencias) {
    char numero[16];
    // The width of seven includes the minus sign, so -42 prints as "-000042". The longest text,
    // "-2147483648", takes 11 characters and its NUL, within the 16 of the buffer.
    std::snprintf(numero, sizeof numero, "%07d", static_cast<int>(s));
    EXPECT_EQ(NumeroArquivamento(dia, s), std::string("0100-") + numero) << s;
  }
}

TEST(LinhaFNCF, ArquivamentoTipoDeDocumentoETabelas) {
  EXPECT_EQ(NumeroArquivamento(DiaParaNumero(15, 1, 2000), 42), "0100-0000042");
  EXPECT_EQ(NumeroArquivamento(DiaParaNumero(31, 12, 2025), 9'999'999), "1225-9999999");
  // Seven digits are a minimum, not a cut: this number has 13 characters, one more than the 12 the
  // FNCF layout gives it.
  EXPECT_EQ(NumeroArquivamento(DiaParaNumero(1, 3, 2025), 12'345'678), "0325-12345678");

  tagREG_RECPAGPS titulo{};
  titulo.iDataEntrada = DiaParaNumero(15, 1, 2000);
  titulo.iDataVencimento = DiaParaNumero(15, 2, 2000);
  titulo.cTipo = kTituloPagar;
  std::string linha;
  // The one-digit type code is zero-filled to three in the FNCF line, unlike in TBTipDoc below,
  // where it goes out as received.
  MontaLinhaFNCF({&titulo, "", "1", 42}, linha);
  ASSERT_EQ(linha.size(), 112u);
  EXPECT_EQ(linha.substr(0, 2), "02");
  EXPECT_EQ(linha.substr(44, 1), "C");
  EXPECT_EQ(linha.substr(45, 3), "001");
  EXPECT_EQ(linha.substr(98, 12), "0100-0000042");

  MontaLinhaTBTipDoc("1", "NOTA", linha);
  EXPECT_EQ(linha, "1NOTA" + std::string(48, ' ') + "\r\n");
  EXPECT_EQ(LinhasTBCatego(), "01Cliente           \r\n02Fornecedor        \r\n");
}

TEST(LinhaFNPlano, TipoESuperior) {
  struct Caso {
    char tipo;
    const char* letra;
  };
  // The letters cross over: 'S' as the account's own type is written as "A", while the written "S"
  // comes from 'T' and 'G'.
  for (const Caso c : {Caso{'T', "S"}, Caso{'G', "S"}, Caso{'S', "A"}, Caso{'A', "A"}}) {
    _RegContaPS conta{}, superior{};
    conta.cTipo = c.tipo;
    std::snprintf(conta.cCodigo, sizeof conta.cCodigo, "%s", "1101");
    std::snprintf(superior.cCodigo, sizeof superior.cCodigo, "%s", "1");
    RegistroFNPlano registro;
    MontaFNPlano("18122026", conta, superior, registro);
    // The record is a fixed array with no NUL at its end, so the length has to be given
    // explicitly.
    const std::string linha(registro.bytes, sizeof registro.bytes);
    EXPECT_EQ(linha.substr(36, 1), c.letra) << c.tipo;
    EXPECT_EQ(linha.substr(37, 28), "1" + std::string(27, ' '));
    EXPECT_EQ(linha.substr(110), "\r\n");
  }
}

// Whole lines, each written out field by field from the file layouts: every
// byte in its place, padding and alignment included.
std::string B(size_t n) {
  return std::string(n, ' ');
}

TEST(LinhasInteiras, FNCFDeUmTituloAReceberEDeOutroTipo) {
  tagREG_RECPAGPS titulo{};
  titulo.cTipo = kTituloReceber;
  titulo.cyValor = 12345678;  // R$ 1.234,5678
  titulo.iDataEntrada = DiaParaNumero(15, 1, 2000);
  titulo.iDataVencimento = DiaParaNumero(15, 2, 2000);
  std::snprintf(titulo.cDocumento, sizeof titulo.cDocumento, "%s", "NF-1");
  std::string linha;
  MontaLinhaFNCF({&titulo, "12.345.678/0001-90", "1", 42}, linha);
  // The entry date is expected twice, at 17 and again as the issue date at 66. The widths add up
  // to 112: 2 + 14 + 8 + 3 + 17 + 1 + 3 + 12 + 5 + 8 + 8 + 17 + 12 + 2.
  EXPECT_EQ(linha,
            "01"
            "12345678000190"
            "15012000"
            "000"
            "00000000000123456"
            "D"
            "001"
            "NF-1" +
                B(8) + B(5) +
                "15012000"
                "15022000"
                "00000000000123456"
                "0100-0000042\r\n");

  // Any kind other than 'R' is payable; an 11-digit CPF leaves three blanks.
  titulo.cTipo = 'X';
  // -30000 is -300 centavos; the sign takes the first of the 17 positions and 16 digits follow.
  titulo.cyValor = -30000;  // R$ -3,00
  titulo.cDocumento[0] = '\0';
  MontaLinhaFNCF({&titulo, "123.456.789-01", "123", 9'999'999}, linha);
  EXPECT_EQ(linha,
            "02"
            "12345678901" +
                B(3) +
                "15012000"
                "000"
                "-0000000000000300"
                "C"
                "123" +
                B(12) + B(5) +
                "15012000"
                "15022000"
                "-0000000000000300"
                "0100-9999999\r\n");
}

TEST(LinhasInteiras, FNFIDeUmTituloEDeUmaBaixa) {
  tagREG_RECPAGPS titulo{};
  titulo.cTipo = kTituloPagar;
  titulo.cyValor = 125000;  // R$ 12,50
  titulo.iDataEntrada = DiaParaNumero(20, 1, 2025);
  titulo.iDataVencimento = DiaParaNumero(20, 2, 2025);
  std::snprintf(titulo.cDocumento, sizeof titulo.cDocumento, "%s", "NF-000123");
  // LinhaFNFI holds only views, so this text and the history below must outlive the calls that use
  // them. The bill's amount is formatted once and serves both lines.
  const std::string valor_titulo = CampoValorIN86(titulo.cyValor);
  ASSERT_EQ(valor_titulo, "00000000000001250");
  CDatas datas;

  const std::string historico = HistoricoFNFI(false, "", "VENDA 55");
  RegistroFNFI conta;
  // The participant code goes out twice, padded to 28 and then to 14, and the record adds up to
  // 180 bytes with the 12 blanks of the archive field.
  MontaFNFI(
      {"1121", titulo.iDataEntrada, historico, titulo.cyValor, 'C', "001", &titulo, valor_titulo},
      datas, conta);
  EXPECT_EQ(std::string(conta.bytes, sizeof conta.bytes), "1121" + B(24) + "1121" + B(10) +
                                                              "20012025"
                                                              "VENDA 55" +
                                                              B(42) +
                                                              "00000000000001250"
                                                              "C"
                                                              "001"
                                                              "NF-000123" +
                                                              B(3) +
                                                              "00000000000001250"
                                                              "20012025"
                                                              "20022025" +
                                                              B(12) + "\r\n");

  // A settlement: a code longer than 14 is cut in field 2, the history is
  // blank, the amount keeps its sign inside the zeros, the document-type
  // code is cut at 3 and an empty document leaves blanks.
  titulo.cDocumento[0] = '\0';
  RegistroFNFI baixa;
  // The settlement has its own date and amount, while the last fields still describe the bill:
  // 12,50 and its January and February dates. The 20-character code fits whole in the first field
  // of 28.
  MontaFNFI({"ABCDEFGHIJKLMNOPQRST", DiaParaNumero(5, 3, 2025), "", -125000, 'B', "1234", &titulo,
             valor_titulo},
            datas, baixa);
  EXPECT_EQ(std::string(baixa.bytes, sizeof baixa.bytes), "ABCDEFGHIJKLMNOPQRST" + B(8) +
                                                              "ABCDEFGHIJKLMN"
                                                              "05032025" +
                                                              B(50) +
                                                              "000000000000-1250"
                                                              "B"
                                                              "123" +
                                                              B(12) +
                                                              "00000000000001250"
                                                              "20012025"
                                                              "20022025" +
                                                              B(12) + "\r\n");
}

TEST(LinhasInteiras, ParticipanteFisicoComESemCEI) {
  DadosParticipante dados{};
  std::snprintf(dados.cCodigo, sizeof dados.cCodigo, "%s", "1121");
  std::snprintf(dados.cCNPJ, sizeof dados.cCNPJ, "%s", "123.456.789-01");
  dados.cTipoPessoa = 'F';
  std::snprintf(dados.cNome, sizeof dados.cNome, "%s", "JOSE");
  // Dots, hyphens and blanks are removed from the state registration but the slash stays, giving
  // "12/345".
  std::snprintf(dados.cInscricaoEstadual, sizeof dados.cInscricaoEstadual, "%s", "1.2/3-4 5");
  std::snprintf(dados.cInscricaoMunicipal, sizeof dados.cInscricaoMunicipal, "%s", "9.8-7");
  // Unlike the registrations, the CEI keeps its punctuation: "12.34" is written as it stands and
  // padded to 12.
  std::snprintf(dados.cCEI, sizeof dados.cCEI, "%s", "12.34");
  std::snprintf(dados.cLogradouro, sizeof dados.cLogradouro, "%s", "Rua A");
  dados.lNumero = 10;
  std::snprintf(dados.cComplemento, sizeof dados.cComplemento, "%s", "Sala 2");
  std::snprintf(dados.cBairro, sizeof dados.cBairro, "%s", "Centro");
  std::snprintf(dados.cCidade, sizeof dados.cCidade, "%s", "Recife");
  std::snprintf(dados.cUF, sizeof dados.cUF, "%s", "PE");
  std::snprintf(dados.cPais, sizeof dados.cPais, "%s", "Brasil");
  std::snprintf(dados.cCEP, sizeof dados.cCEP, "%s", "50.000 000");
  // Date, code and CNPJ/CPF take 8 + 14 + 14 = 36 positions, the part before the place where the
  // CEI goes in; the two variants share it unchanged.
  const std::string inicio =
      "18122026"
      "1121" +
      B(10) + B(3) + "12345678901";
  const std::string fim = "JOSE" + B(66) + "Rua A, 10 Sala 2" + B(44) + "Centro" + B(14) +
                          "Recife" + B(14) +
                          "PE"
                          "Brasil" +
                          B(14) +
                          "50000000"
                          "\r\n";
  std::string linha;
  MontaLinhaParticipante("18122026", dados, false, linha);
  EXPECT_EQ(linha, inicio + "12/345" + B(8) + "987" + B(11) + fim);
  MontaLinhaParticipante("18122026", dados, true, linha);
  // The only difference from the line above is the 12 positions of the CEI between the CPF and the
  // state registration, which take the line from 266 to 278 bytes.
  EXPECT_EQ(linha, inicio + "12.34" + B(7) + "12/345" + B(8) + "987" + B(11) + fim);
}

}  // namespace
}  // namespace qv::financeiro

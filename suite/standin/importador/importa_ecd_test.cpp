// The ECD import: a small file written by hand (two months, a multi-partida
// entry, closing entries, a late entry, a renumbered history code) read to
// its expected description, also with the additional fields of a book in a
// functional currency; a standard history without text kept on its entry; the refusals of a table
// of faulty files, each naming its line, register and field and leaving nothing behind; two files
// of consecutive periods; texts cut with --cortar.
#include "suite/standin/importador/importa_ecd.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suite/standin/importador/recusas_test_util.h"
#include "suite/suite_results.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are: binary mode keeps the CR of each line, and comparisons of two files
// with this are byte for byte.
std::string Le(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kPequena = std::string(QV_TEST_DATA_DIR) + "/importador/ecd/pequena.txt";

// The lines of the fixture without its block 9, which Fecha writes again.
std::vector<std::string> Linhas() {
  std::vector<std::string> linhas;
  std::istringstream texto(Le(kPequena));
  for (std::string linha; std::getline(texto, linha);) {
    // The CR is dropped because Fecha ends every line with CR LF itself; left in, it would also
    // hide the closing pipe.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    // Only the counting registers go, since a test that changes lines would make them false. Other
    // lines of the block stay.
    if (linha.rfind("|9900|", 0) == 0 || linha.rfind("|9990|", 0) == 0 ||
        linha.rfind("|9999|", 0) == 0) {
      continue;
    }
    linhas.push_back(linha);
  }
  return linhas;
}

// A whole file of `linhas`: the register counts (9900), 9990 and 9999 added.
std::string Fecha(const std::vector<std::string>& linhas) {
  // Counts the lines of each register. The map sorts its keys, so `ordem` is kept beside it to
  // remember the order of first appearance.
  std::map<std::string, size_t> contagem;
  std::vector<std::string> ordem;
  for (const std::string& l : linhas) {
    // "|I250|1101|..." gives "I250". A line too short for that is counted under its whole text.
    const std::string reg = l.size() > 5 ? l.substr(1, 4) : l;
    if (contagem[reg]++ == 0) ordem.push_back(reg);
  }
  for (const char* r : {"9900", "9990", "9999"}) ordem.push_back(r);
  // There is one 9900 line for each register in `ordem`, the three closing registers included, so
  // their number is the size of the list. This has to come after the three are added.
  contagem["9900"] = ordem.size();
  contagem["9990"] = contagem["9999"] = 1;
  std::string texto;
  for (const std::string& l : linhas) texto += l + "\r\n";
  for (const std::string& r : ordem) {
    texto += "|9900|" + r + "|" + std::to_string(contagem[r]) + "|\r\n";
  }
  texto += "|9990|" + std::to_string(ordem.size() + 3) + "|\r\n";
  // The total is the given lines, one 9900 line per register, and the 9990 and 9999 lines
  // themselves. For the untouched fixture that makes 83.
  texto += "|9999|" + std::to_string(linhas.size() + ordem.size() + 2) + "|\r\n";
  return texto;
}

// Replaces the first line that begins with `inicio` by `nova`.
void Troca(std::vector<std::string>& linhas, const std::string& inicio, const std::string& nova) {
  // rfind with position 0 tests for a prefix only. When several lines share the prefix, just the
  // first changes, so callers give enough fields to pick out the line they mean.
  for (std::string& l : linhas) {
    if (l.rfind(inicio, 0) == 0) {
      l = nova;
      return;
    }
  }
  // ADD_FAILURE marks the test as failed but does not stop it. It catches a prefix that no longer
  // matches after the fixture is edited.
  ADD_FAILURE() << "nenhuma linha começa com " << inicio;
}

// The file of March and April 2025 that follows the fixture: its chart
// and histories, each account's balance of the end of February carried
// through two months without entries.
std::vector<std::string> Continuacao() {
  std::vector<std::string> linhas;
  for (const std::string& l : Linhas()) {
    // Everything before the first period is kept: the opening, the chart and the histories. The
    // fixture's balances and entries are left out.
    if (l.rfind("|I150|", 0) == 0) break;
    linhas.push_back(l);
  }
  // The new header starts on 1 March, the day after the fixture's last day, with the same CNPJ.
  // \xE9 is a single Latin-1 byte; the escape ends there because the "r" after it is not a hex
  // digit.
  Troca(linhas, "|0000|",
        "|0000|9.00|01032025|30042025|Com\xE9rcio Exemplo Ltda|12345678000195|SP|111222333444|"
        "3509502|||0|1|0||0|0||N|N|0|0|1|");
  // Debits of 1600 + 5950 + 1000 equal the credit of 8550, so the opening balances agree with each
  // other. They must also match the fixture's closing balances of February.
  const char* saldos[] = {"1101||1600,00|D", "1102||5950,00|D", "1103||1000,00|D",
                          "2301||8550,00|C"};
  for (const char* periodo : {"|I150|01032025|31032025|", "|I150|01042025|30042025|"}) {
    linhas.push_back(periodo);
    for (const char* s : saldos) {
      const std::string saldo(s);
      // From "1101||1600,00|D" the part after "||" is "1600,00|D", used again as the closing
      // balance: "|I155|1101||1600,00|D|0,00|0,00|1600,00|D|". With no debits or credits the two
      // must be equal.
      linhas.push_back("|I155|" + saldo + "|0,00|0,00|" + saldo.substr(saldo.find("||") + 2) + "|");
    }
  }
  // The 0 is not the true count of the block, and the test of two files still expects the import
  // to succeed with it.
  linhas.push_back("|I990|0|");
  return linhas;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own temporary
// home and no company from another test.
class ImportaECDTest : public ::testing::Test {
 protected:
  // The path returned is the one given to the import, and it is also what the expected messages
  // begin with.
  std::string Grava(const std::string& nome, const std::string& texto) {
    return home_.Write("ecd/" + nome, texto);
  }
  qv::testing::TempHome home_;
};

TEST_F(ImportaECDTest, ArquivoPequenoDaADescricaoEsperada) {
  OpcoesECD ecd;
  ecd.arquivos = {kPequena};
  const std::string json = home_.dir() + "/pequena.json";
  std::string mensagem;
  ASSERT_EQ(ConverteECD(ecd, json, mensagem), S_OK) << mensagem;
  // The whole JSON is compared, byte for byte, so a change in layout or key order fails here as
  // much as a wrong value does.
  EXPECT_EQ(Le(json), Le(std::string(QV_TEST_DATA_DIR) + "/importador/ecd/pequena.json"));
  // The description is written under this temporary name and then renamed, so after a success it
  // must be gone.
  EXPECT_FALSE(fs::exists(json + ".parcial"));
  EXPECT_NE(mensagem.find("14 partidas lidas de 1 arquivo ECD"), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("históricos renumerados: \"A1\" -> 13"), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("4 registros com centro de custo"), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("I051 (1)"), std::string::npos) << mensagem;
}

TEST_F(ImportaECDTest, ImportaComOCodigoDoCNPJOuODado) {
  OpcoesECD ecd;
  ecd.arquivos = {kPequena};
  std::string mensagem;
  EmpresaImportada importada;
  ASSERT_EQ(ImportaECD(ecd, {}, mensagem, &importada), S_OK) << mensagem;
  // With no code given, the company is named "E" followed by the 14 digits of the CNPJ in the
  // file.
  EXPECT_EQ(importada.codigo, "E12345678000195");
  EXPECT_EQ(importada.contas, 11u);
  EXPECT_EQ(importada.lancamentos, 10u);
  EXPECT_TRUE(fs::exists(importada.diretorio + "CN/CNLH0225.DAT"));
  // The same company again is refused unless it is replaced.
  EXPECT_EQ(ImportaECD(ecd, {}, mensagem), QVIMP_E_EXISTE);
  OpcoesImportacao substituir;
  substituir.substituir = true;
  EXPECT_EQ(ImportaECD(ecd, substituir, mensagem), S_OK) << mensagem;
  // Another code makes another company out of the same books, so this import succeeds without
  // asking for a replacement.
  ecd.codigo = "LIVRO_1";
  ASSERT_EQ(ImportaECD(ecd, {}, mensagem, &importada), S_OK) << mensagem;
  EXPECT_EQ(importada.codigo, "LIVRO_1");
  // The space makes the code invalid, and that is reported as refused data, not as a company that
  // exists.
  ecd.codigo = "A B";
  EXPECT_EQ(ImportaECD(ecd, {}, mensagem), QVIMP_E_DADOS);
}

TEST_F(ImportaECDTest, DoisArquivosDePeriodosSeguidos) {
  OpcoesECD ecd;
  // The order matters: the fixture ends on 28 February and the second file begins on 1 March. Each
  // later file is checked against the one before it.
  ecd.arquivos = {kPequena, Grava("marco.txt", Fecha(Continuacao()))};
  const std::string json = home_.dir() + "/dois.json";
  std::string mensagem;
  ASSERT_EQ(ConverteECD(ecd, json, mensagem), S_OK) << mensagem;
  const auto descricao = nlohmann::json::parse(Le(json));
  EXPECT_EQ(descricao["empresa"]["periodo"]["inicio"], "2025-01-01");
  EXPECT_EQ(descricao["empresa"]["periodo"]["fim"], "2025-04-30");
  // The second file repeats the chart and the histories, which must be merged: the accounts stay
  // at 11, as with one file. Its two months have no entries, so the entries stay at 10.
  EXPECT_EQ(descricao["contas"].size(), 11u);
  EXPECT_EQ(descricao["historicos"].size(), 3u);
  EXPECT_EQ(descricao["lancamentos"].size(), 10u);
  EXPECT_NE(mensagem.find("de 2 arquivos ECD"), std::string::npos) << mensagem;
}

TEST_F(ImportaECDTest, CortarCortaOsTextosLongosEListaCadaCorte) {
  std::vector<std::string> linhas = Linhas();
  // Nine characters over the 51 that the account's name can hold.
  const std::string longo(60, 'X');
  Troca(linhas, "|I050|01012025|01|A|3|1103|", "|I050|01012025|01|A|3|1103|11|" + longo + "|");
  Troca(linhas, "|I250|3901||550,00|D|", "|I250|3901||550,00|D|||" + std::string(600, 'h') + "||");
  OpcoesECD ecd;
  ecd.arquivos = {Grava("longa.txt", Fecha(linhas))};
  std::string mensagem;
  EXPECT_EQ(ImportaECD(ecd, {}, mensagem), QVIMP_E_DADOS);
  EXPECT_NE(mensagem.find("campo CTA: texto de 60 caracteres; o campo tem 51"), std::string::npos)
      << mensagem;
  qv::suite::teste::NadaFicou(home_);
  ecd.cortar = true;
  const std::string json = home_.dir() + "/cortada.json";
  ASSERT_EQ(ConverteECD(ecd, json, mensagem), S_OK) << mensagem;
  // The cuts are listed in the order of the file's lines, each with the length found and the
  // length kept.
  EXPECT_NE(mensagem.find("2 textos cortados:\n  " + ecd.arquivos[0] +
                          ", linha 12, registro I050, campo CTA: 60 caracteres cortados em 51\n  " +
                          ecd.arquivos[0] +
                          ", linha 56, registro I250, campo HIST: 600 caracteres cortados em 498"),
            std::string::npos)
      << mensagem;
  const auto descricao = nlohmann::json::parse(Le(json));
  // Index 4 is account 1103, the one renamed above, and index 9 is the last of the ten entries.
  EXPECT_EQ(descricao["contas"][4]["nome"], std::string(51, 'X'));
  EXPECT_EQ(descricao["lancamentos"][9]["complemento"], std::string(498, 'h'));
}

// A book kept also in a functional currency: I020 lines add fields at the
// end of I155, I200 and I250, which the import reads past.
std::vector<std::string> ComMoedaFuncional() {
  std::vector<std::string> linhas;
  // The map's order is also the order in which the I020 lines are written below: six for I155, one
  // for I200 and two for I250, nine lines in all.
  const std::map<std::string, std::vector<std::string>> adicionais = {
      {"I155",
       {"VL_SLD_INI_MF", "IND_DC_INI_MF", "VL_DEB_MF", "VL_CRED_MF", "VL_SLD_FIN_MF",
        "IND_DC_FIN_MF"}},
      {"I200", {"VL_LCTO_MF"}},
      {"I250", {"VL_DC_MF", "IND_DC_MF"}}};
  for (std::string l : Linhas()) {
    const std::string reg = l.substr(1, 4);
    if (const auto it = adicionais.find(reg); it != adicionais.end()) {
      // Amounts and D/C marks alternate in each list, so even positions get "1,00" and odd ones
      // "D". The line already ends with a pipe, so each field is added with only its closing one.
      for (size_t k = 0; k < it->second.size(); ++k) l += k % 2 == 0 ? "1,00|" : "D|";
    }
    // Only the first of the two flags changes, from N to S; the length stays at five characters.
    if (reg == "0000") l.replace(l.find("|N|N|"), 5, "|S|N|");
    linhas.push_back(l);
    // The declarations go right after I010, ahead of the lines they describe. An I020 that comes
    // after lines of its register is refused, as the last case of kDefeitos shows.
    if (reg == "I010") {
      for (const auto& [registro, campos] : adicionais) {
        for (size_t k = 0; k < campos.size(); ++k) {
          // Fields are numbered from 1 within their register, and the type is C for the IND_ marks
          // and N for amounts. The second one reads "|I020|I155|2|IND_DC_INI_MF||C|".
          linhas.push_back("|I020|" + registro + "|" + std::to_string(k + 1) + "|" + campos[k] +
                           "||" + (campos[k].rfind("IND_", 0) == 0 ? "C" : "N") + "|");
        }
      }
    }
  }
  return linhas;
}

TEST_F(ImportaECDTest, CamposAdicionaisDoI020SaoPassadosPorCima) {
  OpcoesECD ecd;
  ecd.arquivos = {Grava("moeda-funcional.txt", Fecha(ComMoedaFuncional()))};
  const std::string json = home_.dir() + "/moeda-funcional.json";
  std::string mensagem;
  ASSERT_EQ(ConverteECD(ecd, json, mensagem), S_OK) << mensagem;
  // The expected file is the one for the plain fixture: the added fields must change nothing in
  // the description and appear only in the message.
  EXPECT_EQ(Le(json), Le(std::string(QV_TEST_DATA_DIR) + "/importador/ecd/pequena.json"));
  EXPECT_NE(mensagem.find("campos adicionais (I020) não levados: I155 (6), I200 (1), I250 (2)"),
            std::string::npos)
      << mensagem;
}

// A partida with a standard history and no text of its own: the entry
// keeps the history's number, so its files carry the standard text.
TEST_F(ImportaECDTest, HistoricoPadronizadoSemTextoFicaNoLancamento) {
  std::vector<std::string> linhas = Linhas();
  // The code is there but the text field is empty, on lines of two different entries: one with a
  // numeric code, one with a code that has letters.
  Troca(linhas, "|I250|1101||500,00|D|", "|I250|1101||500,00|D||0007|||");
  Troca(linhas, "|I250|1101||100,00|C|", "|I250|1101||100,00|C||A1|||");
  OpcoesECD ecd;
  ecd.arquivos = {Grava("padronizado.txt", Fecha(linhas))};
  const std::string json = home_.dir() + "/padronizado.json";
  std::string mensagem;
  ASSERT_EQ(ConverteECD(ecd, json, mensagem), S_OK) << mensagem;
  const auto lancamentos = nlohmann::json::parse(Le(json))["lancamentos"];
  // "0007" is read as the number 7, without its leading zeros.
  EXPECT_EQ(lancamentos[0]["historico"], 7);
  EXPECT_FALSE(lancamentos[0].contains("complemento")) << lancamentos[0];
  // "A1" is not a number: it was renumbered after the highest code.
  EXPECT_EQ(lancamentos[2]["historico"], 13);
  EXPECT_FALSE(lancamentos[2].contains("complemento")) << lancamentos[2];
  // A text beside the code is kept as it is written, with no history.
  EXPECT_FALSE(lancamentos[3].contains("historico")) << lancamentos[3];
  EXPECT_EQ(lancamentos[3]["complemento"], "Pago com cheque 321");
}

// One faulty file: what is wrong with it, the change that makes it so, and the message expected.
// With `dois_arquivos` the change is made to the continuation file, which is imported after the
// intact fixture.
struct Defeito {
  const char* o_que;
  std::function<void(std::vector<std::string>&)> muda;
  const char* mensagem;  // after "<file>, "
  bool dois_arquivos = false;
};

// Each case breaks one rule and keeps the rest consistent, so that the message can only come from
// that rule. The line numbers belong to the fixture as it stands, and adding or removing a line
// there shifts them. Fecha runs after the change, so the counts of block 9 are right even in a
// faulty file.
const Defeito kDefeitos[] = {
    {"a line without its first pipe", [](auto& l) { Troca(l, "|I001|", "I001|0|"); },
     "linha 4: a linha deve começar e terminar com \"|\""},
    {"a line without its last pipe",
     [](auto& l) { Troca(l, "|I075|12|", "|I075|12|RECEBIMENTO DE CLIENTE"); },
     "linha 22: a linha deve começar e terminar com \"|\""},
    {"a field short", [](auto& l) { Troca(l, "|I150|01012025|", "|I150|01012025|"); },
     "linha 23: registro I150 com 2 campos; o leiaute 9.00 tem 3"},
    {"a field more",
     [](auto& l) { Troca(l, "|I250|3101||500,00|C|", "|I250|3101||500,00|C||0007|Venda||x|"); },
     "linha 40: registro I250 com 10 campos; o leiaute 9.00 tem 9"},
    {"another layout", [](auto& l) { l[0].replace(6, 4, "8.00"); },
     "linha 1, registro 0000, campo LECD: leiaute \"8.00\"; lê-se o leiaute 9.00"},
    {"no such day", [](auto& l) { Troca(l, "|I200|2|", "|I200|2|30022025|150,00|N||"); },
     "linha 41, registro I200, campo DT_LCTO: data \"30022025\" inválida (data \"2025-02-30\" não "
     "existe)"},
    {"a date of another form",
     [](auto& l) { Troca(l, "|I150|01022025|", "|I150|01/02/25|28022025|"); },
     "linha 30, registro I150, campo DT_INI: data \"01/02/25\" não está na forma DDMMAAAA"},
    {"a thousands separator",
     [](auto& l) {
       // The sums still hold, 5000 + 1000 - 50 = 5950, so the separator is the only fault.
       Troca(l, "|I155|1102||5000,00|", "|I155|1102||5.000,00|D|1000,00|50,00|5950,00|D|");
     },
     "linha 25, registro I155, campo VL_SLD_INI: valor \"5.000,00\" inválido: algarismos, "
     "vírgula decimal e até duas casas, sem sinal nem separador de milhar"},
    {"a decimal point", [](auto& l) { Troca(l, "|I200|1|", "|I200|1|10012025|500.00|N||"); },
     "linha 38, registro I200, campo VL_LCTO: valor \"500.00\" inválido: algarismos, vírgula "
     "decimal e até duas casas, sem sinal nem separador de milhar"},
    {"an unknown account",
     [](auto& l) { Troca(l, "|I250|1101||500,00|D|", "|I250|1109||500,00|D||0007|Venda||"); },
     "linha 39, registro I250, campo COD_CTA: conta \"1109\" não está no plano de contas (I050)"},
    {"an unknown account of accented letters, quoted in UTF-8",
     [](auto& l) { Troca(l, "|I250|1101||500,00|D|", "|I250|A\xE7\xE3o||500,00|D||0007|Venda||"); },
     "linha 39, registro I250, campo COD_CTA: conta \"Ação\" não está no plano de contas (I050)"},
    {"a long value, quoted in part",
     [](auto& l) {
       // The value has 61 characters; the message quotes its beginning and ends the quotation with
       // an ellipsis.
       Troca(l, "|I250|1101||500,00|D|", "|I250|1101||" + std::string(60, '9') + "x|D|||||");
     },
     "linha 39, registro I250, campo VL_DC: valor \"9999999999999999999999999999999999999999…\" "
     "inválido: algarismos, vírgula decimal e até duas casas, sem sinal nem separador de milhar"},
    {"a synthetic account in an entry",
     [](auto& l) { Troca(l, "|I250|1101||500,00|D|", "|I250|11||500,00|D||0007|Venda||"); },
     "linha 39, registro I250, campo COD_CTA: conta \"11\" é sintética e não recebe lançamentos"},
    {"an unknown parent",
     [](auto& l) {
       Troca(l, "|I050|01012025|03|A|2|2301|", "|I050|01012025|03|A|2|2301|29|Capital|");
     },
     "linha 14, registro I050, campo COD_CTA_SUP: conta superior \"29\" não está no plano de "
     "contas"},
    {"an unknown history",
     [](auto& l) { Troca(l, "|I250|3101||500,00|C|", "|I250|3101||500,00|C||99|Venda||"); },
     "linha 40, registro I250, campo COD_HIST_PAD: histórico \"99\" não está na tabela de "
     "históricos (I075)"},
    {"an unbalanced entry",
     [](auto& l) { Troca(l, "|I250|3101||500,00|C|", "|I250|3101||400,00|C||0007|Venda||"); },
     "linha 38, registro I200, campo VL_LCTO: lançamento de 500,00 com partidas (I250) de 500,00 "
     "a débito e 400,00 a crédito"},
    {"an I155 that disagrees with its partidas",
     [](auto& l) {
       // The line agrees with itself, 1000 + 600 - 100 = 1500, but the partidas of the month debit
       // only 500 to the account.
       Troca(l, "|I155|1101||1000,00|", "|I155|1101||1000,00|D|600,00|100,00|1500,00|D|");
     },
     "linha 24, registro I155, campo VL_DEB: conta 1101, período de 01/01/2025 a 31/01/2025: "
     "débitos de 600,00, mas as partidas (I250) somam 500,00"},
    {"an I155 whose final balance is not the sum",
     [](auto& l) {
       // 2000 + 0 - 1000 gives 1000, not the 900 written here.
       Troca(l, "|I155|1103||2000,00|", "|I155|1103||2000,00|D|0,00|1000,00|900,00|D|");
     },
     "linha 26, registro I155, campo VL_SLD_FIN: conta 1103, período de 01/01/2025 a "
     "31/01/2025: saldo final 900,00 D, mas o inicial mais os débitos menos os créditos dá "
     "1000,00 D"},
    {"an initial balance that is not the final balance before it",
     [](auto& l) {
       // Opening and closing agree at 1100 with no movement, so the line is sound alone; the clash
       // is with January, which closed at 1000.
       Troca(l, "|I155|1103||1000,00|", "|I155|1103||1100,00|D|0,00|0,00|1100,00|D|");
     },
     "linha 33, registro I155, campo VL_SLD_INI: conta 1103, período de 01/02/2025 a "
     "28/02/2025: saldo inicial 1100,00 D, mas o período anterior termina com 1000,00 D"},
    {"an auxiliary book", [](auto& l) { Troca(l, "|I010|", "|I010|A|9.00|"); },
     "linha 5, registro I010, campo IND_ESC: livro auxiliar (IND_ESC \"A\"): importe o arquivo "
     "do livro Diário da empresa (G, Diário geral, ou R, Diário com escrituração resumida)"},
    {"a text too long",
     [](auto& l) { Troca(l, "|I075|A1|", "|I075|A1|" + std::string(82, 'P') + "|"); },
     "linha 21, registro I075, campo DESCR_HIST: texto de 82 caracteres; o campo tem 81 "
     "(--cortar o corta nessa largura)"},
    {"a control character",
     [](auto& l) {
       // The five letters of "Caixa" come first, which makes the control character the sixth.
       Troca(l, "|I050|01012025|01|A|3|1101|", "|I050|01012025|01|A|3|1101|11|Caixa\x01|");
     },
     "linha 10, registro I050, campo CTA: caractere de controle U+0001 (caractere 6) não é "
     "permitido"},
    {"a period gap between two files",
     [](auto& l) {
       // Starting on 2 March leaves 1 March covered by neither file.
       Troca(l, "|0000|",
             "|0000|9.00|02032025|30042025|X|12345678000195|SP|1|1|||0|1|0||0|0||N|N|0|0|1|");
     },
     "linha 1, registro 0000, campo DT_INI: lacuna entre os períodos: o arquivo começa em "
     "02/03/2025 e o anterior termina em 28/02/2025",
     true},
    {"overlapping periods",
     [](auto& l) {
       // 28 February would belong to both files, since the fixture's period includes its last day.
       Troca(l, "|0000|",
             "|0000|9.00|28022025|30042025|X|12345678000195|SP|1|1|||0|1|0||0|0||N|N|0|0|1|");
     },
     "linha 1, registro 0000, campo DT_INI: períodos sobrepostos: o arquivo começa em "
     "28/02/2025 e o anterior termina em 28/02/2025",
     true},
    {"another CNPJ",
     [](auto& l) {
       // The dates follow on correctly and the check digits 98 are valid, so only the change of
       // company is left to refuse.
       Troca(l, "|0000|",
             "|0000|9.00|01032025|30042025|X|98765432000198|SP|1|1|||0|1|0||0|0||N|N|0|0|1|");
     },
     "linha 1, registro 0000, campo CNPJ: CNPJ 98765432000198 de outra empresa: o primeiro "
     "arquivo é do 12345678000195",
     true},
    {"a balance that does not carry over between files",
     [](auto& l) {
       // The account stays at 5900 through March, consistent in itself, while the fixture leaves
       // it at 5950 at the end of February.
       Troca(l, "|I155|1102||5950,00|D|", "|I155|1102||5900,00|D|0,00|0,00|5900,00|D|");
     },
     "linha 25, registro I155, campo VL_SLD_INI: conta 1102, período de 01/03/2025 a "
     "31/03/2025: saldo inicial 5900,00 D, mas o período anterior termina com 5950,00 D",
     true},
    {"fewer additional fields than the I020 lines declare",
     [](auto& l) {
       l = ComMoedaFuncional();
       Troca(l, "|I155|1103||2000,00|", "|I155|1103||2000,00|D|0,00|1000,00|1000,00|D|");
     },
     "linha 35: registro I155 com 9 campos; o leiaute 9.00 tem 9 e o arquivo lhe declara 6 "
     "campos adicionais (I020)"},
    {"an I020 after lines of its register",
     [](auto& l) { Troca(l, "|I150|01022025|", "|I020|I155|1|VL_SLD_INI_MF||N|"); },
     "linha 30, registro I020, campo REG_COD: campo adicional do registro I155 declarado depois "
     "de linhas desse registro"},
};

TEST_F(ImportaECDTest, ArquivosComDefeitoSaoRecusadosSemDeixarNada) {
  for (const Defeito& d : kDefeitos) {
    SCOPED_TRACE(d.o_que);
    std::vector<std::string> linhas = d.dois_arquivos ? Continuacao() : Linhas();
    // The change comes before Fecha, so the counts are made from the faulty lines.
    d.muda(linhas);
    const std::string arquivo = Grava("defeito.txt", Fecha(linhas));
    OpcoesECD ecd;
    ecd.arquivos = d.dois_arquivos ? std::vector<std::string>{kPequena, arquivo}
                                   : std::vector<std::string>{arquivo};
    std::string mensagem;
    EXPECT_EQ(ImportaECD(ecd, {}, mensagem), QVIMP_E_DADOS);
    // The whole message is compared, so it must hold the first fault alone, with nothing before or
    // after it.
    EXPECT_EQ(mensagem, arquivo + ", " + d.mensagem);
    // All cases share one home, so this check after each import also keeps a leftover of one case
    // from being blamed on the next.
    qv::suite::teste::NadaFicou(home_);
    // The conversion must refuse the same file and must not create its output either.
    EXPECT_EQ(ConverteECD(ecd, home_.dir() + "/saida.json", mensagem), QVIMP_E_DADOS);
    EXPECT_FALSE(fs::exists(home_.dir() + "/saida.json"));
  }
}

// The register counts of block 9 are what tells a whole file from a cut one.
TEST_F(ImportaECDTest, ArquivoTruncadoERecusado) {
  // The cuts below look for the last "|9999|" because the 9900 line that counts this register
  // contains the same text. Cutting there takes away one line of the 83 and leaves 82.
  const std::string inteiro = Fecha(Linhas());
  struct Caso {
    const char* o_que;
    std::string texto;
    const char* mensagem;
  } casos[] = {
      {"cut before its 9999", inteiro.substr(0, inteiro.rfind("|9999|")),
       ": o arquivo termina na linha 82 sem o registro 9999 (arquivo truncado?)"},
      {"cut inside an entry", inteiro.substr(0, inteiro.find("|I250|3901||550,00|C|")),
       ": o arquivo termina na linha 53 sem o registro 9999 (arquivo truncado?)"},
      {"a 9999 that counts more lines",
       inteiro.substr(0, inteiro.rfind("|9999|")) + "|9999|84|\r\n",
       ", linha 83, registro 9999, campo QTD_LIN: o arquivo tem 83 linhas e o registro diz 84 "
       "(arquivo truncado?)"},
      {"a 9900 that counts more lines",
       [&] {
         // Both texts are 14 characters long, so only the count changes, from 14 to 15, and every
         // line keeps its number.
         std::string t = inteiro;
         t.replace(t.find("|9900|I250|14|"), 14, "|9900|I250|15|");
         return t;
       }(),
       ", linha 74, registro 9900, campo QTD_REG_BLC: o arquivo tem 14 registros I250 e o "
       "registro diz 15 (arquivo truncado?)"},
      {"a line after 9999", inteiro + "|9999|84|\r\n",
       ", linha 84: linha depois do registro 9999, que encerra o arquivo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.o_que);
    OpcoesECD ecd;
    ecd.arquivos = {Grava("truncado.txt", c.texto)};
    std::string mensagem;
    EXPECT_EQ(ImportaECD(ecd, {}, mensagem), QVIMP_E_DADOS);
    // A fault of the file as a whole follows the path with ": ", one tied to a line with ",
    // linha", so each case carries its own separator.
    EXPECT_EQ(mensagem, ecd.arquivos[0] + c.mensagem);
    qv::suite::teste::NadaFicou(home_);
  }
}

TEST_F(ImportaECDTest, ArquivoQueNaoSeLeDizPorque) {
  // These paths fail before any line is read, so the result is QVIMP_E_ARQUIVO and not
  // QVIMP_E_DADOS, and the message gives a reason in place of a line and a field.
  const struct {
    std::string caminho, motivo;
  } casos[] = {
      {home_.dir() + "/nao-existe.txt", "arquivo inexistente"},
      {home_.dir(), "é um diretório, não um arquivo"},
  };
  for (const auto& c : casos) {
    OpcoesECD ecd;
    ecd.arquivos = {c.caminho};
    std::string mensagem;
    EXPECT_EQ(ImportaECD(ecd, {}, mensagem), QVIMP_E_ARQUIVO);
    EXPECT_EQ(mensagem, "não foi possível ler " + c.caminho + ": " + c.motivo);
  }
}

}  // namespace

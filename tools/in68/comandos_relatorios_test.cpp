/*
 * Checks the building blocks of the report commands without starting a server: the temporary
 * names, the reading of the options into a PedidoRelatorio, and the call made from that request.
 * TemForma parses a temporary name back into its counter, so random names can be checked by shape
 * instead of by value. MestreFalso stands in for the server, writing down each report call as one
 * line of text and answering with a result the test chooses. The fresh-name counter belongs to the
 * process, so FreshNamesCountUpAndDiffer has to run before the tests that make MontaPedido draw
 * fresh names.
 */
#include "tools/in68/comandos_relatorios.h"

#include <cctype>
#include <set>

#include <gtest/gtest.h>

#include "common/data/dates.h"

namespace in68 {
namespace {

// Whether `nome` reads "IN", three digits or capitals, a counter and ".tmp";
// the counter goes to *contador.
bool TemForma(const std::string& nome, std::string* contador) {
  const std::string fim = ".tmp";
  // The shortest accepted name has 10 characters: 2 for "IN", 3 drawn, 1 digit of counter and 4
  // for ".tmp". Testing the size first also keeps the subtractions below from wrapping around on a
  // short name.
  if (nome.size() < 2 + 3 + 1 + fim.size() || nome.compare(0, 2, "IN") != 0 ||
      nome.compare(nome.size() - fim.size(), fim.size(), fim) != 0) {
    return false;
  }
  for (size_t i = 2; i < 5; ++i) {
    // isdigit is undefined for negative values, which a plain char holds for bytes above 0x7F
    // where char is signed, hence the cast.
    const unsigned char c = static_cast<unsigned char>(nome[i]);
    if (!std::isdigit(c) && !(c >= 'A' && c <= 'Z')) return false;
  }
  // What lies between the five leading characters and the suffix is the counter: "IN7QZ12.tmp" has
  // 11 characters, so 11 - 5 - 4 = 2 are taken, "12". *contador is written only once all of them
  // prove to be digits.
  const std::string numero = nome.substr(5, nome.size() - 5 - fim.size());
  for (char c : numero) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  *contador = numero;
  return true;
}

TEST(NomeRelatorio, HasTheClientsForm) {
  // A fixed seed makes a failure repeatable, and the 200 names continue one random sequence, so
  // many different draws pass through the filter for digits and capitals.
  std::minstd_rand gerador(12345);
  for (int i = 0; i < 200; ++i) {
    const std::string nome = FazNomeRelatorio(gerador, 12);
    std::string contador;
    EXPECT_TRUE(TemForma(nome, &contador) && contador == "12") << nome;
  }
  // Two generators with the same seed must give the same name, which shows that the name depends
  // on nothing but the generator and the counter.
  std::minstd_rand outro(12345);
  std::minstd_rand mesmo(12345);
  EXPECT_EQ(FazNomeRelatorio(outro, 1), FazNomeRelatorio(mesmo, 1));
}

TEST(NomeRelatorio, FreshNamesCountUpAndDiffer) {
  std::set<std::string> nomes;
  // Starting from 0 makes the first round demand counter 1, so this holds only while no fresh name
  // has been drawn earlier in the process.
  unsigned anterior = 0;
  for (int i = 0; i < 50; ++i) {
    const std::string nome = NovoNomeRelatorio();
    std::string numero;
    // ASSERT, not EXPECT: with a malformed name `numero` would stay empty and std::stoul would
    // throw on it.
    ASSERT_TRUE(TemForma(nome, &numero)) << nome;
    const unsigned contador = static_cast<unsigned>(std::stoul(numero));
    EXPECT_EQ(contador, anterior + 1) << nome;
    anterior = contador;
    nomes.insert(nome);
  }
  EXPECT_EQ(nomes.size(), 50u);
}

TEST(MontaPedido, ReadsTheOptions) {
  PedidoRelatorio p;
  std::string erro;
  ASSERT_TRUE(
      MontaPedido(TipoRelatorio::kDump, "fn", "01/2015", "03/2015", true, "relatório.rel", p, erro))
      << erro;
  EXPECT_EQ(p.tipo, TipoRelatorio::kDump);
  // The module was given as "fn"; the request carries it in capitals.
  EXPECT_EQ(p.modulo, "FN");
  EXPECT_EQ(p.mes_inicial, MesParaNumero(1, 2015));
  EXPECT_EQ(p.mes_final, MesParaNumero(3, 2015));
  EXPECT_EQ(p.arquivo_unico, 1);
  // The option arrives in UTF-8, where "ó" takes two bytes; in code page 1252 it is the single
  // byte F3.
  EXPECT_EQ(p.nome, "relat\xF3rio.rel");

  EXPECT_EQ(p.destino, "");

  // `p` still holds the first request, so the empty name and the 0 below also show that
  // MontaPedido overwrites what an earlier call left there.
  ASSERT_TRUE(MontaPedido(TipoRelatorio::kLeiaute, "CN", "05/2015", "05/2015", false, "", p, erro));
  EXPECT_EQ(p.nome, "");  // the command gives it NomeDescritivo
  EXPECT_EQ(p.destino, "");
  EXPECT_EQ(p.arquivo_unico, 0);

  // A path or standard output: the server writes a fresh plain name.
  for (const char* destino : {"-", "/tmp/x/recibo.txt", "sub/recibo.txt"}) {
    ASSERT_TRUE(
        MontaPedido(TipoRelatorio::kDump, "CN", "05/2015", "05/2015", false, destino, p, erro));
    std::string contador;
    // The drawn characters cannot be foreseen, so only the shape of the name is checked; the path
    // itself must arrive unchanged in `destino`.
    EXPECT_TRUE(TemForma(p.nome, &contador)) << p.nome;
    EXPECT_EQ(p.destino, destino);
  }
}

TEST(NomeDescritivo, SaysWhatTheReportIs) {
  EXPECT_EQ(NomeDescritivo("demo", "CN", 86, TipoRelatorio::kAcompanhamento),
            "DEMO-CN-86-acompanhamento.txt");
  // Capitalizing the company has to reach accented letters too: "ã" becomes "Ã", still in UTF-8.
  EXPECT_EQ(NomeDescritivo("Lojão", "FN", 68, TipoRelatorio::kDump), "LOJÃO-FN-68-dump.txt");
  EXPECT_EQ(NomeDescritivo("E1", "ES", 87, TipoRelatorio::kLeiaute), "E1-ES-87-leiaute.txt");
}

TEST(MontaPedido, RefusesWhatTheServerCannotBeAskedFor) {
  // In order: a month of one digit, a month 13, a final month earlier in the same year, a final
  // month in the year before (12 is greater than 1, so comparing months without their years would
  // let it pass), and a name that code page 1252 cannot express.
  const struct {
    const char* inicial;
    const char* final_;
    const char* nome;
  } casos[] = {
      {"1/2015", "03/2015", ""},  {"01/2015", "13/2015", ""},         {"02/2015", "01/2015", ""},
      {"01/2015", "12/2014", ""}, {"01/2015", "01/2015", "日報.rel"},
  };
  for (const auto& c : casos) {
    PedidoRelatorio p;
    std::string erro;
    EXPECT_FALSE(
        MontaPedido(TipoRelatorio::kDump, "CN", c.inicial, c.final_, false, c.nome, p, erro))
        << c.inicial << " " << c.final_ << " " << c.nome;
    EXPECT_FALSE(erro.empty());
  }
}

// Records the report calls; every other method is never called here.
class MestreFalso final : public IQVIN_Mestre {
 public:
  // What the three report methods answer; a test changes it to see whether a failure gets back to
  // the caller.
  HRESULT resultado = S_OK;
  std::vector<std::string> chamadas;

  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  // The reference counts are constants because the object lives on the test's stack and must not
  // be deleted by a Release.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Inicializa(BSTR, uint16_t, int32_t, uint16_t) override { return E_NOTIMPL; }
  HRESULT Le(_REG_IN_MESTREPS*) override { return E_NOTIMPL; }
  HRESULT GravaPropriedade(_REG_PROPRIEDADEPS*) override { return E_NOTIMPL; }
  HRESULT GeraArquivos(BSTR, uint16_t, uint16_t, BSTR*, BSTR*, int32_t) override {
    return E_NOTIMPL;
  }
  HRESULT GeraAcompanhamento(BSTR m, uint16_t i, uint16_t f, BSTR n, int32_t u) override {
    return Chamada("GeraAcompanhamento", m, i, f, n, u);
  }
  HRESULT GeraDump(BSTR m, uint16_t i, uint16_t f, BSTR n, int32_t u) override {
    return Chamada("GeraDump", m, i, f, n, u);
  }
  HRESULT GeraLeiaute(BSTR m, uint16_t i, uint16_t f, BSTR n, int32_t u) override {
    return Chamada("GeraLeiaute", m, i, f, n, u);
  }
  HRESULT BuscaNomeArquivos(BSTR*, BSTR*) override { return E_NOTIMPL; }
  HRESULT GeraArquivos86(uint16_t, BSTR, uint16_t, uint16_t, BSTR*, BSTR*, int32_t) override {
    return E_NOTIMPL;
  }
  HRESULT PegaCaminho(BSTR*) override { return E_NOTIMPL; }

 private:
  // Puts the method and its arguments on one line in the order received, such as "GeraDump PT 2005
  // 2007 r\xE9.rel 1", so that a swapped argument or a wrong method shows up in a plain comparison
  // of strings.
  HRESULT Chamada(const char* metodo, BSTR m, uint16_t i, uint16_t f, BSTR n, int32_t u) {
    chamadas.push_back(std::string(metodo) + " " + qv::com::BstrToCp1252(m) + " " +
                       std::to_string(i) + " " + std::to_string(f) + " " +
                       qv::com::BstrToCp1252(n) + " " + std::to_string(u));
    return resultado;
  }
};

TEST(PedeRelatorio, EachCommandCallsItsMethod) {
  MestreFalso mestre;
  PedidoRelatorio p;
  p.modulo = "PT";
  // The two months differ so that an exchange of first and last would be noticed; they must reach
  // the server as they are.
  p.mes_inicial = 2005;
  p.mes_final = 2007;
  p.nome = "r\xE9.rel";
  p.arquivo_unico = 1;
  p.tipo = TipoRelatorio::kAcompanhamento;
  EXPECT_EQ(PedeRelatorio(mestre, p), S_OK);
  p.tipo = TipoRelatorio::kDump;
  EXPECT_EQ(PedeRelatorio(mestre, p), S_OK);
  p.tipo = TipoRelatorio::kLeiaute;
  // From here the server fails, and PedeRelatorio has to hand back that same code instead of
  // turning it into another.
  mestre.resultado = E_NOTIMPL;
  EXPECT_EQ(PedeRelatorio(mestre, p), E_NOTIMPL);
  EXPECT_EQ(mestre.chamadas, (std::vector<std::string>{
                                 "GeraAcompanhamento PT 2005 2007 r\xE9.rel 1",
                                 "GeraDump PT 2005 2007 r\xE9.rel 1",
                                 "GeraLeiaute PT 2005 2007 r\xE9.rel 1",
                             }));
}

// The three reports of the server: a block per file, or only the preamble
// when the period has no files.
TEST(RelatorioTemArquivos, FindsTheBlockOfAFile) {
  // The preamble ends in a data line with nothing after its separator, so the mere presence of a
  // "D" line must not count as a file.
  const std::string preambulo = "*T|Loja Um\r\n*FF|\r\n*T|DUMP\r\n*P|P\r\n*C| |100\r\nD|\r\n";
  // The cases cover both "|" and "\" as the separator after "D". The literals break off after \xE7
  // because a hexadecimal escape takes in every hex digit that follows, and the "a" of "amentos"
  // is one.
  const struct {
    std::string texto;
    bool tem;
  } casos[] = {
      {"", false},
      {preambulo, false},
      {preambulo + "D|Arquivo: CNLC0125.DAT     Lan\xE7"
                   "amentos\r\n",
       true},
      {preambulo + "D\\Arquivo: |CNCO0125.TXT|Lan\xE7"
                   "amentos|\r\n",
       true},
      {preambulo + "D||Nome do Arquivo: |CNLC0125.DAT\r\n", true},
      {preambulo + "*T|Arquivo: CNLC0125.DAT\r\n", false},           // a title, not a block
      {preambulo + "D||Descri\xE7\xE3o do Arquivo: |x\r\n", false},  // not the block's first line
  };
  for (const auto& c : casos) EXPECT_EQ(RelatorioTemArquivos(c.texto), c.tem) << c.texto;
}

}  // namespace
}  // namespace in68

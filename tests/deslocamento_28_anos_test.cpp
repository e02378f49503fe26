// A company whose data run from November 2026 to February 2027, across the
// year that the dates once could not pass, against the same company moved
// back by exactly 28 years (November 1998 to February 1999: the same
// weekdays and the same leap years). Every file and report of a row of the
// table must be the same for both but for the dates and the company's name.
//
// The companies differ only in their years, and their codes and names carry
// the year too, so one rewrite of the older one's years (1998 -> 2026,
// 1999 -> 2027, in four digits and in MMYY) must give the newer one's
// bytes. The company holds data of every module (entries, bills and
// settlements, stock movements and inventories, tax-book and fixed-asset
// lines); a module joins the comparison with its rows in kCasos.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/data/dates.h"
#include "platform/com/bstr.h"
#include "platform/com/class_table.h"
#include "platform/registry/registry.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "suite/px_services.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kAnoNovo = 2026;
constexpr int kAnoAntigo = kAnoNovo - 28;

// "YYYY-MM-DD" of a day of the company's first year (ano) or of the next.
std::string Data(int ano, int dia, int mes, bool ano_seguinte = false) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", ano + (ano_seguinte ? 1 : 0), mes, dia);
  return texto;
}

// The company of the year `ano`: entries from November of it to February
// of the next year, on first and last days of months among them.
json Empresa(int ano) {
  const std::string a = std::to_string(ano);
  json e;
  e["empresa"] = {{"codigo", "DATAS_" + a},
                  {"nome", "Empresa das Datas " + a},
                  {"local", "Campinas"},
                  {"cnpj", "11.222.333/0001-81"},
                  {"inscricao_estadual", "244.555.666.777"},
                  {"periodo", {{"inicio", Data(ano, 1, 1)}, {"fim", Data(ano, 31, 12, true)}}},
                  {"numera_lancamentos", true},
                  {"modulos", {"CN", "FN", "EF", "CP"}}};
  e["contas"] = json::array({
      {{"chave", 1}, {"codigo", "1"}, {"classificacao", "1"}, {"nome", "ATIVO"}, {"tipo", "T"}},
      {{"chave", 2},
       {"codigo", "1101"},
       {"classificacao", "1.1.01"},
       {"nome", "CAIXA"},
       {"tipo", "A"},
       {"pai", 1}},
      {{"chave", 3},
       {"codigo", "1102"},
       {"classificacao", "1.1.02"},
       {"nome", "BANCO"},
       {"tipo", "A"},
       {"pai", 1}},
      {{"chave", 4}, {"codigo", "3"}, {"classificacao", "3"}, {"nome", "RECEITAS"}, {"tipo", "T"}},
      {{"chave", 5},
       {"codigo", "3101"},
       {"classificacao", "3.1.01"},
       {"nome", "VENDAS"},
       {"tipo", "A"},
       {"pai", 4}},
  });
  e["contas"].push_back(
      {{"chave", 6}, {"codigo", "1121"}, {"nome", "CLIENTE ALFA"}, {"tipo", "A"}});
  e["contas"].push_back(
      {{"chave", 7}, {"codigo", "2101"}, {"nome", "FORNECEDOR BETA"}, {"tipo", "A"}});
  e["historicos"] = json::array({
      {{"codigo", 20}, {"texto", "*D P/ *C"}},
      {{"codigo", 34}, {"texto", "VENDA NF *N DE *DMA"}},
  });
  e["saldos_iniciais"] = json::array({{{"conta", 2}, {"valor", "1000.50"}}});
  const auto lancamento = [&](int chave, const std::string& data, int debito, int credito,
                              const char* valor, int historico, const std::string& complemento) {
    json l = {{"chave", chave},     {"data", data},   {"debito", debito},
              {"credito", credito}, {"valor", valor}, {"historico", historico}};
    if (!complemento.empty()) l["complemento"] = complemento;
    return l;
  };
  e["lancamentos"] = json::array({
      lancamento(10, Data(ano, 3, 11), 2, 5, "150.12", 34, "4711\n03/11/" + a),
      lancamento(11, Data(ano, 30, 11), 3, 2, "20.00", 20, ""),
      lancamento(12, Data(ano, 1, 12), 2, 5, "45.00", 20, "PRIMEIRO DIA"),
      lancamento(13, Data(ano, 31, 12), 5, 2, "12.00", 20, "ULTIMO DIA DO ANO"),
      lancamento(14, Data(ano, 1, 1, true), 2, 5, "300.00", 34,
                 "4712\n01/01/" + std::to_string(ano + 1)),
      lancamento(15, Data(ano, 31, 1, true), 3, 2, "77.70", 20, ""),
      lancamento(16, Data(ano, 1, 2, true), 2, 3, "5.55", 20, ""),
      lancamento(17, Data(ano, 28, 2, true), 5, 3, "10.00", 20, "FIM DE FEVEREIRO"),
  });
  e["participantes"] = json::array({
      {{"conta", 6}, {"categorias", "C"}, {"tipo_pessoa", "F"}, {"cnpj_cpf", "123.456.789-01"}},
      {{"conta", 7}, {"categorias", "F"}, {"tipo_pessoa", "J"}, {"cnpj_cpf", "12.345.678/0001-90"}},
  });
  e["tipos_documento"] = json::array({
      {{"codigo", 1}, {"nome", "NOTA FISCAL"}, {"serie", "1"}, {"modelo_fiscal", "55"}},
      {{"codigo", 2}, {"nome", "DUPLICATA"}},
  });
  e["titulos"] = json::array({
      {{"chave", 100},
       {"tipo", "R"},
       {"participante", 6},
       {"tipo_documento", 1},
       {"documento", "NF-4711"},
       {"emissao", Data(ano, 20, 12)},
       {"vencimento", Data(ano, 20, 1, true)},
       {"valor", "300"}},
      {{"chave", 101},
       {"tipo", "P"},
       {"participante", 7},
       {"tipo_documento", 2},
       {"emissao", Data(ano, 30, 11)},
       {"vencimento", Data(ano, 28, 2, true)},
       {"valor", "500"}},
      {{"chave", 102},
       {"tipo", "R"},
       {"participante", 6},
       {"tipo_documento", 2},
       {"emissao", Data(ano, 1, 1, true)},
       {"vencimento", Data(ano, 1, 2, true)},
       {"valor", "80.10"}},
      {{"chave", 103},
       {"tipo", "P"},
       {"participante", 7},
       {"tipo_documento", 1},
       {"documento", "NF-9"},
       {"emissao", Data(ano, 28, 2, true)},
       {"vencimento", Data(ano, 31, 3, true)},
       {"valor", "42"}},
  });
  e["baixas"] = json::array({
      {{"titulo", 100}, {"data", Data(ano, 31, 12)}, {"principal", "100"}},
      {{"titulo", 100}, {"data", Data(ano, 10, 1, true)}, {"principal", "200"}, {"juros", "1.5"}},
      {{"titulo", 101}, {"data", Data(ano, 28, 2, true)}, {"principal", "500"}},
  });
  e["produtos"] = json::array({
      {{"chave", 7},
       {"codigo", "7891000100103"},
       {"descricao", "Arroz Tipo 1"},
       {"unidade", "PCT"}},
      {{"chave", 2}, {"codigo", "000002"}, {"descricao", "Acucar Cristal"}, {"unidade", "SC"}},
  });
  e["movimentos"] = json::array({
      {{"chave", 50},
       {"data", Data(ano, 30, 11)},
       {"produto", 7},
       {"tipo", 6},
       {"tipo_documento", 1},
       {"documento", "NF-4711"},
       {"quantidade", "12.5"},
       {"custo_unitario", "1.25"}},
      {{"chave", 51},
       {"data", Data(ano, 31, 12)},
       {"produto", 2},
       {"tipo", 7},
       {"tipo_documento", 2},
       {"quantidade", "2"},
       {"custo_unitario", "10"}},
      {{"chave", 52},
       {"data", Data(ano, 1, 1, true)},
       {"produto", 7},
       {"tipo", 6},
       {"tipo_documento", 1},
       {"quantidade", "3"},
       {"custo_unitario", "1.25"}},
      {{"chave", 53},
       {"data", Data(ano, 28, 2, true)},
       {"produto", 2},
       {"tipo", 7},
       {"tipo_documento", 2},
       {"quantidade", "1"},
       {"custo_unitario", "10"}},
  });
  // Branch 2 moves stock in every month, on the last day of the year and the
  // first of the next among them.
  for (const auto& [chave, data, produto] :
       {std::tuple{59, Data(ano, 30, 11), 2}, std::tuple{60, Data(ano, 31, 12), 2},
        std::tuple{61, Data(ano, 1, 1, true), 7}, std::tuple{62, Data(ano, 28, 2, true), 7}}) {
    e["movimentos"].push_back({{"chave", chave},
                               {"data", data},
                               {"filial", 2},
                               {"produto", produto},
                               {"tipo", 6},
                               {"tipo_documento", 1},
                               {"quantidade", "4"},
                               {"custo_unitario", "2.5"}});
  }
  e["inventario"] = json::array({
      {{"data", Data(ano, 31, 12)},
       {"produto", 7},
       {"quantidade", "100"},
       {"custo_unitario", "1.25"}},
      {{"data", Data(ano, 31, 1, true)},
       {"produto", 2},
       {"quantidade", "7"},
       {"custo_unitario", "10"}},
      {{"data", Data(ano, 31, 12)},
       {"filial", 2},
       {"produto", 2},
       {"quantidade", "9"},
       {"custo_unitario", "10"}},
  });
  // Tax-book and fixed-asset lines carry their dates as DDMMYYYY in the text.
  const auto linha = [](const std::string& data, const std::string& texto) {
    const std::string ddmmaaaa = data.substr(8, 2) + data.substr(5, 2) + data.substr(0, 4);
    return json{{"data", data}, {"texto", texto + ddmmaaaa}};
  };
  e["escrita_fiscal"] = json::array({
      {{"arquivo", "EFSAI.TXT"},
       {"descricao", "Notas fiscais de saida"},
       {"linhas",
        {linha(Data(ano, 30, 11), "S"), linha(Data(ano, 1, 1, true), "S"),
         linha(Data(ano, 28, 2, true), "S")}}},
      {{"arquivo", "EFT009.TXT"},
       {"descricao", "Tabela de CFOP"},
       {"linhas", {{{"texto", "5102 VENDA"}}}}},
  });
  e["patrimonio"] = json::array({
      {{"arquivo", "CPBENS68.DAT"},
       {"linhas",
        {linha(Data(ano, 31, 12), "B01"), linha(Data(ano, 1, 2, true), "B02"),
         linha(Data(ano, 1, 3, true), "B03")}}},
      {{"arquivo", "TBPlanoPX.DAT"}, {"linhas", {{{"texto", "1.2.01 Moveis"}}}}},
  });
  return e;
}

// The fixed-asset files, written by the PX Patrimonial service as the client
// asks for them before it prints the module's reports.
void GeraPatrimonio(const std::string& empresa, uint16_t inicial, uint16_t final) {
  ComPtr<IQVPX_Patrimonio> px;
  ASSERT_EQ(CoCreateInstance(CLSID_QVPX_Patrimonio, nullptr, CLSCTX_SERVER, IID_IQVPX_Patrimonio,
                             px.ReceiveVoid()),
            S_OK);
  CComBSTR codigo;
  ASSERT_EQ(codigo.AssignCp1252(empresa), S_OK);
  ASSERT_EQ(px->GeraArquivos(codigo, 1, inicial, final), S_OK);
}

// The tax-book files and their index, written by the PX Fiscal service as
// the client asks for them before it lists them.
void GeraEscritaFiscal(const std::string& empresa, uint16_t inicial, uint16_t final) {
  ComPtr<IQVPX_Fiscal> px;
  ASSERT_EQ(CoCreateInstance(CLSID_QVPX_Fiscal, nullptr, CLSCTX_SERVER, IID_IQVPX_Fiscal,
                             px.ReceiveVoid()),
            S_OK);
  alignas(4) _REG_PXFISCALPS requisicao{};
  std::strncpy(requisicao.cEmpresa, empresa.c_str(), sizeof requisicao.cEmpresa - 1);
  requisicao.iUsuario = 1;
  requisicao.lSessao = 7;
  requisicao.iDiaInicial = DiaDoMes(1, inicial);
  requisicao.iDiaFinal = UltimoDiaDoMes(final);
  ASSERT_EQ(px->GeraArquivos(&requisicao, &requisicao.iDiaInicial), S_OK);
  ASSERT_EQ(requisicao.iResultado, kPXResultadoOk);
}

// What a row asks of the core object.
enum class Saida { kArquivos, kAcompanhamento, kDump, kLeiaute };

struct Caso {
  const char* nome;  // the test's name
  const char* modulo;
  uint16_t versao;
  Saida saida;
  int32_t arquivo_unico;
  // A text of February 2027 that the newer company's outputs hold (so that
  // the comparison is not one of empty files); null where nothing is dated.
  const char* de_2027;
  // What runs first, as the client would (the product files that another
  // service writes); null for nothing.
  void (*antes)(const std::string& empresa, uint16_t inicial, uint16_t final) = nullptr;
  // The branch GeraArquivos is given (the inventory files are per branch).
  uint16_t filial = 0;
};

void PrintTo(const Caso& c, std::ostream* os) {
  *os << c.nome;
}

const Caso kCasos[] = {
    {"CN68Arquivos", "CN", 68, Saida::kArquivos, 0, "28022027"},
    {"CN68Acompanhamento", "CN", 68, Saida::kAcompanhamento, 0, "CNLC0227"},
    {"CN68Dump", "CN", 68, Saida::kDump, 0, "28022027"},
    {"CN68Leiaute", "CN", 68, Saida::kLeiaute, 0, nullptr},
    {"CN86Arquivos", "CN", 86, Saida::kArquivos, 0, "0227-0000017"},
    {"CN86ArquivoUnico", "CN", 86, Saida::kArquivos, 1, "0227-0000017"},
    {"CN86Acompanhamento", "CN", 86, Saida::kAcompanhamento, 0, "CNCO0227"},
    {"CN86Dump", "CN", 86, Saida::kDump, 0, "28022027"},
    {"CN86Leiaute", "CN", 86, Saida::kLeiaute, 0, nullptr},
    {"PT68Acompanhamento", "PT", 68, Saida::kAcompanhamento, 0, nullptr, GeraPatrimonio},
    {"PT68Dump", "PT", 68, Saida::kDump, 0, "B0201022027", GeraPatrimonio},
    {"PT68Leiaute", "PT", 68, Saida::kLeiaute, 0, nullptr, GeraPatrimonio},
    {"FN68Arquivos", "FN", 68, Saida::kArquivos, 0, "28022027"},
    {"FN68Acompanhamento", "FN", 68, Saida::kAcompanhamento, 0, "0227"},
    {"FN68Dump", "FN", 68, Saida::kDump, 0, "28022027"},
    {"FN68Leiaute", "FN", 68, Saida::kLeiaute, 0, nullptr},
    {"FN86Arquivos", "FN", 86, Saida::kArquivos, 0, "28022027"},
    {"FN86Acompanhamento", "FN", 86, Saida::kAcompanhamento, 0, "0227"},
    {"FN86Dump", "FN", 86, Saida::kDump, 0, "28022027"},
    {"FN86Leiaute", "FN", 86, Saida::kLeiaute, 0, nullptr},
    {"FN87Arquivos", "FN", 87, Saida::kArquivos, 0, "28022027"},
    {"FN87Dump", "FN", 87, Saida::kDump, 0, "28022027"},
    {"ES68Arquivos", "ES", 68, Saida::kArquivos, 0, "28022027"},
    {"ES68Acompanhamento", "ES", 68, Saida::kAcompanhamento, 0, "0227"},
    {"ES68Dump", "ES", 68, Saida::kDump, 0, "28022027"},
    {"ES68Leiaute", "ES", 68, Saida::kLeiaute, 0, nullptr},
    {"ES86Arquivos", "ES", 86, Saida::kArquivos, 0, "28022027"},
    {"ES86Acompanhamento", "ES", 86, Saida::kAcompanhamento, 0, "0227"},
    {"ES86Dump", "ES", 86, Saida::kDump, 0, "28022027"},
    {"ES86Leiaute", "ES", 86, Saida::kLeiaute, 0, nullptr},
    {"ES68Filial2Arquivos", "ES", 68, Saida::kArquivos, 0, "28022027", nullptr, 2},
    {"ES86Filial2Arquivos", "ES", 86, Saida::kArquivos, 0, "28022027", nullptr, 2},
    {"ES86Filial2Dump", "ES", 86, Saida::kDump, 0, "28022027", nullptr, 2},
    {"EF86Lista", "EF", 86, Saida::kArquivos, 0, "28022027", GeraEscritaFiscal},
    {"EF86Acompanhamento", "EF", 86, Saida::kAcompanhamento, 0, nullptr, GeraEscritaFiscal},
    {"EF86Dump", "EF", 86, Saida::kDump, 0, "28022027", GeraEscritaFiscal},
    {"EF86Leiaute", "EF", 86, Saida::kLeiaute, 0, nullptr, GeraEscritaFiscal},
    {"EF87Leiaute", "EF", 87, Saida::kLeiaute, 0, nullptr, GeraEscritaFiscal},
};

std::string Le(const fs::path& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  std::ostringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

void Troca(std::string& texto, const std::string& de, const std::string& para) {
  for (size_t i = texto.find(de); i != std::string::npos; i = texto.find(de, i + para.size())) {
    texto.replace(i, de.size(), para);
  }
}

// The older company's text with its years made the newer one's: four-digit
// years, then the MMYY of the four months (file names, archive numbers).
std::string NosAnosNovos(std::string texto) {
  Troca(texto, std::to_string(kAnoAntigo), std::to_string(kAnoNovo));
  Troca(texto, std::to_string(kAnoAntigo + 1), std::to_string(kAnoNovo + 1));
  const auto aa = [](int ano) { return std::to_string(ano % 100); };
  for (const char* mes : {"11", "12"}) Troca(texto, mes + aa(kAnoAntigo), mes + aa(kAnoNovo));
  for (const char* mes : {"01", "02"}) {
    Troca(texto, mes + aa(kAnoAntigo + 1), mes + aa(kAnoNovo + 1));
  }
  return texto;
}

// A report with its continuation lines joined: the dump breaks a record
// every 100 characters, which may split an MMYY that NosAnosNovos must see
// whole.
std::string Unido(std::string texto) {
  Troca(texto, "\r\nD|", "");
  return texto;
}

// One output: a file's name and its bytes.
using Saidas = std::vector<std::pair<std::string, std::string>>;

class Deslocamento28Anos : public ::testing::TestWithParam<Caso> {
 protected:
  void SetUp() override {
    (void)qv::testing::UsaBancoDoTeste();
    relatorios_ = home_.dir() + "/relatorios/";
    fs::create_directories(relatorios_);
    qv::registry::Key corvena;
    ASSERT_EQ(
        qv::registry::Key::Create(qv::registry::Root::LocalMachine, "SOFTWARE\\Corvena", corvena),
        ERROR_SUCCESS);
    ASSERT_EQ(corvena.SetString("Relatorios", relatorios_), ERROR_SUCCESS);
    for (int ano : {kAnoNovo, kAnoAntigo}) {
      std::string mensagem;
      ASSERT_EQ(ImportaEmpresaTexto(Empresa(ano).dump(), {}, mensagem), S_OK) << mensagem;
    }
    ASSERT_EQ(RegistraServicosSuite(), S_OK);
  }
  void TearDown() override { RevogaServicosSuite(); }

  // Runs the row for the company of `ano` over November to February and
  // returns what it wrote: the generated files, then the report.
  Saidas Executa(const Caso& c, int ano) {
    Saidas saidas;
    CBaseINMestre base{CRotasLavro::Padrao()};
    const std::string empresa = "DATAS_" + std::to_string(ano);
    EXPECT_EQ(base.Inicializa(empresa, 1, 7, c.versao), S_OK);
    const uint16_t inicial = MesParaNumero(11, static_cast<uint16_t>(ano));
    const uint16_t final = MesParaNumero(2, static_cast<uint16_t>(ano + 1));
    EXPECT_NE(inicial, 0);
    EXPECT_EQ(final, inicial + 3);
    if (c.antes != nullptr) c.antes(empresa, inicial, final);

    CComBSTR diretorio;
    CComBSTR lista;
    EXPECT_EQ(base.GeraArquivos(c.filial, c.modulo, inicial, final, diretorio.Receive(),
                                lista.Receive(), c.arquivo_unico),
              S_OK);
    // The list may end with an empty name; for EF every name is followed by
    // the file's description, which is compared with the name.
    std::istringstream nomes(lista.ToCp1252());
    for (std::string nome; std::getline(nomes, nome, '\r');) {
      if (nome.empty()) continue;
      std::string descricao;
      if (std::string_view(c.modulo) == "EF") std::getline(nomes, descricao, '\r');
      saidas.emplace_back(nome + (descricao.empty() ? "" : " " + descricao),
                          Le(fs::path(diretorio.ToCp1252()) / nome));
    }
    if (c.saida == Saida::kArquivos) {
      saidas.emplace_back("(diretório)", diretorio.ToCp1252());
      return saidas;
    }
    const std::string relatorio = "relatorio_" + std::to_string(ano) + ".rel";
    HRESULT hr = E_FAIL;
    switch (c.saida) {
      case Saida::kAcompanhamento:
        hr = base.GeraAcompanhamento(c.modulo, inicial, final, relatorio, c.arquivo_unico);
        break;
      case Saida::kDump:
        hr = base.GeraDump(c.modulo, inicial, final, relatorio, c.arquivo_unico);
        break;
      case Saida::kLeiaute:
        hr = base.GeraLeiaute(c.modulo, inicial, final, relatorio, c.arquivo_unico);
        break;
      case Saida::kArquivos:
        break;
    }
    EXPECT_EQ(hr, S_OK);
    saidas.emplace_back("relatorio_" + std::to_string(ano) + ".rel", Le(relatorios_ + relatorio));
    return saidas;
  }

  qv::testing::TempHome home_;
  std::string relatorios_;
};

TEST_P(Deslocamento28Anos, TheSameButForTheDatesAndNames) {
  const Caso& c = GetParam();
  const Saidas novas = Executa(c, kAnoNovo);
  const Saidas antigas = Executa(c, kAnoAntigo);
  ASSERT_EQ(novas.size(), antigas.size());
  ASSERT_FALSE(novas.empty());
  if (c.de_2027 != nullptr) {
    std::string tudo;
    for (const auto& [nome, conteudo] : novas) tudo += nome + "\n" + conteudo;
    EXPECT_NE(tudo.find(c.de_2027), std::string::npos) << c.de_2027;
  }
  for (size_t i = 0; i < novas.size(); ++i) {
    EXPECT_EQ(NosAnosNovos(antigas[i].first), novas[i].first);
    EXPECT_FALSE(novas[i].second.empty()) << novas[i].first;
    EXPECT_EQ(NosAnosNovos(Unido(antigas[i].second)), Unido(novas[i].second)) << novas[i].first;
  }
}

// The files of every month of the period are there, for each module that
// writes one a month: January and February 2027 are not lost or taken for
// 1927, and no month walk wraps into the year before.
TEST_F(Deslocamento28Anos, EveryMonthOfThePeriodHasItsFiles) {
  const struct {
    const char* linha;  // a row of kCasos
    const char* prefixo;
  } casos[] = {
      {"CN68Arquivos", "CNLC"},        {"CN86Arquivos", "CNCO"},        {"FN68Arquivos", "FNCF"},
      {"FN86Arquivos", "FNFI"},        {"ES68Arquivos", "ESCT"},        {"ES86Arquivos", "ESCT"},
      {"ES68Filial2Arquivos", "ESCT"}, {"ES86Filial2Arquivos", "ESCT"},
  };
  for (const auto& caso : casos) {
    const auto linha = std::find_if(std::begin(kCasos), std::end(kCasos), [&](const Caso& c) {
      return std::string_view(c.nome) == caso.linha;
    });
    ASSERT_NE(linha, std::end(kCasos)) << caso.linha;
    const Saidas saidas = Executa(*linha, kAnoNovo);
    std::string nomes;
    for (const auto& [nome, conteudo] : saidas) nomes += nome + " ";
    for (const char* mmaa : {"1126", "1226", "0127", "0227"}) {
      EXPECT_NE(nomes.find(caso.prefixo + std::string(mmaa)), std::string::npos)
          << caso.linha << ": " << nomes;
    }
    for (const auto& [nome, conteudo] : saidas) {
      EXPECT_EQ(conteudo.find("1927"), std::string::npos) << caso.linha << ": " << nome;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Linhas, Deslocamento28Anos, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& info) {
                           return std::string(info.param.nome);
                         });

}  // namespace

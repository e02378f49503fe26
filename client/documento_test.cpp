/*
 * Drives CIN68Doc as the program's window would, through its commands, and checks what reaches the
 * server, the operator and the title. The fixture supplies a scripted interface (ui_), the message
 * boxes shown (caixas_) and a fake server that logs its calls and returns a preset result and
 * list. Tests replace a service by registering another factory for its class, and the moment of
 * registration decides which company's opening meets it. Presets and counts carry over from one
 * step to the next within a test, so the order of the steps matters. The fakes for the two
 * generating services report through globals, which outlive a test and have to be reset by hand.
 */
#include "client/documento.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client/comandos.h"
#include "client/documento_test_util.h"
#include "client/rindel.h"
#include "common/data/dates.h"
#include "common/env/products.h"
#include "platform/com/class_table.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "suite/px_services.h"
#include "suite/session_services.h"
#include "suite/standin/servico.h"
#include "suite/suite_results.h"

namespace velin68::teste {
namespace {

namespace fs = std::filesystem;

// Factory that stands for a service that cannot be created. It clears the output pointer, as COM
// asks of a failed creation, and returns a code whose name the tests look for in the error box.
HRESULT CriacaoFalha(const IID&, void** objeto) {
  *objeto = nullptr;
  return E_ACCESSDENIED;
}

// Whether the session service still holds `sessao` of `empresa` open.
bool SessaoAberta(const char* empresa, int32_t sessao) {
  // Uses EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
  // function returning bool.
  ComPtr<IQVDF_Sessao> s;
  EXPECT_EQ(CoCreateInstance(CLSID_QVDF_Sessao, nullptr, CLSCTX_SERVER, IID_IQVDF_Sessao,
                             s.ReceiveVoid()),
            S_OK);
  CComBSTR bs;
  EXPECT_EQ(bs.AssignCp1252(empresa), S_OK);
  // The company has to be opened on the service first, so that the session number is looked up in
  // the right company.
  EXPECT_EQ(s->Abre(bs), S_OK);
  // Ending it tells: S_OK when it was open (the test then is done with it).
  return s->EncerraSessao(sessao) == S_OK;
}

// The last PX Fiscal request, recorded by a fake service.
alignas(4) _REG_PXFISCALPS g_requisicao_px{};
// Result the fake fiscal service will put in the record. A test that changes it must set it back
// to kPXResultadoOk, or later tests inherit the failure.
uint16_t g_resultado_px = kPXResultadoOk;
int g_chamadas_patrimonio = 0;

// Returns S_OK whatever the preset result, so a failure shows in the record alone, which is the
// case the document has to detect.
class PXFiscalFalso final : public qv::suite::CServico<IQVPX_Fiscal> {
 public:
  PXFiscalFalso() : CServico(IID_IQVPX_Fiscal) {}
  HRESULT GeraArquivos(_REG_PXFISCALPS* r, uint16_t* dia) override {
    // The document passes the address of the record's own first-day field, not that of a copy;
    // this holds it to that.
    EXPECT_EQ(dia, &r->iDiaInicial);
    r->iResultado = g_resultado_px;
    // Copied after the result is set, so the recorded request is the record as the document gets
    // it back. A copy is needed because the original is a local of the command.
    g_requisicao_px = *r;
    return S_OK;
  }
};

// Counts calls and ignores the arguments, which is enough to tell a cancelled command from one
// that ran.
class PatrimonioFalso final : public qv::suite::CServico<IQVPX_Patrimonio> {
 public:
  PatrimonioFalso() : CServico(IID_IQVPX_Patrimonio) {}
  HRESULT GeraArquivos(BSTR, uint16_t, uint16_t, uint16_t) override {
    ++g_chamadas_patrimonio;
    return S_OK;
  }
};

class Documento : public DocumentoTest {
 protected:
  // Puts a factory in place for a class. Objects created earlier are unaffected, so a test calls
  // this before or after opening a company depending on which opening should meet the fake.
  void Registra(const CLSID& clsid, qv::suite::CriaServico cria) {
    auto* fabrica = new qv::suite::CFabrica(cria);
    DWORD cookie = 0;
    ASSERT_EQ(
        CoRegisterClassObject(clsid, fabrica, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        S_OK);
    // Drops the reference made by new; the class table holds its own from the registration.
    fabrica->Release();
    // The cookie is what a later revocation needs, so it is kept with the fixture's others.
    registros_.push_back(cookie);
  }
  // Joins the log with a newline after each call, so a single comparison checks the number of
  // calls, their order and their arguments.
  std::string Chamadas() const {
    std::string todas;
    for (const std::string& c : ServidorFalso().chamadas) todas += c + "\n";
    return todas;
  }
};

TEST_F(Documento, CancellingTheChoiceAtStartUpEndsTheProgram) {
  // No choice is queued, which the fake chooser treats as the operator cancelling.
  CIN68Doc doc(app_, ui_);
  EXPECT_FALSE(doc.OnNewDocument());
  EXPECT_EQ(ui_.chamadas_escolha, 1);
  EXPECT_EQ(doc.sessao, 0);
  EXPECT_TRUE(ServidorFalso().chamadas.empty());
}

TEST_F(Documento, OpensTheChosenCompanyWithItsRightsSessionAndModules) {
  CIN68Doc doc(app_, ui_);
  // A queued choice is a company code and a user number.
  ui_.escolhas.emplace_back(kEmpresa1, 1);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(ui_.titulo, "Velora IN68 - Comércio Um Ltda");
  EXPECT_EQ(app_.titulo, ui_.titulo);
  EXPECT_EQ(doc.nome_usuario, "Ana");
  EXPECT_GT(doc.sessao, 0);
  EXPECT_TRUE(doc.modulo_cn && doc.modulo_fn);
  EXPECT_FALSE(doc.modulo_ef || doc.modulo_cp);
  EXPECT_TRUE(doc.direito_in[0] && doc.direito_in[1] && doc.direito_in[2] && doc.direito_in[3]);
  EXPECT_TRUE(doc.direito_df2 && doc.direito_df3);
  // Comparing the whole log also shows that opening makes a single server call, carrying the same
  // session number the document keeps.
  EXPECT_EQ(Chamadas(), "Inicializa EMP1 1 " + std::to_string(doc.sessao) + " 68\n");
  EXPECT_TRUE(doc.Habilitado(ID_GERAR_CONTABILIDADE));
  EXPECT_FALSE(doc.Habilitado(ID_GERAR_PX_PATRIMONIAL));  // no "CP" directory
  EXPECT_TRUE(caixas_.empty()) << Mensagens();
}

TEST_F(Documento, AnotherCompanyEndsThePreviousSessionInItsOwnCompany) {
  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  // Saved because opening the second company overwrites doc.sessao.
  const int32_t primeira = doc.sessao;
  Abre(doc, kEmpresa2);
  EXPECT_EQ(doc.empresa, kEmpresa2);
  EXPECT_EQ(ui_.titulo, "Velora IN68 - Indústria Dois S.A.");
  EXPECT_GT(doc.sessao, 0);
  EXPECT_FALSE(SessaoAberta(kEmpresa1, primeira));
  // Carla holds IN-3 only: nothing of Ana's rights stays behind.
  EXPECT_FALSE(doc.direito_in[0] || doc.direito_in[1] || doc.direito_in[3] || doc.direito_df2);
  // The array counts from 0, so index 2 is the right called IN-3.
  EXPECT_TRUE(doc.direito_in[2]);
  EXPECT_FALSE(doc.Habilitado(ID_PROPRIEDADES));
  // Cancelling the chooser later leaves company, user and session alone.
  const int32_t segunda = doc.sessao;
  // The queue of choices is empty by now, so this request is cancelled.
  doc.SelecionaEmpresa();
  EXPECT_EQ(doc.empresa, kEmpresa2);
  EXPECT_EQ(doc.usuario, 1);
  EXPECT_EQ(doc.sessao, segunda);
  EXPECT_TRUE(caixas_.empty()) << Mensagens();
}

TEST_F(Documento, AnOpeningLavroFailsLeavesTheCompanyThatWasOpen) {
  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  const int32_t sessao = doc.sessao;
  const std::string titulo = ui_.titulo;
  // lavro cannot be reached for the second company (past the chooser's
  // checks, which EMP2 and its user pass).
  Registra(CLSID_QVIN_Mestre, CriacaoFalha);
  Abre(doc, kEmpresa2);
  EXPECT_EQ(doc.empresa, kEmpresa1);
  EXPECT_EQ(doc.usuario, 1);
  EXPECT_EQ(doc.sessao, sessao);
  // The check itself ends the session. What follows does not need it open.
  EXPECT_TRUE(SessaoAberta(kEmpresa1, sessao)) << "the first company's session goes on";
  EXPECT_EQ(doc.nome_empresa, "Comércio Um Ltda");
  EXPECT_EQ(doc.nome_usuario, "Ana");
  EXPECT_EQ(ui_.titulo, titulo);
  EXPECT_EQ(app_.titulo, titulo);
  EXPECT_TRUE(doc.direito_in[0] && doc.direito_df2) << "Ana's rights, not Carla's";
  EXPECT_TRUE(doc.Habilitado(ID_PROPRIEDADES));
  // Two boxes in order: the technical error with its location, then a notice naming the company
  // that was refused and the one that stays open.
  ASSERT_EQ(caixas_.size(), 2u) << Mensagens();
  EXPECT_NE(caixas_[0].texto.find("Local: 239712"), std::string::npos) << Mensagens();
  EXPECT_NE(caixas_[1].texto.find("A empresa \"EMP2\" não foi aberta"), std::string::npos)
      << Mensagens();
  EXPECT_NE(caixas_[1].texto.find("Continua aberta a empresa \"EMP1\""), std::string::npos)
      << Mensagens();
  // The first company's binding to lavro still serves it.
  const size_t chamadas = ServidorFalso().chamadas.size();
  _REG_IN_MESTREPS registro{};
  doc.LePropriedades(registro);
  // Exactly one more call shows that the old binding answered without a new Inicializa.
  ASSERT_EQ(ServidorFalso().chamadas.size(), chamadas + 1);
  EXPECT_EQ(ServidorFalso().chamadas.back(), "Le");
}

TEST_F(Documento, CommandLineCompanyIsOpenedWithoutAskingAndKeepsItsSession) {
  CQVParametros p;
  std::string erro;
  ASSERT_TRUE(LeParametros({"-EEMP1", "-U2", "-L7"}, p, erro));
  // The switches give company EMP1, user 2 and session 7. The state is replaced before the
  // document is built on it.
  app_ = EstadoInicial(p);
  CIN68Doc doc(app_, ui_);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(ui_.chamadas_escolha, 0);
  // The session number given on the command line is used as it is, where a chosen company gets a
  // new one.
  EXPECT_EQ(doc.sessao, 7);
  EXPECT_EQ(Chamadas(), "Inicializa EMP1 2 7 68\n");
  // Bruno holds IN-2 and IN-4, but a command-line company frees nothing.
  for (int comando : {ID_ABRIR_EMPRESA, ID_FECHAR_EMPRESA, ID_ARQUIVOS_GERADOS,
                      ID_ACOMPANHAMENTO_CONTABILIDADE, ID_PROPRIEDADES}) {
    EXPECT_FALSE(doc.Habilitado(comando)) << comando;
  }
}

TEST_F(Documento, AnUnknownCompanyOrUserIsRefusedAndNothingIsOpened) {
  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  const int32_t sessao = doc.sessao;
  const std::string titulo = ui_.titulo;
  const size_t chamadas = ServidorFalso().chamadas.size();
  // The chooser stays open on each refused choice; cancelled at the end.
  ui_.escolhas = {{"XYZ", 1}, {kEmpresa1, 999}};
  doc.SelecionaEmpresa();
  ASSERT_EQ(ui_.recusas.size(), 2u);
  EXPECT_EQ(ui_.recusas[0],
            "A empresa \"XYZ\" não está cadastrada nesta instalação.\nCadastre-a com \"in68 "
            "importar ARQUIVO.json\".");
  EXPECT_EQ(ui_.recusas[1], "O usuário 999 não está cadastrado na empresa \"EMP1\".");
  // The open company, its session, its title and lavro are as they were.
  EXPECT_EQ(doc.empresa, kEmpresa1);
  EXPECT_EQ(doc.usuario, 1);
  EXPECT_EQ(doc.sessao, sessao);
  EXPECT_TRUE(SessaoAberta(kEmpresa1, sessao));
  EXPECT_EQ(ui_.titulo, titulo);
  // The refusals happen before the server is involved, so its log has not grown.
  EXPECT_EQ(ServidorFalso().chamadas.size(), chamadas);
  EXPECT_TRUE(caixas_.empty()) << Mensagens();

  // On the command line: one message, and no company for the program to open.
  for (const std::vector<std::string>& linha :
       {std::vector<std::string>{"-EXYZ", "-U1"}, std::vector<std::string>{"-EEMP1", "-U999"}}) {
    // Cleared on each pass, so the count of one below applies to a single command line.
    caixas_.clear();
    CQVParametros p;
    std::string erro;
    ASSERT_TRUE(LeParametros(linha, p, erro));
    // Has its own application state, leaving app_ and the open document as they are.
    EstadoAplicacao app = EstadoInicial(p);
    CIN68Doc outro(app, ui_);
    EXPECT_FALSE(outro.OnNewDocument()) << linha[0];
    ASSERT_EQ(caixas_.size(), 1u) << Mensagens();
    // Cut before the last letter so that it matches both "cadastrada", said of a company, and
    // "cadastrado", said of a user.
    EXPECT_NE(caixas_[0].texto.find("não está cadastrad"), std::string::npos) << Mensagens();
    EXPECT_EQ(outro.sessao, 0);
  }
  // Still the count taken before the refused choices, so it covers the two command lines as well.
  EXPECT_EQ(ServidorFalso().chamadas.size(), chamadas);
}

TEST(TextoErro, SaysWhatTheResultMeansAndWhatToDo) {
  const struct {
    HRESULT status;
    const char* trecho;  // UTF-8
  } casos[] = {
      {REGDB_E_CLASSNOTREG, "execute \"in68 registrar\""},
      {QVDB_E_EMPRESA, "empresa não cadastrada"},
      {QVDB_E_NAO_ENCONTRADO, "nenhum registro tem a chave"},
      {E_ACCESSDENIED, "Acesso negado"},
  };
  for (const auto& c : casos) {
    // TextoErro answers in code page 1252 while the expected fragments are UTF-8, so the text is
    // converted before searching.
    const std::string texto =
        qv::text::Cp1252ToUtf8(TextoErro(c.status, 239712, 0, {"IN68Doc", "DEMO"}, 10));
    EXPECT_NE(texto.find(c.trecho), std::string::npos) << texto;
    // Guards against a code that gets its hint but is still described as unknown.
    EXPECT_EQ(texto.find("Erro desconhecido"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Local: 239712 (IN68Doc, linha 10)"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Contexto: DEMO"), std::string::npos) << texto;
    // The program's version, not the time it was built.
    const std::string versao = "\nVersão: 1.0.0";
    // Compares the tail of the text, so the version has to be its last line with nothing after it.
    EXPECT_EQ(texto.substr(texto.size() - versao.size()), versao) << texto;
  }
}

TEST_F(Documento, ClosingEndsTheSessionAndKeepsPropertiesAvailable) {
  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  const int32_t sessao = doc.sessao;
  doc.FechaEmpresa();
  EXPECT_EQ(ui_.titulo, "Velora IN68");
  EXPECT_TRUE(doc.empresa.empty());
  EXPECT_EQ(doc.sessao, 0);
  EXPECT_FALSE(SessaoAberta(kEmpresa1, sessao));
  // Closing does not switch this command off, although closing again and generating are no longer
  // possible.
  EXPECT_TRUE(doc.Habilitado(ID_PROPRIEDADES));
  EXPECT_FALSE(doc.Habilitado(ID_FECHAR_EMPRESA));
  EXPECT_FALSE(doc.Habilitado(ID_GERAR_CONTABILIDADE));
  // The binding of the last company still serves the properties.
  _REG_IN_MESTREPS registro{};
  doc.LePropriedades(registro);
  EXPECT_EQ(ServidorFalso().chamadas.back(), "Le");
}

TEST_F(Documento, FailingServicesAreReportedAndTheOpeningGoesOn) {
  // Registered before the opening, so both services fail while the company is being opened.
  Registra(CLSID_QVDF_Empresa, CriacaoFalha);
  Registra(CLSID_QVDF_Direitos, CriacaoFalha);
  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  ASSERT_EQ(caixas_.size(), 2u) << Mensagens();
  EXPECT_NE(caixas_[0].texto.find("Local: 239598 (IN68Doc"), std::string::npos) << Mensagens();
  EXPECT_NE(caixas_[0].texto.find("E_ACCESSDENIED"), std::string::npos) << Mensagens();
  EXPECT_NE(caixas_[1].texto.find("Local: 239631"), std::string::npos) << Mensagens();
  // The mask isolates the icon bits; the buttons in the same value do not affect the comparison.
  EXPECT_EQ(caixas_[0].estilo & qv::ui::MB_ICONMASK, qv::ui::MB_ICONHAND);
  // The session and the server binding were still made; no right is held.
  EXPECT_GT(doc.sessao, 0);
  // The single call is the Inicializa of the opening, made in spite of both failures.
  EXPECT_EQ(ServidorFalso().chamadas.size(), 1u);
  EXPECT_FALSE(doc.Habilitado(ID_PROPRIEDADES));
}

TEST_F(Documento, GenerationSendsThePeriodAndShowsTheList) {
  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  ui_.inicial = MesParaNumero(1, 2025);
  ui_.final_ = MesParaNumero(3, 2025);
  // Each name ends in a carriage return. Two in a row give an empty entry, which is kept, while
  // the final one adds nothing: four entries in all.
  ServidorFalso().lista = u"CNLC0125.dat\rCNLC0225.dat\r\rTBPlano.dat\r";
  ASSERT_TRUE(doc.Comando(ID_GERAR_CONTABILIDADE));
  EXPECT_EQ(ServidorFalso().chamadas.back(), "GeraArquivos CN " + std::to_string(ui_.inicial) +
                                                 " " + std::to_string(ui_.final_) + " 0");
  EXPECT_EQ(ui_.listas_mostradas, 1);
  EXPECT_EQ(ui_.lista_mostrada.nomes,
            (std::vector<std::string>{"CNLC0125.dat", "CNLC0225.dat", "", "TBPlano.dat"}));
  EXPECT_EQ(ui_.diretorio_mostrado, "/dados/EMP1/IN/");
  // The document keeps the confirmed period, which later calls read from it.
  EXPECT_EQ(doc.mes_inicial, ui_.inicial);

  // Cancelling the period makes no call and shows nothing.
  ui_.confirma_periodo = false;
  const size_t chamadas = ServidorFalso().chamadas.size();
  doc.Comando(ID_GERAR_FINANCEIRO);
  EXPECT_EQ(ServidorFalso().chamadas.size(), chamadas);
  EXPECT_EQ(ui_.listas_mostradas, 1);

  // A failed generation is reported and the list is still shown.
  ui_.confirma_periodo = true;
  ServidorFalso().resultado = E_NOTIMPL;
  // An empty list has to give no names, not one empty name.
  ServidorFalso().lista = u"";
  doc.Comando(ID_GERAR_FINANCEIRO);
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_NE(caixas_[0].texto.find("Local: 239811"), std::string::npos) << Mensagens();
  EXPECT_NE(caixas_[0].texto.find("E_NOTIMPL"), std::string::npos) << Mensagens();
  EXPECT_NE(caixas_[0].texto.find("Contexto: EMP1"), std::string::npos) << Mensagens();
  EXPECT_EQ(ui_.listas_mostradas, 2);
  EXPECT_TRUE(ui_.lista_mostrada.nomes.empty());

  // A positive file error code is a failure too.
  ServidorFalso().resultado = 16055;
  doc.Comando(ID_GERAR_CONTABILIDADE);
  // The boxes are not cleared in between, so this counts the earlier failure too, and the new one
  // is at index 1.
  ASSERT_EQ(caixas_.size(), 2u);
  EXPECT_NE(caixas_[1].texto.find("16055"), std::string::npos) << Mensagens();
}

TEST_F(Documento, AStoppedGenerationSaysWhereItStoppedAndListsTheFilesWritten) {
  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  ui_.inicial = MesParaNumero(1, 2025);
  ui_.final_ = MesParaNumero(12, 2025);
  ui_.parar_geracao = true;  // Cancelar pressed during the call
  // Of the twelve months asked for, these names cover January and February; TBPlano.dat carries no
  // month. The notice must therefore stop at 02/2025.
  ServidorFalso().lista = u"CNLC0125.dat\rCNLC0225.dat\rCNSM0125.dat\rCNSM0225.dat\rTBPlano.dat\r";
  ASSERT_TRUE(doc.Comando(ID_GERAR_CONTABILIDADE));
  EXPECT_EQ(ui_.geracoes, std::vector<std::string>{"Gerando os arquivos de Contabilidade"})
      << "the generation runs where Cancelar can stop it";
  // One notice, not a failure report, then the list of what was written.
  ASSERT_EQ(caixas_.size(), 1u) << Mensagens();
  EXPECT_NE(caixas_[0].texto.find("foi interrompida a seu pedido no fim do mês 02/2025"),
            std::string::npos)
      << Mensagens();
  EXPECT_NE(caixas_[0].texto.find("dos meses de 01/2025 a 02/2025 estão completos"),
            std::string::npos)
      << Mensagens();
  // "Local:" belongs to error reports, so its absence shows that the stop was not treated as one.
  EXPECT_EQ(caixas_[0].texto.find("Local:"), std::string::npos) << Mensagens();
  EXPECT_EQ(ui_.listas_mostradas, 1);
  EXPECT_EQ(ui_.lista_mostrada.nomes.size(), 5u);
  EXPECT_EQ(ui_.diretorio_mostrado, "/dados/EMP1/IN/");

  // Other calls are not stoppable: reading the properties goes through Executa.
  ui_.parar_geracao = false;
  _REG_IN_MESTREPS registro{};
  doc.LePropriedades(registro);
  // The count is still the one from the generation above, so reading the properties did not go
  // through the stoppable path.
  EXPECT_EQ(ui_.geracoes.size(), 1u);
}

TEST_F(Documento, PXFiscalAsksForWholeMonthsAndListsTheDescriptions) {
  Registra(CLSID_QVPX_Fiscal, qv::suite::CriaObjeto<PXFiscalFalso>);
  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  ui_.inicial = MesParaNumero(11, 2026);
  ui_.final_ = MesParaNumero(12, 2026);  // the last month of the window
  // Names and descriptions alternate here, so four entries make two files.
  ServidorFalso().lista = u"EFT009.TXT\rTabela de CFOP\rEFT014.TXT\rProdutos do PX\r";
  doc.Comando(ID_GERAR_PX_FISCAL);
  const uint16_t primeiro = g_requisicao_px.iDiaInicial;
  const uint16_t ultimo = g_requisicao_px.iDiaFinal;
  EXPECT_EQ(primeiro, DiaParaNumero(1, 11, 2026));
  EXPECT_EQ(ultimo, UltimoDiaDoMes(MesParaNumero(12, 2026)));
  // Checks the last day by converting it back: a day too many would fall in January 2027.
  EXPECT_EQ(MesDoDia(ultimo), MesParaNumero(12, 2026));
  EXPECT_STREQ(g_requisicao_px.cEmpresa, kEmpresa1);
  const int32_t sessao_px = g_requisicao_px.lSessao;  // a packed field: copied, not bound
  EXPECT_EQ(sessao_px, doc.sessao);
  // Fifteen characters are exactly "GeraArquivos EF"; the period that follows in the log is left
  // out.
  EXPECT_EQ(ServidorFalso().chamadas.back().substr(0, 15), "GeraArquivos EF");
  EXPECT_EQ(ui_.lista_mostrada.descricoes,
            (std::vector<std::string>{"Tabela de CFOP", "Produtos do PX"}));

  // A CN list afterwards carries no descriptions of it.
  ServidorFalso().lista = u"CNLC1126.dat\r";
  doc.Comando(ID_GERAR_CONTABILIDADE);
  EXPECT_TRUE(ui_.lista_mostrada.descricoes.empty());

  // The service's failure ends the command with its message; nothing listed.
  g_resultado_px = kPXFalhaPeriodo;
  const int mostradas = ui_.listas_mostradas;
  doc.Comando(ID_GERAR_PX_FISCAL);
  // Restored at once because the global outlives this test.
  g_resultado_px = kPXResultadoOk;
  ASSERT_EQ(caixas_.size(), 1u);
  // The whole text is compared: the service's failure code is not shown to the operator.
  EXPECT_EQ(caixas_[0].texto, "PX Fiscal - Problema na geração dos arquivos da IN68\n\n");
  EXPECT_EQ(ui_.listas_mostradas, mostradas);
}

TEST_F(Documento, PXPatrimonialListsItsSevenFilesEvenWhenCancelled) {
  Registra(CLSID_QVPX_Patrimonio, qv::suite::CriaObjeto<PatrimonioFalso>);
  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  // The counter is shared by the whole program, so it starts from zero here.
  g_chamadas_patrimonio = 0;
  ui_.confirma_periodo = false;
  doc.Comando(ID_GERAR_PX_PATRIMONIAL);
  EXPECT_EQ(g_chamadas_patrimonio, 0);
  // Written out again because the document's own list is private to its source file. The order
  // counts as well as the names.
  const std::vector<std::string> sete = {"CPSAL68.DAT",   "CPSUSP68.DAT",  "CPBENS68.DAT",
                                         "TBPlanoPX.DAT", "TBCCustos.DAT", "TBTPMov.DAT",
                                         "TBSitua.DAT"};
  EXPECT_EQ(ui_.lista_mostrada.nomes, sete);
  EXPECT_EQ(ui_.diretorio_mostrado, "/dados/EMP1/IN/");
  ui_.confirma_periodo = true;
  doc.Comando(ID_GERAR_PX_PATRIMONIAL);
  EXPECT_EQ(g_chamadas_patrimonio, 1);
  // One list for the cancelled command and one for the completed one.
  EXPECT_EQ(ui_.listas_mostradas, 2);
}

TEST_F(Documento, ReportsAreWrittenAndTheViewerStartedEvenAfterAFailure) {
  // The base product's directory holds a viewer that records its arguments.
  const std::string marca = home_.dir() + "/argumentos";
  // The script writes its arguments one per line to a temporary name and then renames it. The
  // final name therefore appears with its content complete, and the wait below cannot read half a
  // file.
  const std::string lintor =
      home_.Write("base/lintor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + marca + ".tmp && mv " +
                                     marca + ".tmp " + marca + "\n");
  // Without the execute permission the script could not be started as a program.
  ASSERT_EQ(chmod(lintor.c_str(), 0755), 0);
  qv::registry::Key chave;
  // The document finds the viewer through the base product's registry key, whose Path is set below
  // to the directory holding the script.
  ASSERT_EQ(qv::registry::Key::Create(qv::registry::Root::LocalMachine,
                                      "SOFTWARE\\Corvena\\" + ProdutoNome(kProdutoBase), chave),
            ERROR_SUCCESS);
  ASSERT_EQ(chave.SetString("Path", home_.dir() + "/base"), ERROR_SUCCESS);

  CIN68Doc doc(app_, ui_);
  Abre(doc, kEmpresa1);
  ui_.inicial = ui_.final_ = MesParaNumero(6, 2025);
  ui_.escolha_relatorio = kImprimir;
  ServidorFalso().resultado = E_NOTIMPL;
  doc.Comando(ID_LEIAUTE_FINANCEIRO);
  EXPECT_EQ(ui_.titulos_relatorio.back(), "Leiaute dos arquivos");
  EXPECT_EQ(ServidorFalso().chamadas.back(), "GeraLeiaute FN " + std::to_string(ui_.inicial) + " " +
                                                 std::to_string(ui_.final_) + " 0");
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_NE(caixas_[0].texto.find("Não foi possível gerar o leiaute dos arquivos."),
            std::string::npos)
      << Mensagens();
  EXPECT_NE(caixas_[0].texto.find("Local: 239847"), std::string::npos) << Mensagens();

  // The viewer runs as a process of its own, so its file may appear after the command has
  // returned. The wait is up to 3000 times 10 ms, some 30 seconds, and ends as soon as the file
  // exists.
  for (int i = 0; i < 3000 && !fs::exists(marca); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream lido(marca);
  std::string nome, saida;
  lido >> nome >> saida;
  // The viewer gets the name that was sent to the server, although the server reported a failure.
  EXPECT_EQ(nome, "-E" + ServidorFalso().ultimo_relatorio);
  EXPECT_EQ(saida, "-TI");

  // The receipt of PX Patrimonial goes to lavro as "PT".
  ServidorFalso().resultado = S_OK;
  ui_.escolha_relatorio = 0;  // cancelled: nothing written
  const size_t chamadas = ServidorFalso().chamadas.size();
  doc.Comando(ID_ACOMPANHAMENTO_PX_PATRIMONIAL);
  EXPECT_EQ(ServidorFalso().chamadas.size(), chamadas);
  ui_.escolha_relatorio = kVisualizar;
  doc.Comando(ID_ACOMPANHAMENTO_PX_PATRIMONIAL);
  // Twenty-one characters take in the method and the module and leave out the period.
  EXPECT_EQ(ServidorFalso().chamadas.back().substr(0, 21), "GeraAcompanhamento PT");
  // Still the one box of the failed report: neither the cancelled nor the successful one adds
  // another.
  EXPECT_EQ(caixas_.size(), 1u) << Mensagens();
}

}  // namespace
}  // namespace velin68::teste

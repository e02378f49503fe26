// The client's windows on the offscreen platform, against lavro started by
// activation in a temporary home: what an operator does, dialog by dialog.
#include "client/janela_principal.h"

#include <signal.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "client/ajuda.h"
#include "client/comandos.h"
#include "client/dialogo_arquivos.h"
#include "client/dialogo_empresa.h"
#include "client/dialogo_periodo.h"
#include "client/dialogo_propriedades.h"
#include "client/janela_test_util.h"
#include "client/menus.h"
#include "client/posicao_janela.h"
#include "client/visualizador.h"
#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "suite/standin/servico.h"
#include "suite/suite_ids.h"
#include "tests/support/servidores_lavro.h"

namespace velin68::teste {
namespace {

namespace fs = std::filesystem;

// Chooses the row of `empresa` and confirms with the keyboard.
void EscolheEmpresa(DialogoEmpresa& d, const std::string& empresa) {
  const auto achados = d.Lista()->findItems(QString::fromStdString(empresa), Qt::MatchExactly);
  ASSERT_EQ(achados.size(), 1);
  d.Lista()->setCurrentItem(achados.front());
  d.CampoUsuario()->setValue(1);
  d.accept();
}

QPushButton* Botao(QDialog& d, const QString& texto) {
  for (QPushButton* b : d.findChildren<QPushButton*>()) {
    if (b->text() == texto) return b;
  }
  ADD_FAILURE() << "sem o botão " << texto.toStdString();
  return nullptr;
}

// Every label with a mnemonic leads to a field, so Alt+letter reaches it.
void VerificaMnemonicos(QWidget& dialogo) {
  for (const QLabel* rotulo : dialogo.findChildren<QLabel*>()) {
    if (rotulo->text().contains(QLatin1Char('&'))) {
      EXPECT_NE(rotulo->buddy(), nullptr) << rotulo->text().toStdString();
    }
  }
}

// The texts of the dialog's labels, as the operator reads them.
QStringList Rotulos(QWidget& dialogo) {
  QStringList textos;
  for (const QLabel* rotulo : dialogo.findChildren<QLabel*>()) textos << rotulo->text();
  return textos;
}

class Janela : public JanelaTest {
 protected:
  // Opens the company through the chooser.
  void Abre(CMainFrame& janela) {
    QuandoAbrir<DialogoEmpresa>([this](DialogoEmpresa& d) {
      Captura(d, "dialogo_empresa");
      VerificaMnemonicos(d);
      EscolheEmpresa(d, empresa_);
    });
    ASSERT_TRUE(janela.Documento().OnNewDocument());
    janela.AtualizaComandos();
  }
  uint16_t Mes(uint16_t m, uint16_t a) const { return MesParaNumero(m, a); }
};

TEST_F(Janela, CancelarStopsTheGenerationAtAMonthsEndAndTheListShowsWhatWasWritten) {
  CMainFrame janela(app_);
  Abre(janela);
  janela.Mostra();
  const std::vector<pid_t> lavro = qv::testing::ServidoresDaCasa(QV_LAVRO, home_.dir());
  ASSERT_EQ(lavro.size(), 1u);
  // lavro is held still from the period's OK until Cancelar was pressed, so
  // that the stop meets the generation before its second month whatever
  // the machine's speed.
  QuandoAbrir<DialogoPeriodo>([&](DialogoPeriodo& d) {
    kill(lavro[0], SIGSTOP);
    Botao(d, "OK")->click();
  });
  bool cancelou = false;
  QTimer espera;
  QObject::connect(&espera, &QTimer::timeout, [&] {
    auto* p = janela.findChild<QProgressDialog*>();
    if (cancelou || p == nullptr || !p->isVisible()) return;
    cancelou = true;
    QPushButton* botao = p->findChild<QPushButton*>();
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), "&Cancelar");
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_TRUE(p->labelText().contains("Interrompendo no fim do mês em curso"))
        << p->labelText().toStdString();
    EXPECT_EQ(botao->text(), "&Desistir...") << "the way out stays for a server that hangs";
    Captura(*p, "progresso_cancelar");
    kill(lavro[0], SIGCONT);
  });
  espera.start(50);
  QStringList listados;
  std::string local;
  QuandoAbrir<DialogoArquivos>([&](DialogoArquivos& d) {
    for (int i = 0; i < d.Grade()->rowCount(); ++i) listados << d.Grade()->item(i, 0)->text();
    local = d.Local()->text().toStdString();
    Captura(d, "dialogo_arquivos_interrompida");
    d.reject();
  });
  janela.Acao(ID_GERAR_CONTABILIDADE)->trigger();
  kill(lavro[0], SIGCONT);  // whatever happened above
  espera.stop();
  ASSERT_TRUE(cancelou) << "the progress dialog never showed";
  // January whole and listed, nothing of the later months.
  ASSERT_EQ(caixas_.size(), 1u) << Mensagens();
  EXPECT_NE(caixas_[0].find("foi interrompida a seu pedido no fim do mês 01/2025"),
            std::string::npos)
      << Mensagens();
  EXPECT_TRUE(listados.contains("CNLC0125.dat", Qt::CaseInsensitive))
      << listados.join(' ').toStdString();
  EXPECT_TRUE(listados.contains("CNSM0125.dat", Qt::CaseInsensitive))
      << listados.join(' ').toStdString();
  for (const QString& nome : listados) {
    EXPECT_FALSE(nome.contains("0225")) << nome.toStdString();
    EXPECT_TRUE(fs::exists(local + nome.toStdString())) << nome.toStdString();
  }
  EXPECT_FALSE(fs::exists(local + "CNLC0225.dat"));
  EXPECT_FALSE(fs::exists(local + "CNSM1225.dat"));
}

TEST_F(Janela, OpenGenerateListReportEditPropertiesAndClose) {
  CMainFrame janela(app_);
  EXPECT_EQ(janela.windowTitle(), "Velora IN68");
  Abre(janela);
  janela.Mostra();
  EXPECT_EQ(janela.windowTitle(), "Velora IN68 - Comércio Pequeno Ltda");
  EXPECT_EQ(janela.PainelUsuario()->text(), "Usuário: Ana  Empresa: Peq_1");
  EXPECT_TRUE(janela.Acao(ID_GERAR_CONTABILIDADE)->isEnabled());
  EXPECT_FALSE(janela.Acao(ID_GERAR_PX_PATRIMONIAL)->isEnabled());  // no "CP" data
  EXPECT_EQ(janela.Acao(ID_ABRIR_EMPRESA)->statusTip(), "Abre outra empresa");
  EXPECT_EQ(janela.Acao(ID_ABRIR_EMPRESA)->toolTip(), "Abrir Empresa");
  // Every item keeps its command number as its data.
  for (const ItemMenu& item : ItensMenu()) {
    if (item.texto == nullptr) continue;
    QAction* acao = janela.Acao(item.comando);
    ASSERT_NE(acao, nullptr) << item.texto;
    EXPECT_EQ(acao->data().toInt(), item.comando) << item.texto;
    EXPECT_EQ(acao->text(), QString::fromUtf8(item.texto));
  }
  Captura(janela, "janela_principal");

  // Movimento > Gerar Arquivos > Contabilidade for January to March 2025.
  QuandoAbrir<DialogoPeriodo>([this](DialogoPeriodo& d) {
    EXPECT_EQ(DialogoMeses::Mes(*d.Inicial()), Mes(1, 2025));  // the company's whole period
    EXPECT_EQ(DialogoMeses::Mes(*d.Final()), Mes(12, 2025));
    DialogoMeses::DefineMes(*d.Final(), Mes(3, 2025));
    Captura(d, "dialogo_gerar_arquivos");
    VerificaMnemonicos(d);
    EXPECT_TRUE(Rotulos(d).contains("Mês/Ano Inicial:")) << Rotulos(d).join('|').toStdString();
    EXPECT_TRUE(Rotulos(d).contains("Mês/Ano Final:")) << Rotulos(d).join('|').toStdString();
    Botao(d, "OK")->click();
  });
  bool listou = false;
  QuandoAbrir<DialogoArquivos>([&](DialogoArquivos& d) {
    listou = true;
    QTableWidget& grade = *d.Grade();
    ASSERT_GE(grade.rowCount(), 6);
    EXPECT_EQ(grade.horizontalHeaderItem(0)->text(), "Nome do Arquivo");
    EXPECT_EQ(grade.horizontalHeaderItem(1)->text(), "Identificação");
    EXPECT_TRUE(Rotulos(d).contains("Local dos Arquivos:")) << Rotulos(d).join('|').toStdString();
    // The original's 100 to 170, scaled to the font: the header's title fits,
    // and the grid takes the dialog's width.
    EXPECT_GE(grade.columnWidth(0),
              grade.horizontalHeader()->fontMetrics().horizontalAdvance("Nome do Arquivo"));
    EXPECT_GE(grade.columnWidth(1) * 100, grade.columnWidth(0) * 170 - 100);
    EXPECT_GE(grade.width(), d.width() - 2 * d.layout()->contentsMargins().left() - 2);
    // Every name once.
    QStringList nomes;
    for (int i = 0; i < grade.rowCount(); ++i) nomes << grade.item(i, 0)->text().toUpper();
    EXPECT_EQ(nomes.removeDuplicates(), 0) << nomes.join(' ').toStdString();
    EXPECT_EQ(grade.item(0, 0)->text().toUpper(), "CNLC0125.DAT");
    EXPECT_EQ(grade.item(0, 1)->text(), "Lançamentos");
    EXPECT_TRUE(
        fs::exists(d.Local()->text().toStdString() + grade.item(0, 0)->text().toStdString()));
    Captura(d, "dialogo_arquivos_gerados");
    VerificaMnemonicos(d);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  janela.Acao(ID_GERAR_CONTABILIDADE)->trigger();
  EXPECT_TRUE(listou);
  EXPECT_EQ(janela.Documento().mes_final, Mes(3, 2025));
  EXPECT_TRUE(caixas_.empty()) << Mensagens();

  // Exibir > Arquivos Gerados asks lavro what is there.
  QuandoAbrir<DialogoArquivos>([](DialogoArquivos& d) {
    EXPECT_FALSE(d.Grade()->findItems("Saldos", Qt::MatchExactly).isEmpty());
    d.reject();
  });
  janela.Acao(ID_ARQUIVOS_GERADOS)->trigger();

  // Relatórios > Acompanhamento > Contabilidade, previewed.
  QuandoAbrir<DialogoImprimir>([this](DialogoImprimir& d) {
    EXPECT_EQ(d.windowTitle(), "Relatório de Acompanhamento");
    EXPECT_TRUE(Rotulos(d).contains("Mês/Ano Inicial:")) << Rotulos(d).join('|').toStdString();
    EXPECT_TRUE(Rotulos(d).contains("Mês/Ano Final:")) << Rotulos(d).join('|').toStdString();
    DialogoMeses::DefineMes(*d.Final(), Mes(3, 2025));
    Captura(d, "dialogo_relatorio");
    d.BotaoVisualizar()->click();
  });
  janela.Acao(ID_ACOMPANHAMENTO_CONTABILIDADE)->trigger();
  const std::vector<std::string> argumentos = ArgumentosViewer();
  ASSERT_EQ(argumentos.size(), 5u);
  EXPECT_EQ(argumentos[2], "--nome");
  EXPECT_EQ(argumentos[3], "PEQ_1-CN-68-acompanhamento");  // the report's own name
  EXPECT_EQ(argumentos[4], "--temporario");
  EXPECT_EQ(argumentos[1], "-TV");
  ASSERT_EQ(argumentos[0].substr(0, 4), "-EIN");
  EXPECT_GT(fs::file_size(relatorios_ + argumentos[0].substr(2)), 200u);
  EXPECT_TRUE(caixas_.empty()) << Mensagens();

  // Arquivo > Propriedades: the values lavro keeps, changed and saved.
  QuandoAbrir<DialogoPropriedades>([](DialogoPropriedades& d) {
    VerificaMnemonicos(d);
    EXPECT_EQ(Rotulos(d).count("Nome:"), 2) << Rotulos(d).join('|').toStdString();
    for (const char* rotulo : {"CPF:", "Equipamento Utilizado:", "Sistema Operacional:"}) {
      EXPECT_TRUE(Rotulos(d).contains(rotulo)) << rotulo;
    }
    // Tab walks the fields in the dialog's order.
    for (size_t i = 0; i + 1 < d.Campos().size(); ++i) {
      d.Campos()[i]->setFocus();
      QTest::keyClick(d.Campos()[i], Qt::Key_Tab);
      EXPECT_EQ(d.focusWidget(), d.Campos()[i + 1]) << i;
    }
    QLineEdit& nome = *d.Campos()[0];
    EXPECT_EQ(nome.text(), "Ana Lúcia");
    EXPECT_EQ(d.Campos()[1]->text(), "123.456.789-01");
    // A 41st character cannot be typed, and the dialog says why.
    nome.clear();
    QTest::keyClicks(&nome, QString(41, QLatin1Char('x')));
    EXPECT_EQ(nome.text(), QString(40, QLatin1Char('x')));
    EXPECT_FALSE(d.Aviso()->text().isEmpty());
    nome.clear();
    QTest::keyClicks(&nome, "Maria Jos");
    nome.insert("é");  // QTest types ASCII only
    Captura(d, "dialogo_propriedades");
    d.accept();
  });
  _REG_IN_MESTREPS antes{};
  janela.Documento().LePropriedades(antes);
  ASSERT_NE(antes.cEmailAnalista[0], '\0');  // the fixture has the e-mails
  janela.Acao(ID_PROPRIEDADES)->trigger();
  _REG_IN_MESTREPS lido{};
  janela.Documento().LePropriedades(lido);
  EXPECT_STREQ(lido.cNomeResponsavel, "Maria Jos\xE9");
  EXPECT_STREQ(lido.cCPFResponsavel, "123.456.789-01");
  // What the operator did not touch is sent back as it was stored.
  EXPECT_EQ(std::string(lido.cEmailAnalista, strnlen(lido.cEmailAnalista, 50)),
            std::string(antes.cEmailAnalista, strnlen(antes.cEmailAnalista, 50)));
  EXPECT_EQ(std::string(lido.cEmailResponsavel, strnlen(lido.cEmailResponsavel, 50)),
            std::string(antes.cEmailResponsavel, strnlen(antes.cEmailResponsavel, 50)));
  EXPECT_EQ(std::string(lido.cMeioFisico, strnlen(lido.cMeioFisico, 20)),
            std::string(antes.cMeioFisico, strnlen(antes.cMeioFisico, 20)));

  // Ajuda > Sobre.
  QuandoAbrir<QMessageBox>([](QMessageBox& d) {
    EXPECT_EQ(d.text(), "<b>Velora IN68</b> 1.0.0");  // the program's version
    Captura(d, "sobre");
    d.accept();
  });
  janela.Acao(ID_APP_ABOUT)->trigger();

  // Arquivo > Fechar Empresa.
  janela.Acao(ID_FECHAR_EMPRESA)->trigger();
  EXPECT_EQ(janela.windowTitle(), "Velora IN68");
  EXPECT_TRUE(janela.PainelUsuario()->text().isEmpty());
  EXPECT_TRUE(janela.Acao(ID_PROPRIEDADES)->isEnabled());
  EXPECT_FALSE(janela.Acao(ID_GERAR_CONTABILIDADE)->isEnabled());
  EXPECT_TRUE(caixas_.empty()) << Mensagens();

  // The help ships with the program: the two help commands open its pages.
  janela.Acao(ID_AJUDA_VELORA)->trigger();
  ASSERT_NE(JanelaAjuda(), nullptr);
  EXPECT_EQ(JanelaAjuda()->windowTitle(), "Ajuda do Velora IN68 — Ajuda do Velora IN68");
  janela.Acao(ID_CONTEUDO_INDICE)->trigger();
  ASSERT_NE(JanelaAjuda(), nullptr);
  EXPECT_EQ(JanelaAjuda()->windowTitle(), "Conteúdo e Índice — Ajuda do Velora IN68");
  Captura(*JanelaAjuda(), "ajuda");
  JanelaAjuda()->close();
  EXPECT_TRUE(caixas_.empty()) << Mensagens();

  // Closing keeps the window's place for the next start.
  janela.close();
  EXPECT_TRUE(LePosicao(LePerfil(kValorPosicao)).has_value()) << LePerfil(kValorPosicao);
}

TEST_F(Janela, CancellingLeavesEverythingAsItWas) {
  {
    CMainFrame janela(app_);
    QuandoAbrir<DialogoEmpresa>([](DialogoEmpresa& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_FALSE(janela.Documento().OnNewDocument());  // the program ends
  }
  CMainFrame janela(app_);
  Abre(janela);
  const int32_t sessao = janela.Documento().sessao;

  // Another company chosen and cancelled: the same company and session.
  QuandoAbrir<DialogoEmpresa>([](DialogoEmpresa& d) { d.reject(); });
  janela.Acao(ID_ABRIR_EMPRESA)->trigger();
  EXPECT_EQ(janela.Documento().sessao, sessao);
  EXPECT_EQ(janela.windowTitle(), "Velora IN68 - Comércio Pequeno Ltda");

  // A refused period keeps the dialog open on the month to correct.
  QuandoAbrir<DialogoPeriodo>([this](DialogoPeriodo& d) {
    DialogoMeses::DefineMes(*d.Inicial(), Mes(3, 2025));
    DialogoMeses::DefineMes(*d.Final(), Mes(2, 2025));
    Botao(d, "OK")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.Inicial());
    DialogoMeses::DefineMes(*d.Inicial(), Mes(1, 2025));
    DialogoMeses::DefineMes(*d.Final(), Mes(1, 2026));
    Botao(d, "OK")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.Final());
    // The edits hold the months after 2026 up to the calendar's last.
    for (const uint16_t mes : {Mes(1, 2027), Mes(12, kUltimoAnoValido)}) {
      DialogoMeses::DefineMes(*d.Final(), mes);
      EXPECT_EQ(DialogoMeses::Mes(*d.Final()), mes);
    }
    Botao(d, "Cancelar")->click();
  });
  janela.Acao(ID_GERAR_CONTABILIDADE)->trigger();
  ASSERT_EQ(caixas_.size(), 2u) << Mensagens();
  EXPECT_EQ(caixas_[0], "O mês final é anterior ao mês inicial.");
  EXPECT_EQ(caixas_[1], "O mês informado está fora do período da empresa.");
  EXPECT_EQ(janela.Documento().mes_inicial, 0);  // nothing confirmed
  EXPECT_FALSE(fs::exists(importada_.diretorio + "IN/CNLC0125.dat"));

  // Imprimir refused, then Enter: the choice stays print.
  int escolha = 0;
  QuandoAbrir<DialogoImprimir>([&](DialogoImprimir& d) {
    DialogoMeses::DefineMes(*d.Inicial(), Mes(5, 2025));
    DialogoMeses::DefineMes(*d.Final(), Mes(4, 2025));
    d.BotaoImprimir()->click();
    EXPECT_TRUE(d.isVisible());
    DialogoMeses::DefineMes(*d.Final(), Mes(6, 2025));
    QTest::keyClick(d.Final(), Qt::Key_Return);
    escolha = d.Escolha();
  });
  janela.Acao(ID_DUMP_CONTABILIDADE)->trigger();
  EXPECT_EQ(escolha, kImprimir);
  const std::vector<std::string> argumentos = ArgumentosViewer();
  ASSERT_EQ(argumentos.size(), 5u);
  EXPECT_EQ(argumentos[1], "-TI");

  // A cancelled report writes nothing and starts no viewer.
  QuandoAbrir<DialogoImprimir>([](DialogoImprimir& d) { Botao(d, "&Cancelar")->click(); });
  janela.Acao(ID_LEIAUTE_CONTABILIDADE)->trigger();
  EXPECT_FALSE(fs::exists(marca_viewer_));

  // Cancelled properties leave the store alone.
  QuandoAbrir<DialogoPropriedades>([](DialogoPropriedades& d) {
    d.Campos()[0]->setText("Outro Nome");
    d.reject();
  });
  janela.Acao(ID_PROPRIEDADES)->trigger();
  _REG_IN_MESTREPS lido{};
  janela.Documento().LePropriedades(lido);
  EXPECT_STREQ(lido.cNomeResponsavel,
               "Ana L\xFA"
               "cia");
}

HRESULT PeriodoFalha(const IID&, void** objeto) {
  *objeto = nullptr;
  return E_ACCESSDENIED;
}

TEST_F(Janela, AFailingServiceIsAnsweredWithAMessageBox) {
  CMainFrame janela(app_);
  Abre(janela);
  auto* fabrica = new qv::suite::CFabrica(PeriodoFalha);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_QVDF_PeriodoEmpresa, fabrica, CLSCTX_INPROC_SERVER,
                                  REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  fabrica->Release();
  // This time the real message box shows; the test reads and closes it.
  InstalaCaixasDeMensagem();
  QString texto;
  QuandoAbrir<QMessageBox>([&](QMessageBox& caixa) {
    texto = caixa.text();
    EXPECT_EQ(caixa.icon(), QMessageBox::Critical);
    Captura(caixa, "mensagem_erro");
    QTest::keyClick(&caixa, Qt::Key_Return);
  });
  // The dialog still opens, without the company's period.
  QuandoAbrir<DialogoPeriodo>([](DialogoPeriodo& d) { d.reject(); });
  janela.Acao(ID_GERAR_CONTABILIDADE)->trigger();
  (void)CoRevokeClassObject(cookie);
  EXPECT_TRUE(texto.contains("Local: 239859 (IN68GeraArquivosDlg")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("E_ACCESSDENIED")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Contexto: Peq_1")) << texto.toStdString();
}

// The demo company, whose files of every module pass the check.
class JanelaDemo : public Janela {
 protected:
  std::string Descricao() const override {
    std::ifstream lido(QV_DEMO, std::ios::binary);
    return {std::istreambuf_iterator<char>(lido), std::istreambuf_iterator<char>()};
  }
  void SetUp() override {
    Janela::SetUp();
    empresa_ = "DEMO";
  }
  // Confirms the period dialog for the whole of 2025.
  void AnoTodo() {
    QuandoAbrir<DialogoPeriodo>([this](DialogoPeriodo& d) {
      EXPECT_EQ(d.windowTitle(), "Gerar Arquivos");
      DialogoMeses::DefineMes(*d.Inicial(), Mes(1, 2025));
      DialogoMeses::DefineMes(*d.Final(), Mes(12, 2025));
      Botao(d, "OK")->click();
    });
  }
  // The validation report the viewer was started on, and its text.
  std::string Valida(CMainFrame& janela) {
    AnoTodo();
    janela.Acao(ID_VALIDAR_ARQUIVOS)->trigger();
    const std::vector<std::string> argumentos = ArgumentosViewer();
    EXPECT_EQ(argumentos.size(), 5u);
    if (argumentos.size() != 5u) return {};
    EXPECT_EQ(argumentos[1], "-TV");
    EXPECT_EQ(argumentos[2], "--nome");
    EXPECT_EQ(argumentos[3], "DEMO-CN-68-validacao");
    EXPECT_EQ(argumentos[4], "--temporario");
    std::ifstream lido(relatorios_ + argumentos[0].substr(2), std::ios::binary);
    return {std::istreambuf_iterator<char>(lido), std::istreambuf_iterator<char>()};
  }
};

TEST_F(JanelaDemo, ValidatingAPeriodShowsTheChecksReportInTheViewer) {
  CMainFrame janela(app_);
  Abre(janela);
  janela.Mostra();
  // The last item of Gerar Arquivos, enabled as the accounting is.
  const auto itens = ItensMenu();
  for (size_t i = 0; i + 1 < itens.size(); ++i) {
    if (itens[i].comando == ID_GERAR_PX_PATRIMONIAL) {
      EXPECT_EQ(itens[i + 1].comando, ID_VALIDAR_ARQUIVOS);
      EXPECT_STREQ(itens[i + 1].submenu, itens[i].submenu);
    }
  }
  QAction& validar = *janela.Acao(ID_VALIDAR_ARQUIVOS);
  EXPECT_EQ(validar.text().remove(QLatin1Char('&')), "Validar Arquivos...");
  EXPECT_TRUE(validar.isEnabled());

  // Cancelling the period writes nothing and starts no viewer.
  QuandoAbrir<DialogoPeriodo>([](DialogoPeriodo& d) { d.reject(); });
  validar.trigger();
  EXPECT_FALSE(fs::exists(marca_viewer_));

  // The accounting files of the year, generated, then validated: every check passes.
  AnoTodo();
  QuandoAbrir<DialogoArquivos>([](DialogoArquivos& d) { d.reject(); });
  janela.Acao(ID_GERAR_CONTABILIDADE)->trigger();
  const std::string aprovado = Valida(janela);
  EXPECT_NE(aprovado.find("Resultado: todas as verifica"), std::string::npos) << aprovado;
  EXPECT_NE(aprovado.find("CN, vers\xE3o 68, per\xEDodo 01/2025 a 12/2025"), std::string::npos)
      << aprovado;
  EXPECT_TRUE(caixas_.empty()) << Mensagens();

  // A month's entries removed: the report says the check failed, and still shows.
  const fs::path diretorio = fs::path(home_.dir()) / "empresas/DEMO/IN";
  bool removido = false;
  for (const auto& f : fs::directory_iterator(diretorio)) {
    std::string nome = f.path().filename().string();
    for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (nome == "CNLC0625.DAT") removido = fs::remove(f.path());
  }
  ASSERT_TRUE(removido);
  const std::string reprovado = Valida(janela);
  EXPECT_EQ(reprovado.find("Resultado: todas as verifica"), std::string::npos) << reprovado;
  EXPECT_NE(reprovado.find("CNLC0625.DAT"), std::string::npos) << reprovado;
  EXPECT_TRUE(caixas_.empty()) << Mensagens();
}

}  // namespace
}  // namespace velin68::teste

// The dialogs as the keyboard drives them, and the window during a long
// call: typed months, Return and Escape, a partial CPF, input dropped while
// lavro works, the progress dialog.
#include <chrono>
#include <thread>

#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "client/ajuda.h"
#include "client/comandos.h"
#include "client/dialogo_arquivos.h"
#include "client/dialogo_empresa.h"
#include "client/dialogo_periodo.h"
#include "client/dialogo_propriedades.h"
#include "client/janela_test_util.h"
#include "client/visualizador.h"
#include "common/data/dates.h"

namespace velin68::teste {
namespace {

QPushButton* Botao(QDialog& d, const QString& texto) {
  for (QPushButton* b : d.findChildren<QPushButton*>()) {
    if (b->text() == texto) return b;
  }
  ADD_FAILURE() << "sem o botão " << texto.toStdString();
  return nullptr;
}

// Gives the edit the focus as Tab or a click does, and types over it.
void Digita(QLineEdit& campo, const QString& texto) {
  campo.setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QTest::keyClicks(&campo, texto);
}

class Teclado : public JanelaTest {
 protected:
  void Abre(CMainFrame& janela) {
    QuandoAbrir<DialogoEmpresa>([this](DialogoEmpresa& d) {
      const auto achados = d.Lista()->findItems(QString::fromStdString(empresa_), Qt::MatchExactly);
      ASSERT_EQ(achados.size(), 1);
      d.Lista()->setCurrentItem(achados.front());
      d.CampoUsuario()->setValue(1);
      QTest::keyClick(&d, Qt::Key_Return);
    });
    ASSERT_TRUE(janela.Documento().OnNewDocument());
    janela.AtualizaComandos();
  }
  static uint16_t Mes(uint16_t m, uint16_t a) { return MesParaNumero(m, a); }
};

TEST_F(Teclado, TypedMonthsReplaceTheFieldAndReturnAcceptsFromEither) {
  CMainFrame janela(app_);
  Abre(janela);
  for (const bool no_inicial : {false, true}) {
    QuandoAbrir<DialogoPeriodo>([&](DialogoPeriodo& d) {
      // The whole text is selected on focus: typing replaces it, with or
      // without the bar.
      Digita(*d.Final(), "032025");
      EXPECT_EQ(d.Final()->text(), "032025");
      Digita(*d.Inicial(), "02/2025");
      EXPECT_EQ(d.Inicial()->text(), "02/2025");
      EXPECT_EQ(d.Final()->text(), "03/2025");  // shown as MM/AAAA once left
      // Letters and a second bar do not go in.
      Digita(*d.Final(), "x3/20/25");
      EXPECT_EQ(d.Final()->text(), "3/2025");
      QLineEdit* campo = no_inicial ? d.Inicial() : d.Final();
      campo->setFocus();
      QTest::keyClick(campo, Qt::Key_Return);
      EXPECT_FALSE(d.isVisible());
    });
    QuandoAbrir<DialogoArquivos>([](DialogoArquivos& d) { d.reject(); });
    janela.Acao(ID_GERAR_CONTABILIDADE)->trigger();
    EXPECT_EQ(janela.Documento().mes_inicial, Mes(2, 2025)) << no_inicial;
    EXPECT_EQ(janela.Documento().mes_final, Mes(3, 2025)) << no_inicial;
  }
  // A month that reads as none is said, and the dialog stays on it.
  QuandoAbrir<DialogoPeriodo>([&](DialogoPeriodo& d) {
    Digita(*d.Inicial(), "13/2025");
    QTest::keyClick(d.Inicial(), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.Inicial());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  janela.Acao(ID_GERAR_CONTABILIDADE)->trigger();
  ASSERT_EQ(caixas_.size(), 1u) << Mensagens();
  EXPECT_NE(caixas_[0].find("Mês inválido: \"13/2025\""), std::string::npos) << Mensagens();
}

TEST_F(Teclado, ReturnPressesTheFocusedButtonAndEscapeCancels) {
  CMainFrame janela(app_);
  Abre(janela);
  const uint16_t antes = janela.Documento().mes_inicial;
  // Return on Cancelar cancels; Escape from an edit cancels.
  QuandoAbrir<DialogoPeriodo>([](DialogoPeriodo& d) {
    QPushButton* cancelar = Botao(d, "Cancelar");
    cancelar->setFocus();
    QTest::keyClick(cancelar, Qt::Key_Return);
  });
  janela.Acao(ID_GERAR_CONTABILIDADE)->trigger();
  QuandoAbrir<DialogoImprimir>([](DialogoImprimir& d) {
    d.Inicial()->setFocus();
    QTest::keyClick(d.Inicial(), Qt::Key_Escape);
  });
  janela.Acao(ID_DUMP_CONTABILIDADE)->trigger();
  EXPECT_EQ(janela.Documento().mes_inicial, antes);
  EXPECT_TRUE(caixas_.empty()) << Mensagens();

  // Return on a focused Imprimir prints; Return in an edit previews.
  for (const bool imprimir : {true, false}) {
    QuandoAbrir<DialogoImprimir>([imprimir](DialogoImprimir& d) {
      QWidget* foco = imprimir ? static_cast<QWidget*>(d.BotaoImprimir()) : d.Final();
      foco->setFocus();
      QTest::keyClick(foco, Qt::Key_Return);
    });
    janela.Acao(ID_LEIAUTE_CONTABILIDADE)->trigger();
    const std::vector<std::string> argumentos = ArgumentosViewer();
    ASSERT_EQ(argumentos.size(), 5u) << imprimir;
    EXPECT_EQ(argumentos[1], imprimir ? "-TI" : "-TV");
  }
}

TEST_F(Teclado, F1OpensTheDialogsOwnHelpPage) {
  CMainFrame janela(app_);
  Abre(janela);
  // F1 in the dialog of type T that `comando` opens: the title of the page shown.
  const auto pagina = [&]<class T>(int comando, const char* captura) {
    QString titulo;
    QuandoAbrir<T>([&](T& d) {
      QTest::keyClick(&d, Qt::Key_F1);
      ASSERT_NE(JanelaAjuda(), nullptr);
      titulo = JanelaAjuda()->windowTitle();
      if (captura != nullptr) Captura(*JanelaAjuda(), captura);
      d.reject();
    });
    janela.Acao(comando)->trigger();
    return titulo;
  };
  const QString fim = QStringLiteral(" — Ajuda do Velora IN68");
  EXPECT_EQ(pagina.operator()<DialogoPeriodo>(ID_GERAR_CONTABILIDADE, "ajuda_gerar_arquivos"),
            "Gerar Arquivos" + fim);
  EXPECT_EQ(pagina.operator()<DialogoImprimir>(ID_DUMP_CONTABILIDADE, nullptr), "Relatórios" + fim);
  EXPECT_EQ(pagina.operator()<DialogoPropriedades>(ID_PROPRIEDADES, nullptr), "Propriedades" + fim);
  EXPECT_EQ(pagina.operator()<DialogoEmpresa>(ID_ABRIR_EMPRESA, nullptr), "Abrir Empresa" + fim);
  EXPECT_TRUE(caixas_.empty()) << Mensagens();
}

TEST_F(Teclado, APartialCpfIsRefusedWithAMessage) {
  CMainFrame janela(app_);
  Abre(janela);
  QuandoAbrir<DialogoPropriedades>([](DialogoPropriedades& d) {
    QLineEdit& cpf = *d.Campos()[1];
    cpf.clear();
    cpf.setFocus();
    QTest::keyClicks(&cpf, "1234");
    d.accept();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), &cpf);
    d.reject();
  });
  janela.Acao(ID_PROPRIEDADES)->trigger();
  ASSERT_EQ(caixas_.size(), 1u) << Mensagens();
  EXPECT_NE(caixas_[0].find("CPF está incompleto"), std::string::npos) << Mensagens();
  _REG_IN_MESTREPS lido{};
  janela.Documento().LePropriedades(lido);
  EXPECT_STREQ(lido.cCPFResponsavel, "123.456.789-01");  // as it was
}

TEST_F(Teclado, InputDuringACallIsDroppedAndALongCallShowsItsTime) {
  CMainFrame janela(app_);
  janela.Mostra();
  QLineEdit alvo;
  alvo.show();
  // What the operator types and clicks while the call runs goes nowhere.
  QTimer::singleShot(100, [&] {
    QTest::keyClicks(&alvo, "abc");
    QTest::mouseClick(janela.statusBar(), Qt::LeftButton);
  });
  bool mostrou = false;
  QTimer espera;
  QObject::connect(&espera, &QTimer::timeout, [&] {
    auto* p = janela.findChild<QProgressDialog*>();
    if (mostrou || p == nullptr || !p->isVisible()) return;
    mostrou = true;
    EXPECT_TRUE(p->labelText().startsWith("Gerando os arquivos de teste... 1"))
        << p->labelText().toStdString();
    Captura(*p, "progresso");
  });
  espera.start(50);
  const int antes = janela.Interface().Descartados();
  const HRESULT hr = janela.Interface().Executa("Gerando os arquivos de teste", [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    return S_OK;
  });
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(mostrou);
  EXPECT_TRUE(alvo.text().isEmpty()) << alvo.text().toStdString();
  EXPECT_GE(janela.Interface().Descartados() - antes, 6);  // 3 keys, down and up
  // The bar is free for the next dialog; typing reaches the edit again.
  EXPECT_TRUE(janela.statusBar()->currentMessage().isEmpty());
  QTest::keyClicks(&alvo, "abc");
  EXPECT_EQ(alvo.text(), "abc");
}

}  // namespace
}  // namespace velin68::teste

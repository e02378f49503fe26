// The start of velin68 (CIN68App's instance initialisation): COM for the
// multithreaded apartment and its security, the proxy of IQVIN_Mestre, the
// suite's client-side services, the command line, the window, the company.
#include <cstdio>

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

#include "client/janela_principal.h"
#include "platform/com/class_table.h"
#include "platform/home/home.h"
#include "platform/qt/ambiente_qt.h"
#include "platform/ui/message_box.h"
#include "server/com/iqvin_mestre_ps.h"
#include "suite/standin/registro.h"

namespace velin68 {

int ExecutaVelin68(int argc, char** argv) {
  // --help and --version print and end before Qt looks for a screen.
  if (const char* texto = TextoSemJanela(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(texto, stdout);
    return 0;
  }
  qv::qt::InstalaFiltroAvisosQt();
  QApplication aplicacao(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VelIN68"));
  QApplication::setApplicationVersion(QStringLiteral(QV_VERSAO));
  QApplication::setDesktopFileName(QStringLiteral("velin68"));
  (void)qv::qt::CarregaTraducoesQt(aplicacao);
  QLocale::setDefault(qv::qt::LocaleDosTextos());  // "1,5 s", as the texts are Portuguese

  // --home DIR, as every program of the installation takes it; the rest is
  // the switches of the client.
  std::vector<std::string> argumentos;
  const QStringList todos = QApplication::arguments();
  for (qsizetype i = 1; i < todos.size(); ++i) {
    if (todos[i] == QLatin1String("--home") && i + 1 < todos.size()) {
      qv::platform::SetCorvenaHome(todos[++i].toStdString());
      continue;
    }
    argumentos.push_back(ParaCp1252(todos[i]));
  }
  CQVParametros parametros;
  if (std::string erro; !LeParametros(argumentos, parametros, erro)) {
    std::fprintf(stderr, "velin68: %s\n", erro.c_str());
    QMessageBox::critical(nullptr, QStringLiteral("Velora IN68"), QString::fromStdString(erro));
    return 2;
  }

  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(hr)) {
    hr = CoInitializeSecurity(RPC_C_AUTHN_LEVEL_NONE, RPC_C_IMP_LEVEL_IMPERSONATE, EOAC_NONE);
  }
  if (SUCCEEDED(hr)) hr = qv::lavro::RegistraProxyStubMestre();
  if (SUCCEEDED(hr)) hr = RegistraServicosSuite();
  if (FAILED(hr)) {
    QMessageBox::critical(nullptr, QStringLiteral("Velora IN68"),
                          QStringLiteral("Não foi possível iniciar os serviços (0x%1).")
                              .arg(static_cast<uint32_t>(hr), 8, 16, QLatin1Char('0')));
    return 1;
  }
  InstalaCaixasDeMensagem();

  EstadoAplicacao estado = EstadoInicial(parametros);
  int saida = 0;
  {
    // The window shows before the company opens, so that a slow server is
    // waited for in a painted window, with the time and a way out.
    CMainFrame janela(estado);
    janela.AtualizaComandos();
    janela.Mostra();
    QApplication::processEvents();
    if (janela.Documento().OnNewDocument()) {
      janela.AtualizaComandos();
      janela.setWindowTitle(QString::fromStdString(estado.titulo));
      saida = aplicacao.exec();
    } else if (estado.empresa_linha_comando) {
      saida = 1;  // the company named on the command line could not be opened
    }
  }
  qv::ui::SetMessageBoxHandler({});
  RevogaServicosSuite();
  CoUninitialize();
  return saida;
}

}  // namespace velin68

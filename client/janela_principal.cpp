/*
 * Builds the main window around one document and turns menu, toolbar and shortcut actions into
 * commands. CriaMenus fills acoes_, which the toolbar and the refreshes then use, so it runs
 * first. A triggered action goes to Executa, which asks the document whether the command is
 * enabled, handles the window's own commands, passes the rest to the document and refreshes.
 * AtualizaComandos copies the document's state into the actions, the user panel and the central
 * label. Bars and position are read from the profile in CriaBarras and Mostra and written back on
 * closing.
 */
#include "client/janela_principal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/ajuda.h"
#include "client/comandos.h"
#include "client/dialogo_propriedades.h"
#include "client/menus.h"

// The pictures built into the client library (instalacao/icones.qrc); a
// static library needs its resources started by name.
static void IniciaIcones() {
  // The macro declares a function where it stands, so it cannot be used inside a namespace; that
  // is why this wrapper sits outside velin68.
  Q_INIT_RESOURCE(icones);
}

namespace velin68 {

QIcon IconeVelin68() {
  // The theme's, when the installation put it there; else the program's own.
  IniciaIcones();
  QIcon proprio;
  for (int tamanho : {16, 32, 48, 64, 128, 256}) {
    proprio.addFile(QStringLiteral(":/velin68/velin68-%1.png").arg(tamanho),
                    QSize(tamanho, tamanho));
  }
  return QIcon::fromTheme(QStringLiteral("velin68"), proprio);
}

CMainFrame::CMainFrame(EstadoAplicacao& aplicacao)
    : interface_(*this), documento_(aplicacao, interface_) {
  setWindowTitle(QString::fromStdString(aplicacao.titulo));
  setWindowIcon(IconeVelin68());
  CriaMenus();
  CriaBarras();

  // The form: what the program is and which company is open.
  auto* form = new QWidget(this);
  auto* layout = new QVBoxLayout(form);
  auto* nome = new QLabel(QStringLiteral("Velora IN68"), form);
  QFont fonte = nome->font();
  fonte.setPointSizeF(fonte.pointSizeF() * 2.2);
  fonte.setBold(true);
  nome->setFont(fonte);
  auto* descricao = new QLabel(
      QStringLiteral("Arquivos digitais da IN68 para a fiscalização da Receita Federal"), form);
  descricao->setEnabled(false);
  empresa_form_ = new QLabel(form);
  empresa_form_->setWordWrap(true);
  layout->addStretch();
  for (QLabel* l : {nome, descricao, empresa_form_}) {
    l->setAlignment(Qt::AlignCenter);
    layout->addWidget(l);
  }
  layout->addStretch();
  setCentralWidget(form);
  resize(720, 420);
  // Last, because it writes to painel_usuario_, made in CriaBarras, and to empresa_form_, made
  // just above.
  AtualizaComandos();
}

void CMainFrame::CriaMenus() {
  std::map<std::string, QMenu*> menus;
  for (const ItemMenu& item : ItensMenu()) {
    // A new key yields a null pointer, and assigning through the reference stores the menu in the
    // map. Submenus share the map under "menu/submenu"; inserting one does not invalidate this
    // reference, as std::map nodes stay put. Menus appear in the order the table first names them.
    QMenu*& menu = menus[item.menu];
    if (menu == nullptr) {
      menu = menuBar()->addMenu(QString::fromUtf8(item.menu));
      connect(menu, &QMenu::aboutToShow, this, &CMainFrame::AtualizaComandos);
    }
    QMenu* destino = menu;
    if (*item.submenu != '\0') {
      QMenu*& sub = menus[std::string(item.menu) + "/" + item.submenu];
      if (sub == nullptr) sub = menu->addMenu(QString::fromUtf8(item.submenu));
      destino = sub;
    }
    if (item.texto == nullptr) {
      destino->addSeparator();
      continue;
    }
    QAction* acao = destino->addAction(QString::fromUtf8(item.texto));
    acao->setData(item.comando);
    // The hint is split at its first line break: "Abre uma empresa\nAbrir" shows "Abre uma
    // empresa" in the status bar and "Abrir" as the tool tip. Without a break the tool tip is left
    // empty and Qt falls back to the action's text.
    const QString dica = QString::fromUtf8(item.dica);
    if (!dica.isEmpty()) {
      acao->setStatusTip(dica.section(QLatin1Char('\n'), 0, 0));
      acao->setToolTip(dica.section(QLatin1Char('\n'), 1));
    }
    const int comando = item.comando;
    connect(acao, &QAction::triggered, this, [this, comando] { Executa(comando); });
    // One action per command: if the table repeated a command, only the later action would follow
    // AtualizaComandos.
    acoes_[comando] = acao;
  }
  // The commands looked up from here on must be in ItensMenu, since operator[] gives a null action
  // for a missing one.
  acoes_[ID_AJUDA_VELORA]->setShortcut(QKeySequence::HelpContents);
  acoes_[ID_ABRIR_EMPRESA]->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  acoes_[ID_FECHAR_EMPRESA]->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  for (int comando : {ID_BARRA_FERRAMENTAS, ID_VIEW_STATUS_BAR}) {
    acoes_[comando]->setCheckable(true);
    acoes_[comando]->setChecked(true);
  }
}

void CMainFrame::CriaBarras() {
  barra_ = addToolBar(QString::fromUtf8(kNomeBarraFerramentas));
  // saveState and restoreState recognise a toolbar by its object name, so changing it loses the
  // stored layout.
  barra_->setObjectName(QStringLiteral("Padrao"));
  barra_->addAction(acoes_[ID_ABRIR_EMPRESA]);
  barra_->addAction(acoes_[ID_FECHAR_EMPRESA]);
  // The bar's own toggle (its context menu) keeps the menu's check mark true.
  connect(barra_, &QToolBar::visibilityChanged, acoes_[ID_BARRA_FERRAMENTAS], &QAction::setChecked);

  // The idle text makes way for a menu prompt or a call's progress, one
  // message at a time, and comes back when the bar is free again.
  auto* ocioso = new QLabel(QString::fromUtf8(kTextoOcioso), this);
  statusBar()->addWidget(ocioso, 1);
  connect(statusBar(), &QStatusBar::messageChanged, ocioso,
          [ocioso](const QString& mensagem) { ocioso->setVisible(mensagem.isEmpty()); });
  painel_usuario_ = new QLabel(this);
  painel_usuario_->setMinimumWidth(
      painel_usuario_->fontMetrics().horizontalAdvance(QString::fromUtf8(kLarguraUsuario)));
  statusBar()->addPermanentWidget(painel_usuario_);

  // The state is binary, hence the base64 in the profile. It is restored once the toolbar exists;
  // an empty value changes nothing. The two flags come after it and have the last word, but only
  // "0" hides a bar.
  restoreState(QByteArray::fromBase64(QByteArray::fromStdString(LePerfil(kValorEstadoBarras))));
  if (LePerfil(kValorBarraFerramentas) == "0") barra_->hide();
  if (LePerfil(kValorBarraStatus) == "0") statusBar()->hide();
  // The window is not shown yet, so isVisible would be false for both bars; isHidden tells only
  // whether a bar itself was hidden.
  acoes_[ID_BARRA_FERRAMENTAS]->setChecked(!barra_->isHidden());
  acoes_[ID_VIEW_STATUS_BAR]->setChecked(!statusBar()->isHidden());
}

QAction* CMainFrame::Acao(int comando) const {
  const auto achada = acoes_.find(comando);
  // Uses find because operator[] would insert a null action, which AtualizaComandos would then
  // dereference.
  return achada == acoes_.end() ? nullptr : achada->second;
}

void CMainFrame::AtualizaComandos() {
  for (const auto& [comando, acao] : acoes_) acao->setEnabled(documento_.Habilitado(comando));
  const bool aberta = !documento_.empresa.empty();
  // The company code is in code page 1252 while the names are UTF-8, so they need different
  // conversions.
  painel_usuario_->setText(aberta ? QString::fromUtf8(kPrefixoUsuario) +
                                        QString::fromStdString(documento_.nome_usuario) +
                                        QStringLiteral("  Empresa: ") + DeCp1252(documento_.empresa)
                                  : QString());
  painel_usuario_->setEnabled(aberta);
  empresa_form_->setText(
      aberta ? QStringLiteral("%1 (%2)").arg(QString::fromStdString(documento_.nome_empresa),
                                             DeCp1252(documento_.empresa))
             : QStringLiteral("Nenhuma empresa aberta"));
}

void CMainFrame::Executa(int comando) {
  // A command reached by its shortcut while the menu would show it disabled
  // does nothing.
  if (!documento_.Habilitado(comando)) return;
  switch (comando) {
    case ID_PROPRIEDADES:
      Propriedades();
      break;
    case ID_APP_EXIT:
      close();
      break;
    case ID_BARRA_FERRAMENTAS:
      // Passing isHidden to setVisible flips the bar. Qt has already toggled the check mark by
      // now, so it is set again from the bar's real state; setChecked does not emit triggered, so
      // this does not come back here.
      barra_->setVisible(barra_->isHidden());
      acoes_[comando]->setChecked(!barra_->isHidden());
      break;
    case ID_VIEW_STATUS_BAR:
      statusBar()->setVisible(statusBar()->isHidden());
      acoes_[comando]->setChecked(!statusBar()->isHidden());
      break;
    case ID_AJUDA_VELORA:
      AbreAjuda(kAjudaVelora);
      break;
    case ID_CONTEUDO_INDICE:
      AbreAjuda(kAjudaIndice);
      break;
    case ID_APP_ABOUT:
      Sobre();
      break;
    default:
      documento_.Comando(comando);
      break;
  }
  AtualizaComandos();
}

void CMainFrame::Propriedades() {
  DialogoPropriedades dialogo(this, documento_);
  dialogo.exec();
}

void CMainFrame::Sobre() {
  QMessageBox caixa(this);
  caixa.setWindowTitle(QStringLiteral("Sobre Velora IN68"));
  caixa.setIconPixmap(windowIcon().pixmap(48, 48));
  caixa.setText(QStringLiteral("<b>Velora IN68</b> %1").arg(QStringLiteral(QV_VERSAO)));
  caixa.setInformativeText(
      QStringLiteral("Sistema IN: arquivos digitais da IN68 e da IN86 para a fiscalização da "
                     "Receita Federal.\nCliente de área de trabalho do servidor lavro, com Qt %1.")
          .arg(QString::fromLatin1(qVersion())));
  caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  caixa.exec();
}

void CMainFrame::Mostra(uint32_t pedido) {
  const auto guardada = LePosicao(LePerfil(kValorPosicao));
  if (!guardada) {
    show();
    return;
  }
  const PosicaoJanela p = PosicaoAoMostrar(*guardada, pedido);
  // The stored right and bottom lie one past the edge, while QRect's corners are inclusive: left
  // 100 and right 820 give a last column of 819 and a width of 720. GravaPosicao adds the 1 back.
  const QRect normal(QPoint(p.esquerda, p.topo), QPoint(p.direita - 1, p.baixo - 1));
  // A rectangle on no screen (a monitor that is gone) keeps the default place.
  bool visivel = false;
  for (const QScreen* tela : QGuiApplication::screens()) {
    visivel = visivel || tela->availableGeometry().intersects(normal);
  }
  // Set before showing, so that a window opened maximized has this rectangle to return to.
  if (visivel && normal.isValid()) setGeometry(normal);
  switch (p.mostra) {
    case kMostraMaximizada:
      showMaximized();
      break;
    case kMostraMinimizada:
      showMinimized();
      break;
    default:
      show();
      break;
  }
}

void CMainFrame::GravaPosicao() {
  PosicaoJanela p;
  // A maximized or minimized window saves the rectangle it would return to, not the one it fills
  // now.
  const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  p.mostra = isMaximized() ? kMostraMaximizada : isMinimized() ? kMostraMinimizada : kMostraNormal;
  p.esquerda = normal.left();
  p.topo = normal.top();
  p.direita = normal.right() + 1;
  p.baixo = normal.bottom() + 1;
  p = PosicaoAoFechar(p, isMaximized());
  (void)GravaPerfil(kValorPosicao, FormataPosicao(p));
  (void)GravaPerfil(kValorBarraFerramentas, barra_->isHidden() ? "0" : "1");
  (void)GravaPerfil(kValorBarraStatus, statusBar()->isHidden() ? "0" : "1");
  (void)GravaPerfil(kValorEstadoBarras, saveState().toBase64().toStdString());
}

// Closing by the menu or by the frame both end here. During a server call the input filter in
// CInterfaceQt swallows the close event, so the window stays until the call is over.
void CMainFrame::closeEvent(QCloseEvent* evento) {
  GravaPosicao();
  evento->accept();
}

}  // namespace velin68

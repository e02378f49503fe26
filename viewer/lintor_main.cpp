// lintor: the report viewer. Reads a report-description file that the
// server wrote and shows it in a window (-TV), prints it (-TI; a PDF beside
// the report when no printer is set up), writes it as a PDF (--pdf) or as
// text (--texto). See viewer/linha_comando_lintor.h for the command line.
//
// Exit status: 0 success, 1 the report is missing or unreadable or the
// output failed, 2 bad usage.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/error/hresult.h"
#include "platform/home/home.h"
#include "platform/qt/ambiente_qt.h"
#include "platform/text/cp1252.h"
#include "viewer/descricao_relatorio.h"
#include "viewer/janela_relatorio.h"
#include "viewer/linha_comando_lintor.h"
#include "viewer/saida_relatorio.h"
#include "viewer/texto_relatorio.h"

namespace {

using namespace lintor;

// Whether Qt has a platform to start on: one chosen, or a display to use.
bool QtTemOndeMostrar() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Messages go to standard error, and to a message box when someone sits at
// a screen (lintor is usually started by the desktop client, not a shell).
class Avisos {
 public:
  explicit Avisos(bool caixas) : caixas_(caixas) {}

  void Erro(const std::string& texto) const {
    std::cerr << "lintor: " << texto << '\n';
    if (caixas_) {
      QMessageBox::critical(nullptr, QStringLiteral("Lintor"), QString::fromStdString(texto));
    }
  }
  void Informa(const std::string& texto) const {
    std::cout << "lintor: " << texto << '\n';
    if (caixas_) {
      QMessageBox::information(nullptr, QStringLiteral("Lintor"), QString::fromStdString(texto));
    }
  }

 private:
  bool caixas_;
};

int EscreveTexto(const std::string& caminho) {
  DescricaoRelatorio descricao;
  std::string erro;
  if (CarregaDescricaoRelatorio(caminho, descricao, erro) != ERROR_SUCCESS) {
    std::cerr << "lintor: " << erro << '\n';
    return kSaidaFalha;
  }
  std::cout << qv::text::Cp1252ToUtf8(TextoCorrido(MontaTexto(descricao)));
  std::cout.flush();
  return std::cout ? kSaidaOk : kSaidaFalha;
}

int Imprimir(const DesenhoRelatorio& desenho, const std::string& caminho, const std::string& nome,
             const Avisos& avisos) {
  std::string erro;
  const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
  if (!padrao.isNull()) {
    QPrinter impressora(padrao, QPrinter::HighResolution);
    if (!nome.empty()) impressora.setDocName(QString::fromStdString(nome));
    if (Imprime(desenho, impressora, erro) != ERROR_SUCCESS) {
      avisos.Erro(erro);
      return kSaidaFalha;
    }
    std::cout << "lintor: relatório enviado para a impressora "
              << padrao.printerName().toStdString() << '\n';
    return kSaidaOk;
  }
  const std::string pdf = CaminhoPdfProposto(caminho, nome);
  if (EscrevePdf(desenho, pdf, erro) != ERROR_SUCCESS) {
    avisos.Erro(erro);
    return kSaidaFalha;
  }
  avisos.Informa("Nenhuma impressora padrão: PDF gravado em " + pdf);
  return kSaidaOk;
}

int ExecutaComQt(int& argc, char** argv, const PedidoLintor& pedido, const std::string& caminho) {
  if (!QtTemOndeMostrar()) {
    if (pedido.saida == SaidaLintor::Visualizar) {
      std::cerr << "lintor: sem tela para mostrar o relatório (DISPLAY não definido); "
                   "use -TI, --pdf ou --texto\n";
      return kSaidaFalha;
    }
    // A PDF or a printer needs fonts, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qv::qt::InstalaFiltroAvisosQt();
  QApplication aplicacao(argc, argv);
  (void)qv::qt::CarregaTraducoesQt(aplicacao);
  const QString plataforma = QGuiApplication::platformName();
  const Avisos avisos(pedido.saida != SaidaLintor::Pdf &&
                      plataforma != QLatin1String("offscreen") &&
                      plataforma != QLatin1String("minimal"));

  DescricaoRelatorio descricao;
  std::string erro;
  if (CarregaDescricaoRelatorio(caminho, descricao, erro) != ERROR_SUCCESS) {
    avisos.Erro(erro);
    return kSaidaFalha;
  }
  DesenhoRelatorio desenho(MontaTexto(descricao));

  switch (pedido.saida) {
    case SaidaLintor::Pdf:
      if (EscrevePdf(desenho, pedido.pdf, erro) != ERROR_SUCCESS) {
        avisos.Erro(erro);
        return kSaidaFalha;
      }
      std::cout << "lintor: PDF gravado em " << pedido.pdf << '\n';
      return kSaidaOk;
    case SaidaLintor::Imprimir:
      return Imprimir(desenho, caminho, pedido.nome, avisos);
    case SaidaLintor::Visualizar:
    case SaidaLintor::Texto:
      break;
  }
  JanelaRelatorio janela(std::move(desenho), caminho, pedido.nome);
  janela.show();
  return aplicacao.exec() == 0 ? kSaidaOk : kSaidaFalha;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> argumentos(argv + 1, argv + argc);
  PedidoLintor pedido;
  std::string erro;
  if (!LeArgumentos(argumentos, pedido, erro)) {
    std::cerr << "lintor: " << erro << '\n' << TextoUso();
    return kSaidaUsoInvalido;
  }
  if (pedido.ajuda || pedido.versao) {
    std::cout << (pedido.ajuda ? TextoUso() : TextoVersao());
    return kSaidaOk;
  }
  if (!pedido.home.empty()) qv::platform::SetCorvenaHome(pedido.home);
  const std::string caminho = CaminhoDoRelatorio(pedido.arquivo);
  const int saida = pedido.saida == SaidaLintor::Texto ? EscreveTexto(caminho)
                                                       : ExecutaComQt(argc, argv, pedido, caminho);
  // A report the client wrote for this viewer alone goes with it.
  if (pedido.temporario) std::remove(caminho.c_str());
  return saida;
}

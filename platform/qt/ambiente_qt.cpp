/*
 * Filters Qt's messages by their opening text on the way to standard error, and loads the qtbase
 * catalogue for the Portuguese locale that LocaleDosTextos picks.
 */
#include "platform/qt/ambiente_qt.h"

#include <cstdio>
#include <cstdlib>

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace qv::qt {
namespace {

void FiltraAviso(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem) {
  if (mensagem.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  // What a platform without windows (offscreen) cannot do with one.
  if (mensagem.startsWith(QLatin1String("This plugin does not support"))) return;
  const QByteArray texto = qFormatLogMessage(tipo, contexto, mensagem).toLocal8Bit();
  std::fprintf(stderr, "%s\n", texto.constData());
  if (tipo == QtFatalMsg) std::abort();
}

}  // namespace

QLocale LocaleDosTextos() {
  const QLocale sistema = QLocale::system();
  if (sistema.language() == QLocale::Portuguese) return sistema;
  // A system in pt_PT keeps its own variant above; one in en_US or de_DE gets pt_BR.
  return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

bool CarregaTraducoesQt(QCoreApplication& aplicacao) {
  // The application is the parent because installTranslator takes no ownership; a translator that
  // fails to load is deleted at once instead of staying until the application ends.
  auto* traducao = new QTranslator(&aplicacao);
  if (!traducao->load(LocaleDosTextos(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traducao;
    return false;
  }
  return QCoreApplication::installTranslator(traducao);
}

void InstalaFiltroAvisosQt() {
  qInstallMessageHandler(FiltraAviso);
}

}  // namespace qv::qt

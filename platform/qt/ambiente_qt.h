// What the Qt programs (velin68 and lintor) set up around their
// QApplication: Qt's own dialogs (print, save, message boxes, the standard
// buttons) in Portuguese, and Qt's start-up notices kept out of the way.
//
//   InstalaFiltroAvisosQt();              // before the QApplication
//   QApplication aplicacao(argc, argv);
//   CarregaTraducoesQt(aplicacao);
//
// On the application's thread.
#pragma once

#include <QCoreApplication>
#include <QLocale>

namespace qv::qt {

// The locale of Qt's texts: the system's when it is Portuguese, else
// Brazilian Portuguese (every text of the program is Portuguese).
QLocale LocaleDosTextos();

// Installs Qt's translations (qtbase, from Qt's translations directory, the
// package qt6-translations-l10n) for LocaleDosTextos(). False when none
// could be loaded; the dialogs then stay in English.
bool CarregaTraducoesQt(QCoreApplication& aplicacao);

// Qt's messages go to standard error, as they do by default, except the
// notice that XDG_RUNTIME_DIR is not set, which says nothing to the user and
// shows up on every run from a service or a container, and the offscreen
// platform's notices of what it cannot do with a window.
void InstalaFiltroAvisosQt();

}  // namespace qv::qt

// Qt's own texts in Portuguese and the start-up notice kept back.
#include "viewer/ambiente_lintor.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace lintor {
namespace {

TEST(CarregaTraducoesQt, QtsDialogTextsArePortuguese) {
  ASSERT_TRUE(CarregaTraducoesQt(*QCoreApplication::instance()))
      << "traduções do Qt ausentes (pacote qt6-translations-l10n)";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancelar");
  EXPECT_EQ(LocaleDosTextos().language(), QLocale::Portuguese);
}

}  // namespace
}  // namespace lintor

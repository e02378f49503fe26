// Qt's own texts in Portuguese and the start-up notice kept back.
#include "platform/qt/ambiente_qt.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace qv::qt {
namespace {

TEST(CarregaTraducoesQt, QtsDialogTextsArePortuguese) {
  ASSERT_TRUE(CarregaTraducoesQt(*QCoreApplication::instance()))
      << "traduções do Qt ausentes (pacote qt6-translations-l10n)";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancelar");
  EXPECT_EQ(LocaleDosTextos().language(), QLocale::Portuguese);
}

}  // namespace
}  // namespace qv::qt

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication aplicacao(argc, argv);
  return RUN_ALL_TESTS();
}

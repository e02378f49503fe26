/*
 * Checks two layers together: TextoMensagem reading numbered texts from a product's file, and
 * CQVException turning a number or a text of its own into a report. The fixture writes a registry
 * file and message files into a temporary home and replaces the message box with a recorder, so a
 * test reads back the text, caption and style a user would have seen. The last test leaves the
 * recorder out and looks for the same report in the event log.
 */
#include "common/env/messages.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/env/products.h"
#include "common/env/qv_exception.h"
#include "platform/eventlog/eventlog.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"
#include "tests/support/temp_home.h"

namespace {

struct Shown {
  std::string text;
  std::string caption;
  unsigned style;
};

// Points the messages directory at the home and records every message box.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is written without a closing slash, yet the path expected for a missing file is
    // dir + "/mens/QVINMens.txt", so the lookup has to add the separator itself.
    home_.Write("registry.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena]\n"
                "\"Mensagens\"=\"" +
                    home_.dir() + "/mens\"\n");
    // The handler answers IDOK at once, so no test waits for a person, and that answer is what
    // ReportError hands back.
    qv::ui::SetMessageBoxHandler(
        [this](const std::string& text, const std::string& caption, unsigned style) {
          shown_.push_back({text, caption, style});
          return qv::ui::IDOK;
        });
  }
  // The handler holds a pointer to this fixture, so it must be removed before the fixture is
  // destroyed. MessagesWithoutWindow also relies on no handler being left installed.
  void TearDown() override { qv::ui::SetMessageBoxHandler(nullptr); }

  // The name is fixed to the "IN" product, so only lookups with kProdutoIN68 find these bytes.
  void WriteMessages(const std::string& bytes) { home_.Write("mens/QVINMens.txt", bytes); }

  qv::testing::TempHome home_;
  std::vector<Shown> shown_;
};

TEST_F(MessagesTest, TextFromTheNinthCharacterWithLineBreaks) {
  WriteMessages(
      "999     Outra mensagem\n"
      "1000    Periodo invalido\\nVerifique\r\n"
      "1001    Per\xEDodo\n"
      "12\n"
      "-7      Negativa\n");
  const struct {
    int32_t numero;
    const char* texto;
  } casos[] = {
      {1000, "Periodo invalido\nVerifique"},  // CR of a CR LF file dropped too
      {999, "Outra mensagem"},
      {1001, "Per\xEDodo"},  // code page 1252 as the file holds it
      {12, ""},              // a line too short to hold a text
      {-7, "Negativa"},
      {4242, ""},  // not in the file
  };
  for (const auto& c : casos) {
    EXPECT_EQ(TextoMensagem(c.numero, kProdutoIN68), c.texto) << "message " << c.numero;
  }
  // A number that the file lacks gives an empty text silently; only a file that cannot be opened
  // raises a box.
  EXPECT_TRUE(shown_.empty());
}

TEST_F(MessagesTest, OverlongLinesAreCutNotSplitIntoFurtherMessages) {
  std::string longa = "1       " + std::string(1100, 'x');
  longa.replace(1030, 8, "2       ");  // would read as message 2 if the rest became a line
  WriteMessages(longa + "\n");
  // The line is 1108 characters long and 1023 of them are kept: 8 for the number column and 1015
  // of text.
  EXPECT_EQ(TextoMensagem(1, kProdutoIN68), std::string(1015, 'x'));
  EXPECT_EQ(TextoMensagem(2, kProdutoIN68), "");
}

TEST_F(MessagesTest, MissingFileIsReportedAndGivesAnEmptyText) {
  // No message file is written here, so opening fails although the registry value is present.
  EXPECT_EQ(TextoMensagem(1000, kProdutoIN68), "");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].caption, "Erro");
  EXPECT_EQ(shown_[0].style & qv::ui::MB_ICONMASK, qv::ui::MB_ICONEXCLAMATION);
  // The source literal is UTF-8 while reports are code page 1252, so the accented part is
  // converted before comparing.
  EXPECT_EQ(shown_[0].text,
            qv::text::Utf8ToCp1252("Não foi possível abrir o arquivo texto de Mensagens ") +
                home_.dir() + "/mens/QVINMens.txt" +
                ". Caso o caminho esteja correto, atualize o arquivo.");
}

TEST_F(MessagesTest, ExceptionWithItsOwnTextReportsItUnderTheProductName) {
  const CQVException e("Falha no rel\xF3gio", kProdutoBase, 0);
  EXPECT_EQ(e.message_number(), 0);
  EXPECT_EQ(e.ReportError(), qv::ui::IDOK);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "Falha no rel\xF3gio");
  EXPECT_EQ(shown_[0].caption, ProdutoNome(kProdutoBase));
  // Comparing the whole style shows that the default of 0 gains the exclamation icon and nothing
  // else.
  EXPECT_EQ(shown_[0].style, qv::ui::MB_ICONEXCLAMATION);
}

TEST_F(MessagesTest, ExceptionKeepsTheCallersIcon) {
  const CQVException e("texto", kProdutoIN68, 0);
  e.ReportError(qv::ui::MB_OKCANCEL | qv::ui::MB_ICONHAND);
  ASSERT_EQ(shown_.size(), 1u);
  // The icon bits are already set, so ReportError leaves the style as it came and the OK/Cancel
  // buttons survive with it.
  EXPECT_EQ(shown_[0].style, qv::ui::MB_OKCANCEL | qv::ui::MB_ICONHAND);
}

TEST_F(MessagesTest, ExceptionFromTheMessageFile) {
  WriteMessages("1000    Periodo invalido\\nVerifique\n");
  const CQVException e(1000, kProdutoIN68, 0);
  EXPECT_EQ(e.MessageText(), "Periodo invalido\nVerifique");
  e.ReportError();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "Periodo invalido\nVerifique");
  EXPECT_EQ(shown_[0].caption, ProdutoNome(kProdutoIN68));
}

TEST_F(MessagesTest, UnknownNumberWithSystemErrorFallsBackAndNamesTheError) {
  WriteMessages("1000    Periodo invalido\n");
  // The file exists but has no message 5, so MessageText is empty and the fallback names the
  // number. System error 2 is ENOENT, whose text is added on a second line.
  const CQVException e(5, kProdutoIN68, 2);
  e.ReportError();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, qv::text::Utf8ToCp1252("Erro desconhecido encontrado. Código (5)") +
                                "\nErro do SO: 2 - No such file or directory");
}

TEST_F(MessagesTest, SystemErrorWithoutASystemTextAddsNothing) {
  // For a number it does not know, strerror_r answers "Unknown error ...", which the report treats
  // as no text, so the suffix is left out altogether.
  const CQVException e("texto", kProdutoIN68, 987654);
  e.ReportError();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "texto");
}

TEST_F(MessagesTest, GetErrorMessageCutsToTheBuffer) {
  const CQVException e("abcdef", kProdutoIN68, 0);
  // Four bytes hold three characters and the terminator: "abcdef" becomes "abc". The question
  // marks make a missing terminator show up in the comparison.
  char buffer[4] = {'?', '?', '?', '?'};
  ASSERT_TRUE(e.GetErrorMessage(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "abc");
  // A size of 0 has to be refused before size - 1 is computed, as that would wrap round to a huge
  // count.
  EXPECT_FALSE(e.GetErrorMessage(buffer, 0));
}

TEST(MessagesWithoutWindow, AReportGoesToTheEventLog) {
  qv::testing::TempHome home;
  // With no handler installed the report becomes one warning entry, its strings being the caption
  // and then the text, and the caller still gets IDOK.
  const CQVException e("Falha no rel\xF3gio", kProdutoIN68, 0);
  EXPECT_EQ(e.ReportError(), qv::ui::IDOK);
  std::vector<qv::eventlog::Entry> entries;
  ASSERT_EQ(qv::eventlog::ReadAll(entries), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].source, "Corvena");
  EXPECT_EQ(entries[0].kind, qv::eventlog::Kind::Warning);
  ASSERT_EQ(entries[0].strings.size(), 2u);
  EXPECT_EQ(entries[0].strings[0], ProdutoNome(kProdutoIN68));
  EXPECT_EQ(entries[0].strings[1], "Falha no rel\xF3gio");
}

}  // namespace

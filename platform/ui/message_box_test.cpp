/*
 * Checks where a message ends up: in the event log when there is no handler, with the handler when
 * one is installed, and back in the log when the handler throws. The fixture gives each test an
 * empty home folder and no handler, so the number of log entries read back is exactly what the
 * test caused. The handler is one per process, so tests sharing a process must run one after
 * another.
 */
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/error/hresult.h"
#include "platform/eventlog/eventlog.h"
#include "platform/home/home.h"

namespace qv::ui {
namespace {

// A fresh home for the event log, and no handler before or after each test.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array; root_ takes the final
    // name afterwards.
    char pattern[] = "/tmp/qv_message_box_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    if (const char* old = std::getenv("CORVENA_HOME")) old_home_ = old;
    platform::SetCorvenaHome(root_);
    SetMessageBoxHandler(nullptr);
  }
  void TearDown() override {
    // A test's lambda may refer to locals of the test body, which has returned by now.
    SetMessageBoxHandler(nullptr);
    platform::SetCorvenaHome(old_home_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  static std::vector<eventlog::Entry> Logged() {
    std::vector<eventlog::Entry> entries;
    // EXPECT, because ASSERT would need a function returning void.
    EXPECT_EQ(eventlog::ReadAll(entries), ERROR_SUCCESS);
    return entries;
  }

  std::string root_;
  std::string old_home_;
};

TEST_F(MessageBoxTest, WithoutAHandlerTheMessageIsLoggedByItsIcon) {
  struct Row {
    unsigned style;
    eventlog::Kind kind;
  };
  // Button bits must not change the kind: MB_ICONHAND | MB_YESNO is 0x14, and masking with 0xF0
  // leaves 0x10, an error.
  const Row rows[] = {
      {MB_OK, eventlog::Kind::Information},
      {MB_ICONHAND, eventlog::Kind::Error},
      {MB_ICONHAND | MB_YESNO, eventlog::Kind::Error},
      {MB_ICONEXCLAMATION, eventlog::Kind::Warning},
      {MB_ICONEXCLAMATION | MB_OKCANCEL, eventlog::Kind::Warning},
      {MB_ICONASTERISK, eventlog::Kind::Information},
      {MB_ICONQUESTION | MB_YESNO, eventlog::Kind::Information},
      {MB_ICONMASK, eventlog::Kind::Information},  // no icon of its own
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MessageBox("texto", "Erro", row.style), IDOK) << "style " << row.style;
  }
  const std::vector<eventlog::Entry> entries = Logged();
  // Must stop here on a mismatch, as the loop indexes rows by entry; entry i is expected to come
  // from row i.
  ASSERT_EQ(entries.size(), std::size(rows));
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("style " + std::to_string(rows[i].style));
    EXPECT_EQ(entries[i].source, "Corvena");
    EXPECT_EQ(entries[i].kind, rows[i].kind);
    EXPECT_EQ(entries[i].category, 0u);
    EXPECT_EQ(entries[i].event_id, 0u);
    EXPECT_EQ(entries[i].strings, (std::vector<std::string>{"Erro", "texto"}));
  }
}

TEST_F(MessageBoxTest, LoggedTextKeepsAccentsAndLineBreaks) {
  // Code page 1252 bytes: \xE3 is a with tilde, \xED is i with acute.
  const std::string text =
      "N\xE3o foi poss\xEDvel abrir o arquivo texto de Mensagens /x/QVINMens.txt.\nCaso o caminho "
      "esteja correto, atualize o arquivo.";
  EXPECT_EQ(MessageBox(text, "Erro", MB_ICONEXCLAMATION), IDOK);
  const std::vector<eventlog::Entry> entries = Logged();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].strings, (std::vector<std::string>{"Erro", text}));
}

TEST_F(MessageBoxTest, AHandlerAnswersInsteadOfTheLog) {
  std::vector<std::string> seen;
  SetMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned style) {
    seen.push_back(caption + "|" + text + "|" + std::to_string(style));
    return IDNO;
  });
  EXPECT_EQ(MessageBox("Deseja continuar?", "LAVRO", MB_YESNO | MB_ICONQUESTION), IDNO);
  // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32).
  EXPECT_EQ(seen, std::vector<std::string>{"LAVRO|Deseja continuar?|36"});
  EXPECT_TRUE(Logged().empty());

  // An empty handler restores the log.
  SetMessageBoxHandler({});
  EXPECT_EQ(MessageBox("depois", "LAVRO", MB_OK), IDOK);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(Logged().size(), 1u);
}

TEST_F(MessageBoxTest, AHandlerThatThrowsDoesNotLoseTheMessage) {
  // The return type is spelled out because a body that only throws would deduce void.
  SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) -> int {
    throw std::runtime_error("no display");
  });
  EXPECT_EQ(MessageBox("texto", "Erro", MB_ICONHAND), IDOK);
  const std::vector<eventlog::Entry> entries = Logged();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, eventlog::Kind::Error);
  EXPECT_EQ(entries[0].strings, (std::vector<std::string>{"Erro", "texto"}));
}

TEST_F(MessageBoxTest, AnUnwritableLogStillAnswers) {
  platform::SetCorvenaHome("/proc/self/no/such/dir");
  EXPECT_EQ(MessageBox("texto", "Erro", MB_ICONHAND), IDOK);
}

}  // namespace
}  // namespace qv::ui

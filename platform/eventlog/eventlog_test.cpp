/*
 * Checks the event log from both ends: entries written with Report are compared as raw bytes in
 * the file and as values given back by ReadAll. The fixture gives each test its own home
 * directory, and since LogFilePath is worked out anew on every call, changing the home is enough
 * to redirect writer and reader alike. AppendRaw plants lines that Report would not produce, which
 * exercises the parser's refusals and the recovery after a cut-off line. The last test forks
 * several writers onto one log to exercise the file lock.
 */
#include "platform/eventlog/eventlog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error/hresult.h"
#include "platform/home/home.h"

namespace qv::eventlog {
namespace {

// Points CORVENA_HOME at a fresh directory that does not exist yet (so the
// log folder is created on demand) and removes it afterwards.
class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/qv_eventlog_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    // Copied into a string because a later change to the environment can invalidate the pointer
    // getenv returns. old_home_ stays empty when the variable was not set.
    if (const char* old = std::getenv("CORVENA_HOME")) old_home_ = old;
    platform::SetCorvenaHome(root_ + "/home");
  }
  void TearDown() override {
    platform::SetCorvenaHome(old_home_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Reads the bytes without going through ReadAll, so a mistake made alike in escaping and
  // unescaping still shows.
  static std::string FileContent() {
    std::ifstream in(LogFilePath(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Takes no lock and adds no LF, so a caller can leave a line unfinished. The folder is made
  // first because ofstream does not create directories; the temporary stream closes at the end of
  // its statement, so the bytes are in the file for the next call.
  static void AppendRaw(const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(LogFilePath()).parent_path());
    std::ofstream(LogFilePath(), std::ios::binary | std::ios::app) << bytes;
  }

  std::string root_;
  std::string old_home_;
};

TEST_F(EventLogTest, MissingLogIsEmpty) {
  // Starts with one element so that the test also proves ReadAll clears what the caller passed in.
  std::vector<Entry> entries(1);
  ASSERT_EQ(ReadAll(entries), ERROR_SUCCESS);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(LogFilePath(), root_ + "/home/log/events.log");
}

TEST_F(EventLogTest, LineLayout) {
  ASSERT_EQ(Report("Corvena", Kind::Error, 0, 0x800706BAu, {"primeiro", "segundo"}), ERROR_SUCCESS);
  ASSERT_EQ(Report("Corvena", Kind::Warning, 7, 0, {}), ERROR_SUCCESS);
  // One empty string is not the same as no strings: it leaves a trailing tab after the event id,
  // while the empty list in the call above leaves none.
  ASSERT_EQ(Report("LAVRO", Kind::Information, 65535, 0xFFFFFFFFu, {""}), ERROR_SUCCESS);

  std::istringstream lines(FileContent());
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  ASSERT_EQ(got.size(), 3u);
  const std::string expected[] = {
      "\tCorvena\terror\t0\t0x800706BA\tprimeiro\tsegundo",
      "\tCorvena\twarning\t7\t0x00000000",
      "\tLAVRO\tinformation\t65535\t0xFFFFFFFF\t",
  };
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(got[i]);
    // "2026-12-18 10:30:00.123" then the fields.
    ASSERT_GT(got[i].size(), 23u);
    // The first 23 characters are the time of the call and differ on each run, so only the
    // remainder is compared exactly; the separators are spot-checked below.
    EXPECT_EQ(got[i].substr(23), expected[i]);
    EXPECT_EQ(got[i][4], '-');
    EXPECT_EQ(got[i][10], ' ');
    EXPECT_EQ(got[i][19], '.');
  }
}

TEST_F(EventLogTest, TextsRoundTripThroughOneLineEach) {
  struct Row {
    std::string source;
    Kind kind;
    uint16_t category;
    uint32_t event_id;
    std::vector<std::string> strings;
  };
  // Picked to strain the escaping and the code page conversion. A backslash followed by the letter
  // n must not come back as a line feed: it is stored as two backslashes and n, and the reader
  // consumes the pair first. The last row holds the five bytes that code page 1252 leaves
  // unassigned, which must survive the trip through UTF-8.
  const Row rows[] = {
      {"Corvena",
       Kind::Error,
       0,
       0x800706BAu,
       {"\n\nErro instanciando servidor",
        "\nHR: 0x800706BA (The RPC server is unavailable.)\nCLSID: {62587BDD-0000-1111-2222-"
        "333344445555}\nPrograma: /usr/bin/lavro\n"}},
      {"Corvena", Kind::Warning, 0, 0, {"Instancia estabelecida com sucesso na vez 3"}},
      {"Corvena",
       Kind::Information,
       3,
       1,
       {"A\xC7\xC3O \x80 \xE9\xE7\xF5", "tab\there", "cr\r\nlf"}},
      {"Corvena", Kind::Error, 0, 2, {"C:\\dir\\", "\\n is not a line break", "\\", "\\\\t"}},
      {"Corvena", Kind::Information, 0, 3, {}},
      {"Corvena", Kind::Information, 0, 4, {"", "", ""}},
      {"Fonte\tcom tab\\", Kind::Warning, 0, 5, {"\x81\x8D\x8F\x90\x9D", "\t\n\r\\"}},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(Report(row.source, row.kind, row.category, row.event_id, row.strings), ERROR_SUCCESS);
  }

  // One line an entry, stored as UTF-8.
  const std::string content = FileContent();
  // Many strings above contain line feeds, so the count matches the rows only if each of those was
  // escaped.
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), std::ssize(rows));
  // Bytes C7 and C3 become C3 87 and C3 83, and 80, the euro sign, becomes E2 82 AC.
  EXPECT_NE(content.find("A\xC3\x87\xC3\x83O \xE2\x82\xAC"), std::string::npos);
  EXPECT_NE(content.find("\\n\\nErro instanciando servidor"), std::string::npos);
  EXPECT_NE(content.find("C:\\\\dir\\\\"), std::string::npos);

  std::vector<Entry> entries;
  ASSERT_EQ(ReadAll(entries), ERROR_SUCCESS);
  ASSERT_EQ(entries.size(), std::size(rows));
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(entries[i].source, rows[i].source);
    EXPECT_EQ(entries[i].kind, rows[i].kind);
    EXPECT_EQ(entries[i].category, rows[i].category);
    EXPECT_EQ(entries[i].event_id, rows[i].event_id);
    EXPECT_EQ(entries[i].strings, rows[i].strings);
    EXPECT_EQ(entries[i].time.size(), 23u);
  }
}

TEST_F(EventLogTest, GarbledLinesAreSkipped) {
  ASSERT_EQ(Report("Corvena", Kind::Error, 0, 1, {"antes"}), ERROR_SUCCESS);
  const std::string t = "2026-12-18 10:30:00.123";
  const std::string refused[] = {
      "",
      "lixo",
      t,
      t + "\tCorvena\terror\t0",               // no event id
      t + "\tCorvena\tfatal\t0\t0x00000001",   // unknown kind
      t + "\tCorvena\terror\t-1\t0x00000001",  // category out of range
      t + "\tCorvena\terror\t65536\t0x00000001",
      t + "\tCorvena\terror\t0\t00000001",  // event id without 0x
      t + "\tCorvena\terror\t0\t0x1",       // event id not eight digits
      t + "\tCorvena\terror\t0\t0x0000000G",
      t + "\tCorvena\terror\t0\t0x00000001\tbad \\q escape",
      t + "\tCorvena\terror\t0\t0x00000001\ttrailing \\",
      "2026-12-18 10:30:00\tCorvena\terror\t0\t0x00000001",  // time without milliseconds
      "2026-12-18T10:30:00.123\tCorvena\terror\t0\t0x00000001",
  };
  for (const std::string& line : refused) AppendRaw(line + "\n");
  // A write cut short: no LF at the end. The next entry must not be lost to it.
  AppendRaw(t + "\tCorvena\terror\t0\t0x00000002\tcortad");
  ASSERT_EQ(Report("Corvena", Kind::Warning, 0, 3, {"depois"}), ERROR_SUCCESS);
  // The last line is again unfinished; it is left out.
  AppendRaw(t + "\tCorvena\terror\t0\t0x00000004\tem curso");

  std::vector<Entry> entries;
  ASSERT_EQ(ReadAll(entries), ERROR_SUCCESS);
  // The three are "antes", the cut-off line and "depois". Report saw that the last byte was not LF
  // and put one before its own line, which completed the "cortad" line into a valid entry.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].strings, std::vector<std::string>{"antes"});
  EXPECT_EQ(entries[1].strings, std::vector<std::string>{"cortad"});  // ended by our LF
  EXPECT_EQ(entries[2].strings, std::vector<std::string>{"depois"});
  EXPECT_EQ(entries[2].event_id, 3u);

  // Each refused line, alone in a log, gives nothing.
  for (const std::string& line : refused) {
    SCOPED_TRACE(line);
    // Starting from an empty log ties a wrongly accepted line to its own trace; the run above only
    // shows the total.
    std::filesystem::remove(LogFilePath());
    AppendRaw(line + "\n");
    ASSERT_EQ(ReadAll(entries), ERROR_SUCCESS);
    EXPECT_TRUE(entries.empty());
  }
}

TEST_F(EventLogTest, ReportsAFailureWhenTheLogCannotBeWritten) {
  // The home's parent is a regular file: no directory can be made under it.
  const std::string file = root_ + "/plain";
  std::ofstream(file) << "x";
  platform::SetCorvenaHome(file + "/home");
  EXPECT_EQ(Report("Corvena", Kind::Error, 0, 0, {"x"}), ERROR_PATH_NOT_FOUND);
  std::vector<Entry> entries;
  // The open fails with ENOTDIR, not ENOENT, so this is an error and not the empty log of
  // MissingLogIsEmpty.
  EXPECT_EQ(ReadAll(entries), ERROR_PATH_NOT_FOUND);

  // The log itself is a directory.
  platform::SetCorvenaHome(root_ + "/other");
  std::filesystem::create_directories(root_ + "/other/log/events.log");
  // Making the folders succeeds here, so the failure comes from opening a directory for writing.
  EXPECT_NE(Report("Corvena", Kind::Error, 0, 0, {"x"}), ERROR_SUCCESS);
}

// Entries far larger than a pipe buffer, from several processes at once,
// each arrive whole and on their own line.
TEST_F(EventLogTest, ProcessesAppendingAtOnceNeverInterleave) {
  constexpr int kProcesses = 6;
  constexpr int kEntries = 40;
  const auto payload = [](int process, int entry) {
    // The letter identifies the process and the length the entry, from 20000 for entry 0 to 21443
    // for entry 39, so a mixed or shortened line cannot compare equal. The closing LF and
    // non-ASCII byte bring escaping and conversion into play.
    return std::string(20000 + 37 * entry, static_cast<char>('a' + process)) + "\n\xE7";
  };

  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must leave through _exit: returning would run TearDown, deleting the directory its
    // siblings are writing to, and then carry on with the test run. Its failures reach the parent
    // only as the exit status.
    if (pid == 0) {
      int failures = 0;
      for (int e = 0; e < kEntries; ++e) {
        failures +=
            Report("Corvena", Kind::Information, static_cast<uint16_t>(p), static_cast<uint32_t>(e),
                   {std::to_string(p), payload(p, e)}) != ERROR_SUCCESS;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  // All writers must have ended before the log is read, or the counts below could fall short.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<Entry> entries;
  ASSERT_EQ(ReadAll(entries), ERROR_SUCCESS);
  ASSERT_EQ(entries.size(), static_cast<size_t>(kProcesses * kEntries));
  const std::string content = FileContent();
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), kProcesses * kEntries);

  std::vector<int> next(kProcesses, 0);  // each process's entries stay in its order
  for (const Entry& entry : entries) {
    ASSERT_EQ(entry.strings.size(), 2u);
    const int p = entry.category;
    // Guards the index into next.
    ASSERT_LT(p, kProcesses);
    EXPECT_EQ(entry.strings[0], std::to_string(p));
    // A process reports its entries one after another, so its event ids must appear as 0, 1, 2 and
    // so on, however the processes alternate.
    EXPECT_EQ(entry.event_id, static_cast<uint32_t>(next[p]));
    EXPECT_EQ(entry.strings[1], payload(p, next[p]));
    ++next[p];
  }
}

}  // namespace
}  // namespace qv::eventlog

// Activation of local servers that fail to come up, and the LocalServer32
// value. Servers that do come up are tested with the IQVIN_Mestre stand-in
// (server/com/iqvin_mestre_ps_test.cpp).
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "platform/com/class_table.h"
#include "platform/com/local_server.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_home.h"

namespace qv::com {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Registra writes this class's value and Cria activates it, so the two must keep using the same
// id.
constexpr CLSID kClsid = MakeGuid("{5A1E0101-2222-4333-8444-555566667777}");

// One row: the raw registry value, then the program and arguments that must come out of it.
struct ParseCase {
  const char* value;
  std::string program;
  std::vector<std::string> arguments;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ParseCase's namespace.
// Without it a row would be printed as raw bytes.
void PrintTo(const ParseCase& row, std::ostream* out) {
  *out << row.value;
}

class LocalServer32Accepted : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LocalServer32Accepted, GivesProgramAndArguments) {
  const ParseCase& c = GetParam();
  LocalServerCommand command;
  ASSERT_EQ(ParseLocalServer32(c.value, command), S_OK) << c.value;
  EXPECT_EQ(command.program, c.program) << c.value;
  EXPECT_EQ(command.arguments, c.arguments) << c.value;
}

// An empty pair of quotes after the program still makes a token, hence the one empty argument for
// /a/b. In the last row the bytes E7 and E3 are cp1252 letters that come out as the UTF-8 pairs C3
// A7 and C3 A3, and the tab separates tokens as a space does.
INSTANTIATE_TEST_SUITE_P(
    Values, LocalServer32Accepted,
    ::testing::Values(
        ParseCase{"\"/opt/corvena/lavro\"", "/opt/corvena/lavro", {}},
        ParseCase{"/opt/corvena/lavro", "/opt/corvena/lavro", {}},
        ParseCase{"  \"/opt/corvena/lavro\"  ", "/opt/corvena/lavro", {}},
        ParseCase{"\"/opt/Corvena Fiscal/lavro\" --home \"/dados/da empresa\"  -v",
                  "/opt/Corvena Fiscal/lavro",
                  {"--home", "/dados/da empresa", "-v"}},
        ParseCase{"\"/a/b\" \"\"", "/a/b", {""}},
        ParseCase{"\"/opt/a\xE7\xE3o/lavro\"\t-x", "/opt/a\xC3\xA7\xC3\xA3o/lavro", {"-x"}}));

class LocalServer32Refused : public ::testing::TestWithParam<const char*> {};

TEST_P(LocalServer32Refused, IsAnExecFailure) {
  LocalServerCommand command;
  EXPECT_EQ(ParseLocalServer32(GetParam(), command), CO_E_SERVER_EXEC_FAILURE) << GetParam();
}

// The first two values hold no token, the next two name a program that does not begin with a
// slash, and a bare pair of quotes gives an empty program. The last two end inside an open quote,
// which refuses the whole value even when the program itself was readable.
INSTANTIATE_TEST_SUITE_P(Values, LocalServer32Refused,
                         ::testing::Values("", "   ", "lavro", "\"bin/lavro\"", "\"\"",
                                           "\"/opt/lavro", "\"/opt/lavro\" \"-x"));

// A fresh home with the activator installed; the servers started here end
// up as children of this process, which reaps them.
class ActivationFailure : public ::testing::Test {
 protected:
  // The process that forks the server exits at once and orphans it. As a subreaper this process
  // inherits it; otherwise the waitpid calls below would not find it.
  void SetUp() override {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  }
  // The timeout is process-wide, so it is put back here for the tests that follow: 0 selects the
  // default again. WNOHANG collects servers that have ended without waiting for one still running.
  void TearDown() override {
    SetServerStartTimeoutForTesting(0ms);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  void Registra(const std::string& value) {
    registry::Key key;
    ASSERT_EQ(registry::Key::Create(registry::Root::ClassesRoot,
                                    "CLSID\\" + GuidToString(kClsid) + "\\LocalServer32", key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("", value), ERROR_SUCCESS);
  }
  // The file must carry the execute bit, or execv would refuse it before the script ran.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = home_.Write(name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  // Checks on every activation that an object comes back exactly when the call succeeds.
  HRESULT Cria() {
    ComPtr<IUnknown> object;
    const HRESULT hr =
        CoCreateInstance(kClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, object.ReceiveVoid());
    EXPECT_EQ(object.get() != nullptr, SUCCEEDED(hr));
    return hr;
  }

  qv::testing::TempHome home_;
};

TEST_F(ActivationFailure, AClassWithoutLocalServer32IsNotRegistered) {
  EXPECT_EQ(Cria(), REGDB_E_CLASSNOTREG);
  // The key now exists, but an empty value counts as no registration.
  Registra("");
  EXPECT_EQ(Cria(), REGDB_E_CLASSNOTREG);
}

TEST_F(ActivationFailure, AProgramThatCannotStartFailsAtOnce) {
  // The first and third values get as far as execv, whose errno arrives through the pipe and ends
  // the wait. The second is refused while parsing, before any process is started.
  for (const std::string& value : {std::string("\"/nonexistent/lavro\""), std::string("lavro -x"),
                                   "\"" + home_.Write("nao_executavel", "#!/bin/sh\n") + "\""}) {
    Registra(value);
    const auto start = Clock::now();
    EXPECT_EQ(Cria(), CO_E_SERVER_EXEC_FAILURE) << value;
    // The default timeout is 20 s, so staying under 5 s shows that the failure was noticed and not
    // waited out.
    EXPECT_LT(Clock::now() - start, 5s) << value;
  }
}

// Splits each line at its first space only, so a value may hold spaces itself. A line without a
// space becomes a name with an empty value, and a file that cannot be opened gives an empty map.
std::map<std::string, std::string> ReadFields(const std::string& path) {
  std::map<std::string, std::string> fields;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    fields[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return fields;
}

// The script reports its descriptors from /proc and its session from field 6 of stat. When it
// exits, the pipe's write end closes, and that is how the client learns that waiting longer is
// useless.
TEST_F(ActivationFailure, AServerThatEndsWithoutListeningIsSeenToEnd) {
  // It tells how it was started, then ends.
  const std::string script = Script("servidor.sh", R"(
i=$(readlink /proc/$$/fd/0); o=$(readlink /proc/$$/fd/1); e=$(readlink /proc/$$/fd/2)
s=$(cut -d' ' -f6 /proc/$$/stat)
printf 'args %s\nstdin %s\nstdout %s\nstderr %s\nsid %s\n' "$*" "$i" "$o" "$e" "$s" \
  > "$CORVENA_HOME/servidor.txt"
echo "what the server says" >&2
)");
  Registra("\"" + script + "\" --home \"/dados/da empresa\"");
  const auto start = Clock::now();
  EXPECT_EQ(Cria(), CO_E_SERVER_EXEC_FAILURE);
  EXPECT_LT(Clock::now() - start, 5s) << "without waiting for the 20 s of a silent server";

  auto fields = ReadFields(home_.dir() + "/servidor.txt");
  // The shell joins the arguments with spaces, so the quotes are gone; -Embedding comes last
  // because StartServer appends it after the registered ones.
  EXPECT_EQ(fields["args"], "--home /dados/da empresa -Embedding");
  EXPECT_EQ(fields["stdin"], "/dev/null");
  EXPECT_EQ(fields["stdout"], "/dev/null");
  // Nothing of the client's: its standard error goes to the server's log.
  const std::string log = home_.dir() + "/log/servidor.sh.log";
  EXPECT_EQ(fields["stderr"], log);
  std::ifstream in(log);
  std::string line;
  EXPECT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "what the server says");
  EXPECT_NE(fields["sid"], std::to_string(getsid(0))) << "a session of its own";
}

TEST_F(ActivationFailure, AServerThatNeverListensIsGivenUpAfterTheTimeout) {
  // exec keeps the shell's process id, so the id in the file is that of the sleeping server. It
  // holds the pipe open, which leaves only the deadline to end the wait.
  const std::string script =
      Script("mudo.sh", "echo $$ > \"$CORVENA_HOME/mudo.pid\"\nexec sleep 30\n");
  Registra("\"" + script + "\"");
  SetServerStartTimeoutForTesting(600ms);
  const auto start = Clock::now();
  EXPECT_EQ(Cria(), CO_E_SERVER_EXEC_FAILURE);
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 600ms);
  EXPECT_LT(took, 5s);

  pid_t pid = 0;
  std::ifstream(home_.dir() + "/mudo.pid") >> pid;
  // Stops here if no id was read: kill with 0 would signal this test's whole process group.
  ASSERT_GT(pid, 0);
  // Giving up on a server does not end it, so the test has to.
  EXPECT_EQ(kill(pid, SIGKILL), 0);
  EXPECT_EQ(waitpid(pid, nullptr, 0), pid) << "the server was re-parented to this subreaper";
}

TEST_F(ActivationFailure, ARunDirectoryThatIsALinkIsRefused) {
  const std::string elsewhere = home_.dir() + "/outro";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, home_.dir() + "/run");
  Registra("\"/nonexistent/lavro\"");
  // The run directory is checked before the program is started, so this result comes back and not
  // the exec failure of the missing program.
  EXPECT_EQ(Cria(), E_ACCESSDENIED);
}

TEST_F(ActivationFailure, TheRunDirectoryIsPrivate) {
  // A missing program is enough here, because the directory is made before anything is started.
  Registra("\"/nonexistent/lavro\"");
  EXPECT_EQ(Cria(), CO_E_SERVER_EXEC_FAILURE);
  struct stat st {};
  ASSERT_EQ(stat((home_.dir() + "/run").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace qv::com

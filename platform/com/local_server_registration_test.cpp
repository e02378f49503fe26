// Registration of local-server classes (their sockets and locks) and the
// apartment's message loop.
#include "platform/com/local_server.h"

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "platform/com/class_table.h"
#include "platform/com/local_server_wire.h"
#include "platform/com/marshal.h"
#include "platform/com/testdata/counter.h"
#include "platform/com/testdata/raw_client.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_home.h"

namespace qv::com {
namespace {

using namespace std::chrono_literals;
using namespace qv::com::test_support;
using qv::testing::RawClient;

TEST(LocalServerRegistration, ListensOnAPrivateSocketUntilRevoked) {
  qv::testing::TempHome home;
  const std::string run = home.dir() + "/run";
  ASSERT_EQ(mkdir(run.c_str(), 0755), 0);  // too open: closed at registration
  DWORD cookie = 0;
  ASSERT_EQ(
      CoRegisterClassObject(kClsid, &fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
      S_OK);
  const std::string socket_file = run + "/" + GuidToString(kClsid) + ".sock";
  // The directory was made with 0755 above, so registration must tighten one that already exists,
  // not just create its own with the right mode.
  EXPECT_EQ(ModeOf(run) & 0777, 0700u);
  EXPECT_TRUE(S_ISSOCK(ModeOf(socket_file)));
  EXPECT_EQ(ModeOf(socket_file) & 0777, 0600u);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(ModeOf(socket_file), 0u) << "the socket file is removed";

  // In-process only: no socket.
  ASSERT_EQ(
      CoRegisterClassObject(kClsid, &fabrica, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
      S_OK);
  // The same class and the same path as before, so a socket left or made by the in-process
  // registration would show here.
  EXPECT_EQ(ModeOf(socket_file), 0u);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST(LocalServerRegistration, ReplacesTheSocketOfADeadServer) {
  qv::testing::TempHome home;
  const std::string run = home.dir() + "/run";
  ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
  const std::string socket_file = run + "/" + GuidToString(kClsid) + ".sock";
  {
    // A socket file whose server is gone: nothing listens on it.
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket_file.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Closing a bound Unix socket does not remove its file, which is how a server that died leaves
    // its path behind.
    close(s);
    // Checks the setup: the file is there but refuses connections.
    EXPECT_FALSE(RawClient(socket_file).connected());
  }
  DWORD cookie = 0;
  ASSERT_EQ(
      CoRegisterClassObject(kClsid, &fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
      S_OK);
  // No message loop runs in this test: the kernel completes the connection from the listen backlog
  // before anyone accepts it.
  EXPECT_TRUE(RawClient(socket_file).connected());
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST(LocalServerRegistration, DoesNotTakeTheSocketOfALiveServer) {
  qv::testing::TempHome home;
  const std::string socket_file = home.dir() + "/run/" + GuidToString(kClsid) + ".sock";
  // The child reports its registration through from_child, then blocks on to_child, so it stays
  // alive and registered until the parent closes its end.
  int to_child[2], from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The child must drop its own copy of the write end, or its read below would not see end of
    // file when the parent closes the other one.
    close(to_child[1]);
    DWORD cookie = 0;
    const HRESULT hr =
        CoRegisterClassObject(kClsid, &fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    const char answer = SUCCEEDED(hr) ? 'y' : 'n';
    [[maybe_unused]] ssize_t w = write(from_child[1], &answer, 1);
    char stop;
    [[maybe_unused]] ssize_t r = read(to_child[0], &stop, 1);  // until the parent closes it
    // Leaves without revoking and without running the parent's test code or exit handlers in the
    // copy of the process.
    _exit(0);
  }
  ASSERT_GT(child, 0);
  close(to_child[0]);
  // With the parent's copy closed, a child that dies early makes the read below return 0 and fail
  // the test, where it would otherwise wait for good.
  close(from_child[1]);
  char answer = 0;
  ASSERT_EQ(read(from_child[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');

  DWORD cookie = 0;
  EXPECT_EQ(
      CoRegisterClassObject(kClsid, &fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
      HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(cookie, 0u);
  EXPECT_TRUE(RawClient(socket_file).connected()) << "the live server still has its socket";
  void* object = nullptr;
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            REGDB_E_CLASSNOTREG)
      << "a failed registration leaves nothing in the class table";

  close(to_child[1]);  // the child ends; its lock goes with it
  int status = 0;
  // Waiting for the child makes sure its lock is gone before the next registration tries to take
  // it.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(
      CoRegisterClassObject(kClsid, &fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
      S_OK);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  close(from_child[0]);
}

// The quit has to be remembered, with its code, until a loop starts; if it were lost, the loop
// would wait for good and the test would hang.
TEST(MessageLoop, AQuitPostedBeforeItStartsEndsItAtOnce) {
  PostQuitMessage(3);
  EXPECT_EQ(RunMessageLoop(), 3);
}

TEST(MessageLoop, EndsWithTheCodePostedFromAnotherThread) {
  std::thread poster([] {
    // Gives the loop time to fall asleep, so that the quit has to wake it. Should the poster be
    // faster, the result is still 42.
    std::this_thread::sleep_for(50ms);
    PostQuitMessage(42);
  });
  EXPECT_EQ(RunMessageLoop(), 42);
  poster.join();
}

TEST(MessageLoop, WorksUnderAHomeTooLongForASocketAddress) {
  qv::testing::TempHome home;
  // The two directory names alone are 120 bytes, more than the 108 that sun_path holds on Linux.
  const std::string deep = home.dir() + "/" + std::string(60, 'a') + "/" + std::string(60, 'b');
  std::filesystem::create_directories(deep);
  qv::platform::SetCorvenaHome(deep);
  ASSERT_GT((deep + "/run/" + GuidToString(kClsid) + ".sock").size(),
            sizeof(sockaddr_un::sun_path));
  // This command cannot start anything, so a successful activation below must have reached the
  // registration made in this process.
  RegistraLocalServer32(kClsid, "\"/nonexistent/servidor\"");
  DWORD cookie = 0;
  ASSERT_EQ(
      CoRegisterClassObject(kClsid, &fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
      S_OK);
  // Activation blocks until the server answers, so the loop that serves it needs a thread of its
  // own.
  std::thread loop([] { EXPECT_EQ(RunMessageLoop(), 0); });
  {
    // The scope ends before the quit is posted, because giving back the object is also a request
    // that the loop must answer.
    ComPtr<IUnknown> um;
    EXPECT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, um.ReceiveVoid()), S_OK);
    EXPECT_EQ(Contador::vivos, 1);
  }
  PostQuitMessage(0);
  loop.join();
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_FALSE(std::filesystem::exists(deep + "/run/" + GuidToString(kClsid) + ".sock"));
  // The object lives in this same process, so the counter shows that the release reached it.
  EXPECT_EQ(Contador::vivos, 0);
}

}  // namespace
}  // namespace qv::com

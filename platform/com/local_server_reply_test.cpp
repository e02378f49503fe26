// Proxies facing a server that answers badly or not at all: the server here
// is a bare socket that the test drives.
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

// A server that answers with what the row says: a proxy must fail the
// request (HR_RPC_S_CALL_FAILED), not crash or wait, and fail every later
// one on that connection the same way.
struct BadReply {
  const char* name;
  bool after_create;           // answer the creation well, then badly the next request
  std::vector<uint8_t> bytes;  // sent as they are, framing included
  bool then_close;             // close the connection after sending them
};

// GoogleTest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const BadReply& row, std::ostream* out) {
  *out << row.name;
}

// The body of a good answer to a creation or a query: one type byte, four of HRESULT and eight of
// id, 13 in all. `trailing` adds a fourteenth, which a reader that demands an exact end must
// refuse.
std::vector<uint8_t> IdReply(int32_t hr, uint64_t id, bool trailing = false) {
  MarshalWriter w;
  w.PutU8(0x81);
  w.PutI32(hr);
  w.PutU64(id);
  if (trailing) w.PutU8(0);
  return w.bytes();
}

class BadReplies : public ::testing::TestWithParam<BadReply> {
 protected:
  void SetUp() override {
    // No program can be started from this command, so the proxies are left with the socket that
    // the fixture listens on.
    RegistraLocalServer32(kClsid, "\"/nonexistent/servidor\"");
    ASSERT_EQ(RegisterInterfaceMarshaler(kIidAusente, &MakeProxy<AusenteProxy, IUnknown>,
                                         &DespachaAusente),
              S_OK);
    const std::string run = home_.dir() + "/run";
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = run + "/" + GuidToString(kClsid) + ".sock";
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Listening begins before the thread starts, so a client that connects early waits in the
    // backlog and is not refused.
    ASSERT_EQ(listen(listen_fd_, 8), 0);
    server_ = std::thread([this] { Serve(); });
  }
  void TearDown() override {
    // Serve looks at stop_ at least every 20 ms while it waits for clients, and leaves its inner
    // loop when the client closes. The proxies ended with the test body, so the join returns. The
    // listening socket is closed after it, since Serve polls that descriptor until then.
    stop_ = true;
    server_.join();
    close(listen_fd_);
  }

  void Serve() {
    const BadReply& row = GetParam();
    while (!stop_) {
      pollfd p{listen_fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::vector<uint8_t> request;
      bool got_any = false;
      // Rows that spoil the creation itself skip this exchange. The others get id 1 here, so that
      // the row's bytes answer the query that follows.
      if (row.after_create && detail::ReceiveFrame(fd, request, got_any)) {
        [[maybe_unused]] bool sent = detail::SendFrame(fd, IdReply(S_OK, 1));
      }
      if (detail::ReceiveFrame(fd, request, got_any)) {
        // Sent raw: SendFrame would write a correct length prefix, and several rows are about a
        // wrong one.
        [[maybe_unused]] ssize_t sent = send(fd, row.bytes.data(), row.bytes.size(), MSG_NOSIGNAL);
      }
      if (!row.then_close) {
        // Keep it open until the client closes it.
        while (!stop_ && detail::ReceiveFrame(fd, request, got_any)) {
        }
      }
      close(fd);
    }
  }

  qv::testing::TempHome home_;
  int listen_fd_ = -1;
  std::atomic<bool> stop_ = false;
  std::thread server_;
};

TEST_P(BadReplies, FailTheRequestAndEveryLaterOne) {
  const BadReply& row = GetParam();
  const auto start = std::chrono::steady_clock::now();
  ComPtr<IUnknown> um;
  const HRESULT created = ActivateLocalServer(kClsid, IID_IUnknown, um.ReceiveVoid());
  if (!row.after_create) {
    EXPECT_EQ(created, HR_RPC_S_CALL_FAILED) << row.name;
    EXPECT_FALSE(um) << row.name;
  } else {
    ASSERT_EQ(created, S_OK) << row.name;
    ComPtr<IUnknown> outro;
    EXPECT_EQ(um.As(kIidAusente, outro), HR_RPC_S_CALL_FAILED) << row.name;
    // The second query must fail from the stored failure, without waiting on the socket.
    EXPECT_EQ(um.As(kIidAusente, outro), HR_RPC_S_CALL_FAILED) << row.name;
  }
  // The time limit catches a proxy that gives the right result after waiting for bytes that do not
  // come.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << row.name;
}

// A prefix announcing `length` bytes, with none of them following.
std::vector<uint8_t> Header(uint32_t length) {
  return RawClient::Frame({}, length);
}

// The bad lengths are one above the maximum and zero, the values just outside the accepted range.
// The rows cut short announce 13 bytes, the size of a good id reply, so the prefix passes and the
// missing body is what fails. The two query rows let the creation succeed, which tests a
// connection that has already worked once.
INSTANTIATE_TEST_SUITE_P(
    Wire, BadReplies,
    ::testing::Values(
        BadReply{"reply_without_id", false, Framed({0x81, 0, 0, 0, 0}), false},
        BadReply{"reply_with_id_zero", false, Framed(IdReply(S_OK, 0)), false},
        BadReply{"reply_with_a_byte_too_many", false, Framed(IdReply(S_OK, 1, true)), false},
        BadReply{"fault_to_a_creation", false, Framed({0x82, 5, 0, 0, 0x80}), false},
        BadReply{"unknown_reply_type", false, Framed({0x83, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
                 false},
        BadReply{"length_beyond_maximum", false, Header(uint32_t{kMaxMessageBytes} + 1), false},
        BadReply{"empty_reply", false, Header(0), false},
        BadReply{"cut_short_then_closed", false, Header(13), true},
        BadReply{"query_answered_with_garbage", true, Framed({0x77, 1}), false},
        BadReply{"query_cut_short_then_closed", true, Header(13), true}),
    [](const ::testing::TestParamInfo<BadReply>& info) { return std::string(info.param.name); });

TEST(LocalServerActivation, AServerThatClosesUnansweredIsTriedAgainThenGivenUp) {
  qv::testing::TempHome home;
  RegistraLocalServer32(kClsid, "\"/nonexistent/servidor\"");
  const std::string run = home.dir() + "/run";
  ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
  const int listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = run + "/" + GuidToString(kClsid) + ".sock";
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listen_fd, 8), 0);
  std::atomic<int> accepted = 0;
  std::atomic<bool> stop = false;
  std::thread server([&] {
    while (!stop) {
      pollfd p{listen_fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // Counted before the close, so once the client has seen its last connection end, the count
      // is complete.
      ++accepted;
      std::vector<uint8_t> request;
      bool got_any = false;
      // The request is taken in full first, so the client has sent it and then sees the connection
      // close before a single byte of a reply, the case in which another try is allowed.
      [[maybe_unused]] bool read = detail::ReceiveFrame(fd, request, got_any);
      close(fd);  // on its way out: no answer
    }
  });
  ComPtr<IUnknown> um;
  const HRESULT hr = ActivateLocalServer(kClsid, IID_IUnknown, um.ReceiveVoid());
  // Which of the two comes back depends on whether the client finds the server gone before it
  // sends or while it waits for the reply.
  EXPECT_TRUE(hr == HR_RPC_S_CALL_FAILED || hr == HR_RPC_S_SERVER_UNAVAILABLE) << std::hex << hr;
  // Exactly three connections: the activation tries again after an unanswered close, but not
  // without end.
  EXPECT_EQ(accepted, 3);
  stop = true;
  server.join();
  close(listen_fd);
}

}  // namespace
}  // namespace qv::com

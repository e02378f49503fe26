// The local-server runtime with the server in this process: a class of plain
// IUnknown objects served by a message loop on a second thread, reached
// through ActivateLocalServer (which bypasses the in-process class table)
// or byte by byte.
#include "platform/com/local_server.h"

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "platform/com/class_table.h"
#include "platform/com/local_server_connection.h"
#include "platform/com/local_server_wire.h"
#include "platform/com/marshal.h"
#include "platform/com/testdata/counter.h"
#include "platform/com/testdata/raw_client.h"
#include "platform/registry/registry.h"
#include "tests/support/mutacao.h"
#include "tests/support/temp_home.h"

namespace qv::com {
namespace {

using namespace std::chrono_literals;
using namespace qv::com::test_support;
using qv::testing::RawClient;

// The class served by a loop on a second thread; the registry names a
// program that must never be started (the server is already there).
class ServidorNoProcesso : public ::testing::Test {
 protected:
  void SetUp() override {
    // Proxy and stub are both registered, yet the served object does not implement this interface.
    // A query for it therefore travels to the server and is refused there.
    ASSERT_EQ(RegisterInterfaceMarshaler(kIidAusente, &MakeProxy<AusenteProxy, IUnknown>,
                                         &DespachaAusente),
              S_OK);
    RegistraLocalServer32(kClsid, "\"/nonexistent/servidor\"");
    StartServer();
  }
  void TearDown() override {
    StopServer();
    // Checked only after the server has stopped, since disconnecting the remaining clients is what
    // releases the objects they still hold.
    EXPECT_EQ(Contador::vivos, 0);
  }

  void StartServer() {
    ASSERT_EQ(
        CoRegisterClassObject(kClsid, &fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
        S_OK);
    // code_ is written by this thread and read only after the join, so it needs no lock.
    loop_ = std::thread([this] { code_ = RunMessageLoop(); });
  }
  // Ends the loop, stops listening and disconnects the clients left.
  void StopServer() {
    // A test may stop the server itself; TearDown then calls this again and finds the thread
    // already joined.
    if (!loop_.joinable()) return;
    PostQuitMessage(7);
    loop_.join();
    EXPECT_EQ(code_, 7);
    EXPECT_EQ(CoRevokeClassObject(cookie_), S_OK);
    // Comes after the loop has ended, because client connections are closed only when no message
    // loop runs.
    CoUninitialize();
  }

  std::string SocketFile() const { return home_.dir() + "/run/" + GuidToString(kClsid) + ".sock"; }

  qv::testing::TempHome home_;
  DWORD cookie_ = 0;
  std::thread loop_;
  int code_ = 0;
};

TEST_F(ServidorNoProcesso, ActivationCreatesAnObjectAndTheLastReleaseDestroysIt) {
  ComPtr<IUnknown> um, dois;
  ASSERT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, um.ReceiveVoid()), S_OK);
  ASSERT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, dois.ReceiveVoid()), S_OK);
  // Each activation makes its own object; the two proxies share none.
  EXPECT_EQ(Contador::vivos, 2);

  ComPtr<IUnknown> mesmo;
  ASSERT_EQ(um.As(IID_IUnknown, mesmo), S_OK);
  EXPECT_EQ(mesmo.get(), um.get()) << "IUnknown of a proxy is the proxy itself";
  // This is a second reference to the same proxy. Left in place, it would keep the object alive
  // past um.Reset() below and the count would not fall to 1.
  mesmo.Reset();

  ComPtr<IUnknown> outro;
  // The same result from two places: the first interface has no proxy, while the second has one
  // and is refused by the object in the server.
  EXPECT_EQ(um.As(kIidSemProxy, outro), E_NOINTERFACE);
  EXPECT_EQ(um.As(kIidAusente, outro), E_NOINTERFACE) << "the server's object lacks it";
  EXPECT_FALSE(outro);

  um.Reset();  // a round trip: the object is gone when Release returns
  EXPECT_EQ(Contador::vivos, 1);
  dois.Reset();
  EXPECT_EQ(Contador::vivos, 0);
}

TEST_F(ServidorNoProcesso, AnInterfaceWithoutProxyIsRefusedBeforeAnyConnection) {
  // Starts as a non-null value to show that a failed activation clears the caller's pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(ActivateLocalServer(kClsid, kIidSemProxy, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(Contador::vivos, 0);
}

TEST_F(ServidorNoProcesso, AServerWithoutStubForTheInterfaceAnswersNoInterface) {
  // Speaking the wire format directly skips the client's own check for a proxy, so the refusal
  // seen here is the server's.
  RawClient client(SocketFile());
  ASSERT_TRUE(client.connected());
  EXPECT_EQ(client.Create(kClsid, kIidSemProxy), 0u);
  // The same connection still works after a refused creation. A well-formed request that cannot be
  // met gets an answer; only a malformed one costs the connection.
  EXPECT_NE(client.Create(kClsid, IID_IUnknown), 0u);
  EXPECT_EQ(client.Create(MakeGuid("{5A1E0009-2222-4333-8444-555566667777}"), IID_IUnknown), 0u)
      << "a class this server does not serve";
}

TEST_F(ServidorNoProcesso, AClosedConnectionGivesBackEveryObjectItHeld) {
  {
    RawClient client(SocketFile());
    ASSERT_TRUE(client.connected());
    EXPECT_NE(client.Create(kClsid, IID_IUnknown), 0u);
    EXPECT_NE(client.Create(kClsid, IID_IUnknown), 0u);
    // Exact without waiting, since both replies have arrived. The close below has no reply, so the
    // server notices it in its own time and the count must be polled.
    EXPECT_EQ(Contador::vivos, 2);
  }
  EXPECT_TRUE(WaitFor([] { return Contador::vivos == 0; }));
}

TEST_F(ServidorNoProcesso, AProxyWhoseServerWentAwayFailsEveryCallAtOnce) {
  ComPtr<IUnknown> um;
  ASSERT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, um.ReceiveVoid()), S_OK);
  StopServer();  // disconnects this client: its object is released there
  EXPECT_EQ(Contador::vivos, 0);

  ComPtr<IUnknown> outro;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(um.As(kIidAusente, outro), HR_RPC_S_SERVER_UNAVAILABLE);
  EXPECT_EQ(um.As(kIidAusente, outro), HR_RPC_S_SERVER_UNAVAILABLE);
  // The time limit rules out a proxy that waits for, or tries to start, a new server before
  // failing.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  um.Reset();  // nothing to give back: no hang, no crash
}

TEST_F(ServidorNoProcesso, AnotherUsersProcessIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run a client under another user id";
  // Let user 65534 reach the socket, so that only the server refuses it.
  const std::string run = home_.dir() + "/run";
  // Search permission on both directories and write permission on the socket are what another user
  // needs in order to connect on Linux.
  ASSERT_EQ(chmod(home_.dir().c_str(), 0711), 0);
  ASSERT_EQ(chmod(run.c_str(), 0711), 0);
  ASSERT_EQ(chmod(SocketFile().c_str(), 0666), 0);
  const std::string socket_file = SocketFile();
  const pid_t child = fork();
  if (child == 0) {
    // Groups and group id go first: once setuid has given up root, the process may no longer
    // change them. Exit code 77 tells the parent that the switch was not possible, which skips the
    // test instead of failing it.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
    RawClient client(socket_file);
    if (!client.connected()) _exit(2);
    MarshalWriter create;
    create.PutU8(1);
    create.PutGuid(kClsid);
    create.PutGuid(IID_IUnknown);
    // Connecting can succeed even for a client about to be refused, because the kernel completes
    // it before the server accepts. The refusal therefore shows as a close where an answer would
    // be.
    [[maybe_unused]] bool sent = client.SendFrame(create.bytes());
    _exit(client.ClosedByServer() ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "setuid(65534) is not allowed here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not connect; 1: the server answered";
  EXPECT_EQ(Contador::vivos, 0);
  ASSERT_EQ(chmod(home_.dir().c_str(), 0700), 0);

  ComPtr<IUnknown> um;
  // Refusing the other user must not have harmed the server: its own user is still served.
  EXPECT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, um.ReceiveVoid()), S_OK);
}

// Requests that the server must refuse by closing the connection, each
// sent on a connection that may first create an object (its id is 1).
struct RefusedRequest {
  const char* name;
  // Gives the row a live object with id 1, so that the request is refused for its form or its use
  // and not for an unknown id.
  bool create_first;
  std::vector<uint8_t> bytes;  // sent as they are, framing included
};

void PrintTo(const RefusedRequest& row, std::ostream* out) {
  *out << row.name;
}

// Lays out a body as type, then 8 bytes for each id, then 4 for each word. Message(3, {1}, {3}) is
// 1 + 8 + 4 = 13 bytes.
std::vector<uint8_t> Message(uint8_t type, std::initializer_list<uint64_t> ids,
                             std::initializer_list<uint32_t> words = {}) {
  MarshalWriter w;
  w.PutU8(type);
  for (uint64_t id : ids) w.PutU64(id);
  for (uint32_t word : words) w.PutU32(word);
  return w.bytes();
}

// `a` is taken by value, so the caller's vector is left as it was.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A full creation body is 1 + 16 + 16 = 33 bytes; a cut of 3 leaves 30, and `trailing` makes 34.
// The extra byte is added before the cut, so a cut would remove it first.
std::vector<uint8_t> CreateBody(size_t cut = 0, bool trailing = false) {
  MarshalWriter w;
  w.PutU8(1);
  w.PutGuid(kClsid);
  w.PutGuid(IID_IUnknown);
  if (trailing) w.PutU8(0);
  std::vector<uint8_t> body = w.bytes();
  // The minimum keeps the erase inside the vector: a cut longer than the body empties it.
  body.erase(body.end() - static_cast<std::ptrdiff_t>(std::min(cut, body.size())), body.end());
  return body;
}

// The fixture is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RefusedRequests : public ServidorNoProcesso,
                        public ::testing::WithParamInterface<RefusedRequest> {};

TEST_P(RefusedRequests, CloseThatConnectionAndLeaveTheServerServing) {
  const RefusedRequest& row = GetParam();
  {
    RawClient bad(SocketFile());
    ASSERT_TRUE(bad.connected());
    if (row.create_first) {
      // Ids are counted per connection from 1, and the rows that name object 1 depend on it.
      ASSERT_EQ(bad.Create(kClsid, IID_IUnknown), 1u);
    }
    // The result is ignored because the server may close before taking all the bytes, for instance
    // on a length out of bounds.
    [[maybe_unused]] bool sent = bad.SendBytes(row.bytes);
    EXPECT_TRUE(bad.ClosedByServer()) << row.name;
  }
  // Covers the object made first and also the one that the row with garbage after a good request
  // creates.
  EXPECT_TRUE(WaitFor([] { return Contador::vivos == 0; })) << row.name;
  ComPtr<IUnknown> good;
  EXPECT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, good.ReceiveVoid()), S_OK) << row.name;
}

// Framed rows state their true length and fail on content, while rows that pass a length to
// RawClient::Frame announce far more than the one byte they send. The query for object 99 is
// complete, 1 + 8 + 16 = 25 bytes, so only its id is at fault. In the double release the first is
// valid and takes id 1 out of the table, which leaves the second naming an unknown object.
INSTANTIATE_TEST_SUITE_P(
    Wire, RefusedRequests,
    ::testing::Values(
        RefusedRequest{"empty_body", false, RawClient::Frame({})},
        RefusedRequest{"length_beyond_maximum", false,
                       RawClient::Frame({1}, int64_t{kMaxMessageBytes} + 1)},
        RefusedRequest{"length_beyond_request_maximum", false,
                       RawClient::Frame({1}, int64_t{kMaxRequestBytes} + 1)},
        RefusedRequest{"length_all_ones", false, RawClient::Frame({1}, 0xFFFFFFFF)},
        RefusedRequest{"unknown_type", false, Framed({0x77, 1, 2, 3})},
        RefusedRequest{"reply_type_from_a_client", false, Framed({0x81, 0, 0, 0, 0})},
        RefusedRequest{"create_cut_short", false, Framed(CreateBody(3))},
        RefusedRequest{"create_with_a_byte_too_many", false, Framed(CreateBody(0, true))},
        RefusedRequest{"call_of_an_unknown_object", false, Framed(Message(3, {99}, {3}))},
        RefusedRequest{"call_on_plain_iunknown", true, Framed(Message(3, {1}, {3}))},
        RefusedRequest{"call_without_slot", true, Framed(Message(3, {1}))},
        RefusedRequest{"query_of_an_unknown_object", false,
                       Framed(Concat(Message(2, {99}), std::vector<uint8_t>(16, 0)))},
        RefusedRequest{"release_of_an_unknown_object", false, Framed(Message(4, {99}))},
        RefusedRequest{"release_twice", true,
                       Concat(Framed(Message(4, {1})), Framed(Message(4, {1})))},
        RefusedRequest{"garbage_after_a_good_request", true,
                       Concat(Framed(CreateBody()), Framed({0x77}))}),
    [](const ::testing::TestParamInfo<RefusedRequest>& info) {
      return std::string(info.param.name);
    });

// Unfinished requests hold the server's memory only for a while and only up
// to a bound: a client stalled in the middle of one is dropped, and so is
// one whose request would make all of them together hold too much. The
// clients that behave are served throughout.
class LimitesDeConexao : public ServidorNoProcesso {
 protected:
  void TearDown() override {
    // The limits are static and would carry over into later tests, so they are restored here,
    // where a failed assertion cannot skip it. Zero brings back each default.
    detail::ServerConnection::SetLimitsForTesting(0ms, 0);
    ServidorNoProcesso::TearDown();
  }
  // Only the length prefix, so that a test can send as much or as little of the body as it wants
  // afterwards.
  static std::vector<uint8_t> Cabecalho(uint32_t tamanho) {
    std::vector<uint8_t> bytes = RawClient::Frame({}, tamanho);
    return bytes;
  }
};

TEST_F(LimitesDeConexao, AStalledRequestIsDropped) {
  // Shortens the stall alone; the zero keeps the default byte budget, which this small request
  // cannot reach.
  detail::ServerConnection::SetLimitsForTesting(300ms, 0);
  RawClient parado(SocketFile());
  ASSERT_TRUE(parado.connected());
  ASSERT_TRUE(parado.SendBytes(Cabecalho(1000)));
  // 10 of the 1000 announced bytes: the request can never become whole, and only the stall limit
  // can end it.
  ASSERT_TRUE(parado.SendBytes(std::vector<uint8_t>(10, 1)));
  EXPECT_TRUE(parado.ClosedByServer(5000));
  EXPECT_TRUE(WaitFor([] { return detail::ServerConnection::HeldBytes() == 0; }));
  ComPtr<IUnknown> bom;
  EXPECT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, bom.ReceiveVoid()), S_OK);
}

TEST_F(LimitesDeConexao, UnfinishedRequestsTogetherStayWithinTheirBudget) {
  // At 64 KiB received from each client, at most four fit in 256 KiB, while all eight would need
  // 512 KiB.
  constexpr size_t kOrcamento = 256 * 1024;
  // The stall keeps its default of ten seconds, so the closures counted below come from the budget
  // and not from the clock.
  detail::ServerConnection::SetLimitsForTesting(0ms, kOrcamento);
  std::vector<std::unique_ptr<RawClient>> gulosos;
  for (int i = 0; i < 8; ++i) {
    auto cliente = std::make_unique<RawClient>(SocketFile());
    ASSERT_TRUE(cliente->connected());
    // Half of a request of 128 KiB each: 512 KiB together.
    ASSERT_TRUE(cliente->SendBytes(Cabecalho(128 * 1024)));
    ASSERT_TRUE(cliente->SendBytes(std::vector<uint8_t>(64 * 1024, 1)));
    gulosos.push_back(std::move(cliente));
  }
  int fechados = 0;
  // A client that is still connected uses up its wait and counts as 0. How many are closed depends
  // on how the reads fall, so the test asks only for at least one.
  for (auto& cliente : gulosos) fechados += cliente->ClosedByServer(300) ? 1 : 0;
  EXPECT_GT(fechados, 0);
  EXPECT_LE(detail::ServerConnection::HeldBytes(), kOrcamento);
  gulosos.clear();
  // Destroying the clients closes their sockets, and the total must return to exactly 0: a
  // connection that closed without giving back its bytes would shrink the budget for all later
  // ones.
  EXPECT_TRUE(WaitFor([] { return detail::ServerConnection::HeldBytes() == 0; }));
  ComPtr<IUnknown> bom;
  EXPECT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, bom.ReceiveVoid()), S_OK);
}

// The server under mutated request streams: creations, queries, calls and
// releases, changed byte by byte and spliced, each sent on a connection of
// its own. Whatever comes, the server closes or answers that connection
// only, releases every object the connections held, holds no buffer after
// them, and serves the next client. Runs a few seconds
// (tests/support/mutacao.h).
TEST_F(ServidorNoProcesso, MutatedRequestStreamsLeaveTheServerServing) {
  detail::ServerConnection::SetLimitsForTesting(50ms, 0);
  const auto texto = [](const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  MarshalWriter pergunta;
  pergunta.PutU8(2);
  pergunta.PutU64(1);
  pergunta.PutGuid(kIidAusente);
  const std::string criacao = texto(Framed(CreateBody()));
  const std::string consulta = texto(Framed(pergunta.bytes()));
  const std::string chamada = texto(Framed(Message(3, {1}, {3})));
  const std::string liberacao = texto(Framed(Message(4, {1})));
  qv::testing::Mutacoes mutacoes(
      {criacao, criacao + consulta, criacao + liberacao, criacao + chamada,
       criacao + consulta + liberacao + liberacao,
       criacao + criacao + texto(Framed(Message(4, {2})))},
      {std::string("\x00\x00\x40\x00", 4), std::string("\xff\xff\xff\xff", 4),
       std::string("\x01\x00\x00\x00", 4), std::string(1, '\x81'), std::string(8, '\0'),
       std::string(8, '\xff')});
  const size_t rodadas = mutacoes.Roda(4000, 3000ms, [&](const std::string& bytes) {
    RawClient cliente(SocketFile());
    ASSERT_TRUE(cliente.connected());
    [[maybe_unused]] const bool enviado =
        cliente.SendBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    [[maybe_unused]] const bool fechado = cliente.ClosedByServer(5);
  });
  EXPECT_GT(rodadas, 50u);
  detail::ServerConnection::SetLimitsForTesting(0ms, 0);
  EXPECT_TRUE(WaitFor([] { return Contador::vivos == 0; })) << Contador::vivos;
  EXPECT_TRUE(WaitFor([] { return detail::ServerConnection::HeldBytes() == 0; }));
  ComPtr<IUnknown> bom;
  EXPECT_EQ(ActivateLocalServer(kClsid, IID_IUnknown, bom.ReceiveVoid()), S_OK);
}

// What a connection's buffer holds is its capacity, not what the request
// read so far or its length prefix claims: a request read in many small
// pieces is counted at the memory its buffer grew to, that memory never
// passes the request's own size, and a connection whose request was served
// holds nothing.
TEST(ConexaoDoServidor, CountsTheMemoryItsBufferHolds) {
  int par[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
  constexpr uint32_t kPedido = 1 << 20;
  {
    detail::ServerConnection conexao(par[0]);
    ASSERT_EQ(detail::ServerConnection::HeldBytes(), 0u);
    const std::vector<uint8_t> cabecalho = RawClient::Frame({}, kPedido);
    ASSERT_EQ(write(par[1], cabecalho.data(), cabecalho.size()),
              static_cast<ssize_t>(cabecalho.size()));
    const std::vector<uint8_t> pedaco(3000, 7);
    size_t enviados = 0;
    while (enviados + pedaco.size() < kPedido) {
      ASSERT_EQ(write(par[1], pedaco.data(), pedaco.size()), static_cast<ssize_t>(pedaco.size()));
      enviados += pedaco.size();
      conexao.Receive();
      ASSERT_FALSE(conexao.closed());
      ASSERT_EQ(detail::ServerConnection::HeldBytes(), conexao.held()) << enviados;
      ASSERT_LE(conexao.held(), detail::kFrameHeaderBytes + kPedido) << enviados;
    }
    // The rest of the request: an unknown type, which closes the connection.
    const std::vector<uint8_t> resto(kPedido - enviados, 0x77);
    ASSERT_EQ(write(par[1], resto.data(), resto.size()), static_cast<ssize_t>(resto.size()));
    conexao.Receive();
    EXPECT_TRUE(conexao.ready());
    conexao.ServeOne();
    EXPECT_TRUE(conexao.closed());
    EXPECT_EQ(conexao.held(), 0u);
    EXPECT_EQ(detail::ServerConnection::HeldBytes(), 0u);
  }
  close(par[1]);
  // A request served leaves its connection open and holding no buffer (an
  // interface without a marshaler is answered E_NOINTERFACE at once).
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
  {
    detail::ServerConnection conexao(par[0]);
    MarshalWriter criacao;
    criacao.PutU8(1);
    criacao.PutGuid(kClsid);
    criacao.PutGuid(IID{0x5eb1a4c0, 0x1111, 0x4222, {0x83, 0x33, 0, 0, 0, 0, 0, 0x28}});
    const std::vector<uint8_t> pedido = Framed(criacao.bytes());
    ASSERT_EQ(write(par[1], pedido.data(), pedido.size()), static_cast<ssize_t>(pedido.size()));
    conexao.Receive();
    ASSERT_TRUE(conexao.ready());
    conexao.ServeOne();
    EXPECT_FALSE(conexao.closed());
    EXPECT_EQ(conexao.held(), 0u);
    EXPECT_EQ(detail::ServerConnection::HeldBytes(), 0u);
  }
  close(par[1]);
}

}  // namespace
}  // namespace qv::com

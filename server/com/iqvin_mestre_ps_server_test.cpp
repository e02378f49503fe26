// IQVIN_Mestre across processes: starting and sharing the lavro_falso server,
// calls of several clients, clients and servers that die.
#include "server/com/iqvin_mestre_ps.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/com/testdata/lavro_falso_test_util.h"

namespace qv::lavro {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using qv::testing::FakeLavroTest;

TEST_F(FakeLavroTest, ActivationStartsTheServerOnceAndItEndsAfterTheLastObject) {
  // Four pointers but three server objects: um and dois have one each, desconhecido and tres share
  // the third.
  ComPtr<IQVIN_Mestre> um, dois;
  ASSERT_EQ(Cria(um), S_OK);
  ASSERT_EQ(Cria(dois), S_OK);
  EXPECT_NE(um.get(), dois.get());
  ASSERT_EQ(Count("serving"), 1) << "the second activation reuses the running server";
  EXPECT_EQ(Count("created"), 2);
  const auto log = Log();
  ASSERT_FALSE(log.empty());
  // The second field is compared with itself, so it may hold any value; the other four are fixed.
  EXPECT_EQ(log[0],
            (std::vector<std::string>{"start", log[0][1], "--linger-ms", "300", "-Embedding"}));

  // Through IUnknown, then QueryInterface across the connection.
  ComPtr<IUnknown> desconhecido;
  ASSERT_EQ(CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_ALL, IID_IUnknown,
                             desconhecido.ReceiveVoid()),
            S_OK);
  ComPtr<IQVIN_Mestre> tres;
  ASSERT_EQ(desconhecido.As(IID_IQVIN_Mestre, tres), S_OK);
  CComBSTR caminho;
  EXPECT_EQ(tres->PegaCaminho(caminho.Receive()), S_OK);
  // Still three: QueryInterface gave another pointer to the existing object.
  EXPECT_EQ(Count("created"), 3);

  um.Reset();
  dois.Reset();
  desconhecido.Reset();
  tres.Reset();
  EXPECT_EQ(Count("destroyed"), 3) << "each last Release is a round trip";
  const pid_t primeiro = ServingPids()[0];
  int status = 0;
  // The first server must be gone before the next activation, which would otherwise reuse it.
  ASSERT_TRUE(WaitExit(primeiro, status, 20s));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  ComPtr<IQVIN_Mestre> depois;
  ASSERT_EQ(Cria(depois), S_OK) << "a server that ended is started again";
  // ServingPids still lists the server that ended, so the new one is at index 1.
  ASSERT_EQ(ServingPids().size(), 2u);
  EXPECT_NE(ServingPids()[1], primeiro);
}

TEST_F(FakeLavroTest, ReleasingTheLastProxyReleasesTheServerObject) {
  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(Cria(mestre), S_OK);
  ComPtr<IUnknown> outro;
  // A second interface on the same object, so the Reset of mestre alone must not destroy it.
  ASSERT_EQ(mestre.As(IID_IUnknown, outro), S_OK);
  mestre.Reset();
  EXPECT_EQ(Count("destroyed"), 0) << "a reference is left";
  outro.Reset();
  EXPECT_EQ(Count("destroyed"), 1);
}

TEST_F(FakeLavroTest, AClientThatDiesGivesBackItsObjects) {
  const pid_t child = fork();
  if (child == 0) {
    ComPtr<IQVIN_Mestre> mestre;
    // _exit leaves the child at once, so it never runs the rest of the test or the fixture's
    // teardown.
    if (FAILED(Cria(mestre))) _exit(1);
    // Detach gives up the pointer without a Release, so the reference is still held when the
    // process is killed.
    [[maybe_unused]] IQVIN_Mestre* leaked = mestre.Detach();
    kill(getpid(), SIGKILL);  // without a word to the server
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that failed to create its object exits with 1 instead of dying by a signal.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not create its object";
  // The dead client makes no call that could be waited for, so the count is polled for up to 5
  // seconds.
  const Clock::time_point end = Clock::now() + 5s;
  while (Count("destroyed") == 0 && Clock::now() < end) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Count("created"), 1);
  EXPECT_EQ(Count("destroyed"), 1);
}

TEST_F(FakeLavroTest, ClientsActivatingAtTheSameMomentGetOneServer) {
  constexpr int kClients = 4;
  // A starting gate: no byte is ever written, and each child blocks in read until the last write
  // end is closed.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kClients; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      // A child keeping its own write end open would hold the gate shut for itself and the others.
      close(start[1]);
      char byte;
      [[maybe_unused]] ssize_t r = read(start[0], &byte, 1);  // all go at once
      int code = 0;
      {
        // The inner block releases the object before _exit, which runs no destructors.
        ComPtr<IQVIN_Mestre> mestre;
        CComBSTR caminho;
        if (FAILED(Cria(mestre)) || mestre->PegaCaminho(caminho.Receive()) != S_OK) code = 1;
        std::this_thread::sleep_for(200ms);  // the objects live at the same time
      }
      _exit(code);
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  close(start[0]);
  // Closing the last write end gives every waiting read an end of file, and the children start
  // together.
  close(start[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // All children have been reaped here, so the counts are final: one server, four objects created
  // and four destroyed.
  EXPECT_EQ(Count("serving"), 1);
  EXPECT_EQ(Count("created"), kClients);
  EXPECT_EQ(Count("destroyed"), kClients);
}

TEST_F(FakeLavroTest, CallsOfTwoClientsAreServedOneAtATime) {
  ComPtr<IQVIN_Mestre> um, dois;
  ASSERT_EQ(Cria(um), S_OK);
  ASSERT_EQ(Cria(dois), S_OK);
  // Holds each thread until both have their strings ready, so that the two calls are made
  // together.
  std::barrier juntos(2);
  auto chama = [&](IQVIN_Mestre* mestre, HRESULT& hr) {
    CComBSTR dorme(u"SLEEP 400"), nome(u"x");
    juntos.arrive_and_wait();
    hr = mestre->GeraDump(dorme, 1, 1, nome, 0);
  };
  HRESULT hr1 = E_FAIL, hr2 = E_FAIL;
  const Clock::time_point start = Clock::now();
  // std::ref is needed because std::thread copies its arguments, and the lambda takes hr by
  // reference.
  std::thread a(chama, um.get(), std::ref(hr1));
  std::thread b(chama, dois.get(), std::ref(hr2));
  a.join();
  b.join();
  EXPECT_EQ(hr1, S_OK);
  EXPECT_EQ(hr2, S_OK);
  // Two calls of 400 ms served in turn take at least 800 ms; side by side they would take about
  // 400.
  EXPECT_GE(Clock::now() - start, 800ms);

  std::vector<std::pair<long long, long long>> calls;
  // In a call line, field 2 is the method, and fields 3 and 4 are the start and end of the call in
  // the server.
  for (const auto& line : Log()) {
    if (line[0] == "call" && line[2] == "GeraDump") {
      calls.emplace_back(std::stoll(line[3]), std::stoll(line[4]));
    }
  }
  ASSERT_EQ(calls.size(), 2u);
  // Either client may be served first; what counts is that one call ends no later than the other
  // starts.
  EXPECT_TRUE(calls[0].second <= calls[1].first || calls[1].second <= calls[0].first)
      << "the two calls overlapped in the server";
  EXPECT_EQ(Count("overlap"), 0);
}

TEST_F(FakeLavroTest, KillingTheServerMidCallFailsTheCallWithinSeconds) {
  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(Cria(mestre), S_OK);
  const pid_t server = ServingPids().at(0);
  // The 300 ms delay lets the call reach the server, where it would stay for 20 seconds.
  std::thread killer([&] {
    std::this_thread::sleep_for(300ms);
    Kill(server);
  });
  CComBSTR dorme(u"SLEEP 20000"), nome(u"x");
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(mestre->GeraAcompanhamento(dorme, 1, 2, nome, 0), HR_RPC_S_CALL_FAILED);
  // Far below the 20 seconds of the sleep, so it is the server's death that ends the call.
  EXPECT_LT(Clock::now() - start, 3s);
  killer.join();

  const Clock::time_point again = Clock::now();
  CComBSTR caminho;
  // The old proxy does not reconnect: it repeats the failure, and only a new activation below gets
  // a working object.
  EXPECT_EQ(mestre->PegaCaminho(caminho.Receive()), HR_RPC_S_CALL_FAILED);
  EXPECT_EQ(mestre->Inicializa(nullptr, 1, 2, 68), HR_RPC_S_CALL_FAILED);
  EXPECT_LT(Clock::now() - again, 100ms) << "later calls fail at once";
  mestre.Reset();

  ComPtr<IQVIN_Mestre> novo;
  ASSERT_EQ(Cria(novo), S_OK) << "the dead server's socket is replaced by a new server";
  EXPECT_EQ(novo->PegaCaminho(caminho.Receive()), S_OK);
  EXPECT_EQ(ServingPids().size(), 2u);
}

TEST_F(FakeLavroTest, AServerThatCrashesInACallFailsIt) {
  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(Cria(mestre), S_OK);
  // This server dies from the call itself and not through Kill, so the test enters its pid in
  // killed_ beforehand.
  killed_.insert(ServingPids().at(0));
  CComBSTR crash(u"CRASH"), dir, lista;
  EXPECT_EQ(mestre->GeraArquivos(crash, 1, 2, dir.Receive(), lista.Receive(), 0),
            HR_RPC_S_CALL_FAILED);
  // A call that failed in transport leaves its out-strings null, so the caller has nothing to
  // free.
  EXPECT_EQ(dir.get(), nullptr);
  EXPECT_EQ(lista.get(), nullptr);
}

TEST_F(FakeLavroTest, AServerGoneBetweenCallsIsUnavailable) {
  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(Cria(mestre), S_OK);
  const pid_t server = ServingPids().at(0);
  Kill(server);
  int status = 0;
  // Waiting for the exit makes sure that no call is under way when the server goes, which is what
  // separates this result from HR_RPC_S_CALL_FAILED.
  ASSERT_TRUE(WaitExit(server, status, 5s));
  const Clock::time_point start = Clock::now();
  CComBSTR caminho;
  EXPECT_EQ(mestre->PegaCaminho(caminho.Receive()), HR_RPC_S_SERVER_UNAVAILABLE);
  // The second call gives the same result as the first, and both return without waiting for a
  // server.
  EXPECT_EQ(mestre->PegaCaminho(caminho.Receive()), HR_RPC_S_SERVER_UNAVAILABLE);
  EXPECT_LT(Clock::now() - start, 100ms);
}

}  // namespace
}  // namespace qv::lavro

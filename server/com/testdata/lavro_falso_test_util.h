// The fixture of the proxy/stub tests: a fresh home whose registry names the
// lavro_falso program as the LocalServer32 of QVIN_Mestre, with this process
// as the subreaper of the servers activation starts, so that it can reap
// them and see how they ended. Header-only.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/registry/registry.h"
#include "server/com/iqvin_mestre_ps.h"
#include "tests/support/temp_home.h"

namespace qv::testing {

class FakeLavroTest : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;

  void SetUp() override {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(qv::lavro::RegistraProxyStubMestre(), S_OK);
    Registra(std::string("\"") + QV_LAVRO_FALSO + "\" --linger-ms 300");
  }

  // Every server must end by itself once its objects are gone, cleanly (a
  // sanitizer's report makes the exit status non-zero); a killed one is
  // expected to have died of SIGKILL.
  void TearDown() override {
    for (pid_t pid : ServingPids()) {
      int status = 0;
      if (!WaitExit(pid, status, std::chrono::seconds(20))) {
        ADD_FAILURE() << "server " << pid << " did not end";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        continue;
      }
      if (killed_.count(pid) != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << pid;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "server " << pid << " ended with status " << status;
      }
    }
    // Servers that lost the race to serve, and any other child.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void Registra(const std::string& local_server32) {
    registry::Key key;
    ASSERT_EQ(registry::Key::Create(
                  registry::Root::ClassesRoot,
                  "CLSID\\" + qv::com::GuidToString(CLSID_QVIN_Mestre) + "\\LocalServer32", key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("", local_server32), ERROR_SUCCESS);
  }

  static HRESULT Cria(ComPtr<IQVIN_Mestre>& mestre) {
    return CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVIN_Mestre,
                            mestre.ReceiveVoid());
  }

  std::string SocketFile() const {
    return home_.dir() + "/run/" + qv::com::GuidToString(CLSID_QVIN_Mestre) + ".sock";
  }

  // The lines of the server's log, each split at blanks.
  std::vector<std::vector<std::string>> Log() const {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(home_.dir() + "/lavro_falso.log");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::vector<std::string> fields;
      for (std::string word; words >> word;) fields.push_back(word);
      if (!fields.empty()) lines.push_back(fields);
    }
    return lines;
  }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& line : Log()) n += line[0] == kind ? 1 : 0;
    return n;
  }
  std::vector<pid_t> ServingPids() const {
    std::vector<pid_t> pids;
    for (const auto& line : Log()) {
      if (line[0] == "serving") pids.push_back(static_cast<pid_t>(std::stol(line[1])));
    }
    return pids;
  }

  // Kills a server with SIGKILL, as the test expects it to end.
  void Kill(pid_t pid) {
    killed_.insert(pid);
    kill(pid, SIGKILL);
  }

  // Waits for a server to end and gives its wait status (kept, so that a
  // server can be waited for again).
  bool WaitExit(pid_t pid, int& status, std::chrono::milliseconds limit) {
    if (auto it = ended_.find(pid); it != ended_.end()) {
      status = it->second;
      return true;
    }
    const Clock::time_point end = Clock::now() + limit;
    for (;;) {
      const pid_t got = waitpid(pid, &status, WNOHANG);
      if (got == pid) {
        ended_[pid] = status;
        return true;
      }
      if (got < 0 || Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  TempHome home_;
  std::set<pid_t> killed_;      // servers expected to die of SIGKILL
  std::map<pid_t, int> ended_;  // wait status of the servers reaped
};

}  // namespace qv::testing

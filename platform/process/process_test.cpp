/*
 * Runs real programs (sh, echo, sleep) through the process functions and checks the returned
 * status, the captured text and the exit status. A program that exits non-zero still counts as a
 * successful run: the exit status arrives separately from the S_OK.
 */
#include "platform/process/process.h"

#include <chrono>

#include <gtest/gtest.h>

namespace {

TEST(RunCaptured, CapturesOutputAndErrorAndTheExitStatus) {
  std::string output;
  int status = -2;
  ASSERT_EQ(
      qv::platform::RunCaptured("sh", {"-c", "echo out; echo err >&2; exit 3"}, output, &status),
      S_OK);
  EXPECT_EQ(output, "out\nerr\n");
  EXPECT_EQ(status, 3);
}

TEST(RunCaptured, ArgumentsAreNotReadByAShell) {
  std::string output;
  // A shell would end the command at ';' and expand $HOME; the literal text coming back shows that
  // it did not happen.
  ASSERT_EQ(qv::platform::RunCaptured("echo", {"a; rm -rf /nonexistent", "$HOME"}, output), S_OK);
  EXPECT_EQ(output, "a; rm -rf /nonexistent $HOME\n");
}

TEST(RunCaptured, DoesNotWaitForAProgramTheChildLeftRunning) {
  std::string output;
  const auto start = std::chrono::steady_clock::now();
  // The sleep inherits the shell's output, so reading until that closes would take about 5
  // seconds, beyond the limit of 3.
  ASSERT_EQ(qv::platform::RunCaptured("sh", {"-c", "sleep 5 & echo done"}, output), S_OK);
  EXPECT_EQ(output, "done\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(RunCaptured, AMissingProgramIsFileNotFound) {
  // Starts non-empty to show that a failed start also clears the output.
  std::string output = "stale";
  EXPECT_EQ(qv::platform::RunCaptured("no-such-program-qv", {}, output),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(output, "");
  EXPECT_FALSE(qv::platform::FindProgram("no-such-program-qv"));
  EXPECT_TRUE(qv::platform::FindProgram("sh"));
}

TEST(RunAndWait, GivesTheExitStatus) {
  int status = -2;
  ASSERT_EQ(qv::platform::RunAndWait("sh", {"-c", "exit 4"}, status), S_OK);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(qv::platform::RunAndWait("no-such-program-qv", {}, status),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(ExecutablePath, NamesThisTestProgram) {
  EXPECT_NE(qv::platform::ExecutablePath().find("platform_process_test"), std::string::npos);
}

}  // namespace

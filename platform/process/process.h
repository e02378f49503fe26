// Starting programs: run one and capture what it prints, and the full path
// of the running program.
//
//   std::string output;
//   HRESULT hr = qv::platform::RunCaptured("ping", {"-c", "4", "--", host}, output);
//
// Arguments go to the program as they are, never through a shell. Blocks the
// calling thread until the program ends; any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/error/hresult.h"

namespace qv::platform {

// Runs `program` (looked up on PATH when it has no "/"), with standard output
// and standard error both captured into `output`, and waits for it. S_OK when
// it ran, whatever its exit status (given in *exit_status when asked for);
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when there is no such program;
// HRESULT_FROM_WIN32 of the failure of the pipe or the process otherwise.
[[nodiscard]] HRESULT RunCaptured(const std::string& program, const std::vector<std::string>& args,
                                  std::string& output, int* exit_status = nullptr);

// Runs `program` with this process's standard input, output and error and
// waits for it: S_OK with its exit status (-1 when a signal ended it), or
// the same failures as RunCaptured.
[[nodiscard]] HRESULT RunAndWait(const std::string& program, const std::vector<std::string>& args,
                                 int& exit_status);

// Whether `program` can be found on PATH (or, with a "/", exists and may run).
bool FindProgram(const std::string& program);

// The full path of the running program; empty if it cannot be read.
std::string ExecutablePath();

}  // namespace qv::platform

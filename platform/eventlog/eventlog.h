// The event log: $CORVENA_HOME/log/events.log, one entry a line.
//
// Stands in for the Windows event log (RegisterEventSource, ReportEvent,
// DeregisterEventSource). An entry carries its time, source, kind, category,
// event identifier and its strings. Strings arrive in code page 1252 and are
// stored as UTF-8 with tab, line feed, carriage return and backslash escaped,
// so one entry is always one line. Appends from several processes never
// interleave (one write under an exclusive lock).
//
// Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::eventlog {

enum class Kind { Error, Warning, Information };

struct Entry {
  std::string time;  // local time, "2026-12-18 10:30:00.123"
  std::string source;
  Kind kind = Kind::Information;
  uint16_t category = 0;
  uint32_t event_id = 0;
  std::vector<std::string> strings;  // code page 1252, escapes undone
};

// Appends one entry. Returns ERROR_SUCCESS or a Win32 error number; callers
// that only report may ignore it.
[[nodiscard]] int32_t Report(std::string_view source, Kind kind, uint16_t category,
                             uint32_t event_id, const std::vector<std::string>& strings);

// Reads every entry of the log, oldest first (tools and tests). A missing log
// is an empty one.
[[nodiscard]] int32_t ReadAll(std::vector<Entry>& entries);

std::string LogFilePath();

}  // namespace qv::eventlog

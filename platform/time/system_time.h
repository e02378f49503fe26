// System time as the rest of the system expects it from Windows: SYSTEMTIME
// (a date and time in fields), FILETIME (a count of 100-nanosecond intervals
// since 1 January 1601 00:00), the current UTC and local time, and the
// conversions between the two forms and between UTC and local time.
//
//   SYSTEMTIME agora;
//   GetLocalTime(&agora);
//   FILETIME ft;
//   if (!SystemTimeToFileTime(&agora, &ft)) int32_t erro = GetLastTimeError();
//
// Local time follows the process's time zone (TZ, read on every local
// conversion), with the offset in force at the moment being converted,
// daylight saving included. A failing conversion returns false, leaves its
// output unchanged and sets the calling thread's last time error to an errno
// number: EINVAL for a null pointer, a SYSTEMTIME field out of range (month
// 13, 31 April, hour 24...) or a FILETIME above 0x7FFFFFFFFFFFFFFF; EOVERFLOW
// when a result falls outside that range. A successful call leaves the last
// error alone. Any thread.
#pragma once

#include <cstdint>

struct SYSTEMTIME {
  uint16_t wYear = 0;          // 1601 to 30827
  uint16_t wMonth = 0;         // 1 to 12
  uint16_t wDayOfWeek = 0;     // 0 = Sunday; filled on output, ignored on input
  uint16_t wDay = 0;           // 1 to the month's last day
  uint16_t wHour = 0;          // 0 to 23
  uint16_t wMinute = 0;        // 0 to 59
  uint16_t wSecond = 0;        // 0 to 59
  uint16_t wMilliseconds = 0;  // 0 to 999
  bool operator==(const SYSTEMTIME&) const = default;
};

// UTC or local, as the call that produced it says.
struct FILETIME {
  uint64_t ticks = 0;  // 100-nanosecond intervals since 1601-01-01 00:00
  bool operator==(const FILETIME&) const = default;
};

inline constexpr uint64_t kFileTimeTicksPerMillisecond = 10'000;
inline constexpr uint64_t kFileTimeTicksPerSecond = 10'000'000;
// The largest FILETIME the conversions accept (30828-09-14 02:48:05.477 UTC).
inline constexpr uint64_t kFileTimeMax = 0x7FFF'FFFF'FFFF'FFFFull;

void GetSystemTime(SYSTEMTIME* st);
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTimeAsFileTime(FILETIME* ft);

[[nodiscard]] bool SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);
[[nodiscard]] bool FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
[[nodiscard]] bool FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
[[nodiscard]] bool LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

// The errno number of this thread's last failed conversion (0 if none yet).
int32_t GetLastTimeError();

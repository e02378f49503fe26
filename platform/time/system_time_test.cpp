/*
 * Checks the conversions in both directions, mostly with tables of cases run through a loop,
 * against literal tick counts and the std::chrono calendar, so that expected values do not come
 * from the code under test. Refusal tests start from a recognisable output value to show that a
 * failed call leaves it alone. Tests that depend on local time use a fixture that sets TZ and puts
 * the process's own value back afterwards.
 */
#include "platform/time/system_time.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

// Found by argument-dependent lookup, so it lives beside SYSTEMTIME.
static std::ostream& operator<<(std::ostream& os, const SYSTEMTIME& st) {
  // Prints the weekday too, because equality compares it and a mismatch there would otherwise show
  // two identical dates.
  return os << st.wYear << "-" << st.wMonth << "-" << st.wDay << " " << st.wHour << ":"
            << st.wMinute << ":" << st.wSecond << "." << st.wMilliseconds << " (weekday "
            << st.wDayOfWeek << ")";
}

namespace {

constexpr uint64_t kTicksPorDia = 86'400 * kFileTimeTicksPerSecond;
constexpr uint64_t kTicksPorHora = 3'600 * kFileTimeTicksPerSecond;

// FILETIME of a UTC moment counted with the standard library's calendar.
uint64_t TicksIndependentes(int ano, unsigned mes, unsigned dia, uint64_t hora = 0,
                            uint64_t minuto = 0, uint64_t segundo = 0, uint64_t ms = 0) {
  using namespace std::chrono;
  // Subtracting two sys_days gives whole days since 1601: 1 January 1970 is day 134'774, which
  // times 864'000'000'000 ticks a day makes 116'444'736'000'000'000.
  const auto dias = sys_days(year(ano) / month(mes) / day(dia)) - sys_days(year(1601) / 1 / 1);
  return static_cast<uint64_t>(dias.count()) * kTicksPorDia + hora * kTicksPorHora +
         minuto * 60 * kFileTimeTicksPerSecond + segundo * kFileTimeTicksPerSecond +
         ms * kFileTimeTicksPerMillisecond;
}

struct CasoConversao {
  // Initialisers follow the field order, so the weekday comes third, between month and day: {2000,
  // 2, 2, 29, ...} is Tuesday 29 February 2000.
  SYSTEMTIME st;  // wDayOfWeek as FileTimeToSystemTime gives it
  uint64_t ticks;
};

// The first three rows use literal tick counts, which do not depend on TicksIndependentes. The
// others cover a leap day in a century year divisible by 400, the last millisecond of a year and
// the last one a SYSTEMTIME may give.
TEST(SystemTimeToFileTime, TableOfCases) {
  const CasoConversao casos[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116'444'736'000'000'000},
      {{2000, 1, 6, 1, 0, 0, 0, 0}, 125'911'584'000'000'000},
      {{2000, 2, 2, 29, 12, 34, 56, 789}, TicksIndependentes(2000, 2, 29, 12, 34, 56, 789)},
      {{2026, 12, 4, 31, 23, 59, 59, 999}, TicksIndependentes(2026, 12, 31, 23, 59, 59, 999)},
      {{2024, 2, 4, 29, 0, 0, 0, 0}, TicksIndependentes(2024, 2, 29)},
      {{30827, 12, 5, 31, 23, 59, 59, 999}, TicksIndependentes(30827, 12, 31, 23, 59, 59, 999)},
  };
  for (const auto& c : casos) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.st;
    EXPECT_EQ(ft.ticks, c.ticks) << c.st;
    // The way back must also fill in the weekday, and since the rows hold whole milliseconds
    // nothing is lost to rounding.
    SYSTEMTIME volta;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &volta)) << c.st;
    EXPECT_EQ(volta, c.st);
  }
}

TEST(SystemTimeToFileTime, IgnoresTheDayOfWeek) {
  FILETIME ft;
  // Weekday 6 claims a Saturday where Tuesday would be 2. The result must still follow from the
  // date alone.
  const SYSTEMTIME st{2015, 3, 6, 10, 8, 0, 0, 0};  // 10 March 2015 was a Tuesday
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  EXPECT_EQ(ft.ticks, TicksIndependentes(2015, 3, 10, 8));
}

struct CasoRecusado {
  SYSTEMTIME st;
  const char* porque;
};

// Every row but the last breaks a single rule, so a failure points to the check concerned. 1900 is
// there because it divides by 100 but not by 400, which makes it a common year.
TEST(SystemTimeToFileTime, RefusesFieldsOutOfRange) {
  const CasoRecusado casos[] = {
      {{2015, 0, 0, 1, 0, 0, 0, 0}, "month 0"},
      {{2015, 13, 0, 1, 0, 0, 0, 0}, "month 13"},
      {{2015, 1, 0, 0, 0, 0, 0, 0}, "day 0"},
      {{2015, 1, 0, 32, 0, 0, 0, 0}, "day 32"},
      {{2015, 4, 0, 31, 0, 0, 0, 0}, "31 April"},
      {{2001, 2, 0, 29, 0, 0, 0, 0}, "29 February 2001"},
      {{1900, 2, 0, 29, 0, 0, 0, 0}, "29 February 1900"},
      {{2015, 1, 0, 1, 24, 0, 0, 0}, "hour 24"},
      {{2015, 1, 0, 1, 0, 60, 0, 0}, "minute 60"},
      {{2015, 1, 0, 1, 0, 0, 60, 0}, "second 60"},
      {{2015, 1, 0, 1, 0, 0, 0, 1000}, "millisecond 1000"},
      {{1600, 12, 0, 31, 0, 0, 0, 0}, "before 1601"},
      {{30828, 1, 0, 1, 0, 0, 0, 0}, "after 30827"},
      {{0, 0, 0, 0, 0, 0, 0, 0}, "all zero"},
  };
  for (const auto& c : casos) {
    // An arbitrary starting value that shows whether a refused call wrote to its output.
    FILETIME ft{12345};
    EXPECT_FALSE(SystemTimeToFileTime(&c.st, &ft)) << c.porque;
    EXPECT_EQ(ft.ticks, 12345u) << c.porque << ": output changed";
    EXPECT_EQ(GetLastTimeError(), EINVAL) << c.porque;
  }
}

TEST(FileTimeToSystemTime, AcceptsUpToTheLargestFileTime) {
  FILETIME ft{kFileTimeMax};
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  // The last tick count leaves 4'775'807 ticks after its whole seconds, hence 477 milliseconds.
  // Year 30828 is valid as output here, though SystemTimeToFileTime refuses it as input.
  EXPECT_EQ(st, (SYSTEMTIME{30828, 9, 4, 14, 2, 48, 5, 477}));

  ft.ticks = kFileTimeMax + 1;
  const SYSTEMTIME antes = st;
  EXPECT_FALSE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(GetLastTimeError(), EINVAL);
  EXPECT_EQ(st, antes);
}

TEST(FileTimeToSystemTime, AgreesWithAnIndependentCalendar) {
  using namespace std::chrono;
  // An odd step visits every part of the range, milliseconds included.
  const uint64_t passo = kFileTimeMax / 200'003;
  // The bound stops one step short so that ticks never passes kFileTimeMax, which gives 200'003
  // samples.
  for (uint64_t ticks = 0; ticks <= kFileTimeMax - passo; ticks += passo) {
    FILETIME ft{ticks};
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << ticks;
    const sys_days dia = sys_days(year(1601) / 1 / 1) + days(ticks / kTicksPorDia);
    const year_month_day ymd(dia);
    // The part of the count within the day; hours, minutes (600'000'000 ticks each), seconds and
    // milliseconds are all cut from it.
    const uint64_t no_dia = ticks % kTicksPorDia;
    // ASSERT rather than EXPECT, so that a systematic error stops at the first sample instead of
    // printing thousands.
    ASSERT_EQ(st, (SYSTEMTIME{static_cast<uint16_t>(int(ymd.year())),
                              static_cast<uint16_t>(unsigned(ymd.month())),
                              static_cast<uint16_t>(weekday(dia).c_encoding()),
                              static_cast<uint16_t>(unsigned(ymd.day())),
                              static_cast<uint16_t>(no_dia / kTicksPorHora),
                              static_cast<uint16_t>(no_dia / 600'000'000 % 60),
                              static_cast<uint16_t>(no_dia / kFileTimeTicksPerSecond % 60),
                              static_cast<uint16_t>(no_dia / 10'000 % 1000)}))
        << ticks;
    if (st.wYear > 30827) continue;  // shown, but past the years a SYSTEMTIME may give
    FILETIME volta;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &volta)) << st;
    // The fields drop what lies below a millisecond, so 12'345'678 ticks would come back as
    // 12'340'000.
    ASSERT_EQ(volta.ticks, ticks - ticks % kFileTimeTicksPerMillisecond) << st;
  }
}

TEST(Conversions, RefuseNullPointers) {
  FILETIME ft;
  SYSTEMTIME st;
  EXPECT_FALSE(SystemTimeToFileTime(nullptr, &ft));
  EXPECT_FALSE(SystemTimeToFileTime(&st, nullptr));
  EXPECT_FALSE(FileTimeToSystemTime(nullptr, &st));
  EXPECT_FALSE(FileTimeToSystemTime(&ft, nullptr));
  EXPECT_FALSE(FileTimeToLocalFileTime(nullptr, &ft));
  EXPECT_FALSE(LocalFileTimeToFileTime(&ft, nullptr));
  EXPECT_EQ(GetLastTimeError(), EINVAL);
}

TEST(Conversions, TheLastErrorBelongsToTheThread) {
  const SYSTEMTIME invalido{2015, 13, 0, 1, 0, 0, 0, 0};
  FILETIME ft;
  ASSERT_FALSE(SystemTimeToFileTime(&invalido, &ft));
  ASSERT_EQ(GetLastTimeError(), EINVAL);
  // Starts at a value that is neither 0 nor EINVAL, so the final check proves that the other
  // thread ran and read its own fresh error. The join makes its write visible here.
  int32_t na_outra = -1;
  std::thread([&] { na_outra = GetLastTimeError(); }).join();
  EXPECT_EQ(na_outra, 0);
}

// Runs with a fixed time zone and restores the process's own afterwards.
class FusoHorario : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because a later setenv may invalidate the pointer from getenv. An empty
    // optional means TZ was not set, which differs from set but empty.
    if (const char* tz = std::getenv("TZ")) anterior_ = tz;
  }
  void TearDown() override {
    if (anterior_) {
      setenv("TZ", anterior_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // Makes the C library take up the restored zone, which it would otherwise keep from the test.
    tzset();
  }
  // Changes the environment of the whole process, so no other thread may be reading it meanwhile.
  static void Usa(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

  // POSIX zone strings count hours west of Greenwich as positive, so the 3 means UTC-3 and the -1
  // in the next one UTC+1.
  static constexpr const char* kBrasilia = "<-03>3";  // UTC-3, no daylight saving
  // Summer time runs from the last Sunday of March at 02:00, the default hour, to the last Sunday
  // of October at 03:00.
  static constexpr const char* kEuropaCentral = "CET-1CEST,M3.5.0,M10.5.0/3";

 private:
  std::optional<std::string> anterior_;
};

// utc and local are the tick counts of the same moment, one for each reading of the clock.
struct CasoLocal {
  const char* tz;
  uint64_t utc;
  uint64_t local;
};

// No row uses a local time that the clocks skip or repeat, so the way back must give the exact UTC
// value. The second row also crosses into the previous year.
TEST_F(FusoHorario, UtcAndLocalConvertBothWays) {
  const CasoLocal casos[] = {
      {kBrasilia, TicksIndependentes(2015, 1, 10, 12), TicksIndependentes(2015, 1, 10, 9)},
      {kBrasilia, TicksIndependentes(2015, 1, 1, 2), TicksIndependentes(2014, 12, 31, 23)},
      {kEuropaCentral, TicksIndependentes(2023, 1, 15, 12), TicksIndependentes(2023, 1, 15, 13)},
      {kEuropaCentral, TicksIndependentes(2023, 7, 1, 12), TicksIndependentes(2023, 7, 1, 14)},
      // Just before and after the change to summer time (01:00 UTC).
      {kEuropaCentral, TicksIndependentes(2023, 3, 26, 0, 59),
       TicksIndependentes(2023, 3, 26, 1, 59)},
      {kEuropaCentral, TicksIndependentes(2023, 3, 26, 1, 0),
       TicksIndependentes(2023, 3, 26, 3, 0)},
  };
  for (const auto& c : casos) {
    Usa(c.tz);
    FILETIME utc{c.utc};
    FILETIME local;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local)) << c.tz << " " << c.utc;
    EXPECT_EQ(local.ticks, c.local) << c.tz << " " << c.utc;
    FILETIME volta;
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &volta)) << c.tz << " " << c.utc;
    EXPECT_EQ(volta.ticks, c.utc) << c.tz << " " << c.utc;
  }
}

TEST_F(FusoHorario, ASkippedLocalTimeGetsAnOffsetFromAroundTheChange) {
  Usa(kEuropaCentral);
  FILETIME local{TicksIndependentes(2023, 3, 26, 2, 30)};  // never shown by the clocks
  FILETIME utc;
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
  // The offset at 02:30 taken as UTC is +2 h, which leads to a guess of 00:30 UTC, where it is +1
  // h, so the code arrives at 01:30 UTC. The test accepts either side of the change.
  EXPECT_TRUE(utc.ticks == TicksIndependentes(2023, 3, 26, 1, 30) ||
              utc.ticks == TicksIndependentes(2023, 3, 26, 0, 30))
      << utc.ticks;
}

// Covers both ends of the range in both directions: UTC-3 takes local time below zero and UTC
// above the maximum.
TEST_F(FusoHorario, ResultsOutsideTheRangeFail) {
  Usa(kBrasilia);
  FILETIME zero{0};
  FILETIME saida{777};
  EXPECT_FALSE(FileTimeToLocalFileTime(&zero, &saida));
  EXPECT_EQ(GetLastTimeError(), EOVERFLOW);
  EXPECT_EQ(saida.ticks, 777u);
  FILETIME maximo{kFileTimeMax};
  EXPECT_FALSE(LocalFileTimeToFileTime(&maximo, &saida));
  EXPECT_EQ(GetLastTimeError(), EOVERFLOW);

  // An offset east of UTC reverses the signs, so now the maximum overflows going to local time and
  // zero underflows going to UTC.
  Usa(kEuropaCentral);
  EXPECT_FALSE(FileTimeToLocalFileTime(&maximo, &saida));
  EXPECT_EQ(GetLastTimeError(), EOVERFLOW);
  EXPECT_FALSE(LocalFileTimeToFileTime(&zero, &saida));
  EXPECT_EQ(saida.ticks, 777u);
}

// The two readings under test are taken between antes and depois, so each must fall inside that
// span once the three hours are added back to the local one.
TEST_F(FusoHorario, LocalTimeIsTheSystemTimeMovedByTheOffset) {
  Usa(kBrasilia);
  FILETIME antes;
  GetSystemTimeAsFileTime(&antes);
  SYSTEMTIME local;
  GetLocalTime(&local);
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  FILETIME depois;
  GetSystemTimeAsFileTime(&depois);

  FILETIME ft_local;
  FILETIME ft_utc;
  ASSERT_TRUE(SystemTimeToFileTime(&local, &ft_local)) << local;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft_utc)) << utc;
  const uint64_t tres_horas = 3 * kTicksPorHora;
  const uint64_t margem = kFileTimeTicksPerMillisecond;  // fields keep milliseconds only
  // Only the lower bounds need the margin: cutting to milliseconds can move a reading back by up
  // to 9'999 ticks but never forward.
  EXPECT_GE(ft_local.ticks + tres_horas + margem, antes.ticks);
  EXPECT_LE(ft_local.ticks + tres_horas, depois.ticks);
  EXPECT_GE(ft_utc.ticks + margem, antes.ticks);
  EXPECT_LE(ft_utc.ticks, depois.ticks);
  // Depends on the machine's clock, and fails if that is set to a year before 2024.
  EXPECT_GE(utc.wYear, 2024);
}

}  // namespace

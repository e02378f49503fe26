/*
 * Checks the clock by fixing the real time with RelogioParado, writing QV_DATETIME through Simula
 * and comparing what the clock functions return. The fixture Relogio points the registry at a
 * temporary home and sets the time zone, both process-wide settings that TearDown puts back. Most
 * cases start from kAgora, 18/12/2026 11:30:15.250, so their expected values are that moment moved
 * by the simulated date minus the reference date. The last tests cover the conversions that must
 * throw, matching the text and the system error.
 */
#include "common/data/clock.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "common/env/products.h"
#include "common/env/qv_exception.h"
#include "platform/eventlog/eventlog.h"
#include "platform/home/home.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"

// Found by argument-dependent lookup, so it lives beside SYSTEMTIME.
static std::ostream& operator<<(std::ostream& os, const SYSTEMTIME& st) {
  // Seven 16-bit numbers of at most five digits, six separators and the terminator need 42 bytes,
  // so no value is cut.
  char texto[64];
  std::snprintf(texto, sizeof texto, "%02u/%02u/%04u %02u:%02u:%02u.%03u", unsigned{st.wDay},
                unsigned{st.wMonth}, unsigned{st.wYear}, unsigned{st.wHour}, unsigned{st.wMinute},
                unsigned{st.wSecond}, unsigned{st.wMilliseconds});
  return os << texto;
}

namespace {

// A clock that stands still at a given local time.
class RelogioParado : public RelogioReal {
 public:
  // The time is kept as given, without a validity check, so that a test can also feed the clock an
  // impossible date.
  explicit RelogioParado(SYSTEMTIME agora) : agora_(agora) {}
  SYSTEMTIME HoraLocal() const override { return agora_; }

 private:
  SYSTEMTIME agora_;
};

SYSTEMTIME Momento(uint16_t dia, uint16_t mes, uint16_t ano, uint16_t hora = 0, uint16_t minuto = 0,
                   uint16_t segundo = 0, uint16_t ms = 0) {
  SYSTEMTIME st;
  st.wYear = ano;
  st.wMonth = mes;
  st.wDay = dia;
  st.wHour = hora;
  st.wMinute = minuto;
  st.wSecond = segundo;
  st.wMilliseconds = ms;
  // The weekday comes from std::chrono, independently of the conversions under test. Its encoding
  // counts from Sunday = 0, as wDayOfWeek does. The date must be a real one.
  const std::chrono::weekday dia_da_semana(
      std::chrono::sys_days(std::chrono::year(ano) / mes / dia));
  st.wDayOfWeek = static_cast<uint16_t>(dia_da_semana.c_encoding());
  return st;
}

// Each test gets an empty registry of its own, in a fresh home directory,
// and runs in a time zone three hours behind UTC.
class Relogio : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old settings are saved before anything changes, so TearDown can restore them.
    if (const char* home = std::getenv("CORVENA_HOME")) casa_anterior_ = home;
    if (const char* tz = std::getenv("TZ")) tz_anterior_ = tz;
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char modelo[] = "/tmp/clock_test.XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    casa_ = modelo;
    qv::platform::SetCorvenaHome(casa_);
    // POSIX offsets are what is added to local time to reach UTC, so 3 means 11:30 local is 14:30
    // UTC. The name needs the angle brackets because it holds a sign and digits. No daylight
    // saving rule is given, so the offset is constant.
    setenv("TZ", "<-03>3", 1);
    tzset();
  }

  void TearDown() override {
    qv::platform::SetCorvenaHome(casa_anterior_.value_or(""));
    if (tz_anterior_) {
      setenv("TZ", tz_anterior_->c_str(), 1);
    } else {
      // A variable that was not set is removed, since an empty TZ would not select the system's
      // default zone.
      unsetenv("TZ");
    }
    tzset();
    // With an error code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ignorado;
    std::filesystem::remove_all(casa_, ignorado);
  }

  // Writes the value where LeQvDatetime looks for it. Tests call this repeatedly, each call
  // replacing the value before. A failed ASSERT leaves this helper but not the test that called
  // it.
  static void Simula(const std::string& valor) {
    qv::registry::Key chave;
    ASSERT_EQ(
        qv::registry::Key::Create(qv::registry::Root::LocalMachine, kChaveAmbienteMaquina, chave),
        ERROR_SUCCESS);
    ASSERT_EQ(chave.SetString(kValorQvDatetime, valor), ERROR_SUCCESS);
  }

  // Runs `chamada`, which must throw CQVException, and checks what it says.
  template <typename F>
  static void EsperaExcecao(F chamada, const std::string& texto, int32_t erro) {
    // An exception of another type is not caught here and fails the test through the framework.
    try {
      chamada();
      ADD_FAILURE() << "no exception; expected \"" << texto << "\"";
    } catch (const CQVException& e) {
      EXPECT_EQ(e.MessageText(), texto);
      EXPECT_EQ(e.product_row(), kProdutoIN68);
      EXPECT_EQ(e.system_error(), erro);
    }
  }

  std::string casa_;

 private:
  // Empty means the variable was not set, which differs from set to an empty text.
  std::optional<std::string> casa_anterior_;
  std::optional<std::string> tz_anterior_;
};

const RelogioParado kAgora(Momento(18, 12, 2026, 11, 30, 15, 250));

TEST_F(Relogio, WithoutAValueTheRealClockIsReported) {
  // The registry is still empty here, so the key cannot be opened and the time passes through the
  // conversions unmoved.
  EXPECT_EQ(HoraLocalAtual(kAgora), Momento(18, 12, 2026, 11, 30, 15, 250));
  EXPECT_EQ(HoraLocalAtual(kAgora).wDayOfWeek, 5);  // a Friday
}

struct CasoSimulacao {
  const char* valor;
  SYSTEMTIME esperado;
};

// Each row overwrites the value and reads the clock again. In the accepted rows the result is the
// simulated moment plus the time from reference to kAgora: 31/12/2026 23:00 plus one hour is
// 01/01/2027 00:00. The year -1 is scanned as a huge unsigned number and fails the 16-bit limit.
TEST_F(Relogio, TheValueSetsTheClockOrIsIgnored) {
  const SYSTEMTIME real = kAgora.HoraLocal();
  const SYSTEMTIME simulado = Momento(1, 1, 2010, 1, 30, 15, 250);  // 1h30m15.250s later
  const CasoSimulacao casos[] = {
      {"1;01/01/2010;00:00:00:000;18/12/2026;10:00:00:000", simulado},
      {"7;01/01/2010;00:00:00:000;18/12/2026;10:00:00:000", simulado},  // any non-zero flag
      {"1; 1/1/2010;0:0:0:0; 18/12/2026;10:0:0:0", simulado},  // numbers as scanf reads them
      {"1;01/01/2010;00:00:00:000;18/12/2026;10:00:00:000;more", simulado},
      {"1;01/01/2030;12:00:00:000;18/12/2026;11:30:15:250", Momento(1, 1, 2030, 12)},
      {"1;31/12/2026;23:00:00:000;18/12/2026;10:30:15:250", Momento(1, 1, 2027, 0)},
      // Ignored: the real clock is reported.
      {"0;01/01/2010;00:00:00:000;18/12/2026;10:00:00:000", real},
      {"1;01/01/2010;00:00:00:000;18/12/2026;10:00:00", real},  // fourteen numbers
      {"1;01/01/2010;00:00:00:000", real},
      {"1;01-01-2010;00:00:00:000;18/12/2026;10:00:00:000", real},
      {"", real},
      {"sim", real},
      {"1;31/02/2010;00:00:00:000;18/12/2026;10:00:00:000", real},  // no such day
      {"1;01/13/2010;00:00:00:000;18/12/2026;10:00:00:000", real},
      {"1;01/01/2010;24:00:00:000;18/12/2026;10:00:00:000", real},
      {"1;01/01/2010;00:00:00:000;18/12/2026;10:00:00:1000", real},
      {"1;01/01/67546;00:00:00:000;18/12/2026;10:00:00:000", real},  // not 2010 by wrapping
      {"1;01/01/-1;00:00:00:000;18/12/2026;10:00:00:000", real},
  };
  for (const auto& c : casos) {
    Simula(c.valor);
    EXPECT_EQ(HoraLocalAtual(kAgora), c.esperado) << '"' << c.valor << '"';
  }
}

// A value that is not taken, but for its flag 0, says why; a two-digit year
// is one of them, where the conversion would have read the year 27.
TEST_F(Relogio, AValueNotTakenSaysWhyAndGoesToTheEventLog) {
  // The reasons are fragments, looked up inside the full message. The two year rows cover both
  // dates of the value, the simulated and the reference one.
  const struct {
    const char* valor;
    const char* motivo;  // "" when nothing is to be said
  } casos[] = {
      {"", ""},
      {"0;15/01/27;00:00:00:000;18/12/2026;10:00:00:000", ""},
      {"1;01/01/2010;00:00:00:000;18/12/2026;10:00:00:000", ""},
      {"1;15/01/27;00:00:00:000;18/12/2026;10:00:00:000",
       "o ano 27 tem dois dígitos (escreva os quatro, DD/MM/AAAA)"},
      {"1;15/01/2027;00:00:00:000;18/12/26;10:00:00:000",
       "o ano 26 tem dois dígitos (escreva os quatro, DD/MM/AAAA)"},
      {"1;01/01/2010;00:00:00:000", "a forma é 1;DD/MM/AAAA;HH:MM:SS:mmm;DD/MM/AAAA"},
      {"sim", "a forma é 1;DD/MM/AAAA"},
      {"1;31/02/2010;00:00:00:000;18/12/2026;10:00:00:000", "uma das datas ou horas não existe"},
  };
  for (const auto& c : casos) {
    const std::string motivo = RecusaQvDatetime(c.valor);
    if (*c.motivo == '\0') {
      EXPECT_EQ(motivo, "") << c.valor;
      continue;
    }
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(motivo.rfind(std::string("QV_DATETIME \"") + c.valor + "\" recusado: ", 0), 0u)
        << motivo;
    EXPECT_NE(motivo.find(c.motivo), std::string::npos) << motivo;
    EXPECT_NE(motivo.find("; vale a data da máquina"), std::string::npos) << motivo;
  }

  // The clock keeps the machine's date, and the event log says why, once.
  const char* dois_digitos = "1;15/01/27;00:00:00:000;18/12/2026;10:00:00:000";
  Simula(dois_digitos);
  EXPECT_EQ(RecusaQvDatetime(), RecusaQvDatetime(dois_digitos));
  // Called twice on purpose: both calls refuse the value, and the count below must still be one.
  // RecusaQvDatetime itself writes nothing to the log.
  EXPECT_EQ(HoraLocalAtual(kAgora), kAgora.HoraLocal());
  EXPECT_EQ(HoraLocalAtual(kAgora), kAgora.HoraLocal());
  std::vector<qv::eventlog::Entry> eventos;
  ASSERT_EQ(qv::eventlog::ReadAll(eventos), ERROR_SUCCESS);
  size_t vistos = 0;
  for (const qv::eventlog::Entry& e : eventos) {
    // The message was logged in code page 1252, so it is converted back before the comparison; its
    // accented letters would differ otherwise.
    if (e.strings.size() == 1 &&
        qv::text::Cp1252ToUtf8(e.strings[0]) == RecusaQvDatetime(dois_digitos)) {
      ++vistos;
    }
  }
  EXPECT_EQ(vistos, 1u);
}

TEST_F(Relogio, TheValueIsReadOnEveryCall) {
  // The reference equals kAgora, so the simulated clock stands exactly at its start, midnight. The
  // second value differs only in the flag, and a cached first value would still give 2010.
  Simula("1;01/01/2010;00:00:00:000;18/12/2026;11:30:15:250");
  EXPECT_EQ(HoraLocalAtual(kAgora), Momento(1, 1, 2010));
  Simula("0;01/01/2010;00:00:00:000;18/12/2026;11:30:15:250");
  EXPECT_EQ(HoraLocalAtual(kAgora), kAgora.HoraLocal());
}

TEST_F(Relogio, AnUnreadableRegistryLeavesTheRealClock) {
  // The temporary stream is destroyed at the end of the statement, which writes and closes the
  // file before the clock reads it.
  std::ofstream(qv::registry::RegistryFilePath()) << "not a registry file\n";
  EXPECT_EQ(HoraLocalAtual(kAgora), kAgora.HoraLocal());
}

TEST_F(Relogio, TheSimulatedClockRunsAtRealSpeed) {
  // The distance from the reference carries over unchanged: 1 ms later gives 1 ms past midnight,
  // two days later gives 3 January. One millisecond earlier makes the unsigned difference wrap,
  // and adding the simulated ticks wraps it back to 23:59:59.999.
  Simula("1;01/01/2010;00:00:00:000;18/12/2026;11:30:15:250");
  EXPECT_EQ(HoraLocalAtual(RelogioParado(Momento(18, 12, 2026, 11, 30, 15, 251))),
            Momento(1, 1, 2010, 0, 0, 0, 1));
  EXPECT_EQ(HoraLocalAtual(RelogioParado(Momento(20, 12, 2026, 11, 30, 15, 250))),
            Momento(3, 1, 2010));
  // Before the reference moment the simulated clock reads earlier.
  EXPECT_EQ(HoraLocalAtual(RelogioParado(Momento(18, 12, 2026, 11, 30, 15, 249))),
            Momento(31, 12, 2009, 23, 59, 59, 999));
}

// The real clock moves, so the result is bracketed between two readings. They are compared as
// ticks, which have an order, and equality is allowed because the readings may fall in the same
// millisecond.
TEST_F(Relogio, TheMachineClockIsTheDefault) {
  SYSTEMTIME antes;
  GetLocalTime(&antes);
  const SYSTEMTIME agora = HoraLocalAtual();
  SYSTEMTIME depois;
  GetLocalTime(&depois);
  FILETIME a, b, c;
  ASSERT_TRUE(SystemTimeToFileTime(&antes, &a));
  ASSERT_TRUE(SystemTimeToFileTime(&agora, &b));
  ASSERT_TRUE(SystemTimeToFileTime(&depois, &c));
  EXPECT_LE(a.ticks, b.ticks);
  EXPECT_LE(b.ticks, c.ticks);
  EXPECT_EQ(DataHoje(true).size(), 10u);
}

TEST_F(Relogio, UtcIsTheLocalClockMovedByTheZone) {
  EXPECT_EQ(HoraUtcAtual(kAgora), Momento(18, 12, 2026, 14, 30, 15, 250));
  // The zone is applied after the simulation: 22:00 plus three hours crosses into 01/01/2010
  // 01:00.
  Simula("1;31/12/2009;22:00:00:000;18/12/2026;11:30:15:250");
  EXPECT_EQ(HoraUtcAtual(kAgora), Momento(1, 1, 2010, 1));
}

TEST_F(Relogio, DataHoje) {
  EXPECT_EQ(DataHoje(true, kAgora), "18/12/2026");
  EXPECT_EQ(DataHoje(false, kAgora), "18/12/26");
  // A single-digit day, month and short year show that each part is padded with zeros.
  const RelogioParado cedo(Momento(5, 3, 2004, 8));
  EXPECT_EQ(DataHoje(true, cedo), "05/03/2004");
  EXPECT_EQ(DataHoje(false, cedo), "05/03/04");
  Simula("1;01/01/2010;00:00:00:000;18/12/2026;11:30:15:250");
  EXPECT_EQ(DataHoje(true, kAgora), "01/01/2010");
  EXPECT_EQ(DataHoje(false, kAgora), "01/01/10");
}

TEST_F(Relogio, AnInvalidRealTimeThrows) {
  // Month 13 makes the date invalid; the third member is the weekday and the fourth the day.
  // Momento is not used because it needs a real date to find the weekday.
  const RelogioParado quebrado(SYSTEMTIME{2026, 13, 0, 1, 0, 0, 0, 0});
  const std::string texto = "Helper_SystemTimeToFileTime: SystemTimeToFileTime";
  // The three functions fail with the same text because each begins with HoraLocalAtual, whose
  // first conversion refuses the time.
  EsperaExcecao([&] { (void)HoraLocalAtual(quebrado); }, texto, EINVAL);
  EsperaExcecao([&] { (void)HoraUtcAtual(quebrado); }, texto, EINVAL);
  EsperaExcecao([&] { (void)DataHoje(true, quebrado); }, texto, EINVAL);
}

TEST_F(Relogio, ASimulatedMomentBefore1601Throws) {
  // The simulated moment is tick 0 and kAgora lies about three years before the reference, so the
  // sum falls below zero and wraps to a value too large to convert.
  Simula("1;01/01/1601;00:00:00:000;01/01/2030;00:00:00:000");
  EsperaExcecao([&] { (void)HoraLocalAtual(kAgora); },
                "GetCurrentTime_LocalTime: FileTimeToSystemTime", EINVAL);
}

TEST_F(Relogio, AUtcMomentBefore1601Throws) {
  // The negative offset puts local time one hour ahead, so 00:30 on 01/01/1601 is 23:30 on
  // 31/12/1600 in UTC. TearDown restores the zone.
  setenv("TZ", "CET-1", 1);  // local time ahead of UTC
  tzset();
  const RelogioParado inicio(Momento(1, 1, 1601, 0, 30));
  // The local reading involves no zone, so it still succeeds; only the step to UTC leaves the
  // range.
  EXPECT_EQ(HoraLocalAtual(inicio), Momento(1, 1, 1601, 0, 30));
  EsperaExcecao([&] { (void)HoraUtcAtual(inicio); },
                "GetCurrentTime_SystemTimeAsFileTime: LocalFileTimeToFileTime", EOVERFLOW);
}

TEST_F(Relogio, ASimulatedMomentPastTheLastYearThrowsInUtc) {
  // Local time may reach September 30828, which no SYSTEMTIME input accepts.
  Simula("1;31/12/30827;23:00:00:000;18/12/2026;11:30:15:250");
  // Two hours after the reference, 31/12/30827 23:00 becomes 01/01/30828 01:00. HoraLocalAtual can
  // return that, but HoraUtcAtual must turn it into ticks again, and that conversion refuses the
  // year.
  const RelogioParado depois(Momento(18, 12, 2026, 13, 30, 15, 250));
  EXPECT_EQ(HoraLocalAtual(depois), Momento(1, 1, 30828, 1));
  EsperaExcecao([&] { (void)HoraUtcAtual(depois); },
                "Helper_SystemTimeToFileTime: SystemTimeToFileTime", EINVAL);
}

}  // namespace

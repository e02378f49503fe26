/*
 * Converts between 100-nanosecond tick counts and calendar fields, using seconds since 1970 as the
 * common ground so that gmtime_r, timegm and localtime_r do the calendar and time zone work. The
 * conversions check their input first and write the output last. A failure passes through Falha,
 * which stores an errno number in a thread-local that GetLastTimeError reads back. GetLocalTime
 * chains the others: clock to ticks, ticks moved by the zone's offset, then ticks to fields.
 */
#include "platform/time/system_time.h"

#include <cerrno>
#include <ctime>

namespace {

thread_local int32_t ultimo_erro = 0;

// Returns false so that a caller can record the error and fail in a single return statement.
bool Falha(int32_t erro) {
  ultimo_erro = erro;
  return false;
}

// 1601-01-01 to 1970-01-01, the epochs of FILETIME and time_t.
constexpr int64_t kSegundosAte1970 = 11'644'473'600;
constexpr uint16_t kPrimeiroAno = 1601;
// The last whole year below kFileTimeMax, which falls in September 30828, so a SYSTEMTIME that
// passes Valida cannot overflow the tick count.
constexpr uint16_t kUltimoAno = 30827;

bool Bissexto(unsigned ano) {
  return ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0);
}

// mes must be 1 to 12, since it indexes the table unchecked. Valida tests the month before it
// calls this.
unsigned DiasNoMes(unsigned ano, unsigned mes) {
  static constexpr unsigned kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return mes == 2 && Bissexto(ano) ? 29 : kDias[mes - 1];
}

bool Valida(const SYSTEMTIME& st) {
  return st.wYear >= kPrimeiroAno && st.wYear <= kUltimoAno && st.wMonth >= 1 && st.wMonth <= 12 &&
         st.wDay >= 1 && st.wDay <= DiasNoMes(st.wYear, st.wMonth) && st.wHour < 24 &&
         st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// Seconds east of UTC in force at a moment (seconds since 1970, UTC).
bool DeslocamentoLocal(int64_t segundos_utc, int64_t& deslocamento) {
  // localtime_r need not read TZ by itself, so a changed zone could go unnoticed without this
  // call.
  tzset();
  const time_t t = static_cast<time_t>(segundos_utc);
  struct tm campos {};
  // Cleared so that a null result is not reported with a stale errno from some earlier call.
  errno = 0;
  if (localtime_r(&t, &campos) == nullptr) return Falha(errno != 0 ? errno : EOVERFLOW);
  deslocamento = campos.tm_gmtoff;
  return true;
}

int64_t SegundosDesde1970(uint64_t ticks) {
  return static_cast<int64_t>(ticks / kFileTimeTicksPerSecond) - kSegundosAte1970;
}

// ticks + segundos, when the result stays within 0..kFileTimeMax.
bool Soma(uint64_t ticks, int64_t segundos, FILETIME* resultado) {
  // An offset is well under a day, so delta cannot overflow; ticks is at
  // most kFileTimeMax.
  const int64_t delta = segundos * static_cast<int64_t>(kFileTimeTicksPerSecond);
  // Negating in unsigned arithmetic gives the distance to subtract: at UTC-3, delta is
  // -108'000'000'000 and magnitude 108'000'000'000.
  const uint64_t magnitude = delta < 0 ? 0 - static_cast<uint64_t>(delta) : uint64_t(delta);
  // Compares against the room left before adding or subtracting, because the unsigned sum would
  // wrap instead of failing.
  if (delta < 0 ? magnitude > ticks : magnitude > kFileTimeMax - ticks) return Falha(EOVERFLOW);
  resultado->ticks = delta < 0 ? ticks - magnitude : ticks + magnitude;
  return true;
}

}  // namespace

void GetSystemTimeAsFileTime(FILETIME* ft) {
  if (ft == nullptr) return;
  timespec agora{};
  clock_gettime(CLOCK_REALTIME, &agora);
  ft->ticks = static_cast<uint64_t>(agora.tv_sec + kSegundosAte1970) * kFileTimeTicksPerSecond +
              static_cast<uint64_t>(agora.tv_nsec) / 100;
}

void GetSystemTime(SYSTEMTIME* st) {
  if (st == nullptr) return;
  FILETIME agora;
  GetSystemTimeAsFileTime(&agora);
  // With no return value to report failure, the caller gets all zeros, whose month 0
  // SystemTimeToFileTime refuses.
  if (!FileTimeToSystemTime(&agora, st)) *st = SYSTEMTIME{};
}

void GetLocalTime(SYSTEMTIME* st) {
  if (st == nullptr) return;
  FILETIME agora;
  GetSystemTimeAsFileTime(&agora);
  FILETIME local;
  if (!FileTimeToLocalFileTime(&agora, &local) || !FileTimeToSystemTime(&local, st)) {
    *st = SYSTEMTIME{};
  }
}

bool SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
  if (st == nullptr || ft == nullptr || !Valida(*st)) return Falha(EINVAL);
  struct tm campos {};
  // struct tm counts years from 1900 and months from 0. timegm would quietly turn 31 April into 1
  // May, so Valida has to run first.
  campos.tm_year = st->wYear - 1900;
  campos.tm_mon = st->wMonth - 1;
  campos.tm_mday = st->wDay;
  campos.tm_hour = st->wHour;
  campos.tm_min = st->wMinute;
  campos.tm_sec = st->wSecond;
  const int64_t segundos = static_cast<int64_t>(timegm(&campos)) + kSegundosAte1970;
  ft->ticks = static_cast<uint64_t>(segundos) * kFileTimeTicksPerSecond +
              uint64_t{st->wMilliseconds} * kFileTimeTicksPerMillisecond;
  return true;
}

bool FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
  if (ft == nullptr || st == nullptr || ft->ticks > kFileTimeMax) return Falha(EINVAL);
  // Dividing the ticks before moving the epoch rounds down even before 1970: half a second before
  // midnight of 1 January 1970 gives second -1 and 500 milliseconds.
  const time_t t = static_cast<time_t>(SegundosDesde1970(ft->ticks));
  struct tm campos {};
  errno = 0;
  if (gmtime_r(&t, &campos) == nullptr) return Falha(errno != 0 ? errno : EOVERFLOW);
  st->wYear = static_cast<uint16_t>(campos.tm_year + 1900);
  st->wMonth = static_cast<uint16_t>(campos.tm_mon + 1);
  st->wDayOfWeek = static_cast<uint16_t>(campos.tm_wday);
  st->wDay = static_cast<uint16_t>(campos.tm_mday);
  st->wHour = static_cast<uint16_t>(campos.tm_hour);
  st->wMinute = static_cast<uint16_t>(campos.tm_min);
  st->wSecond = static_cast<uint16_t>(campos.tm_sec);
  st->wMilliseconds =
      static_cast<uint16_t>(ft->ticks % kFileTimeTicksPerSecond / kFileTimeTicksPerMillisecond);
  return true;
}

bool FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (utc == nullptr || local == nullptr || utc->ticks > kFileTimeMax) return Falha(EINVAL);
  int64_t deslocamento = 0;
  if (!DeslocamentoLocal(SegundosDesde1970(utc->ticks), deslocamento)) return false;
  return Soma(utc->ticks, deslocamento, local);
}

bool LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  if (local == nullptr || utc == nullptr || local->ticks > kFileTimeMax) return Falha(EINVAL);
  // The offset of the moment itself: first guess with the offset in force
  // when the wall-clock reading is taken as UTC, then take the offset in
  // force at that guess. A wall-clock time that a change of offset skips or
  // passes twice gets one of the two offsets around the change.
  const int64_t segundos_locais = SegundosDesde1970(local->ticks);
  int64_t deslocamento = 0;
  if (!DeslocamentoLocal(segundos_locais, deslocamento)) return false;
  // In Central Europe, 01:30 local on 26 March 2023 first finds +2 h, guesses 23:30 UTC the day
  // before, finds +1 h there and ends at 00:30 UTC.
  if (!DeslocamentoLocal(segundos_locais - deslocamento, deslocamento)) return false;
  return Soma(local->ticks, -deslocamento, utc);
}

int32_t GetLastTimeError() {
  return ultimo_erro;
}

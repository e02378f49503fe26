#include "common/data/clock.h"

#include <cstdio>

#include "common/env/products.h"
#include "common/env/qv_exception.h"
#include "platform/registry/registry.h"

namespace {

class RelogioDaMaquina : public RelogioReal {
 public:
  SYSTEMTIME HoraLocal() const override {
    SYSTEMTIME agora;
    GetLocalTime(&agora);
    return agora;
  }
};

[[noreturn]] void Lanca(const char* onde) {
  throw CQVException(onde, kProdutoIN68, GetLastTimeError());
}

FILETIME ParaFileTime(const SYSTEMTIME& st) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) Lanca("Helper_SystemTimeToFileTime: SystemTimeToFileTime");
  return ft;
}

// The text of QV_DATETIME; empty when the key, the value or the registry
// itself cannot be read.
std::string LeQvDatetime() {
  qv::registry::Key chave;
  std::string valor;
  if (qv::registry::Key::Open(qv::registry::Root::LocalMachine, kChaveAmbienteMaquina, chave) !=
          ERROR_SUCCESS ||
      chave.QueryString(kValorQvDatetime, valor) != ERROR_SUCCESS) {
    return std::string();
  }
  return valor;
}

// A date and time of the value, from its numbers day, month, year, hour,
// minute, second, millisecond; false when they do not form one.
bool MomentoDoValor(const unsigned* campos, FILETIME& momento) {
  for (int i = 0; i < 7; ++i) {
    if (campos[i] > 0xFFFF) return false;
  }
  SYSTEMTIME st;
  st.wDay = static_cast<uint16_t>(campos[0]);
  st.wMonth = static_cast<uint16_t>(campos[1]);
  st.wYear = static_cast<uint16_t>(campos[2]);
  st.wHour = static_cast<uint16_t>(campos[3]);
  st.wMinute = static_cast<uint16_t>(campos[4]);
  st.wSecond = static_cast<uint16_t>(campos[5]);
  st.wMilliseconds = static_cast<uint16_t>(campos[6]);
  return SystemTimeToFileTime(&st, &momento);
}

// The simulated and reference moments of an enabled, well-formed value.
bool LeSimulacao(const std::string& valor, FILETIME& simulado, FILETIME& referencia) {
  unsigned c[15] = {};
  const int lidos = std::sscanf(valor.c_str(), "%u;%u/%u/%u;%u:%u:%u:%u;%u/%u/%u;%u:%u:%u:%u",
                                &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8],
                                &c[9], &c[10], &c[11], &c[12], &c[13], &c[14]);
  return lidos == 15 && c[0] != 0 && MomentoDoValor(c + 1, simulado) &&
         MomentoDoValor(c + 8, referencia);
}

}  // namespace

const RelogioReal& RelogioDoSistema() {
  static const RelogioDaMaquina relogio;
  return relogio;
}

SYSTEMTIME HoraLocalAtual(const RelogioReal& relogio) {
  FILETIME agora = ParaFileTime(relogio.HoraLocal());
  FILETIME simulado;
  FILETIME referencia;
  if (LeSimulacao(LeQvDatetime(), simulado, referencia)) {
    // Unsigned: a moment before 1601 wraps above the largest file time and
    // fails the conversion below.
    agora.ticks = agora.ticks - referencia.ticks + simulado.ticks;
  }
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&agora, &st)) Lanca("GetCurrentTime_LocalTime: FileTimeToSystemTime");
  return st;
}

SYSTEMTIME HoraUtcAtual(const RelogioReal& relogio) {
  const FILETIME local = ParaFileTime(HoraLocalAtual(relogio));
  FILETIME utc;
  if (!LocalFileTimeToFileTime(&local, &utc)) {
    Lanca("GetCurrentTime_SystemTimeAsFileTime: LocalFileTimeToFileTime");
  }
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&utc, &st)) Lanca("GetCurrentTime_SystemTime: FileTimeToSystemTime");
  return st;
}

std::string DataHoje(bool quatro_digitos, const RelogioReal& relogio) {
  const SYSTEMTIME hoje = HoraLocalAtual(relogio);
  char texto[32];
  if (quatro_digitos) {
    std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", hoje.wDay, hoje.wMonth, hoje.wYear);
  } else {
    std::snprintf(texto, sizeof texto, "%02d/%02d/%02d", hoje.wDay, hoje.wMonth, hoje.wYear % 100);
  }
  return texto;
}

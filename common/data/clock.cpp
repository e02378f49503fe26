/*
 * Takes the local time from a RelogioReal, moves it by the distance between two moments parsed
 * from the registry, and derives UTC and date text from the result. HoraLocalAtual does the move
 * in file-time ticks; HoraUtcAtual and DataHoje start from its result, so the simulation is
 * applied in one place. A refused value leaves the time unmoved and goes to ReportaRecusa, whose
 * mutex-guarded last value is kept between calls.
 */
#include "common/data/clock.h"

#include <cstdio>
#include <mutex>

#include "common/env/products.h"
#include "common/env/qv_exception.h"
#include "platform/eventlog/eventlog.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"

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
  // The error is read here, so call this straight after the failed conversion, before another time
  // call can replace it.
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
  // The key is queried only once it is open. Either failure gives an empty value, which
  // HoraLocalAtual neither applies nor reports.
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
    // Checked before the casts below, which keep the low 16 bits: year 67546 would become 67546 -
    // 65536 = 2010.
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

// The numbers of a value, how many were read.
int Numeros(const std::string& valor, unsigned (&c)[15]) {
  // c[0] is the flag, c[1] to c[7] the simulated moment, c[8] to c[14] the reference. The scan
  // stops at the first mismatch, so "1;01-01-2010" gives 2; text after the fifteenth number is
  // ignored.
  return std::sscanf(valor.c_str(), "%u;%u/%u/%u;%u:%u:%u:%u;%u/%u/%u;%u:%u:%u:%u", &c[0], &c[1],
                     &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11], &c[12],
                     &c[13], &c[14]);
}

// The simulated and reference moments of an enabled, well-formed value.
bool LeSimulacao(const std::string& valor, FILETIME& simulado, FILETIME& referencia) {
  unsigned c[15] = {};
  const int lidos = Numeros(valor, c);
  // These conditions mirror those of RecusaQvDatetime. Change both together, or a value could be
  // ignored with no reason given.
  return lidos == 15 && c[0] != 0 && c[3] >= 100 && c[10] >= 100 &&
         MomentoDoValor(c + 1, simulado) && MomentoDoValor(c + 8, referencia);
}

// Writes the refusal of `valor` to the event log, once per process for each
// value refused.
void ReportaRecusa(const std::string& valor) {
  static std::mutex mutex;
  static std::string ultimo;  // guarded by mutex: the value last reported
  {
    // The lock covers the compare and the store, not the log write. Of two threads with the same
    // new value, the second finds it stored and returns.
    std::lock_guard trava(mutex);
    if (valor == ultimo) return;
    ultimo = valor;
  }
  const std::string motivo = RecusaQvDatetime(valor);
  // A value whose flag is 0 also arrives here, and has nothing to report.
  if (motivo.empty()) return;
  (void)qv::eventlog::Report("Corvena", qv::eventlog::Kind::Warning, 0, 0,
                             {qv::text::Utf8ToCp1252(motivo)});
}

}  // namespace

std::string RecusaQvDatetime(const std::string& valor) {
  if (valor.empty()) return {};
  unsigned c[15] = {};
  const int lidos = Numeros(valor, c);
  // The count tells a 0 that was read from the 0 the array starts with: "sim" reads no number and
  // must still be refused.
  if (lidos >= 1 && c[0] == 0) return {};
  const std::string inicio = "QV_DATETIME \"" + valor + "\" recusado: ";
  const std::string fim = "; vale a data da máquina";
  for (const int ano : {3, 10}) {
    // Tested before the count of fifteen, so a cut-off "1;15/01/27" is refused for its year. The
    // index test skips years the scan never reached.
    if (lidos > ano && c[ano] < 100) {
      return inicio + "o ano " + std::to_string(c[ano]) +
             " tem dois dígitos (escreva os quatro, DD/MM/AAAA)" + fim;
    }
  }
  if (lidos != 15) {
    return inicio +
           "a forma é 1;DD/MM/AAAA;HH:MM:SS:mmm;DD/MM/AAAA;HH:MM:SS:mmm (a data simulada, "
           "depois a data real em que ela valia)" +
           fim;
  }
  FILETIME simulado;
  FILETIME referencia;
  if (!MomentoDoValor(c + 1, simulado) || !MomentoDoValor(c + 8, referencia)) {
    return inicio + "uma das datas ou horas não existe" + fim;
  }
  return {};
}

std::string RecusaQvDatetime() {
  return RecusaQvDatetime(LeQvDatetime());
}

const RelogioReal& RelogioDoSistema() {
  static const RelogioDaMaquina relogio;
  return relogio;
}

SYSTEMTIME HoraLocalAtual(const RelogioReal& relogio) {
  FILETIME agora = ParaFileTime(relogio.HoraLocal());
  FILETIME simulado;
  FILETIME referencia;
  const std::string valor = LeQvDatetime();
  if (LeSimulacao(valor, simulado, referencia)) {
    // Unsigned: a moment before 1601 wraps above the largest file time and
    // fails the conversion below.
    agora.ticks = agora.ticks - referencia.ticks + simulado.ticks;
  } else if (!valor.empty()) {
    ReportaRecusa(valor);
  }
  // The time makes the trip through ticks even without a simulation, so an invalid machine time
  // throws either way.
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

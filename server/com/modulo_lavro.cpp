/*
 * Counts locks and runs a monitor thread that reports when the process has stayed idle. An Unlock
 * that reaches 0 raises m_bSinalizado, which the monitor consumes in EsperaEvento; m_mutex guards
 * that flag and m_bTermina, while the count and the activity mark are atomic.
 */
#include "server/com/modulo_lavro.h"

#include <cstdlib>
#include <utility>

int32_t CModuloLavro::Lock() {
  return ++m_nLockCnt;
}

int32_t CModuloLavro::Unlock() {
  const int32_t restante = --m_nLockCnt;
  if (restante == 0) {
    // Marked before the signal, so that a monitor whose wait has just timed out can still see the
    // activity and go back to waiting.
    m_bActivity = true;
    std::lock_guard lock(m_mutex);
    m_bSinalizado = true;
    m_sinal.notify_all();
  }
  return restante;
}

void CModuloLavro::IniciaMonitor(std::function<void()> ocioso) {
  if (m_monitor.joinable()) return;
  {
    std::lock_guard lock(m_mutex);
    m_bTermina = false;
  }
  m_monitor = std::thread(&CModuloLavro::Monitora, this, std::move(ocioso));
}

void CModuloLavro::TerminaMonitor() {
  if (!m_monitor.joinable()) return;
  {
    std::lock_guard lock(m_mutex);
    m_bTermina = true;
    m_sinal.notify_all();
  }
  // Joins after the lock is released, because the monitor needs m_mutex to wake and end. The idle
  // action must not call this: a thread cannot join itself.
  m_monitor.join();
}

bool CModuloLavro::EsperaEvento(std::chrono::milliseconds limite, bool sem_limite) {
  std::unique_lock lock(m_mutex);
  auto pronto = [this] { return m_bSinalizado || m_bTermina; };
  if (sem_limite) {
    m_sinal.wait(lock, pronto);
  } else if (!m_sinal.wait_for(lock, limite, pronto)) {
    return false;
  }
  if (m_bTermina) return false;
  m_bSinalizado = false;
  return true;
}

void CModuloLavro::Monitora(const std::function<void()>& ocioso) {
  for (;;) {
    if (!EsperaEvento({}, true)) return;  // asked to end
    bool sinalizado = false;
    do {
      m_bActivity = false;
      sinalizado = EsperaEvento(m_espera, false);
    } while (sinalizado);
    {
      std::lock_guard lock(m_mutex);
      // A false from EsperaEvento means a time-out or a request to end; only the time-out may lead
      // to the idle action.
      if (m_bTermina) return;
    }
    if (!m_bActivity && m_nLockCnt == 0) break;
  }
  if (ocioso) ocioso();
}

std::chrono::milliseconds EsperaOciosoDoTexto(const char* texto) {
  if (texto == nullptr || *texto == '\0') return CModuloLavro::kEsperaOcioso;
  int64_t ms = 0;
  for (const char* c = texto; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return CModuloLavro::kEsperaOcioso;
    ms = ms * 10 + (*c - '0');
    // Checked at each digit, so ms never exceeds 50009 and a text of any length cannot overflow
    // it.
    if (ms > CModuloLavro::kEsperaOcioso.count()) return CModuloLavro::kEsperaOcioso;
  }
  return ms == 0 ? CModuloLavro::kEsperaOcioso : std::chrono::milliseconds(ms);
}

CModuloLavro& Modulo() {
  // Never destroyed: objects may outlive main.
  static CModuloLavro* modulo =
      new CModuloLavro(EsperaOciosoDoTexto(std::getenv("QV_LAVRO_OCIOSO_MS")));
  return *modulo;
}

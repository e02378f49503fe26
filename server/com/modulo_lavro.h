// CModuloLavro: the lock count of the lavro process and the shutdown monitor
// that ends the process about five seconds after the last object or lock is
// gone.
//
// Every QVIN_Mestre object and every LockServer(TRUE) counts one lock. When
// the count drops to 0 the module marks activity and signals its event. The
// monitor thread waits for the event without time-out; then, repeatedly, it
// clears the mark and waits up to the idle time (5000 ms) for the event
// again, until a wait times out. If no activity was marked meanwhile and the
// count is still 0, it runs its idle action once (lavro posts the quit
// message) and ends; otherwise it starts waiting again.
//
// Lock and Unlock may be called from any thread; IniciaMonitor and
// TerminaMonitor from the main thread. The process has one module, Modulo(),
// whose idle time a test may shorten through the environment
// (QV_LAVRO_OCIOSO_MS, see EsperaOciosoDoTexto).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CModuloLavro {
 public:
  static constexpr std::chrono::milliseconds kEsperaOcioso{5000};

  explicit CModuloLavro(std::chrono::milliseconds espera = kEsperaOcioso) : m_espera(espera) {}
  ~CModuloLavro() { TerminaMonitor(); }
  CModuloLavro(const CModuloLavro&) = delete;
  CModuloLavro& operator=(const CModuloLavro&) = delete;

  // The new count.
  int32_t Lock();
  int32_t Unlock();
  int32_t GetLockCount() const { return m_nLockCnt.load(); }

  // Starts the monitor thread; `ocioso` runs on it when the process has been
  // idle for the wait time. A monitor already running is left alone.
  void IniciaMonitor(std::function<void()> ocioso);
  // Wakes the monitor if it still waits, makes it end without running its
  // idle action, and waits for its thread.
  void TerminaMonitor();

 private:
  // Waits for the auto-reset event: true when it was signalled (and resets
  // it), false on time-out or when the monitor is to end.
  bool EsperaEvento(std::chrono::milliseconds limite, bool sem_limite);
  void Monitora(const std::function<void()>& ocioso);

  const std::chrono::milliseconds m_espera;
  std::atomic<int32_t> m_nLockCnt{0};
  std::atomic<bool> m_bActivity{false};

  // The auto-reset event, and the request to end the monitor.
  std::mutex m_mutex;
  std::condition_variable m_sinal;
  bool m_bSinalizado = false;  // guarded by m_mutex
  bool m_bTermina = false;     // guarded by m_mutex

  std::thread m_monitor;  // joinable while a monitor was started and not yet joined
};

// The module of this process.
CModuloLavro& Modulo();

// The idle time a QV_LAVRO_OCIOSO_MS text asks for: a whole number of
// milliseconds from 1 to 5000, so that a test need not wait five seconds for
// a server to end. Anything else (no text, other characters, 0, more than
// the default) gives the default: the variable can only shorten the wait.
std::chrono::milliseconds EsperaOciosoDoTexto(const char* texto);

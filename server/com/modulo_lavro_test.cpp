#include "server/com/modulo_lavro.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Relogio = std::chrono::steady_clock;

constexpr auto kEspera = 100ms;

// Waits until `ocioso` has run (or 5 s have passed); the time it took.
Relogio::duration AteOcioso(const std::atomic<int>& chamadas, Relogio::time_point desde) {
  while (chamadas == 0 && Relogio::now() - desde < 5s) std::this_thread::sleep_for(2ms);
  return Relogio::now() - desde;
}

TEST(ModuloLavro, LockCount) {
  CModuloLavro modulo(kEspera);
  EXPECT_EQ(modulo.Lock(), 1);
  EXPECT_EQ(modulo.Lock(), 2);
  EXPECT_EQ(modulo.Unlock(), 1);
  EXPECT_EQ(modulo.GetLockCount(), 1);
  EXPECT_EQ(modulo.Unlock(), 0);
}

TEST(ModuloLavro, IdleOneWaitAfterTheLastUnlock) {
  CModuloLavro modulo(kEspera);
  std::atomic<int> chamadas = 0;
  modulo.IniciaMonitor([&] { ++chamadas; });
  modulo.Lock();
  std::this_thread::sleep_for(2 * kEspera);
  EXPECT_EQ(chamadas, 0);  // a lock is held: the monitor has not even started counting

  const auto inicio = Relogio::now();
  modulo.Unlock();
  const auto levou = AteOcioso(chamadas, inicio);
  EXPECT_EQ(chamadas, 1);
  EXPECT_GE(levou, kEspera);
  EXPECT_LT(levou, kEspera + 1s);
  modulo.TerminaMonitor();
  EXPECT_EQ(chamadas, 1);
}

TEST(ModuloLavro, ActivityDuringTheWaitPostponesTheEnd) {
  CModuloLavro modulo(kEspera);
  std::atomic<int> chamadas = 0;
  modulo.IniciaMonitor([&] { ++chamadas; });
  modulo.Lock();
  modulo.Unlock();
  const auto inicio = Relogio::now();
  // A new object comes and goes three times, each before the wait ends.
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(kEspera / 2);
    modulo.Lock();
    modulo.Unlock();
  }
  const auto ultima = Relogio::now();
  AteOcioso(chamadas, inicio);
  EXPECT_EQ(chamadas, 1);
  EXPECT_GE(Relogio::now() - ultima, kEspera);
  modulo.TerminaMonitor();
}

TEST(ModuloLavro, LockTakenDuringTheWaitKeepsTheProcess) {
  CModuloLavro modulo(kEspera);
  std::atomic<int> chamadas = 0;
  modulo.IniciaMonitor([&] { ++chamadas; });
  modulo.Lock();
  modulo.Unlock();
  modulo.Lock();  // held past the wait, without a further unlock
  std::this_thread::sleep_for(3 * kEspera);
  EXPECT_EQ(chamadas, 0);
  const auto inicio = Relogio::now();
  modulo.Unlock();
  EXPECT_GE(AteOcioso(chamadas, inicio), kEspera);
  EXPECT_EQ(chamadas, 1);
  modulo.TerminaMonitor();
}

TEST(ModuloLavro, EndingTheMonitorRunsNoIdleAction) {
  std::atomic<int> chamadas = 0;
  {
    CModuloLavro modulo(kEspera);
    modulo.IniciaMonitor([&] { ++chamadas; });
    modulo.Lock();
    modulo.Unlock();
    modulo.TerminaMonitor();  // in the middle of its wait
  }
  {
    CModuloLavro modulo(kEspera);
    modulo.IniciaMonitor([&] { ++chamadas; });
  }  // never signalled: the destructor ends it
  std::this_thread::sleep_for(2 * kEspera);
  EXPECT_EQ(chamadas, 0);
}

// The environment may only shorten the idle time, to whole milliseconds.
TEST(ModuloLavro, TheEnvironmentOnlyShortensTheIdleTime) {
  const struct {
    const char* texto;
    std::chrono::milliseconds espera;
  } kCasos[] = {
      {"1", 1ms},     {"250", 250ms},    {"5000", 5000ms}, {nullptr, 5000ms},
      {"", 5000ms},   {"0", 5000ms},     {"5001", 5000ms}, {"99999999999999", 5000ms},
      {"-1", 5000ms}, {"250ms", 5000ms}, {" 250", 5000ms}, {"1e3", 5000ms},
  };
  for (const auto& c : kCasos) {
    EXPECT_EQ(EsperaOciosoDoTexto(c.texto), c.espera) << (c.texto ? c.texto : "(none)");
  }
}

}  // namespace

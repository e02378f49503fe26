#include "common/files/tick_clock.h"

#include <chrono>

namespace {

class RelogioMonotonico : public RelogioTicks {
 public:
  uint32_t Ticks() const override {
    const auto agora = std::chrono::steady_clock::now().time_since_epoch();
    // Truncated to 32 bits on purpose: ages are differences modulo 2^32.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(agora).count());
  }
};

}  // namespace

const RelogioTicks& RelogioTicksDoSistema() {
  static const RelogioMonotonico relogio;
  return relogio;
}

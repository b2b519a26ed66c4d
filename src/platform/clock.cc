/*
 * Pauses the calling thread for real; realClock hands every caller the same object, built on first
 * use.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace tlw::platform {
namespace {
class RealClock final : public Clock {
 public:
  void delay(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};
}  // namespace

Clock& realClock() {
  static RealClock clock;
  return clock;
}

}  // namespace tlw::platform

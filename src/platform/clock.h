// Waiting, for the programs without a screen (the converters' pause).
#pragma once

#include <cstdint>

namespace tlw::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void delay(int milliseconds) = 0;
};

// Sleeps for real.
Clock& realClock();

// Advances virtual time and returns at once.
class VirtualClock final : public Clock {
 public:
  void delay(int milliseconds) override { nowMs_ += static_cast<std::uint64_t>(milliseconds); }
  std::uint64_t nowMs() const { return nowMs_; }

 private:
  std::uint64_t nowMs_ = 0;
};

}  // namespace tlw::platform

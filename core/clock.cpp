/*
 * Returns seconds since the Unix epoch cut to 32 bits; while a test clock is set, it returns that
 * clock's value instead, shared by every later call.
 */
#include "core/clock.h"

#include <chrono>

namespace tallimo {
namespace {
std::function<std::uint32_t()>& TestClock() {
  static std::function<std::uint32_t()> clock;
  return clock;
}
}  // namespace

std::uint32_t NowSeconds() {
  if (TestClock()) return TestClock()();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

void SetClockForTests(std::function<std::uint32_t()> clock) { TestClock() = std::move(clock); }

}  // namespace tallimo

// The time stamps vouchers get: seconds since 1970 UTC. Tests set a clock of their own.
#pragma once
#include <cstdint>
#include <functional>

namespace tallimo {

std::uint32_t NowSeconds();
// Replaces the clock until reset with nullptr; for tests.
void SetClockForTests(std::function<std::uint32_t()> clock);

}  // namespace tallimo

// Money sums that never wrap: a result outside the Money range is reported, never shown as
// a figure. Plain 64-bit sums of a damaged or foreign book would silently turn into nonsense.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/money.h"

namespace tallimo {

// a + b, a - b and sign x a (sign +1, -1 or 0); nullopt when the result leaves the range.
inline std::optional<Money> AddMoney(Money a, Money b) {
  Money sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}
inline std::optional<Money> SubtractMoney(Money a, Money b) {
  Money difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return std::nullopt;
  return difference;
}
inline std::optional<Money> SignedMoney(int sign, Money a) {
  if (sign == 0) return Money{0};
  return sign > 0 ? std::optional<Money>(a) : SubtractMoney(0, a);
}

// A running sum that remembers whether it ever left the range; once it has, Value() means nothing.
class CheckedMoney {
 public:
  CheckedMoney() = default;
  explicit CheckedMoney(Money start) : value_(start) {}
  CheckedMoney& operator+=(Money amount) {
    outOfRange_ |= __builtin_add_overflow(value_, amount, &value_);
    return *this;
  }
  CheckedMoney& operator-=(Money amount) {
    outOfRange_ |= __builtin_sub_overflow(value_, amount, &value_);
    return *this;
  }
  bool OutOfRange() const { return outOfRange_; }
  Money Value() const { return value_; }

 private:
  Money value_ = 0;
  bool outOfRange_ = false;
};

// What the user is told when a sum for the named account (or total) leaves the range.
inline std::string SumOutOfRangeMessage(std::string_view name) {
  return "「" + std::string(name) + "」の金額の合計が扱える範囲を超えたため、計算できません。";
}

}  // namespace tallimo

// The number test on any text: no crash, no overflow, and the two money formats read back
// as the value they were made from ("#,##0" after its rounding).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/money.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// "#,##0": an optional "-", then 1 to 3 digits without a leading zero, then groups of three.
bool IsGroupedInteger(std::string_view text) {
  if (text == "0") return true;
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.front() == '0') return false;
  const std::size_t lead = text.size() % 4 == 0 ? 0 : text.size() % 4;
  if (lead == 0) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool comma = i >= lead && (i - lead) % 4 == 0;
    if (comma ? text[i] != ',' : (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

void CheckValue(tallimo::Money value) {
  using tallimo::kMoneyScale;
  // The one value the parser's symmetric range cannot give back.
  if (value == std::numeric_limits<tallimo::Money>::min()) return;
  Require(tallimo::ParseMoney(tallimo::MoneyToPlainText(value)) == value);

  const std::string formatted = tallimo::FormatMoney(value);
  Require(IsGroupedInteger(formatted));
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::uint64_t whole = magnitude / kMoneyScale + (magnitude % kMoneyScale >= kMoneyScale / 2 ? 1 : 0);
  const auto back = tallimo::ParseMoney(formatted);
  if (whole > static_cast<std::uint64_t>(std::numeric_limits<tallimo::Money>::max()) / kMoneyScale) {
    Require(!back);  // out of range is "not a number", never an overflow
  } else {
    const auto rounded = static_cast<tallimo::Money>(whole * kMoneyScale);
    Require(back == (value < 0 ? -rounded : rounded));
  }
  Require(tallimo::ReformatAmountText(tallimo::MoneyToPlainText(value)) == formatted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = tallimo::ParseMoney(text);
  Require(tallimo::IsNumberText(text) == value.has_value());
  Require(tallimo::MoneyOrZero(text) == value.value_or(0));
  if (value) {
    CheckValue(*value);
    Require(tallimo::ReformatAmountText(text) == tallimo::FormatMoney(*value));
    Require(tallimo::ParseMoney(" " + std::string(text) + "\t") == value);
  } else {
    Require(tallimo::ReformatAmountText(text) == text);
  }
  // Any 64-bit value, not only those a text can reach.
  if (size >= sizeof(tallimo::Money)) {
    tallimo::Money raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    CheckValue(raw);
  }
  return 0;
}

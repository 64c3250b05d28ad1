#include "core/money.h"

#include <limits>

namespace tallimo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The number test; tooLarge (when given) tells a well-formed number outside the range apart.
std::optional<Money> Parse(std::string_view text, bool* tooLarge) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;

  // Integer part: digits, with "," allowed only between two digits.
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<Money>::max());
  std::uint64_t whole = 0;
  std::size_t i = 0;
  std::size_t digitCount = 0;
  bool overflow = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      if (whole > kLimit / kMoneyScale) overflow = true;
      if (!overflow) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      ++digitCount;
    } else if (c == ',') {
      if (i == 0 || !IsDigit(s[i - 1]) || i + 1 >= s.size() || !IsDigit(s[i + 1])) return std::nullopt;
    } else {
      break;
    }
  }
  // Fraction: up to four decimals kept, the rest decides rounding half to even.
  std::uint64_t frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::size_t restStart = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      ++digitCount;
      if (fracDigits < 4) {
        frac = frac * 10 + static_cast<std::uint64_t>(s[i] - '0');
        ++fracDigits;
        restStart = i + 1;
      }
    }
    if (restStart != 0 && restStart < i) {
      // Digits beyond the fourth decide the rounding: half to even on the last kept digit.
      const char first = s[restStart];
      bool tailNonZero = false;
      for (std::size_t j = restStart + 1; j < i; ++j) tailNonZero |= s[j] != '0';
      roundUp = first > '5' || (first == '5' && (tailNonZero || frac % 2 == 1));
    }
  }
  if (i != s.size() || digitCount == 0) return std::nullopt;
  for (int k = fracDigits; k < 4; ++k) frac *= 10;
  if (overflow || whole > kLimit / kMoneyScale || whole * kMoneyScale + frac + (roundUp ? 1 : 0) > kLimit) {
    if (tooLarge != nullptr) *tooLarge = true;
    return std::nullopt;
  }
  const Money value = static_cast<Money>(whole * kMoneyScale + frac + (roundUp ? 1 : 0));
  return negative ? -value : value;
}

}  // namespace

std::optional<Money> ParseMoney(std::string_view text) { return Parse(text, nullptr); }

std::optional<Money> ParseMoney(std::string_view text, bool& tooLarge) {
  tooLarge = false;
  return Parse(text, &tooLarge);
}

bool IsTooLargeNumberText(std::string_view text) {
  bool tooLarge = false;
  return !Parse(text, &tooLarge) && tooLarge;
}

Money MoneyOrZero(std::string_view text) {
  // Stored amounts are nearly always whole numbers like "1,234,567": those are read here
  // without the full test, which gives the same value for them.
  if (!text.empty() && text.size() <= 18 && IsDigit(text.front()) && IsDigit(text.back())) {
    std::uint64_t whole = 0;
    bool plain = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (IsDigit(c)) {
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      } else if (c != ',' || !IsDigit(text[i - 1])) {
        plain = false;
        break;
      }
    }
    // At most 18 characters hold at most 18 digits; 14 always fit once scaled.
    if (plain && whole < 100'000'000'000'000ULL) return static_cast<Money>(whole) * kMoneyScale;
  }
  return ParseMoney(text).value_or(0);
}

void FormatMoneyInto(Money value, std::string& out) {
  bool negative = value < 0;
  // Work in unsigned magnitude so that the most negative value cannot overflow.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::uint64_t whole = magnitude / kMoneyScale;
  if (magnitude % kMoneyScale >= kMoneyScale / 2) ++whole;  // halves away from zero
  if (whole == 0) negative = false;                         // "0", never "-0"
  // Digits from the right, a comma before every third.
  char text[32];
  char* at = std::end(text);
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) *--at = ',';
    *--at = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++digits;
  } while (whole != 0);
  if (negative) *--at = '-';
  out.assign(at, static_cast<std::size_t>(std::end(text) - at));
}

std::string FormatMoney(Money value) {
  std::string out;
  FormatMoneyInto(value, out);
  return out;
}

std::string MoneyToPlainText(Money value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / kMoneyScale);
  std::uint64_t frac = magnitude % kMoneyScale;
  if (frac != 0) {
    std::string f = std::to_string(frac);
    f.insert(0, 4 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

std::string ReformatAmountText(std::string_view text) {
  if (auto value = ParseMoney(text)) return FormatMoney(*value);
  return std::string(text);
}

}  // namespace tallimo

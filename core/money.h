// Money: signed 64-bit fixed point with four decimals (value x 10,000).
// Parsing follows the number test users know from their desktop; formatting gives "#,##0" and the book file's plain text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/messages.h"

namespace tallimo {

using Money = std::int64_t;
inline constexpr Money kMoneyScale = 10000;

// The number test: blanks around, optional leading sign, half-width digits with ","
// only between digits, one optional decimal point. No exponent, currency sign or
// full-width digits. More than four decimals round half to even. Out of range -> nullopt.
std::optional<Money> ParseMoney(std::string_view text);
// The same; tooLarge tells a number outside the range from a text that is no number.
std::optional<Money> ParseMoney(std::string_view text, bool& tooLarge);
inline bool IsNumberText(std::string_view text) { return ParseMoney(text).has_value(); }
// A text that passes the number test but whose value lies outside the Money range.
bool IsTooLargeNumberText(std::string_view text);

// Like ParseMoney, but an unreadable text counts as 0 (readers of stored journal texts).
Money MoneyOrZero(std::string_view text);

// "#,##0": thousands separators, no decimals, halves away from zero, "0" never "-0".
std::string FormatMoney(Money value);
// The same into out, whose memory it reuses.
void FormatMoneyInto(Money value, std::string& out);

// Plain decimal for the book file: "-2500.5", "1500000", "0".
std::string MoneyToPlainText(Money value);

// Amount box reformatting: a number becomes "#,##0"; anything else stays as typed.
std::string ReformatAmountText(std::string_view text);

}  // namespace tallimo

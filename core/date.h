// Calendar days without a time of day, as serial day numbers from 1899/12/30 (day 0).
// Also the date parser users know from their desktop, with Japanese era and full-width forms.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallimo {

class Date {
 public:
  constexpr Date() = default;  // the zero date, 1899/12/30
  static constexpr Date FromSerial(std::int32_t serial) {
    Date d;
    d.serial_ = serial;
    return d;
  }
  // No range check beyond a valid calendar day; returns nullopt for 2004/02/30 and the like.
  static std::optional<Date> FromYmd(int year, int month, int day);

  constexpr std::int32_t Serial() const { return serial_; }
  int Year() const;
  int Month() const;
  int Day() const;
  void Ymd(int& year, int& month, int& day) const;

  Date AddDays(int days) const { return FromSerial(serial_ + days); }
  Date FirstOfMonth() const;
  Date LastOfMonth() const;

  std::string ToSlashText() const;    // "yyyy/mm/dd"
  std::string ToCompactText() const;  // "yyyymmdd"

  friend constexpr auto operator<=>(Date, Date) = default;

 private:
  std::int32_t serial_ = 0;
};

inline constexpr Date kZeroDate{};
Date OpenStartDate();  // 1900/01/01
Date OpenEndDate();    // 9999/12/31

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The date parser: y/m/d, y-m-d, y.m.d (two-digit years 00-29 -> 20xx, 30-99 -> 19xx),
// 2004年1月5日, eras 明治/大正/昭和/平成/令和 and M/T/S/H/R with 元年, m/d of the
// current year, full-width digits and separators; blanks trimmed. Years before 1900
// and after 9999 are refused.
std::optional<Date> ParseDate(std::string_view text, Date today);
std::optional<Date> ParseDate(std::string_view text);  // uses Today()

// Fast path for stored "yyyy/mm/dd" texts; falls back to ParseDate for anything else.
std::optional<Date> ParseStoredDate(std::string_view text);

// Today's date from the system clock, local time. Tests pass their own date to ParseDate.
Date Today();

}  // namespace tallimo

/*
 * Stores days as serial numbers counted from 1899/12/30 and converts them to and from year, month
 * and day through day counts from 1970/01/01. Every accessor recomputes the calendar date from the
 * serial. The parser first turns full-width forms into ASCII and trims blanks. It then reads
 * western forms when the text starts with a digit and era forms otherwise, and both end in Make,
 * which refuses years outside 1900..9999 and impossible days.
 */
#include "core/date.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <string>

namespace tallimo {
namespace {

// Days since 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts the year from March, so January and February belong to the previous year and the leap
  // day falls at the year's end.
  y -= m <= 2;
  // Floors the division for negative years, so the era and the year within it stay non-negative.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Gives the days before the month in a March-based year: for April, (153*1+2)/5 = 31, the days
  // of March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 belong to the next calendar year, which undoes the March-based count.
  year = static_cast<int>(y + (month <= 2));
}

// Serial day 0 is 1899/12/30.
constexpr std::int64_t kSerialOffset = 25569;

struct Era {
  std::string_view name;
  std::string_view letter;
  int firstYear;
};
constexpr std::array<Era, 5> kEras{
    {{"明治", "M", 1868}, {"大正", "T", 1912}, {"昭和", "S", 1926}, {"平成", "H", 1989}, {"令和", "R", 2019}}};

// Full-width digits, separators, letters and the ideographic space become their ASCII forms.
std::string Normalise(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xEF && i + 2 < text.size()) {
      const unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
      const unsigned char c2 = static_cast<unsigned char>(text[i + 2]);
      // U+FF01..U+FF5E map to U+0021..U+007E.
      unsigned cp = 0;
      if (c1 == 0xBC && c2 >= 0x81 && c2 <= 0xBF)
        cp = 0xFF00 + (c2 - 0x80);
      else if (c1 == 0xBD && c2 >= 0x80 && c2 <= 0x9E)
        cp = 0xFF40 + (c2 - 0x80);
      if (cp != 0) {
        // Example: full-width 0 (U+FF10) becomes 0x10 + 0x20, the ASCII '0'.
        out.push_back(static_cast<char>(cp - 0xFF00 + 0x20));
        i += 3;
        continue;
      }
    }
    // The ideographic space becomes an ASCII space, so the trim below removes it too.
    if (c == 0xE3 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        static_cast<unsigned char>(text[i + 2]) == 0x80) {
      out.push_back(' ');
      i += 3;
      continue;
    }
    out.push_back(static_cast<char>(c));
    ++i;
  }
  // Trim blanks.
  std::size_t b = 0, e = out.size();
  while (b < e && (out[b] == ' ' || out[b] == '\t')) ++b;
  while (e > b && (out[e - 1] == ' ' || out[e - 1] == '\t')) --e;
  return out.substr(b, e - b);
}

// Reads 1..maxDigits digits at pos; -1 when none.
int ReadNumber(std::string_view s, std::size_t& pos, int maxDigits, int* digitsRead = nullptr) {
  int value = 0, n = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && n < maxDigits) {
    value = value * 10 + (s[pos] - '0');
    ++pos;
    ++n;
  }
  if (digitsRead) *digitsRead = n;
  if (n == 0) return -1;
  // More digits than allowed: not a date part.
  if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') return -1;
  return value;
}

bool Consume(std::string_view s, std::size_t& pos, std::string_view token) {
  if (s.substr(pos, token.size()) == token) {
    pos += token.size();
    return true;
  }
  return false;
}

bool IsSeparator(char c) { return c == '/' || c == '-' || c == '.'; }

int ExpandTwoDigitYear(int year, int digits) {
  // Up to two digits: 29 becomes 2029 and 30 becomes 1930; a single "5" becomes 2005.
  if (digits <= 2) return year < 30 ? 2000 + year : 1900 + year;
  return year;
}

std::optional<Date> Make(int y, int m, int d) {
  // Every parsed date passes this year range check; FromYmd then checks the calendar day.
  if (y < 1900 || y > 9999) return std::nullopt;
  return Date::FromYmd(y, m, d);
}

// y/m/d with one kind of separator per gap; also 年月日.
std::optional<Date> ParseWestern(std::string_view s, Date today) {
  std::size_t pos = 0;
  int yDigits = 0;
  const int first = ReadNumber(s, pos, 4, &yDigits);
  if (first < 0) return std::nullopt;
  // Reads forms such as 2024年4月1日; a two-digit year before 年 is expanded as well.
  if (Consume(s, pos, "年")) {
    const int m = ReadNumber(s, pos, 2);
    if (m < 0 || !Consume(s, pos, "月")) return std::nullopt;
    const int d = ReadNumber(s, pos, 2);
    if (d < 0 || !Consume(s, pos, "日") || pos != s.size()) return std::nullopt;
    return Make(ExpandTwoDigitYear(first, yDigits), m, d);
  }
  if (Consume(s, pos, "月")) {  // 1月5日 of the current year
    const int d = ReadNumber(s, pos, 2);
    // Refuses a year-length number before 月, as in 2024月1日.
    if (d < 0 || !Consume(s, pos, "日") || pos != s.size() || yDigits > 2) return std::nullopt;
    return Make(today.Year(), first, d);
  }
  if (pos >= s.size() || !IsSeparator(s[pos])) return std::nullopt;
  ++pos;
  const int second = ReadNumber(s, pos, 2);
  if (second < 0) return std::nullopt;
  if (pos == s.size()) {  // m/d of the current year
    // Example: "2024/4" is refused, while "4/1" reads as April 1 of today's year.
    if (yDigits > 2) return std::nullopt;
    return Make(today.Year(), first, second);
  }
  // Each gap takes any of the three separators, so 2024/4-1 is read.
  if (!IsSeparator(s[pos])) return std::nullopt;
  ++pos;
  const int third = ReadNumber(s, pos, 2);
  if (third < 0 || pos != s.size()) return std::nullopt;
  // A three-digit year such as 123/4/1 is refused; one, two and four digits are accepted.
  if (yDigits == 3) return std::nullopt;
  return Make(ExpandTwoDigitYear(first, yDigits), second, third);
}

std::optional<Date> ParseEra(std::string_view s) {
  for (const Era& era : kEras) {
    std::size_t pos = 0;
    // The first era whose name or letter opens the text decides the result. A failure after that
    // ends the search instead of trying another era.
    if (!Consume(s, pos, era.name)) {
      // Era letters in either case.
      if (s.empty() || (s[0] != era.letter[0] && s[0] != era.letter[0] + ('a' - 'A'))) continue;
      pos = 1;
    }
    int n;
    // 元 stands for year 1: 令和元年5月1日 gives 2019/05/01.
    if (Consume(s, pos, "元")) {
      n = 1;
    } else {
      n = ReadNumber(s, pos, 2);
      // Year 0 of an era is refused.
      if (n < 1) return std::nullopt;
    }
    // Example: R6.4.1 gives 2019 + 6 - 1 = 2024, read as 2024/04/01.
    const int year = era.firstYear + n - 1;
    int m, d;
    if (Consume(s, pos, "年")) {
      m = ReadNumber(s, pos, 2);
      if (m < 0 || !Consume(s, pos, "月")) return std::nullopt;
      d = ReadNumber(s, pos, 2);
      if (d < 0 || !Consume(s, pos, "日")) return std::nullopt;
    } else {
      if (pos >= s.size() || !IsSeparator(s[pos])) return std::nullopt;
      ++pos;
      m = ReadNumber(s, pos, 2);
      if (m < 0 || pos >= s.size() || !IsSeparator(s[pos])) return std::nullopt;
      ++pos;
      d = ReadNumber(s, pos, 2);
      if (d < 0) return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    // 明治 dates before 1900 fail here through Make's year range.
    return Make(year, m, d);
  }
  return std::nullopt;
}

}  // namespace

// 1900 is not a leap year; 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gives 0 for a month outside 1..12. FromYmd never reaches that case, since it checks the month
  // first.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Date> Date::FromYmd(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  // Adding the offset turns a day count from 1970/01/01 into a serial, so 1970/01/01 is serial
  // 25569.
  return FromSerial(static_cast<std::int32_t>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kSerialOffset));
}

// Year, Month and Day below each repeat this full conversion.
void Date::Ymd(int& year, int& month, int& day) const { CivilFromDays(serial_ - kSerialOffset, year, month, day); }
int Date::Year() const {
  int y, m, d;
  Ymd(y, m, d);
  return y;
}
int Date::Month() const {
  int y, m, d;
  Ymd(y, m, d);
  return m;
}
int Date::Day() const {
  int y, m, d;
  Ymd(y, m, d);
  return d;
}

Date Date::FirstOfMonth() const {
  int y, m, d;
  Ymd(y, m, d);
  // Example: on the 15th, AddDays(-14) lands on the 1st.
  return AddDays(1 - d);
}

Date Date::LastOfMonth() const {
  int y, m, d;
  Ymd(y, m, d);
  // Example: from 2024/02/10, 29 - 10 = 19 days forward gives 2024/02/29.
  return AddDays(DaysInMonth(y, m) - d);
}

std::string Date::ToSlashText() const {
  int y, m, d;
  Ymd(y, m, d);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d);
  return buf;
}

std::string Date::ToCompactText() const {
  int y, m, d;
  Ymd(y, m, d);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

Date OpenStartDate() { return *Date::FromYmd(1900, 1, 1); }
Date OpenEndDate() { return *Date::FromYmd(9999, 12, 31); }

std::optional<Date> ParseDate(std::string_view text, Date today) {
  const std::string s = Normalise(text);
  if (s.empty()) return std::nullopt;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  // A leading digit chooses the western forms. Anything else, era names and letters included, goes
  // to the era parser.
  if (c >= '0' && c <= '9') return ParseWestern(s, today);
  return ParseEra(s);
}

std::optional<Date> ParseDate(std::string_view text) { return ParseDate(text, Today()); }

std::optional<Date> ParseStoredDate(std::string_view t) {
  auto digit = [&](std::size_t i) { return t[i] >= '0' && t[i] <= '9'; };
  // Only exactly ten characters with slashes at 4 and 7 take the fast path. A text like 2024/4/1
  // falls back to ParseDate and so reads the clock.
  if (t.size() == 10 && t[4] == '/' && t[7] == '/' && digit(0) && digit(1) && digit(2) && digit(3) && digit(5) &&
      digit(6) && digit(8) && digit(9)) {
    const int y = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
    const int m = (t[5] - '0') * 10 + (t[6] - '0');
    const int d = (t[8] - '0') * 10 + (t[9] - '0');
    return Make(y, m, d);
  }
  return ParseDate(t);
}

Date Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the calendar fields in local time; tm_year counts from 1900 and tm_mon from
  // 0.
  localtime_r(&now, &local);
  return *Date::FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace tallimo

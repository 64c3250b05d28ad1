#include "core/fiscal_year.h"

#include <algorithm>
#include <cctype>

namespace tallimo {

namespace {

// Full-width digits become ASCII ones; everything else is kept.
std::string AsciiDigits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // U+FF10..U+FF19 are EF BC 90..99 in UTF-8.
    if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xEF &&
        static_cast<unsigned char>(text[i + 1]) == 0xBC && static_cast<unsigned char>(text[i + 2]) >= 0x90 &&
        static_cast<unsigned char>(text[i + 2]) <= 0x99) {
      out += static_cast<char>('0' + (static_cast<unsigned char>(text[i + 2]) - 0x90));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads up to maxDigits ASCII digits at pos; -1 when there is none.
int ReadNumber(std::string_view s, std::size_t& pos, int maxDigits) {
  int value = 0, digits = 0;
  while (pos < s.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(s[pos]))) {
    value = value * 10 + (s[pos] - '0');
    ++pos;
    ++digits;
  }
  return digits == 0 ? -1 : value;
}

bool Consume(std::string_view s, std::size_t& pos, std::string_view what) {
  if (s.substr(pos, what.size()) != what) return false;
  pos += what.size();
  return true;
}

Date ClosingDate(int year, ClosingDay closing) {
  const int last = DaysInMonth(year, closing.month);
  const int day = closing.day == 0 ? last : std::min(closing.day, last);
  return *Date::FromYmd(year, closing.month, day);
}

}  // namespace

std::string FiscalYear::Text() const { return first.ToSlashText() + "～" + last.ToSlashText(); }

std::optional<int> ReadFiscalYearNumber(std::string_view text) {
  std::string s = AsciiDigits(Trim(text));
  std::string_view rest = s;
  for (std::string_view suffix : {"年度", "年"}) {
    if (rest.size() >= suffix.size() && rest.substr(rest.size() - suffix.size()) == suffix) {
      rest.remove_suffix(suffix.size());
      break;
    }
  }
  rest = Trim(rest);
  if (rest.empty()) return std::nullopt;
  // The date reader knows the eras and their first years; the 年度's first day reads as a date.
  if (std::isdigit(static_cast<unsigned char>(rest.front()))) {
    if (rest.size() != 4 || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
  }
  const std::optional<Date> first = ParseDate(std::string(rest) + "/1/1", Date());
  if (!first) return std::nullopt;
  return first->Year();
}

std::optional<ClosingDay> ReadClosingDay(std::string_view text) {
  const std::string s = AsciiDigits(Trim(text));
  std::size_t pos = 0;
  ClosingDay closing;
  closing.month = ReadNumber(s, pos, 2);
  if (closing.month < 1 || closing.month > 12) return std::nullopt;
  if (pos == s.size()) return closing;
  if (!Consume(s, pos, "月")) return std::nullopt;
  std::size_t dayPos = pos;
  const int day = ReadNumber(s, dayPos, 2);
  if (day >= 1 && Consume(s, dayPos, "日")) {
    if (day > DaysInMonth(2004, closing.month)) return std::nullopt;
    // The month's last day named by number is the month's end, whatever the year.
    closing.day = day >= DaysInMonth(2003, closing.month) ? 0 : day;
  }
  return closing;
}

std::optional<FiscalYear> FiscalYearOf(int year, ClosingDay closing) {
  if (year < OpenStartDate().Year() + 1 || year > OpenEndDate().Year() - 1) return std::nullopt;
  if (closing.month < 1 || closing.month > 12) return std::nullopt;
  // The year ends at the first closing day whose year, counted back a year, begins in `year`.
  Date last = ClosingDate(year, closing);
  if (ClosingDate(year - 1, closing).AddDays(1).Year() < year) last = ClosingDate(year + 1, closing);
  const Date first = ClosingDate(last.Year() - 1, closing).AddDays(1);
  return FiscalYear{first, last};
}

std::optional<FiscalYear> BookFiscalYear(const Book& book) {
  const std::optional<int> year = ReadFiscalYearNumber(book.info.fiscalYear);
  const std::optional<ClosingDay> closing = ReadClosingDay(book.info.fiscalPeriod);
  if (year && closing) {
    if (std::optional<FiscalYear> fiscal = FiscalYearOf(*year, *closing)) return fiscal;
  }
  if (book.journal.size() == 0) return std::nullopt;
  const std::optional<Date> first = ParseStoredDate(book.journal[0].date);
  const std::optional<Date> last = ParseStoredDate(book.journal[book.journal.size() - 1].date);
  if (!first || !last) return std::nullopt;
  int y = 0, m = 0, d = 0;
  first->Ymd(y, m, d);
  // A year from the first entry: the same day a year later, or the month's end when it has fewer.
  const std::optional<Date> nextYear = Date::FromYmd(y + 1, m, std::min(d, DaysInMonth(y + 1, m)));
  if (!nextYear) return std::nullopt;
  return FiscalYear{*first, std::max(nextYear->AddDays(-1), *last)};
}

std::optional<Date> ReadShortDate(std::string_view text, const std::optional<FiscalYear>& year, Date today) {
  const std::string s = AsciiDigits(Trim(text));
  int month = 0, day = 0;
  std::size_t pos = 0;
  if (s.size() == 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    month = (s[0] - '0') * 10 + (s[1] - '0');
    day = (s[2] - '0') * 10 + (s[3] - '0');
  } else {
    month = ReadNumber(s, pos, 2);
    if (month < 0 || !Consume(s, pos, "/")) return std::nullopt;
    day = ReadNumber(s, pos, 2);
    if (day < 0 || pos != s.size()) return std::nullopt;
  }
  if (!year) return Date::FromYmd(today.Year(), month, day);
  // The one day with that month and day inside the year; a year longer than twelve months
  // (entries over several years) takes the first.
  for (int y = year->first.Year(); y <= year->last.Year(); ++y) {
    const std::optional<Date> date = Date::FromYmd(y, month, day);
    if (date && year->Contains(*date)) return date;
  }
  // 2/29 outside a leap year and the like: the year the month falls in, which may refuse it.
  return Date::FromYmd(month > year->last.Month() ? year->first.Year() : year->last.Year(), month, day);
}

}  // namespace tallimo

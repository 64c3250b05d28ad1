// The book's fiscal year: read from its 年度 and 決算期 texts, or from its entries when those
// do not read, so the entry panel and the CSV import can point out a date outside it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/book.h"
#include "core/date.h"

namespace tallimo {

namespace msg {
// A date outside the book's fiscal year: "日付が会計年度（2004/04/01～2005/03/31）の外です。"
inline constexpr const char* kOutsideFiscalYearPrefix = "日付が会計年度（";
inline constexpr const char* kOutsideFiscalYearSuffix = "）の外です。";
}  // namespace msg

struct FiscalYear {
  Date first;
  Date last;
  bool Contains(Date date) const { return first <= date && date <= last; }
  // "yyyy/mm/dd～yyyy/mm/dd", as notes show it.
  std::string Text() const;
};

// The year a 年度 text names: "2004年度", "平成16年度", "令和元年度", "R6", full-width digits too.
std::optional<int> ReadFiscalYearNumber(std::string_view text);

// The closing month and day a 決算期 text names: "3月期末", "3月", "2月20日", "１２月決算".
// day is 0 for the month's last day.
struct ClosingDay {
  int month = 0;
  int day = 0;
};
std::optional<ClosingDay> ReadClosingDay(std::string_view text);

// The period a 年度 names, taken as the year in which it begins (2004年度 closing in March runs
// 2004/04/01 to 2005/03/31; closing in December, the calendar year 2004).
std::optional<FiscalYear> FiscalYearOf(int year, ClosingDay closing);

// The book's fiscal year: from 年度 and 決算期 when both read; otherwise a year from the first
// entry, stretched to the last one (a book may hold several years); none for an empty book.
std::optional<FiscalYear> BookFiscalYear(const Book& book);

// A short date as bookkeepers type it, "3/15", "03/15" or "0315", placed in the fiscal year (or
// in today's year without one); nullopt for any other text.
std::optional<Date> ReadShortDate(std::string_view text, const std::optional<FiscalYear>& year, Date today);

}  // namespace tallimo

/*
 * Checks Date, a day count from the zero date 1899/12/30, and its calendar arithmetic. Also checks
 * ParseDate, which reads Western, era and month/day forms relative to a given today, and
 * ParseStoredDate for texts read from a book. The earliest date parsing gives is 1900/01/01.
 */
#include "core/date.h"

#include <gtest/gtest.h>

namespace tallimo {
namespace {

Date D(int y, int m, int d) { return *Date::FromYmd(y, m, d); }

TEST(DateTest, SerialsStartAtTheZeroDate) {
  EXPECT_EQ(kZeroDate.ToSlashText(), "1899/12/30");
  // 1900/01/01 is two days after the zero date.
  EXPECT_EQ(D(1900, 1, 1).Serial(), 2);
  EXPECT_EQ(D(2004, 1, 5).Serial(), 37991);
  EXPECT_EQ(D(2004, 1, 5).ToCompactText(), "20040105");
  EXPECT_EQ(D(9999, 12, 31).ToSlashText(), "9999/12/31");
}

TEST(DateTest, DayArithmeticAndMonthEnds) {
  EXPECT_EQ(D(2004, 2, 28).AddDays(1), D(2004, 2, 29));
  EXPECT_EQ(D(2004, 12, 31).AddDays(1), D(2005, 1, 1));
  EXPECT_EQ(D(2005, 1, 1).AddDays(-1), D(2004, 12, 31));
  EXPECT_EQ(D(2004, 2, 10).LastOfMonth(), D(2004, 2, 29));
  // 2100 is not a leap year, but 2000 is.
  EXPECT_EQ(D(2100, 2, 10).LastOfMonth(), D(2100, 2, 28));
  EXPECT_EQ(D(2000, 2, 10).LastOfMonth(), D(2000, 2, 29));
  EXPECT_EQ(D(2004, 3, 17).FirstOfMonth(), D(2004, 3, 1));
  EXPECT_LT(D(2004, 3, 17), D(2004, 3, 18));
  EXPECT_FALSE(Date::FromYmd(2003, 2, 29));
  EXPECT_FALSE(Date::FromYmd(2004, 13, 1));
}

struct ParseCase {
  const char* text;
  std::optional<Date> expected;
};

TEST(ParseDateTest, AcceptsTheFormsUsersType) {
  // today sets the year of month/day forms, so "1/5" and "12/31" fall in 2026.
  const Date today = D(2026, 12, 13);
  // Two-digit years 00 to 29 become 20xx and 30 to 99 become 19xx. Era years count from 元年 as 1,
  // so 平成16 is 2004 and 平成0 is refused. The compact form and a three-digit year are refused.
  const ParseCase cases[] = {
      {"2004/01/05", D(2004, 1, 5)},
      {"2004/1/5", D(2004, 1, 5)},
      {"2004-1-5", D(2004, 1, 5)},
      {"2004.1.5", D(2004, 1, 5)},
      {"  2004/1/5 ", D(2004, 1, 5)},
      {"04/1/5", D(2004, 1, 5)},
      {"29/1/5", D(2029, 1, 5)},
      {"30/1/5", D(1930, 1, 5)},
      {"99/12/31", D(1999, 12, 31)},
      {"2004年1月5日", D(2004, 1, 5)},
      {"平成16年1月5日", D(2004, 1, 5)},
      {"平成元年1月8日", D(1989, 1, 8)},
      {"令和6年4月1日", D(2024, 4, 1)},
      {"昭和64年1月7日", D(1989, 1, 7)},
      {"大正15年12月24日", D(1926, 12, 24)},
      {"H16/1/5", D(2004, 1, 5)},
      {"h16/1/5", D(2004, 1, 5)},
      {"R6.1.5", D(2024, 1, 5)},
      {"S50-3-1", D(1975, 3, 1)},
      {"R元/5/1", D(2019, 5, 1)},
      {"1/5", D(2026, 1, 5)},
      {"12/31", D(2026, 12, 31)},
      {"\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x94\xEF\xBC\x8F\xEF\xBC\x91\xEF\xBC\x8F\xEF\xBC\x95",
       D(2004, 1, 5)},  // ２００４／１／５
      {"\xE3\x80\x80"
       "2004/1/5",
       D(2004, 1, 5)},  // ideographic space
      {"2004/02/29", D(2004, 2, 29)},
      {"1900/01/01", D(1900, 1, 1)},
      {"9999/12/31", D(9999, 12, 31)},
      // Refused:
      {"", std::nullopt},
      {"2003/02/29", std::nullopt},
      {"2004/13/01", std::nullopt},
      {"2004/00/10", std::nullopt},
      {"1899/12/31", std::nullopt},      // before the open-start date
      {"明治30年1月1日", std::nullopt},  // 1897
      {"13/5", std::nullopt},
      {"2004/1", std::nullopt},
      {"2004/1/5x", std::nullopt},
      {"20040105", std::nullopt},
      {"abc", std::nullopt},
      {"2004//5", std::nullopt},
      {"X16/1/5", std::nullopt},
      {"平成0年1月1日", std::nullopt},
      {"004/1/5", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    const auto got = ParseDate(c.text, today);
    EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (got && c.expected) {
      // Dates are compared as slash text so that a failure prints them readably.
      EXPECT_EQ(got->ToSlashText(), c.expected->ToSlashText()) << c.text;
    }
  }
}

TEST(ParseStoredDateTest, FastPathAgreesWithTheParser) {
  EXPECT_EQ(ParseStoredDate("2004/01/05"), D(2004, 1, 5));
  EXPECT_FALSE(ParseStoredDate("2004/02/30"));
  EXPECT_EQ(ParseStoredDate("2004/1/5"), D(2004, 1, 5));
}

}  // namespace
}  // namespace tallimo

// Reading the book's fiscal year from its 年度 and 決算期 texts or its entries, and placing the
// short dates typed into the entry panel inside it.
#include "core/fiscal_year.h"

#include <gtest/gtest.h>

#include "core/journal_entry.h"

namespace tallimo {
namespace {

// Dereferences without a check, so only valid dates are passed.
Date D(int y, int m, int d) { return *Date::FromYmd(y, m, d); }

TEST(FiscalYearTest, ReadsTheYearAndClosingAsBookkeepersWriteThem) {
  struct Case {
    const char* name;
    const char* year;
    const char* closing;
    std::optional<FiscalYear> expected;
  };
  // A closing month starts the year on the 1st of the next month in the named year and ends it on
  // that month's last day; December gives the calendar year. A closing day starts on the day after
  // it, so 2月20日 runs from 2004/2/21 to 2005/2/20.
  const Case cases[] = {
      {"March closing runs April to March", "2004年度", "3月期末", FiscalYear{D(2004, 4, 1), D(2005, 3, 31)}},
      {"December closing is the calendar year", "2024年度", "12月", FiscalYear{D(2024, 1, 1), D(2024, 12, 31)}},
      {"an era year and a closing day", "平成16年度", "2月20日", FiscalYear{D(2004, 2, 21), D(2005, 2, 20)}},
      {"the first year of an era, full-width", "令和元年度", "３月末", FiscalYear{D(2019, 4, 1), D(2020, 3, 31)}},
      {"a leap February's end", "2023年度", "2月", FiscalYear{D(2023, 3, 1), D(2024, 2, 29)}},
      {"an era letter", "R6年度", "3月", FiscalYear{D(2024, 4, 1), D(2025, 3, 31)}},
      {"full-width western year", "２００４年度", "3月期末", FiscalYear{D(2004, 4, 1), D(2005, 3, 31)}},
      {"a year that does not read", "今年", "3月期末", std::nullopt},
      {"a closing that does not read", "2004年度", "年度末", std::nullopt},
      {"a thirteenth month", "2004年度", "13月", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Book book;
    // BasicInfo takes the company name, then the closing text, then the year text.
    book.info = BasicInfo{"会社", c.closing, c.year};
    const std::optional<FiscalYear> got = BookFiscalYear(book);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->Text(), c.expected->Text());
    }
  }
}

TEST(FiscalYearTest, WithoutReadableTextsTheEntriesGiveTheYear) {
  Book book;
  book.info = BasicInfo{"会社", "", ""};
  EXPECT_FALSE(BookFiscalYear(book).has_value()) << "an empty book has none";
  book.accounts = {AccountRecord{"現金", "資産", "流動資産", "", "101", 0, 0},
                   AccountRecord{"売上高", "収益", "売上高", "", "501", 0, 0}};
  // Both records share number 0, so they are renumbered before entries are validated against them.
  RenumberAccounts(book.accounts);
  for (const char* date : {"2004/05/10", "2004/06/01"}) {
    InsertJournalEntry(book, 0, ValidateJournalEntry(book.accounts, {date, "現金", "1", "売上高", "1", "x"}));
  }
  ASSERT_TRUE(BookFiscalYear(book).has_value());
  // With no readable texts, the year starts at the first entry's date and runs one year less a
  // day.
  EXPECT_EQ(BookFiscalYear(book)->Text(), "2004/05/10～2005/05/09");
  InsertJournalEntry(book, 0, ValidateJournalEntry(book.accounts, {"2006/01/31", "現金", "1", "売上高", "1", "x"}));
  // An entry past that end moves the end to its own date.
  EXPECT_EQ(BookFiscalYear(book)->Text(), "2004/05/10～2006/01/31") << "stretched to the last entry";
}

TEST(FiscalYearTest, ShortDatesFallInTheFiscalYear) {
  const std::optional<FiscalYear> year = FiscalYear{D(2004, 4, 1), D(2005, 3, 31)};
  const Date today = D(2010, 6, 1);
  struct Case {
    const char* name;
    const char* typed;
    std::optional<FiscalYear> year;
    std::optional<Date> expected;
  };
  // A short date takes the start's year if it falls on or after the start, and the following year
  // if not: 4/15 is 2004 and 3/15 is 2005. 0230 is refused because February has no 30th.
  const Case cases[] = {
      {"a month after the start", "4/15", year, D(2004, 4, 15)},
      {"a month before the closing", "3/15", year, D(2005, 3, 15)},
      {"four digits", "0315", year, D(2005, 3, 15)},
      {"zero-padded with a slash", "12/01", year, D(2004, 12, 1)},
      {"full-width", "０３１５", year, D(2005, 3, 15)},
      {"without a fiscal year, today's year", "0315", std::nullopt, D(2010, 3, 15)},
      {"no such day", "0230", year, std::nullopt},
      {"a full date is not a short one", "2004/03/15", year, std::nullopt},
      {"three digits", "315", year, std::nullopt},
      {"words", "3月", year, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadShortDate(c.typed, c.year, today), c.expected);
  }
}

}  // namespace
}  // namespace tallimo

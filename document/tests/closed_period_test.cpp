// Closed periods: the one rule every path asks (a voucher dated on or before the 締め日 is refused
// with the reason and the date), closing and reopening as undoable edits, and an import naming its
// first line that lies in the closed period.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "book/journal_csv.h"
#include "core/closed_period.h"
#include "document/book_document.h"
#include "document/closing_edit.h"
#include "document/import_check.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::VoucherFixtureBook;

// Every refused case below closes through 2026/04/30, so this one expected text, which names that
// date, serves them all.
constexpr const char* kRefusal = "2026/04/30 までは締め済みのため、追加・訂正・削除はできません。";

// The tests use an empty `through` for a book with nothing closed; only `closedThrough` differs
// from the fixture.
Book ClosedBook(const char* through) {
  Book book = VoucherFixtureBook();
  book.extension.closedThrough = through;
  return book;
}

// The bound is inclusive: the closing date itself is refused and the next day is the first one
// allowed. A date that does not parse gets no refusal here, so the entry's own checks report it
// instead.
TEST(ClosedPeriod, VouchersOnOrBeforeTheClosingDateAreRefused) {
  struct Case {
    const char* name;
    const char* closedThrough;
    const char* date;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"the closing date itself", "2026/04/30", "2026/04/30", true},
      {"a day before it", "2026/04/30", "2026/04/01", true},
      {"a year before it", "2026/04/30", "2025/05/01", true},
      {"the day after it", "2026/04/30", "2026/05/01", false},
      {"no period closed", "", "2026/04/01", false},
      {"a date that does not read is left to the entry's checks", "2026/04/30", "2026/13/01", false},
  };
  for (const Case& c : cases) {
    const Book book = ClosedBook(c.closedThrough);
    // `ClosedPeriodMessage` gives `nullopt` when the voucher may be written, and the message text
    // when it is refused.
    const std::optional<std::string> refusal = ClosedPeriodMessage(book, c.date);
    EXPECT_EQ(refusal.has_value(), c.refused) << c.name;
    // The text is compared only when the voucher is refused; an allowed voucher has no message.
    if (refusal) EXPECT_EQ(*refusal, kRefusal) << c.name;
  }
  // A correction must take the voucher out of an open date and put it at one.
  const Book book = ClosedBook("2026/04/30");
  // With two dates (old, then new), a correction is refused when either date is on or before the
  // closing date. Here 04/10 is closed even though 05/10 is open.
  EXPECT_TRUE(ClosedPeriodMessage(book, "2026/04/10", "2026/05/10")) << "moved out of the closed period";
  EXPECT_TRUE(ClosedPeriodMessage(book, "2026/05/10", "2026/04/10")) << "moved into it";
  // Both 05/10 and 05/11 fall after 04/30, so the correction passes.
  EXPECT_FALSE(ClosedPeriodMessage(book, "2026/05/10", "2026/05/11"));
  EXPECT_EQ(ClosedThroughCaption(book), "締め日: 2026/04/30");
  // A book with nothing closed has an empty caption rather than a caption with a blank date.
  EXPECT_EQ(ClosedThroughCaption(ClosedBook("")), "");
  // The first open day is the day after the closing date: 2026/04/30 gives 2026/05/01.
  EXPECT_EQ(FirstOpenDay(book), ParseDate("2026/05/01"));
}

// Closing must move the date later, and closing to an equal or earlier date is refused. Reopening
// must move it earlier or clear it (`nullopt`). Reopening is refused for the same date, a later
// date, or a book with nothing closed.
TEST(ClosedPeriod, ClosingMovesOnAndReopeningMovesBack) {
  struct Case {
    const char* name;
    const char* closedThrough;
    bool reopen;
    std::optional<const char*> date;
    const char* through;  // the 締め日 after, when allowed
    bool refused;
  };
  const std::vector<Case> cases = {
      {"closing a first period", "", false, "2026/04/30", "2026/04/30", false},
      {"closing a later period", "2026/04/30", false, "2026/05/31", "2026/05/31", false},
      {"closing the same date again", "2026/04/30", false, "2026/04/30", "", true},
      {"closing an earlier date is a reopening", "2026/04/30", false, "2026/03/31", "", true},
      {"reopening to an earlier date", "2026/04/30", true, "2026/03/31", "2026/03/31", false},
      {"reopening altogether", "2026/04/30", true, std::nullopt, "", false},
      {"reopening to the same date", "2026/04/30", true, "2026/04/30", "", true},
      {"reopening to a later date", "2026/04/30", true, "2026/05/31", "", true},
      {"reopening with nothing closed", "", true, std::nullopt, "", true},
  };
  for (const Case& c : cases) {
    const Book book = ClosedBook(c.closedThrough);
    // Only reopen cases leave `date` empty, so the dereference on the `CloseThrough` side always
    // has a value.
    const std::optional<Date> date = c.date ? ParseDate(*c.date) : std::nullopt;
    const ClosingChange change = c.reopen ? Reopen(book, date) : CloseThrough(book, *date);
    // An empty `refusal` string means the change is allowed; the reason is printed when the
    // expectation fails.
    EXPECT_EQ(!change.refusal.empty(), c.refused) << c.name << ": " << change.refusal;
    // `through` is compared only for allowed changes, since a refused change moves nothing.
    if (!c.refused) EXPECT_EQ(change.through, c.through) << c.name;
  }
}

TEST(ClosedPeriod, ClosingIsAnEditUndoneAndRedone) {
  BookDocument document;
  document.Replace(ClosedBook("2026/03/31"), "");
  ClosingEdit close("2026/04/30");
  // Moving from 03/31 to 04/30 is a later date, so this counts as a closing, not a reopening.
  document.Apply(close);
  EXPECT_EQ(document.Contents().extension.closedThrough, "2026/04/30");
  EXPECT_TRUE(document.HasUnsavedChanges());
  EXPECT_FALSE(close.Reopens());
  // Reverting restores the earlier date. Because this returns the book to its state at `Replace`,
  // it also clears the unsaved flag.
  document.Revert(close);
  EXPECT_EQ(document.Contents().extension.closedThrough, "2026/03/31");
  EXPECT_FALSE(document.HasUnsavedChanges());
  // The same edit object is applied again as a redo.
  document.Apply(close);
  EXPECT_EQ(document.Contents().extension.closedThrough, "2026/04/30");
  // An empty date clears the closing altogether, which `Reopens()` reports.
  ClosingEdit reopen("");
  document.Apply(reopen);
  EXPECT_TRUE(reopen.Reopens());
  EXPECT_EQ(document.Contents().extension.closedThrough, "");
  // Closing and reopening touch only the extension; the journal stays equal to the fixture's.
  EXPECT_EQ(document.Contents().journal, VoucherFixtureBook().journal);  // no voucher touched
  // Each move of the date is in the history, the undone one too.
  std::vector<std::pair<HistoryKind, std::string>> moves;
  // The undo is logged as a reopening back to 03/31, so four events result from three applies and
  // one revert.
  for (const HistoryEvent& e : document.Contents().extension.history.Events()) moves.emplace_back(e.kind, e.date);
  using K = HistoryKind;
  EXPECT_EQ(moves, (std::vector<std::pair<K, std::string>>{
                       {K::Close, "2026/04/30"}, {K::Reopen, "2026/03/31"}, {K::Close, "2026/04/30"}, {K::Reopen, ""}}));
}

TEST(ClosedPeriod, AnImportNamesItsFirstLineInTheClosedPeriod) {
  const Book book = ClosedBook("2026/04/30");
  const std::string csv = std::string(kCsvHeader) +
                          "\n2026/05/02,現金,1000,売上高,1000,五月の売上,,\n"
                          "2026/04/30,現金,2000,売上高,2000,四月末の売上,,\n"
                          "2026/04/01,現金,3000,売上高,3000,四月の売上,,\n";
  const CsvImport in = ReadJournalCsv(book.accounts, book.extension, csv);
  // The CSV must read cleanly before the closed-period check can run on its vouchers.
  ASSERT_TRUE(in.ok()) << in.errors.front().Text();
  EXPECT_EQ(ClosedPeriodInImport(book, in), std::optional<std::string>(std::string("3行目: ") + kRefusal));
  // With a closing date of 03/31, none of the three dates is on or before it, so there is no
  // message.
  EXPECT_EQ(ClosedPeriodInImport(ClosedBook("2026/03/31"), in), std::nullopt);
}

}  // namespace
}  // namespace tallimo

// The profit check's warning, the report runner's dispatch, and the TSV form of a view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reports/balance_sheet.h"
#include "reports/report_runner.h"
#include "reports/report_tsv.h"
#include "reports/tests/fixture_books.h"

namespace tallimo {
namespace {

using testing::MakeBook;

// One parameterized case: the chart of accounts to build, the profit ProfitCheck must return in
// whole yen, and how many warnings it must raise.
struct ProfitCase {
  const char* name;
  std::vector<testing::AccountSpec> accounts;
  // Whole yen; it is multiplied by kMoneyScale before being compared with the returned Money.
  long long expectedProfitYen;
  int expectedWarnings;
};

class ProfitCheckTest : public ::testing::TestWithParam<ProfitCase> {};

// Every case books the same single 300,000 cash sale, so the income-statement profit is always
// 300,000. Only the accounts' opening figures change, and they decide whether the balance-sheet
// profit disagrees and a warning is raised.
TEST_P(ProfitCheckTest, ReturnsIncomeStatementProfitAndWarnsOnDifference) {
  const ProfitCase& c = GetParam();
  const Book book = MakeBook(c.accounts, {{"2004/04/10", "現金", "300,000", "売上", "300,000", ""}});
  std::vector<std::string> warnings;
  // ProfitCheck takes the balances summed over the open-ended range, plus a callback. The callback
  // collects each warning so that both their count and their text can be checked.
  const Money profit = ProfitCheck(AggregateBalances(book, OpenStartDate(), OpenEndDate()),
                                   [&](const std::string& m) { warnings.push_back(m); });
  // The income-statement profit comes back even in the cases that warn.
  EXPECT_EQ(profit, c.expectedProfitYen * kMoneyScale);
  ASSERT_EQ(static_cast<int>(warnings.size()), c.expectedWarnings);
  for (const std::string& w : warnings)
    EXPECT_EQ(w, "エラー：利益額がPLとBS異なりました。期首残高が間違っている可能性があります。");
}

// Cash opens at 1,000,000 in every case. The cases vary only the capital account's opening against
// it.
const testing::AccountSpec kCash{"現金", "資産", "流動資産", "", "111", 1000000};
const testing::AccountSpec kSales{"売上", "収益", "売上高", "", "411", 0};

// Worked cases: with capital at 1,000,000, assets 1,300,000 less capital gives 300,000, as the
// income statement does, so there is no warning. With capital at 900,000 the balance sheet would
// give 400,000, so there is one warning. The 税金 accounts are left out of both sums. A balance of 5
// therefore changes nothing, while capital at 990,000 leaves 310,000 against 300,000 and warns
// once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfitCheckTest,
    ::testing::Values(
        ProfitCase{"openings_agree", {kCash, {"資本金", "資本", "資本金", "", "311", 1000000}, kSales}, 300000, 0},
        ProfitCase{"openings_differ", {kCash, {"資本金", "資本", "資本金", "", "311", 900000}, kSales}, 300000, 1},
        // 税金 follows the debit rule but is summed in neither profit.
        ProfitCase{
            "class_outside_the_five",
            {kCash, {"資本金", "資本", "資本金", "", "311", 1000000}, kSales, {"納税", "税金", "", "", "700", 5}},
            300000,
            0},
        ProfitCase{
            "tax_class_with_balance",
            {kCash, {"資本金", "資本", "資本金", "", "311", 990000}, kSales, {"仮払", "税金", "", "", "700", 10000}},
            300000,
            1}),
    [](const auto& info) { return std::string(info.param.name); });

// The mismatch warns exactly once and does not stop the sheet. The closing total 1,200,000 reads
// as 900,000 plus the income statement's 300,000, not the 1,300,000 of the assets.
TEST(BalanceSheet, WarnsOnceAndStillBuildsWithIncomeStatementProfit) {
  int warnings = 0;
  ReportView view;
  BuildBalanceSheet(testing::CashSaleBook(900000), PeriodKind::AllDates, OpenStartDate(), OpenEndDate(), view,
                    [&](const std::string&) { ++warnings; });
  EXPECT_EQ(warnings, 1);
  // The caption names the book's one entry date followed by 現在, even though the period asked for
  // is open-ended.
  EXPECT_EQ(view.Caption(), "2004/04/10現在");
  // Rows are numbered from 1, so RowCount is also the index of the last row. Columns count from 0.
  const std::size_t last = view.RowCount();
  EXPECT_EQ(view.Cell(last, 2), "負債および資本合計");
  EXPECT_EQ(view.Cell(last, 5), "1,200,000");
}

// BuildReport fills the view for the ledger, income statement, balance sheet and journal. For
// AllLedgers it reports nothing built and adds no columns, because those ledgers are produced by
// the per-account walk instead.
TEST(ReportRunner, BuildsKindsZeroToThreeAndLeavesAllLedgersToTheWalk) {
  const Book book = testing::CashSaleBook(1000000);
  struct Case {
    ReportKind kind;
    bool built;
    std::size_t columns;
    const char* firstHeader;
  };
  for (const Case& c :
       {Case{ReportKind::AccountLedger, true, 6, "日付"}, Case{ReportKind::IncomeStatement, true, 4, "項目"},
        Case{ReportKind::BalanceSheet, true, 6, "項目1"}, Case{ReportKind::Journal, true, 6, "日付"},
        Case{ReportKind::AllLedgers, false, 0, ""}}) {
    ReportRequest request;
    request.kind = c.kind;
    request.item = "現金";
    request.periodKind = PeriodKind::AllDates;
    request.fromDate = OpenStartDate();
    request.toDate = OpenEndDate();
    ReportView view;
    // The empty fourth argument passes no warning callback.
    EXPECT_EQ(BuildReport(book, request, view, {}).built, c.built);
    // ASSERT rather than EXPECT, because the header of column 0 is read next.
    ASSERT_EQ(view.ColumnCount(), c.columns);
    // The AllLedgers view has no columns, so there is no column 0 to read.
    if (c.columns > 0) {
      EXPECT_EQ(view.Column(0).header, c.firstHeader);
    }
  }
}

// A tab, CR or LF inside a cell becomes one space each. So "a\tb\r\nc" is written as "a b  c",
// with two spaces from CR LF, and the field and line separators stay unambiguous.
TEST(ReportTsv, CaptionHeaderAndRowsWithBreaksInsideTextsBlanked) {
  ReportView view;
  view.AddColumn("日付", Align::Left);
  view.AddColumn("適用", Align::Left, 3000);
  const std::size_t row = view.AddRow("2004/04/01");
  view.SetCell(row, 1, "a\tb\r\nc");
  view.AddRow("");
  // With no caption set, the first line is still written, empty. A row whose only text is empty
  // still yields its tab and newline.
  EXPECT_EQ(ReportToTsv(view), "\n日付\t適用\n2004/04/01\ta b  c\n\t\n");
  view.SetCaption("2004/04/01現在");
  EXPECT_EQ(ReportToTsv(view), "2004/04/01現在\n日付\t適用\n2004/04/01\ta b  c\n\t\n");
  // The body form drops the caption line and keeps the header and the rows.
  EXPECT_EQ(ReportBodyToTsv(view), "日付\t適用\n2004/04/01\ta b  c\n\t\n");
}

// A fresh ReportRequests shows the default request: an account ledger with no item. RecordRun
// copies LastRequest into ShownRequest, except for an AllLedgers run, which leaves the previously
// shown request in place.
TEST(ReportRequestsTest, AllZeroAtFirstAndAllLedgersRunsLeaveTheShownReport) {
  ReportRequests requests;
  EXPECT_EQ(requests.ShownRequest, ReportRequest{});
  EXPECT_EQ(requests.ShownRequest.kind, ReportKind::AccountLedger);
  EXPECT_EQ(requests.ShownRequest.item, "");

  requests.LastRequest.kind = ReportKind::Journal;
  requests.LastRequest.item = "仕訳帳";
  requests.RecordRun();
  EXPECT_EQ(requests.ShownRequest.item, "仕訳帳");

  requests.LastRequest.kind = ReportKind::AllLedgers;
  requests.LastRequest.item = "全勘定科目";
  requests.RecordRun();
  EXPECT_EQ(requests.ShownRequest.kind, ReportKind::Journal);
  EXPECT_EQ(requests.ShownRequest.item, "仕訳帳");
}

// Rows count from 1 and columns from 0. Reads outside the view return an empty string and writes
// there are dropped. Clear removes columns and rows but keeps the caption.
TEST(ReportViewTest, CellsOutsideTheViewReadEmptyAndIgnoreWrites) {
  ReportView view;
  view.AddColumn("a", Align::Left);
  view.AddRow("x");
  // There is no column 5, and on the next line no row 2, so both writes must change nothing.
  view.SetCell(1, 5, "ignored");
  view.SetCell(2, 0, "ignored");
  EXPECT_EQ(view.Cell(1, 0), "x");
  EXPECT_EQ(view.Cell(1, 3), "");
  EXPECT_EQ(view.Cell(9, 0), "");
  view.SetCaption("kept");
  view.Clear();
  EXPECT_EQ(view.ColumnCount(), 0u);
  EXPECT_EQ(view.RowCount(), 0u);
  EXPECT_EQ(view.Caption(), "kept");
}

// A view cleared and filled again (one ledger after another) reuses its rows' memory; what it
// shows must be only what was put in since, as in a new view, and a copy holds just that.
TEST(ReportViewTest, AViewFilledAgainShowsOnlyItsNewRows) {
  // Fills a view with mixed row kinds, amounts in column 2, and long text in the last column.
  // Leftovers from an earlier, differently shaped fill would then show up in cells, kinds or
  // amounts.
  auto fill = [](ReportView& view, std::size_t columns, std::size_t rows, const std::string& tag) {
    for (std::size_t c = 0; c < columns; ++c) view.AddColumn("c" + std::to_string(c), Align::Left);
    for (std::size_t r = 0; r < rows; ++r) {
      // Odd rows are totals and even rows are details, so a stale kind would be caught.
      const std::size_t row = view.AddRow(tag + std::to_string(r), r % 2 ? RowKind::Total : RowKind::Detail);
      // Every third row from row 0 gets the amount r yen in column 2, but only when that column
      // exists.
      if (r % 3 == 0 && columns > 2) view.SetAmount(row, 2, static_cast<Money>(r) * kMoneyScale);
      // The text is longer than a typical small-string buffer, so reused rows also carry heap-held
      // strings.
      if (r % 3 == 1 && columns > 1)
        view.SetCell(row, columns - 1, tag + " long enough to leave the string's own room");
    }
  };
  struct Step {
    std::size_t columns;
    std::size_t rows;
  };
  ReportView reused;
  // The shapes shrink and grow in turn, including zero columns and zero rows. A larger earlier
  // fill would therefore leave rows or cells behind if Clear kept them visible.
  for (const Step& step : {Step{6, 50}, Step{3, 10}, Step{7, 80}, Step{0, 4}, Step{2, 0}, Step{6, 60}}) {
    const std::string tag = "s" + std::to_string(step.columns) + "x" + std::to_string(step.rows) + "-";
    reused.Clear();
    fill(reused, step.columns, step.rows, tag);
    ReportView fresh;
    fill(fresh, step.columns, step.rows, tag);
    ASSERT_EQ(reused.RowCount(), fresh.RowCount()) << tag;
    ASSERT_EQ(reused.ColumnCount(), fresh.ColumnCount()) << tag;
    EXPECT_EQ(ReportBodyToTsv(reused), ReportBodyToTsv(fresh)) << tag;
    for (std::size_t r = 1; r <= fresh.RowCount(); ++r) {
      EXPECT_EQ(reused.Kind(r), fresh.Kind(r)) << tag << r;
      // Column 0 is compared even when the view has no columns, because each row still has the
      // text given to AddRow.
      for (std::size_t c = 0; c < std::max<std::size_t>(1, fresh.ColumnCount()); ++c)
        EXPECT_EQ(reused.CellValue(r, c), fresh.CellValue(r, c)) << tag << r << "," << c;
    }
    // A copy of the reused view must carry only the new content, not any retained capacity's old
    // cells.
    const ReportView copy = reused;
    EXPECT_EQ(ReportBodyToTsv(copy), ReportBodyToTsv(fresh)) << tag;
  }
  // A column added after the rows gives each of them an empty cell, the rows keep theirs.
  ReportView late;
  // These rows are added before any column exists.
  late.AddRow("first");
  late.AddRow("second");
  // With no columns yet, this write falls outside the view and is dropped.
  late.SetCell(2, 1, "ignored: there is no second column yet");
  late.AddColumn("a", Align::Left);
  late.AddColumn("b", Align::Left);
  late.SetCell(2, 1, "b2");
  // The AddRow texts appear in the first column once one exists. Row 1's second cell stays empty,
  // and only the write made after the column was added survives.
  EXPECT_EQ(ReportBodyToTsv(late), "a\tb\nfirst\t\nsecond\tb2\n");
}

}  // namespace
}  // namespace tallimo

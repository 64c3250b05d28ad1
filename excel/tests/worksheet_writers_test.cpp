// The worksheet writers against the in-memory workbook: what lands in which cell, how it
// looks, what the progress window is told, and that long reports go in a few calls.
#include "excel/worksheet_writers.h"

#include <gtest/gtest.h>

#include <set>

#include "excel/excel_messages.h"
#include "excel/tests/excel_test_support.h"
#include "testsupport/spreadsheet_fake.h"
#include "reports/ledger_report.h"

namespace tallimo::testing {
namespace {

// The detail text a single-report writer shows once, when it starts writing rows.
const std::string kDetailWriting = msg::kWritingExcel;

// The writers are tested on views made with MakeView rather than on built reports. The session has
// a two-sheet template open. The book holds 現金 (code 100, opening 5000) and 売上, and has no
// postings.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    office->templates["template.xls"] = {"目次", "元帳"};
    ASSERT_TRUE(session.OpenTemplate("/programs/template.xls"));
  }

  std::optional<CellValue> At(int row, int column) { return session.ValueAt(row, column); }
  std::string TextAt(int row, int column) { return CellText(session, row, column); }
  CellLook Look(int row, int column) { return *session.LookAt(row, column); }

  std::shared_ptr<FakeOffice> office = std::make_shared<FakeOffice>();
  RecordingSession session{office};
  RecordingProgress progress;
  Book book = MakeTestBook({{"現金", "資産", "流動資産", "100", 5000}, {"売上", "収益", "売上高", "500", 0}}, {});
};

// Every written cell of rows first..last, columns A..lastColumn, has all four edges hairline.
void ExpectHairlineFrame(RecordingSession& session, int first, int last, int lastColumn) {
  // Checks every cell of the block on all four sides, so a missing edge anywhere inside the report
  // fails with its row and column.
  for (int row = first; row <= last; ++row) {
    for (int column = 1; column <= lastColumn; ++column) {
      const CellLook look = *session.LookAt(row, column);
      EXPECT_EQ(look.top, LineKind::Hairline) << row << "," << column;
      EXPECT_EQ(look.bottom, LineKind::Hairline) << row << "," << column;
      EXPECT_EQ(look.left, LineKind::Hairline) << row << "," << column;
      EXPECT_EQ(look.right, LineKind::Hairline) << row << "," << column;
    }
  }
  // The cell just below the block and the cell just right of it must have no line, so the frame
  // covers exactly the report and nothing more.
  EXPECT_EQ(session.LookAt(last + 1, 1)->top, LineKind::None) << "nothing below the report";
  EXPECT_EQ(session.LookAt(first, lastColumn + 1)->left, LineKind::None) << "nothing right of the report";
}

// The income statement writes the company name in A4, shrunk to fit, and the caption in C4. View
// rows go to rows 6 onward, one view column per sheet column from A to D.
TEST_F(WriterTest, IncomeStatementCopiesRowsIntoColumnsAToDUnderTheHeader) {
  const ReportView view = MakeView(
      4,
      {{"売上高", "", "", ""}, {"", "売上", "500,000", "500,000"}, {"売上総利益", "", "", "200,000"}, {"", "", "", ""}},
      "自2024/04/01至2025/03/31", {RowKind::Heading, RowKind::Detail, RowKind::Profit, RowKind::Blank});
  ASSERT_TRUE(WriteIncomeStatementSheet(session, book, view, progress).ok);

  EXPECT_EQ(TextAt(4, 1), "テスト商店株式会社");
  EXPECT_TRUE(Look(4, 1).shrinkToFit);
  EXPECT_EQ(TextAt(4, 3), "自2024/04/01至2025/03/31");
  for (std::size_t row = 1; row <= view.RowCount(); ++row) {
    for (std::size_t column = 0; column < 4; ++column) {
      // SheetText gives the view cell as the sheet holds it, e.g. "500,000" becomes "500000".
      EXPECT_EQ(TextAt(static_cast<int>(row) + 5, static_cast<int>(column) + 1), SheetText(view, row, column));
    }
  }
  EXPECT_TRUE(IsNumber(At(7, 3)));
  EXPECT_EQ(TextAt(7, 3), "500000");
  // Column B, the account names, has no number format. C and D get "#,##0" on every row, headings
  // and blank rows included.
  for (int row = 6; row <= 9; ++row) {
    EXPECT_EQ(Look(row, 2).numberFormat, "") << row;
    EXPECT_EQ(Look(row, 3).numberFormat, "#,##0") << row;
    EXPECT_EQ(Look(row, 4).numberFormat, "#,##0") << row;
  }
  ExpectHairlineFrame(session, 6, 9, 4);
  // The bar's maximum is the row count, 4, and its last value reaches 4. This writer counts rows
  // from 1, unlike the journal.
  EXPECT_EQ(progress.maxima, std::vector<int>{4});
  EXPECT_EQ(progress.details, std::vector<std::string>{kDetailWriting});
  EXPECT_EQ(progress.values.back(), 4);
}

// Balance-sheet heading rows are merged and centred. Every other row drops the view's first
// column, so six view columns fit into A..E.
TEST_F(WriterTest, BalanceSheetMergesSectionHeadingsAndShiftsOtherRowsLeft) {
  const ReportView view =
      MakeView(6,
               {{"資産の部", "", "", "", "", ""},
                {"", "流動資産", "", "", "", ""},
                {"", "", "", "現金", "1,300,000", "1,300,000"},
                {"", "", "資産合計", "", "", "1,300,000"},
                {"負債の部", "", "", "", "", ""}},
               "2025/03/31現在", {RowKind::Heading, RowKind::Group, RowKind::Detail, RowKind::Total, RowKind::Heading});
  ASSERT_TRUE(WriteBalanceSheetSheet(session, book, view, progress).ok);

  EXPECT_EQ(TextAt(4, 1), "テスト商店株式会社");
  EXPECT_TRUE(Look(4, 1).shrinkToFit);
  EXPECT_EQ(TextAt(4, 4), "2025/03/31現在");
  struct Heading {
    int row;
    std::string text;
  };
  // Heading rows keep their text in A, merged as RowSpan(row, 1, 5) and centred. The fifth view
  // row, "負債の部", lands in sheet row 10.
  for (const Heading& heading : {Heading{6, "資産の部"}, Heading{10, "負債の部"}}) {
    EXPECT_EQ(TextAt(heading.row, 1), heading.text);
    EXPECT_EQ(*session.MergedArea(heading.row, 1), RowSpan(heading.row, 1, 5));
    EXPECT_EQ(Look(heading.row, 1).horizontal, HorizontalAlign::Centre);
  }
  // With the first view column dropped, view column 2 lands in A. Amounts lose their separators,
  // so "1,300,000" reads back as "1300000".
  const std::vector<std::vector<std::string>> shifted = {
      {"流動資産", "", "", "", ""}, {"", "", "現金", "1300000", "1300000"}, {"", "資産合計", "", "", "1300000"}};
  for (int row = 7; row <= 9; ++row) {
    // Rows that are not headings stay unmerged: the merged area of A is just the cell itself.
    EXPECT_EQ(*session.MergedArea(row, 1), CellAt(row, 1)) << row;
    for (int column = 1; column <= 5; ++column) {
      EXPECT_EQ(TextAt(row, column), shifted[static_cast<std::size_t>(row - 7)][static_cast<std::size_t>(column - 1)]);
    }
  }
  EXPECT_EQ(Look(8, 4).numberFormat, "#,##0");
  EXPECT_EQ(Look(9, 5).numberFormat, "#,##0");
  // The frame spans rows 6 to 10 and columns A to E, and it includes the heading rows.
  ExpectHairlineFrame(session, 6, 10, 5);
  EXPECT_EQ(progress.maxima, std::vector<int>{5});
  EXPECT_EQ(progress.values.back(), 5);
}

// The journal splits the date into month and day numbers in A and B, so six view columns become
// seven sheet columns. For example, "2024/04/01" gives 4 and 1, and the year is not written.
TEST_F(WriterTest, JournalWritesMonthDayAndAmountsAsNumbersAndTheRestAsText) {
  const ReportView view = MakeView(6, {{"2024/04/01", "現金", "1,000", "売上", "1,000", "店頭販売"},
                                       {"2024/12/31", "仕入", "300", "現金", "300", ""}});
  ASSERT_TRUE(WriteJournalSheet(session, book, view, progress).ok);

  EXPECT_EQ(TextAt(4, 1), "テスト商店株式会社");
  struct Expected {
    int row;
    std::vector<std::string> cells;
  };
  for (const Expected& expected : {Expected{6, {"4", "1", "現金", "1000", "売上", "1000", "店頭販売"}},
                                   Expected{7, {"12", "31", "仕入", "300", "現金", "300", ""}}}) {
    EXPECT_TRUE(IsNumber(At(expected.row, 1)));
    EXPECT_TRUE(IsNumber(At(expected.row, 2)));
    for (int column = 1; column <= 7; ++column) {
      EXPECT_EQ(TextAt(expected.row, column), expected.cells[static_cast<std::size_t>(column - 1)]);
    }
  }
  // Amounts are numbers shown as "#,##0", so the workbook can sum them.
  for (const int column : {4, 6}) {
    EXPECT_TRUE(IsNumber(At(6, column))) << column;
    EXPECT_EQ(Look(6, column).numberFormat, "#,##0") << column;
  }
  // Column E holds the credit account, so it stays text with no number format.
  EXPECT_FALSE(IsNumber(At(6, 5)));
  EXPECT_EQ(Look(6, 5).numberFormat, "");
  ExpectHairlineFrame(session, 6, 7, 7);
  // The maximum is the row count, 2, and the values run from 0, so the last value is 1.
  EXPECT_EQ(progress.maxima, std::vector<int>{2});
  EXPECT_EQ(progress.values.back(), 1) << "the journal counts rows from 0";
}

// With no rows, both the maximum and the value are set to 1, so the bar shows full rather than 0
// of 0. No values are written, no frame is set, and no detail text is sent.
TEST_F(WriterTest, EmptyJournalShowsAFullBarAndWritesNoRows) {
  const ReportView view = MakeView(6, {});
  ASSERT_TRUE(WriteJournalSheet(session, book, view, progress).ok);
  EXPECT_EQ(progress.maxima, std::vector<int>{1});
  EXPECT_EQ(progress.values, std::vector<int>{1});
  EXPECT_TRUE(progress.details.empty());
  EXPECT_EQ(office->Calls("SetValues"), 0);
  EXPECT_EQ(office->Calls("SetBorders"), 0);
}

// 2 * kRowsPerBlock + 1 rows make three SetValues calls (two full blocks plus a block of one row),
// but only one SetBorders call for the whole frame.
TEST_F(WriterTest, LongReportsGoInBlocksOfRowsWithOneFrameCall) {
  std::vector<std::vector<std::string>> rows;
  const int count = 2 * kRowsPerBlock + 1;
  for (int i = 0; i < count; ++i) rows.push_back({"2024/05/10", "現金", "1", "売上", "1", std::to_string(i)});
  const ReportView view = MakeView(6, rows);
  ASSERT_TRUE(WriteJournalSheet(session, book, view, progress).ok);

  EXPECT_EQ(office->Calls("SetValues"), 3);
  EXPECT_EQ(office->Calls("SetBorders"), 1);
  // The last row, index count - 1, lands in row 5 + count, and its description in G is that index.
  EXPECT_EQ(TextAt(5 + count, 7), std::to_string(count - 1));
  EXPECT_EQ(progress.values.back(), count - 1);
}

// "2024/13/45" cannot be read as a date. The writer returns a result that is not ok, with
// DateUnreadable naming the text.
TEST_F(WriterTest, UnreadableJournalDateEndsTheOutputWithAMessage) {
  const ReportView view = MakeView(6, {{"2024/13/45", "現金", "1", "売上", "1", ""}});
  const OutputResult result = WriteJournalSheet(session, book, view, progress);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, msg::DateUnreadable("2024/13/45"));
}

// A ledger as the builder leaves it, with a total row first and one in the middle.
ReportView LedgerView() {
  // A PeriodTotal row comes first and a MonthTotal row fifth, so total rows land in sheet rows 6
  // and 10. The other rows are the opening balance, a posting, the month's closing and the
  // brought-forward row.
  return MakeView(6,
                  {{"", "", "", "1,000", "1,000", ""},
                   {"", "", "期首繰越", "5,000", "", "5,000"},
                   {"2024/04/05", "売上", "店頭販売", "1,000", "", "6,000"},
                   {"2024/04/30", "", "次月繰越", "", "6,000", ""},
                   {"", "", "", "6,000", "6,000", ""},
                   {"2024/05/01", "", "前月繰越", "6,000", "", "6,000"}},
                  "",
                  {RowKind::PeriodTotal, RowKind::OpeningBalance, RowKind::Detail, RowKind::MonthClosing,
                   RowKind::MonthTotal, RowKind::BroughtForward});
}

// The header holds the company name in A4, the account code "100" in D4, the name in E4 and the
// fiscal year "2024年度" in A5. The last test line shows the writer touches only the current sheet.
TEST_F(WriterTest, LedgerFillsTheAccountHeaderAndDistributesTheCounterAccount) {
  // The ledger writer fills whichever sheet is current, so the test first selects sheet 2, 元帳.
  ASSERT_TRUE(session.SelectSheet(2));
  ASSERT_TRUE(WriteLedgerSheet(session, book, LedgerView(), "現金", false, progress).ok);

  EXPECT_EQ(TextAt(4, 1), "テスト商店株式会社");
  EXPECT_EQ(TextAt(4, 4), "100");
  EXPECT_EQ(TextAt(4, 5), "現金");
  EXPECT_EQ(TextAt(5, 1), "2024年度");
  for (const CellRange& shrunk : {CellAt(4, 1), CellAt(4, 4), CellAt(5, 1)}) {
    EXPECT_TRUE(Look(shrunk.top, shrunk.left).shrinkToFit);
  }
  // The account name in E4 and the counter-account cells C6 and C11 are distributed across the
  // cell, centred vertically and indented.
  for (const CellRange& distributed : {CellAt(4, 5), CellAt(6, 3), CellAt(11, 3)}) {
    const CellLook look = Look(distributed.top, distributed.left);
    EXPECT_EQ(look.horizontal, HorizontalAlign::Distributed);
    EXPECT_TRUE(look.verticalCentre);
    EXPECT_TRUE(look.indented);
  }
  EXPECT_EQ(office->sheets[0].values.size(), 0u) << "only the current sheet is written";
}

TEST_F(WriterTest, LedgerRowsKeepDatelessRowsEmptyInColumnsAAndB) {
  ASSERT_TRUE(session.SelectSheet(2));
  const ReportView view = LedgerView();
  ASSERT_TRUE(WriteLedgerSheet(session, book, view, "現金", false, progress).ok);

  // The ledger splits the date into month and day in A and B, so view columns 1 to 5 move to C to
  // G. Dateless rows keep A and B empty, even the total rows.
  const std::vector<std::vector<std::string>> expected = {{"", "", "", "", "1000", "1000", ""},
                                                          {"", "", "", "期首繰越", "5000", "", "5000"},
                                                          {"4", "5", "売上", "店頭販売", "1000", "", "6000"},
                                                          {"4", "30", "", "次月繰越", "", "6000", ""},
                                                          {"", "", "", "", "6000", "6000", ""},
                                                          {"5", "1", "", "前月繰越", "6000", "", "6000"}};
  for (std::size_t row = 0; row < expected.size(); ++row) {
    for (std::size_t column = 0; column < 7; ++column) {
      EXPECT_EQ(TextAt(static_cast<int>(row) + 6, static_cast<int>(column) + 1), expected[row][column])
          << "row " << row + 6 << " column " << column + 1;
    }
  }
  // Row 8 holds the 2024/04/05 posting. Its month and day are numbers, as are its debit and
  // balance.
  EXPECT_TRUE(IsNumber(At(8, 1)));
  EXPECT_TRUE(IsNumber(At(8, 2)));
  for (const int column : {5, 7}) EXPECT_TRUE(IsNumber(At(8, column))) << column;
  // All three amount columns get "#,##0", including F, which is empty in this row.
  for (const int column : {5, 6, 7}) EXPECT_EQ(Look(8, column).numberFormat, "#,##0") << column;
  EXPECT_EQ(progress.maxima, std::vector<int>{6});
  EXPECT_EQ(progress.details, std::vector<std::string>{kDetailWriting});
}

// A total row gets closing rules: thin tops over the amount columns E and F, and double bottoms
// under A, B, E, F and G. C and D keep hairlines. Row 6 is checked too, showing the rules don't
// need a row above.
TEST_F(WriterTest, LedgerTotalRowsGetTheClosingRulesEvenAsTheFirstRow) {
  ASSERT_TRUE(session.SelectSheet(2));
  ASSERT_TRUE(WriteLedgerSheet(session, book, LedgerView(), "現金", false, progress).ok);

  struct Edge {
    int column;
    LineKind top;
    LineKind bottom;
  };
  const std::vector<Edge> totalRow = {
      {1, LineKind::Hairline, LineKind::Double},   {2, LineKind::Hairline, LineKind::Double},
      {3, LineKind::Hairline, LineKind::Hairline}, {4, LineKind::Hairline, LineKind::Hairline},
      {5, LineKind::Thin, LineKind::Double},       {6, LineKind::Thin, LineKind::Double},
      {7, LineKind::Hairline, LineKind::Double}};
  for (const int row : {6, 10}) {
    for (const Edge& edge : totalRow) {
      const CellLook look = Look(row, edge.column);
      EXPECT_EQ(look.top, edge.top) << "row " << row << " column " << edge.column;
      EXPECT_EQ(look.bottom, edge.bottom) << "row " << row << " column " << edge.column;
      EXPECT_EQ(look.left, LineKind::Hairline);
      EXPECT_EQ(look.right, LineKind::Hairline);
    }
  }
  // Every row that is not a total keeps hairline tops and bottoms.
  for (const int row : {7, 8, 9, 11}) {
    for (int column = 1; column <= 7; ++column) {
      EXPECT_EQ(Look(row, column).bottom, LineKind::Hairline) << "row " << row << " column " << column;
      EXPECT_EQ(Look(row, column).top, LineKind::Hairline) << "row " << row << " column " << column;
    }
  }
}

// A posting with no counter account or description looks like a total row by its empty cells;
// the rules follow the row's kind, so it keeps plain hairlines.
TEST_F(WriterTest, LedgerDetailWithEmptyLabelsGetsNoClosingRules) {
  ASSERT_TRUE(session.SelectSheet(2));
  // The cells match the first total row of LedgerView, but the kind is Detail.
  const ReportView view = MakeView(6, {{"", "", "", "1,000", "1,000", ""}}, "", {RowKind::Detail});
  ASSERT_TRUE(WriteLedgerSheet(session, book, view, "現金", false, progress).ok);
  for (int column = 1; column <= 7; ++column) {
    EXPECT_EQ(Look(6, column).top, LineKind::Hairline) << column;
    EXPECT_EQ(Look(6, column).bottom, LineKind::Hairline) << column;
  }
}

// With the all-ledgers flag set, the writer leaves the progress window alone: no maximum, no value
// and no detail text.
TEST_F(WriterTest, LedgerInsideAllLedgersLeavesTheProgressAlone) {
  ASSERT_TRUE(session.SelectSheet(2));
  ASSERT_TRUE(WriteLedgerSheet(session, book, LedgerView(), "現金", true, progress).ok);
  EXPECT_TRUE(progress.maxima.empty());
  EXPECT_TRUE(progress.values.empty());
  EXPECT_TRUE(progress.details.empty());
}

// Starts on sheet 2, the 元帳 template sheet, with an all-dates request for every ledger.
class AllLedgersTest : public WriterTest {
 protected:
  void SetUp() override {
    WriterTest::SetUp();
    ASSERT_TRUE(session.SelectSheet(2));
    request.kind = ReportKind::AllLedgers;
    request.periodKind = PeriodKind::AllDates;
    request.fromDate = OpenStartDate();
    request.toDate = OpenEndDate();
  }
  ReportRequest request;
};

TEST_F(AllLedgersTest, MakesOneNamedSheetPerOutputAccountAndLinksThemFromTheContents) {
  // 普通預金 and 仕入 have no postings and no opening balance, so only 現金 and 売上 get a sheet.
  book =
      MakeTestBook({{"現金", "資産", "流動資産", "100", 10000},
                    {"普通預金", "資産", "流動資産", "110", 0},
                    {"売上", "収益", "売上高", "500", 0},
                    {"仕入", "費用", "売上原価", "600", 0}},
                   {{"2024/04/01", "現金", "売上", "1,000", "店頭"}, {"2024/05/10", "現金", "売上", "2,000", "店頭"}});
  ASSERT_TRUE(WriteAllLedgerSheets(session, book, request, progress).ok);

  // The template's 元帳 sheet is gone, and one sheet per account with output follows 目次.
  EXPECT_EQ(office->SheetNames(), (std::vector<std::string>{"目次", "現金", "売上"}));
  ASSERT_TRUE(session.SelectSheet(1));
  EXPECT_EQ(TextAt(1, 1), "テスト商店株式会社");
  struct Link {
    int row;
    std::string sheet;
  };
  // From row 4 down, each output account has exactly one link in A. Its text and its target are
  // both the sheet name. Row 6, past the last account, has none.
  for (const Link& link : {Link{4, "現金"}, Link{5, "売上"}}) {
    const std::vector<CellLink> links = session.LinksAt(link.row, 1);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].text, link.sheet);
    EXPECT_EQ(LinkedSheet(links[0]), link.sheet);
  }
  EXPECT_TRUE(session.LinksAt(6, 1).empty());

  // Each sheet holds exactly its own account's ledger.
  for (const std::string name : {"現金", "売上"}) {
    ReportView ledger;
    // Rebuilding each ledger with the same request gives the expected cells: view columns 1 to 5
    // sit in C to G from row 6. Nothing is written in C of the row after the last one.
    BuildAccountLedger(book, name, request.fromDate, request.toDate, request.periodKind, 0, 0, ledger);
    const FakeOffice::Sheet& sheet = office->SheetNamed(name);
    EXPECT_EQ(std::get<std::string>(sheet.values.at({4, 5})), name);
    for (std::size_t row = 1; row <= ledger.RowCount(); ++row) {
      for (std::size_t column = 1; column <= 5; ++column) {
        EXPECT_EQ(Text(sheet.values.at({static_cast<int>(row) + 5, static_cast<int>(column) + 2})),
                  SheetText(ledger, row, column));
      }
    }
    EXPECT_EQ(sheet.values.count({static_cast<int>(ledger.RowCount()) + 6, 3}), 0u);
  }
}

// Each of the four accounts is a step, so the maximum is 3 and the values run 0..3. The percent
// text for value v is (v+1)/4, e.g. 1 gives "50％進行(2/4)". Detail texts come only for the two
// accounts with output, then the template removal and the contents.
TEST_F(AllLedgersTest, ReportsEveryAccountAsAStepAndEveryOutputAsADetail) {
  book = MakeTestBook({{"現金", "資産", "流動資産", "100", 10000},
                       {"普通預金", "資産", "流動資産", "110", 0},
                       {"売上", "収益", "売上高", "500", 0},
                       {"仕入", "費用", "売上原価", "600", 0}},
                      {{"2024/04/01", "現金", "売上", "1,000", "店頭"}});
  ASSERT_TRUE(WriteAllLedgerSheets(session, book, request, progress).ok);

  EXPECT_EQ(progress.maxima, std::vector<int>{3});
  EXPECT_EQ(progress.values, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(progress.percents,
            (std::vector<std::string>{"25％進行(1/4)", "50％進行(2/4)", "75％進行(3/4)", "100％進行(4/4)"}));
  EXPECT_EQ(progress.details, (std::vector<std::string>{msg::MakingSheet("現金"), msg::MakingSheet("売上"),
                                                        msg::kRemovingTemplateSheet, msg::kMakingContents}));
}

// An account with no balance and no postings gets no sheet, yet the company name is still written
// in A1 of 目次. One account gives a maximum of 1, not 0.
TEST_F(AllLedgersTest, WithNothingToOutputOnlyTheContentsSheetRemains) {
  book = MakeTestBook({{"現金", "資産", "流動資産", "100", 0}}, {});
  ASSERT_TRUE(WriteAllLedgerSheets(session, book, request, progress).ok);

  EXPECT_EQ(office->SheetNames(), std::vector<std::string>{"目次"});
  EXPECT_EQ(std::get<std::string>(office->sheets[0].values.at({1, 1})), "テスト商店株式会社");
  EXPECT_EQ(progress.maxima, std::vector<int>{1}) << "a single account shows a full bar";
  EXPECT_EQ(progress.values.front(), 1);
}

// Issue 12: a name longer than 31 characters was written as is, and spreadsheets refuse such workbooks.
TEST(SheetNames, AreCutTo31CharactersAndKeptUnique) {
  // Sheet names are cut to 31 units, and a character outside the BMP counts as two. A name already
  // taken is cut further to make room for "(n)", with n starting at 2. For example, 28 a's plus
  // "(2)" makes 31.
  const std::string a31(31, 'a');
  // 31 kana are 93 bytes but only 31 characters, so this name stays whole.
  const std::string kana31 = [] {
    std::string s;
    for (int i = 0; i < 31; ++i) s += "あ";
    return s;
  }();
  const struct {
    const char* name;
    std::string account;
    std::set<std::string> taken;
    std::string expected;
  } cases[] = {
      {"short_name_as_is", "現金", {}, "現金"},
      {"exactly_31_as_is", a31, {}, a31},
      {"longer_cut", a31 + "bcd", {}, a31},
      {"cut_by_characters_not_bytes", kana31 + "いう", {}, kana31},
      {"a_character_outside_the_bmp_counts_two", std::string(30, 'a') + "\xF0\x9F\x98\x80", {}, std::string(30, 'a')},
      {"cut_name_taken_gets_a_number", a31 + "x", {a31}, std::string(28, 'a') + "(2)"},
      {"next_free_number", a31 + "y", {a31, std::string(28, 'a') + "(2)"}, std::string(28, 'a') + "(3)"},
      {"short_name_taken", "現金", {"現金"}, "現金(2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetNameFor(c.account, c.taken), c.expected) << c.name;
}

// Two account names share a long stem, so both cut to the same 31 characters. The second gets the
// name SheetNameFor gives when the first cut is taken, and the contents link in row 5 points to
// it.
TEST_F(AllLedgersTest, LongAccountNamesGetCutUniqueSheetNamesAndLinks) {
  const std::string stem = "売上高のうち店頭販売分として計上するもの（本店・支店・出張所を含む）";
  book =
      MakeTestBook({{stem + "甲", "収益", "売上高", "500", 0},
                    {stem + "乙", "収益", "売上高", "501", 0},
                    {"現金", "資産", "流動資産", "100", 0}},
                   {{"2024/04/01", "現金", stem + "甲", "1,000", ""}, {"2024/04/02", "現金", stem + "乙", "500", ""}});
  ASSERT_TRUE(WriteAllLedgerSheets(session, book, request, progress).ok) << session.Failure();
  const std::string cut = SheetNameFor(stem, {});
  const std::vector<std::string> names = office->SheetNames();
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[1], cut);
  EXPECT_EQ(names[2], SheetNameFor(stem, {cut}));
  EXPECT_NE(names[1], names[2]);
  ASSERT_TRUE(session.SelectSheet(1));
  EXPECT_EQ(LinkedSheet(session.LinksAt(5, 1).at(0)), names[2]);
}

// The fake refuses the sheet name 売上/返品. The run stops there: the message is the session's
// failure, the last detail names that account, no sheet is made for 雑費 and no contents links are
// added.
TEST_F(AllLedgersTest, ARefusedSheetNameStopsAtThatAccount) {
  book = MakeTestBook({{"現金", "資産", "流動資産", "100", 0},
                       {"売上/返品", "収益", "売上高", "500", 0},
                       {"雑費", "費用", "販売費および一般管理費", "700", 0}},
                      {{"2024/04/01", "現金", "売上/返品", "1,000", ""}, {"2024/04/02", "雑費", "現金", "100", ""}});
  const OutputResult result = WriteAllLedgerSheets(session, book, request, progress);

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, session.Failure());
  EXPECT_EQ(progress.details.back(), msg::MakingSheet("売上/返品"));
  // SheetNamed gives a sheet with an empty name when no sheet is called 雑費.
  EXPECT_EQ(office->SheetNamed("雑費").name, "") << "no sheet after the refused one";
  EXPECT_EQ(office->Calls("AddSheetLink"), 0);
}

}  // namespace
}  // namespace tallimo::testing

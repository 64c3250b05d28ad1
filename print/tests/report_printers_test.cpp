// The report printers on the recording surface at 10 points (digit width 2, kanji width 4, row height 4.5):
// column edges, header lines, rules, the ledger's closing lines, the balance sheet's heading rows,
// the all-accounts run with its progress, and the printer each report kind goes to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "print/tests/recording_surface.h"
#include "print/report_printer_table.h"
#include "print/report_printers.h"
#include "reports/balance_sheet.h"
#include "reports/journal_report.h"
#include "reports/income_statement.h"
#include "reports/journal_report.h"
#include "reports/ledger_report.h"
#include "reports/report_runner.h"
#include "test_books.h"

namespace tallimo {
namespace {

using testing::TenPointOptions;

using LineKey = std::tuple<double, double, double, double, int, int>;

LineKey Key(const RecordedLine& l) { return {l.x1, l.y1, l.x2, l.y2, l.dots, l.style}; }

std::vector<LineKey> Keys(const std::vector<RecordedLine>& lines) {
  std::vector<LineKey> keys;
  for (const RecordedLine& l : lines) keys.push_back(Key(l));
  return keys;
}

std::vector<RecordedText> TextsOf(const RecordingSurface& surface, const std::string& text) {
  std::vector<RecordedText> found;
  for (const RecordedText& t : surface.Texts()) {
    if (t.text == text) found.push_back(t);
  }
  return found;
}

ReportRequest AllDates(ReportKind kind, std::string item = {}) {
  ReportRequest r;
  r.kind = kind;
  r.item = std::move(item);
  r.periodKind = PeriodKind::AllDates;
  r.fromDate = OpenStartDate();
  r.toDate = OpenEndDate();
  return r;
}

constexpr int kSolid = 5;
constexpr int kDash = kDrawDashDot;

TEST(PrintJournal, DrawsMonthAndDayAndRulesEveryRowAndEveryPage) {
  const Book book = testing::SmallBook();
  ReportView view;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), view);
  RecordingSurface surface;
  PrintJournal(PrintJob{surface, book, TenPointOptions()}, view);

  // Edges in digit (d) and kanji (k) widths: 15, +4d, +4d, +8k, +15d, +8k, +15d, +16k.
  const std::vector<double> x{15, 23, 31, 63, 93, 125, 155, 219};
  std::vector<LineKey> expected;
  const double head = 27.5;  // column-header row
  expected.push_back({x[0], head, x[7], head, kSolid, kDash});
  for (std::size_t j = 0; j < x.size(); ++j) {
    if (j != 1) expected.push_back({x[j], head, x[j], head + 4.5, kSolid, kDash});
  }
  for (int row = 0; row < 4; ++row) expected.push_back({x[0], 32 + 4.5 * row, x[7], 32 + 4.5 * row, kSolid, kDash});
  expected.push_back({x[0], 50, x[7], 50, kSolid, kDash});
  for (const double edge : x) expected.push_back({edge, 32, edge, 50, kSolid, kDash});
  EXPECT_EQ(Keys(surface.Lines()), expected);

  // 2024/01/10: month "1" right-aligned in 15..23, day "10" in 23..31, no leading zeros.
  const std::vector<RecordedText> firstRow = [&] {
    std::vector<RecordedText> row;
    for (const RecordedText& t : surface.Texts())
      if (t.y == 32.25) row.push_back(t);
    return row;
  }();
  ASSERT_GE(firstRow.size(), 2u);
  EXPECT_EQ(firstRow[0].text, "1");
  EXPECT_DOUBLE_EQ(firstRow[0].x, 23 - 2 - 1);
  EXPECT_EQ(firstRow[1].text, "10");
  EXPECT_DOUBLE_EQ(firstRow[1].x, 31 - 4 - 1);
  ASSERT_EQ(TextsOf(surface, "300,000").size(), 2u);
  EXPECT_DOUBLE_EQ(TextsOf(surface, "300,000")[0].x, 93 - 14 - 1);
  // The fiscal year over month and day, the company over the whole table.
  EXPECT_DOUBLE_EQ(TextsOf(surface, "テスト商事")[0].x, 16);
  EXPECT_FALSE(TextsOf(surface, "令").empty());
}

// 現金 over the whole book with 次期繰越: month breaks after January and March close with
// total rows 5 and 9, the period with total row 13. The closing width is set to 0.3 mm (3 dots)
// so that its lines stand apart from the 5-dot rules.
TEST(PrintAccountLedger, DrawsTheTotalAndClosingLinesUnderEveryTotalRow) {
  const Book book = testing::SmallBook();
  ReportView view;
  BuildAccountLedger(book, "現金", OpenStartDate(), OpenEndDate(), PeriodKind::AllDates, 1, 0, view);
  ASSERT_EQ(view.RowCount(), 13u);
  PrintOptions options = TenPointOptions();
  options.closingLineMm = "0.3";
  RecordingSurface surface;
  const PrintResult result = PrintAccountLedger(PrintJob{surface, book, options}, view, "現金");
  EXPECT_EQ(result.status, PrintStatus::Printed);

  // Edges: 15, 23, 31, 63, 127, 151, 175, 199; body rows from y = 32.5.
  std::vector<LineKey> closing;
  for (const RecordedLine& l : surface.Lines()) {
    if (l.dots != kSolid) closing.push_back(Key(l));
  }
  std::vector<LineKey> expected;
  for (const int row : {5, 9, 13}) {
    const double y = 32.5 + 4.5 * (row - 1);
    expected.push_back({127, y, 175, y, 10, kDrawSolid});
    expected.push_back({127, y + 4, 199, y + 4, 3, kDrawDashDot});
    expected.push_back({15, y + 4, 31, y + 4, 3, kDrawDashDot});
  }
  EXPECT_EQ(closing, expected);
  // Back to dash-dot at the solid width after the closing lines; the rows keep their rules under them.
  EXPECT_EQ(surface.CurrentDrawWidth(), kSolid);
  EXPECT_EQ(surface.CurrentDrawStyle(), kDrawDashDot);
  const std::vector<LineKey> all = Keys(surface.Lines());
  const double bottom = 32.5 + 4.5 * 13;
  for (const double edge : {15.0, 23.0, 31.0, 63.0, 127.0, 151.0, 175.0, 199.0}) {
    const LineKey k{edge, 32.5, edge, bottom, kSolid, kDash};
    EXPECT_NE(std::find(all.begin(), all.end(), k), all.end()) << edge;
  }
  const LineKey lastRule{15, bottom, 199, bottom, kSolid, kDash};
  EXPECT_NE(std::find(all.begin(), all.end(), lastRule), all.end());
}

TEST(PrintAccountLedger, PrintsDatesOnlyWhereTheRowHasOneAndTheAccountInTheHeader) {
  const Book book = testing::SmallBook();
  ReportView view;
  BuildAccountLedger(book, "現金", OpenStartDate(), OpenEndDate(), PeriodKind::AllDates, 1, 0, view);
  RecordingSurface surface;
  PrintAccountLedger(PrintJob{surface, book, TenPointOptions()}, view, "現金");
  int monthTexts = 0;
  for (const RecordedText& t : surface.Texts()) {
    if (t.y > 32.5 && t.x < 23) ++monthTexts;
  }
  EXPECT_EQ(monthTexts, 8);  // 13 rows, of which the opening, 次期繰越 and three total rows have no date
  EXPECT_DOUBLE_EQ(TextsOf(surface, "111")[0].x, 127 - 6 - 1);  // code right-aligned in 63..127
  const std::vector<RecordedText> name = TextsOf(surface, "現");
  ASSERT_FALSE(name.empty());
  EXPECT_NEAR(name[0].x, 127 + 40.0 / 3, 1e-9);  // spread over 127..175
}

// Closing lines follow the row kind: a detail row without date or labels (a posting whose
// counter account and description are empty) is no total, a total row is one wherever it stands.
TEST(PrintAccountLedger, OnlyRowsMarkedAsTotalsGetClosingLines) {
  const Book book = testing::SmallBook();
  ReportView view;
  for (const char* h : {"日付", "相手科目", "適用", "借方", "貸方", "残高"}) view.AddColumn(h, Align::Left);
  for (const RowKind kind : {RowKind::MonthTotal, RowKind::Detail, RowKind::Detail, RowKind::PeriodTotal}) {
    const std::size_t r = view.AddRow("", kind);
    view.SetAmount(r, 3, 100 * kMoneyScale);
    view.SetAmount(r, 4, 100 * kMoneyScale);
  }
  RecordingSurface surface;
  PrintAccountLedger(PrintJob{surface, book, TenPointOptions()}, view, "現金");
  std::vector<double> totalLineYs;
  for (const RecordedLine& l : surface.Lines()) {
    if (l.dots == 10) totalLineYs.push_back(l.y1);
  }
  EXPECT_EQ(totalLineYs, (std::vector<double>{32.5, 32.5 + 3 * 4.5}));
}

TEST(PrintAccountLedger, AnUnknownAccountGivesTheMessageAndNoDocument) {
  const Book book = testing::SmallBook();
  ReportView view;
  BuildAccountLedger(book, "現金", OpenStartDate(), OpenEndDate(), PeriodKind::AllDates, 0, 0, view);
  RecordingSurface surface;
  const PrintResult result = PrintAccountLedger(PrintJob{surface, book, TenPointOptions()}, view, "現金預金");
  EXPECT_EQ(result.message, "勘定科目がありませんでした。");
  EXPECT_EQ(result.status, PrintStatus::NothingPrinted);
  EXPECT_TRUE(surface.Texts().empty());
  EXPECT_EQ(surface.DocumentsSent(), 0);
}

TEST(PrintBalanceSheet, CentresHeadingRowsOverTheTableWithOnlySideBorders) {
  const Book book = testing::SmallBook();
  ReportView view;
  BuildBalanceSheet(book, PeriodKind::AllDates, OpenStartDate(), OpenEndDate(), view, {});
  ASSERT_EQ(view.Cell(1, 0), "資産の部");
  RecordingSurface surface;
  PrintBalanceSheet(PrintJob{surface, book, TenPointOptions()}, view);

  // Edges: 15, 55, 95, 135, 171, 207; body from y = 32 (header lines take two rows).
  const std::vector<RecordedText> heading = TextsOf(surface, "資産の部");
  ASSERT_EQ(heading.size(), 1u);
  EXPECT_DOUBLE_EQ(heading[0].x, 15 + 96 - 8);
  EXPECT_DOUBLE_EQ(heading[0].y, 32.25);
  auto verticalsAt = [&](double y) {
    std::vector<double> xs;
    for (const RecordedLine& l : surface.Lines()) {
      if (l.x1 == l.x2 && l.y1 == y && l.y2 == y + 4.5) xs.push_back(l.x1);
    }
    return xs;
  };
  EXPECT_EQ(verticalsAt(32), (std::vector<double>{15, 207}));
  EXPECT_EQ(verticalsAt(36.5), (std::vector<double>{15, 55, 95, 135, 171, 207}));
  // The period caption centred over 135..207 beside the company name.
  const std::vector<RecordedText> caption = TextsOf(surface, view.Caption());
  ASSERT_EQ(caption.size(), 1u);
  EXPECT_DOUBLE_EQ(caption[0].x, 135 + 36 - 14);
  EXPECT_DOUBLE_EQ(caption[0].y, 23.25);
  EXPECT_DOUBLE_EQ(TextsOf(surface, "テスト商事")[0].y, 23.25);
  // A rule above every row and one under the last.
  int rules = 0;
  for (const RecordedLine& l : surface.Lines()) {
    if (l.y1 == l.y2 && l.x1 == 15 && l.x2 == 207) ++rules;
  }
  EXPECT_EQ(rules, static_cast<int>(view.RowCount()) + 1);
}

TEST(PrintIncomeStatement, DrawsItsVerticalsOncePerPageOverTheWholeBody) {
  const Book book = testing::SmallBook();
  ReportView view;
  BuildIncomeStatement(book, PeriodKind::AllDates, OpenStartDate(), OpenEndDate(), view);
  RecordingSurface surface;
  PrintIncomeStatement(PrintJob{surface, book, TenPointOptions()}, view);
  std::vector<LineKey> verticals;
  for (const RecordedLine& l : surface.Lines()) {
    if (l.x1 == l.x2) verticals.push_back(Key(l));
  }
  const double bottom = 32 + 4.5 * static_cast<double>(view.RowCount());
  std::vector<LineKey> expected;
  for (const double edge : {15.0, 63.0, 107.0, 149.0, 191.0})
    expected.push_back({edge, 32, edge, bottom, kSolid, kDash});
  EXPECT_EQ(verticals, expected);
  // The period caption, 12 ems (48 mm), centred over 107..191.
  ASSERT_EQ(view.Caption(), "自2024/01/10至2024/04/01");
  const std::vector<RecordedText> caption = TextsOf(surface, view.Caption());
  ASSERT_EQ(caption.size(), 1u);
  EXPECT_NEAR(caption[0].x, 107 + 42 - 24, 1e-9);
}

TEST(PrintAllLedgers, PrintsEachAccountToOutputOnFreshPagesAndCountsEveryAccount) {
  Book book = testing::SmallBook();
  book.accounts.push_back(testing::Account("611", "雑費", "費用", "販売費および一般管理費", "", 0));
  RenumberAccounts(book.accounts);
  ReportView view;
  view.AddColumn("残り", Align::Left);
  view.AddRow("前の表");
  RecordingSurface surface;
  testing::RecordingProgress progress;
  const PrintResult result =
      PrintAllLedgers(PrintJob{surface, book, TenPointOptions()}, AllDates(ReportKind::AllLedgers), view, &progress);

  EXPECT_EQ(result.status, PrintStatus::Printed);
  EXPECT_EQ(result.pages, 4);  // no blank page after the last account
  EXPECT_EQ(surface.DocumentsSent(), 1);
  EXPECT_EQ(view.RowCount(), 0u);
  EXPECT_EQ(view.ColumnCount(), 0u);
  const std::vector<RecordedText> firstPages = TextsOf(surface, "1頁");
  ASSERT_EQ(firstPages.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(firstPages[static_cast<std::size_t>(i)].page, i + 1);
  EXPECT_TRUE(TextsOf(surface, "2頁").empty());

  const std::vector<std::string> expected = {"Open",
                                             "Maximum 4",
                                             "Detail 「現金」シート作成中...",
                                             "Value 0",
                                             "Percent 20％進行(1/5)",
                                             "Detail 「資本金」シート作成中...",
                                             "Value 1",
                                             "Percent 40％進行(2/5)",
                                             "Detail 「売上」シート作成中...",
                                             "Value 2",
                                             "Percent 60％進行(3/5)",
                                             "Detail 「仕入」シート作成中...",
                                             "Value 3",
                                             "Percent 80％進行(4/5)",
                                             "Value 4",
                                             "Percent 100％進行(5/5)",
                                             "Detail 集計処理が終了しました。",
                                             "Detail 印刷データをプリンタに送信しました。",
                                             "OK on",
                                             "Headline 処理が完了しました。"};
  EXPECT_EQ(progress.calls, expected);
}

// Issue 12: with print-empty the workbook got a sheet for every idle account, the paper none.
// Now each account the walk outputs, idle ones included, gets its heading page.
TEST(PrintAllLedgers, PrintEmptyGivesIdleAccountsTheirHeadingPage) {
  Book book = testing::SmallBook();
  book.accounts.push_back(testing::Account("611", "雑費", "費用", "販売費および一般管理費", "", 0));
  RenumberAccounts(book.accounts);
  ReportRequest request = AllDates(ReportKind::AllLedgers);
  request.printEmpty = 1;
  std::vector<std::string> output;
  ForEachOutputLedger(book, request, [&](const AccountRecord& account, const ReportView&) {
    output.push_back(account.name);
    return true;
  });
  ASSERT_EQ(output.size(), 5u);

  RecordingSurface surface;
  ReportView view;
  const PrintResult result = PrintAllLedgers(PrintJob{surface, book, TenPointOptions()}, request, view, nullptr);
  EXPECT_EQ(result.status, PrintStatus::Printed);
  EXPECT_EQ(result.pages, 5);
  const std::vector<RecordedText> codes = TextsOf(surface, "611");
  ASSERT_EQ(codes.size(), 1u) << "the idle account's header";
  EXPECT_EQ(codes[0].page, 5);
}

TEST(PrintAllLedgers, WithNothingToPrintSendsNoDocumentAndKeepsTheTallyText) {
  Book book;
  book.info = BasicInfo{"空の会社", "3月", "令和6年度"};
  RecordingSurface surface;
  testing::RecordingProgress progress;
  ReportView view;
  const PrintResult result =
      PrintAllLedgers(PrintJob{surface, book, TenPointOptions()}, AllDates(ReportKind::AllLedgers), view, &progress);
  EXPECT_EQ(result.status, PrintStatus::NothingPrinted);
  EXPECT_EQ(surface.DocumentsSent(), 0);
  const std::vector<std::string> expected = {"Open",
                                             "Maximum 1",
                                             "Value 1",
                                             "Value 0",
                                             "Percent 100％進行(1/1)",
                                             "Detail 集計処理が終了しました。",
                                             "OK on",
                                             "Headline 処理が完了しました。"};
  EXPECT_EQ(progress.calls, expected);
}

TEST(PrintReport, SendsEachKindToItsPrinter) {
  const Book book = testing::SmallBook();
  const struct {
    ReportKind kind;
    const char* item;
    const char* firstTitleCharacter;
  } cases[] = {
      {ReportKind::AccountLedger, "売上", "総"},      {ReportKind::IncomeStatement, "損益計算書", "損"},
      {ReportKind::BalanceSheet, "貸借対照表", "貸"}, {ReportKind::Journal, "仕訳帳", "仕"},
      {ReportKind::AllLedgers, "全勘定科目", "総"},
  };
  for (const auto& c : cases) {
    const ReportRequest request = AllDates(c.kind, c.item);
    ReportView view;
    BuildReport(book, request, view, {});
    RecordingSurface surface;
    const PrintResult result = PrintReport(PrintJob{surface, book, TenPointOptions()}, request, view, nullptr);
    EXPECT_EQ(result.status, PrintStatus::Printed) << c.item;
    ASSERT_FALSE(surface.Texts().empty()) << c.item;
    EXPECT_EQ(surface.Texts()[0].text, c.firstTitleCharacter) << c.item;
    EXPECT_DOUBLE_EQ(surface.Texts()[0].size, 16) << c.item;
  }
}

}  // namespace
}  // namespace tallimo

namespace tallimo {
namespace {

// At the default settings the journal is wider than the printable width of A4 (16 kanji widths of 適用
// alone are 62 mm at 11 points); the printer takes the font down until the table fits.
TEST(PrintJournal, ATableWiderThanThePaperIsPrintedSmallerInsteadOfCutOff) {
  const Book book = testing::SmallBook();
  ReportView view;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), view);
  RecordingSurface surface;
  surface.SetScaleWidth(190);  // 175 mm beside the 15 mm margin: 20.4 mm per point of font size
  PrintJournal(PrintJob{surface, book, TenPointOptions()}, view);
  double right = 0;
  for (const RecordedLine& l : surface.Lines()) right = std::max({right, l.x1, l.x2});
  EXPECT_LE(right, 190.0);
  EXPECT_GT(right, 180.0);  // no smaller than it must be: 8.5 points
  const std::vector<RecordedText> dates = TextsOf(surface, "1");
  ASSERT_FALSE(dates.empty());
  EXPECT_DOUBLE_EQ(dates.front().size, 8.5);
}

// Every text and rule a surface recorded, in order, as one text to compare.
std::string Drawing(const RecordingSurface& surface) {
  std::string out;
  for (const RecordedText& t : surface.Texts())
    out += std::to_string(t.page) + " " + std::to_string(t.x) + " " + std::to_string(t.y) + " " + t.text + "\n";
  for (const RecordedLine& l : surface.Lines())
    out += std::to_string(l.page) + " " + std::to_string(l.x1) + " " + std::to_string(l.y1) + " " +
           std::to_string(l.x2) + " " + std::to_string(l.y2) + " " + std::to_string(l.dots) + "\n";
  return out + std::to_string(surface.PagesSent()) + " pages";
}

TEST(PrintJournalBlocks, PrintsInBlocksTheSamePagesAsTheWholeJournal) {
  Book book = testing::SmallBook();
  for (int i = 0; i < 300; ++i)
    book.journal.Append(testing::Entry("2024/05/" + std::to_string(10 + i % 20), "現金", std::to_string(100 + i),
                                       "売上", std::to_string(100 + i), "売上 " + std::to_string(i)));
  ReportRequest request = AllDates(ReportKind::Journal, "仕訳帳");
  ReportView whole;
  BuildReport(book, request, whole, {});
  RecordingSurface expected;
  PrintJournal(PrintJob{expected, book, TenPointOptions()}, whole);
  ASSERT_GT(expected.PagesSent(), 3);
  for (const std::size_t blockRows : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{100000}}) {
    RecordingSurface streamed;
    int blocks = 0;
    const PrintResult result =
        PrintJournalBlocks(PrintJob{streamed, book, TenPointOptions()}, [&](const BlockSink& emit) {
          ReportView block;
          StreamJournalReport(book, request.fromDate, request.toDate, block, blockRows, [&](const ReportView& rows) {
            ++blocks;
            return emit(rows);
          });
        });
    EXPECT_EQ(result.status, PrintStatus::Printed);
    EXPECT_GE(blocks, blockRows == 1 ? 300 : 2) << blockRows;
    EXPECT_TRUE(Drawing(streamed) == Drawing(expected)) << blockRows;
  }
}

}  // namespace
}  // namespace tallimo

#include "print/tax_report_printers.h"
#include "testsupport/tax_books.h"

namespace tallimo {
namespace {

TEST(PrintTaxReports, EachKindGoesToItsPrinterWithEveryFigure) {
  const Book book = testing::MixedTaxBook();
  for (const auto& [kind, title] : {std::pair{ReportKind::TaxSummary, "消費税集計表"},
                                    std::pair{ReportKind::ConsumptionTax, "消費税の計算"}}) {
    const ReportRequest request = AllDates(kind, title);
    ReportView view;
    ASSERT_TRUE(BuildReport(book, request, view, {}).built);
    RecordingSurface surface;
    const PrintResult result = PrintReport(PrintJob{surface, book, TenPointOptions()}, request, view, nullptr);
    EXPECT_EQ(result.status, PrintStatus::Printed) << title;
    std::string printed;
    for (const RecordedText& t : surface.Texts()) printed += t.text + "\n";
    for (std::size_t r = 1; r <= view.RowCount(); ++r) {
      for (std::size_t c = 0; c < view.ColumnCount(); ++c) {
        if (view.CellValue(r, c)) EXPECT_NE(printed.find(view.Cell(r, c)), std::string::npos) << title << r;
      }
    }
    EXPECT_NE(printed.find(view.Caption()), std::string::npos) << title;
  }
}

// A note is as wide as the table, not its first column: it goes on over the rows below at the
// report's size instead of shrinking.
TEST(PrintTaxReports, TheReturnsNotesWrapAcrossTheTableAtTheReportSize) {
  const Book book = testing::WorkedFiguresBook(TaxMethod::Exempt);
  const ReportRequest request = AllDates(ReportKind::ConsumptionTax, "消費税の計算");
  ReportView view;
  ASSERT_TRUE(BuildReport(book, request, view, {}).built);
  const std::string note = view.Cell(view.RowCount(), 0);
  ASSERT_FALSE(view.CellValue(view.RowCount(), 1).has_value());
  RecordingSurface surface;
  PrintReport(PrintJob{surface, book, TenPointOptions()}, request, view, nullptr);
  std::string joined;
  for (const RecordedText& t : surface.Texts()) {
    if (note.find(t.text) != std::string::npos && t.text.size() > 6) {
      joined += t.text;
      EXPECT_DOUBLE_EQ(t.size, 10) << t.text;
    }
  }
  EXPECT_EQ(joined, note);
}

}  // namespace
}  // namespace tallimo

namespace tallimo {
namespace {

// The printed 仕訳帳 carries the marks of the journal: ※ for reduced-rate lines and the
// deductible share of transitional purchases by their date.
TEST(PrintTaxReports, ThePrintedJournalMarksReducedAndTransitionalLines) {
  const Book book = testing::MixedTaxBook();
  ReportView view;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), view);
  RecordingSurface surface;
  PrintJournal(PrintJob{surface, book, TenPointOptions()}, view);
  std::string printed;
  for (const RecordedText& t : surface.Texts()) printed += t.text;
  for (const char* mark : {"食品売上　※", "食品仕入　※", "事務用品　80%控除対象", "事務用品　70%控除対象"})
    EXPECT_NE(printed.find(mark), std::string::npos) << mark;
}

}  // namespace
}  // namespace tallimo

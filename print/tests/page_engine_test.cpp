// The page engine on the recording surface: settings conversion, the cell routine (shrink to
// fit, centring, the four alignments) and the page frame (breaks, numbering, later pages).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/page_engine.h"
#include "print/tests/recording_surface.h"
#include "print/report_printers.h"
#include "test_books.h"

namespace tallimo {
namespace {

using testing::TenPointOptions;

std::vector<RecordedText> TextsOf(const RecordingSurface& surface, const std::string& text) {
  std::vector<RecordedText> found;
  for (const RecordedText& t : surface.Texts()) {
    if (t.text == text) found.push_back(t);
  }
  return found;
}

// A journal view whose descriptions are "行0", "行1", … so each row can be found on its page.
ReportView JournalView(int rows) {
  ReportView view;
  for (const char* header : {"日付", "借方", "借方金額", "貸方", "貸方金額", "適用"})
    view.AddColumn(header, Align::Left);
  for (int i = 0; i < rows; ++i) {
    const std::size_t r = view.AddRow("2024/01/10");
    view.SetCell(r, 1, "現金");
    view.SetCell(r, 2, "1,000");
    view.SetCell(r, 3, "売上");
    view.SetCell(r, 4, "1,000");
    view.SetCell(r, 5, "行" + std::to_string(i));
  }
  return view;
}

// A balance-sheet or income-statement view whose account column reads "科目0", "科目1", ….
ReportView StatementView(int columns, int nameColumn, int rows) {
  ReportView view;
  for (int c = 0; c < columns; ++c) view.AddColumn("c" + std::to_string(c), Align::Left);
  for (int i = 0; i < rows; ++i) {
    const std::size_t r = view.AddRow("");
    view.SetCell(r, static_cast<std::size_t>(nameColumn), "科目" + std::to_string(i));
  }
  return view;
}

int PageOf(const RecordingSurface& surface, const std::string& text) {
  const std::vector<RecordedText> found = TextsOf(surface, text);
  return found.empty() ? 0 : found.front().page;
}

// ---- Settings ----

struct SettingsCase {
  const char* name;
  std::string PrintOptions::*option;
  const char* text;
  int solidDots;
  double topMargin;
  double fontSize;
};

TEST(PrintSettings, ConvertsWidthsToDotsAndFallsBackOnTextsThatAreNoNumbers) {
  const SettingsCase cases[] = {
      {"default half millimetre is five dots", &PrintOptions::solidLineMm, "0.5", 5, 10, 11},
      {"a quarter millimetre rounds half to even, down", &PrintOptions::solidLineMm, "0.25", 2, 10, 11},
      {"0.35 mm rounds half to even, up", &PrintOptions::solidLineMm, "0.35", 4, 10, 11},
      {"a width below one dot draws one dot", &PrintOptions::solidLineMm, "0.04", 1, 10, 11},
      {"zero width draws one dot", &PrintOptions::solidLineMm, "0", 1, 10, 11},
      {"a width that is no number takes the default", &PrintOptions::solidLineMm, "太い", 5, 10, 11},
      {"a margin that is no number takes the default", &PrintOptions::topMarginMm, "abc", 5, 10, 11},
      {"a margin with a fraction is kept", &PrintOptions::topMarginMm, "12.5", 5, 12.5, 11},
      {"a font size that is no number takes the default", &PrintOptions::fontPoints, "", 5, 10, 11},
      {"a fractional font size is kept", &PrintOptions::fontPoints, "10.5", 5, 10, 10.5},
      {"a zero font size prints at the smallest size", &PrintOptions::fontPoints, "0", 5, 10, 1},
  };
  for (const SettingsCase& c : cases) {
    PrintOptions options = DefaultPrintOptions("");
    options.*c.option = c.text;
    const PrintSettings s = ReadPrintSettings(options);
    EXPECT_EQ(s.solidDots, c.solidDots) << c.name;
    EXPECT_DOUBLE_EQ(s.topMargin, c.topMargin) << c.name;
    EXPECT_DOUBLE_EQ(s.fontSize, c.fontSize) << c.name;
  }
  const PrintSettings defaults = ReadPrintSettings(DefaultPrintOptions(""));
  EXPECT_EQ(defaults.totalDots, 10);
  EXPECT_EQ(defaults.closingDots, 5);
  EXPECT_DOUBLE_EQ(defaults.leftMargin, 15);
  EXPECT_DOUBLE_EQ(defaults.bottomMargin, 10);
}

TEST(PrintSettings, MeasuresCellMetricsInTheReportFont) {
  RecordingSurface surface;
  PageEngine engine(surface, ReadPrintSettings(TenPointOptions()));
  EXPECT_DOUBLE_EQ(engine.DigitWidth(), 2);
  EXPECT_DOUBLE_EQ(engine.KanjiWidth(), 4);
  EXPECT_DOUBLE_EQ(engine.CellPad(), 1);
  EXPECT_DOUBLE_EQ(engine.RowHeight(), 4.5);  // 4 mm rounded, plus 0.5
  EXPECT_EQ(surface.CurrentDrawStyle(), kDrawDashDot);
  EXPECT_EQ(surface.CurrentDrawWidth(), 5);

  // 11 points: a 4.4 mm line rounds to 4; 12.5 points: 5 mm stays 5 (halves to even elsewhere).
  PrintOptions eleven = TenPointOptions();
  eleven.fontPoints = "11";
  EXPECT_DOUBLE_EQ(PageEngine(surface, ReadPrintSettings(eleven)).RowHeight(), 4.5);
  PrintOptions larger = TenPointOptions();
  larger.fontPoints = "13.75";  // 5.5 mm rounds half to even: 6
  EXPECT_DOUBLE_EQ(PageEngine(surface, ReadPrintSettings(larger)).RowHeight(), 6.5);
}

// ---- DrawCellText ----

struct ShrinkCase {
  const char* name;
  const char* text;
  double width;
  double pad;
  double expectedSize;
};

TEST(DrawCellText, ShrinksAPointAtATimeToTheFirstSizeThatFits) {
  const ShrinkCase cases[] = {
      {"a text that fits keeps the asked size", "ああ", 20, 1, 10},
      {"text plus gap equal to the cell still fits", "あいう", 13, 1, 10},
      {"one point too wide prints a point smaller", "ああああ", 16, 0.5, 9},
      {"16 mm of text into 12 mm beside a 1 mm gap needs 6 points", "ああああ", 12, 1, 6},
      {"the gap counts in the test", "ああ", 8, 1, 8},
      {"a text far too wide stops at one point", "ああああああああああ", 1, 0, 1},
  };
  for (const ShrinkCase& c : cases) {
    RecordingSurface surface;
    PageEngine engine(surface, ReadPrintSettings(TenPointOptions()));
    engine.DrawCellText(0, 0, c.width, 4.5, c.text, 10, CellAlign::Left, c.pad);
    ASSERT_EQ(surface.Texts().size(), 1u) << c.name;
    EXPECT_DOUBLE_EQ(surface.Texts()[0].size, c.expectedSize) << c.name;
    EXPECT_DOUBLE_EQ(surface.FontSize(), c.expectedSize) << c.name << ": the size is left as printed";
  }
}

TEST(DrawCellText, CentresTheLineBoxVerticallyInTheFinalSize) {
  RecordingSurface surface;
  PageEngine engine(surface, ReadPrintSettings(TenPointOptions()));
  engine.DrawCellText(0, 20, 30, 4.5, "ああ", 10, CellAlign::Left, 1);
  engine.DrawCellText(0, 20, 12, 4.5, "ああああ", 10, CellAlign::Left, 1);  // prints at 6 points
  ASSERT_EQ(surface.Texts().size(), 2u);
  EXPECT_DOUBLE_EQ(surface.Texts()[0].y, 20 + (4.5 - 4) / 2);
  EXPECT_NEAR(surface.Texts()[1].y, 20 + (4.5 - 2.4) / 2, 1e-9);
}

struct AlignCase {
  const char* name;
  CellAlign align;
  const char* text;
  std::vector<double> xs;  // left edge of every printed piece
};

TEST(DrawCellText, PlacesTextByAlignment) {
  // Cell from x = 20, 30 mm wide, 1 mm gap; at 10 points a kana is 4 mm wide.
  const AlignCase cases[] = {
      {"left keeps the gap from the left border", CellAlign::Left, "ああ", {21}},
      {"right keeps the gap from the right border", CellAlign::Right, "ああ", {20 + 30 - 8 - 1}},
      {"centre adds the gap to the centred position", CellAlign::Centre, "ああ", {20 + 15 - 4 + 1}},
      {"spread centres one character", CellAlign::Spread, "あ", {20 + 13}},
      {"spread leaves equal gaps before, between and after two",
       CellAlign::Spread,
       "借方",
       {20 + 22.0 / 3, 20 + 22.0 / 3 * 2 + 4}},
      {"spread of an empty text prints nothing", CellAlign::Spread, "", {}},
  };
  for (const AlignCase& c : cases) {
    RecordingSurface surface;
    PageEngine engine(surface, ReadPrintSettings(TenPointOptions()));
    engine.DrawCellText(20, 0, 30, 4.5, c.text, 10, c.align, 1);
    ASSERT_EQ(surface.Texts().size(), c.xs.size()) << c.name;
    for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(surface.Texts()[i].x, c.xs[i], 1e-9) << c.name;
  }
}

TEST(DrawCellText, MeasuresEachTextOncePerSize) {
  RecordingSurface surface;
  PageEngine engine(surface, ReadPrintSettings(TenPointOptions()));
  const int before = surface.WidthMeasurements();
  for (int i = 0; i < 100; ++i) {
    engine.DrawCellText(0, 0, 30, 4.5, "1,000,000", 10, CellAlign::Right, 1);
    engine.DrawCellText(0, 0, 12, 4.5, "ああああ", 10, CellAlign::Left, 1);
  }
  // "1,000,000" once; "ああああ" at 10, 9, 8, 7 and 6 points.
  EXPECT_EQ(surface.WidthMeasurements() - before, 6);
}

// ---- Page frame ----

struct BreakCase {
  const char* name;
  double scaleHeight;
  int lastRowOnFirstPage;
};

TEST(PageFrame, BreaksWhenTheRowAndBottomMarginNoLongerFitAndKeepsEquality) {
  // Journal body rows start at y = 32: top 10 + title row 4.5 + step 8.5 + company row and
  // column headers 4.5 each. Row i needs y + 4.5 + 1 + 10 <= ScaleHeight.
  const BreakCase cases[] = {
      {"row 4 ends exactly at the limit and stays", 32 + 4 * 4.5 + 15.5, 4},
      {"a hair less pushes row 4 over", 32 + 4 * 4.5 + 15.5 - 0.01, 3},
  };
  const Book book = testing::SmallBook();
  const PrintOptions options = TenPointOptions();
  for (const BreakCase& c : cases) {
    RecordingSurface surface(c.scaleHeight);
    PrintJournal(PrintJob{surface, book, options}, JournalView(12));
    EXPECT_EQ(PageOf(surface, "行" + std::to_string(c.lastRowOnFirstPage)), 1) << c.name;
    EXPECT_EQ(PageOf(surface, "行" + std::to_string(c.lastRowOnFirstPage + 1)), 2) << c.name;
  }
}

TEST(PageFrame, BalanceSheetBreaksOneRowBeforeTheIncomeStatement) {
  // Both bodies start at y = 32; the balance sheet keeps two rows (k = 2) free, the income statement one.
  const Book book = testing::SmallBook();
  const PrintOptions options = TenPointOptions();
  const double scaleHeight = 32 + 4 * 4.5 + 15.5;
  RecordingSurface income(scaleHeight);
  PrintIncomeStatement(PrintJob{income, book, options}, StatementView(4, 1, 12));
  RecordingSurface balance(scaleHeight);
  PrintBalanceSheet(PrintJob{balance, book, options}, StatementView(6, 3, 12));
  EXPECT_EQ(PageOf(income, "科目4"), 1);
  EXPECT_EQ(PageOf(income, "科目5"), 2);
  EXPECT_EQ(PageOf(balance, "科目3"), 1);
  EXPECT_EQ(PageOf(balance, "科目4"), 2);
  // Equality still fits with k = 2: row 3 at y = 45.5 needs exactly 45.5 + 9 + 1 + 10.
  RecordingSurface tight(45.5 + 9 + 1 + 10);
  PrintBalanceSheet(PrintJob{tight, book, options}, StatementView(6, 3, 12));
  EXPECT_EQ(PageOf(tight, "科目3"), 1);
}

TEST(PageFrame, LaterPagesRepeatTheHeaderFromTheTopMarginAndCountPages) {
  const Book book = testing::SmallBook();
  RecordingSurface surface(32 + 4 * 4.5 + 15.5);  // five rows a page
  const PrintResult result = PrintJournal(PrintJob{surface, book, TenPointOptions()}, JournalView(12));
  EXPECT_EQ(result.status, PrintStatus::Printed);
  EXPECT_EQ(result.pages, 3);
  EXPECT_EQ(surface.DocumentsSent(), 1);

  // Journal width: 38 digit widths + 32 kanji widths = 204 mm from x = 15; "1頁" is 6 mm wide at 10 points.
  const char* numbers[] = {"1頁", "2頁", "3頁"};
  for (int page = 1; page <= 3; ++page) {
    const std::vector<RecordedText> number = TextsOf(surface, numbers[page - 1]);
    ASSERT_EQ(number.size(), 1u) << page;
    EXPECT_EQ(number[0].page, page);
    EXPECT_DOUBLE_EQ(number[0].x, 15 + 204 - 6 - 1);
    EXPECT_DOUBLE_EQ(number[0].y, 14.5 + 0.25);  // title row one RowHeight below the top margin
    EXPECT_DOUBLE_EQ(number[0].size, 10);

    std::vector<double> titleYs;
    for (const char* ch : {"仕", "訳", "帳"}) {
      for (const RecordedText& t : TextsOf(surface, ch)) {
        if (t.page == page) {
          titleYs.push_back(t.y);
          EXPECT_DOUBLE_EQ(t.size, 16);
        }
      }
    }
    ASSERT_EQ(titleYs.size(), 3u) << page;
    EXPECT_DOUBLE_EQ(titleYs[0], 14.5 + (4.5 - 6.4) / 2);
    EXPECT_EQ(TextsOf(surface, "テスト商事")[static_cast<std::size_t>(page - 1)].y, 23 + 0.25);
  }
  // The first body row of every page sits at the same height.
  EXPECT_DOUBLE_EQ(TextsOf(surface, "行0")[0].y, 32.25);
  EXPECT_DOUBLE_EQ(TextsOf(surface, "行5")[0].y, 32.25);
  EXPECT_DOUBLE_EQ(TextsOf(surface, "行10")[0].y, 32.25);
}

// Issue 12: a journal for a period without entries sent nothing and said nothing. An empty
// report is still a document: its heading page with title, page number and header lines.
TEST(PageFrame, AnEmptyListPrintsItsHeadingPage) {
  const Book book = testing::SmallBook();
  RecordingSurface surface;
  const PrintResult result = PrintJournal(PrintJob{surface, book, TenPointOptions()}, JournalView(0));
  EXPECT_EQ(result.status, PrintStatus::Printed);
  EXPECT_EQ(result.pages, 1);
  EXPECT_EQ(surface.DocumentsSent(), 1);
  EXPECT_EQ(TextsOf(surface, "1頁").size(), 1u);
  EXPECT_EQ(TextsOf(surface, "テスト商事").size(), 1u);
  EXPECT_FALSE(TextsOf(surface, "額").empty());  // 借方金額 of the header line, spread
}

}  // namespace
}  // namespace tallimo

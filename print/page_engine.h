// The page engine every report printer shares: print settings read from PrintOptions, the page
// set-up, the measured cell metrics, the cell routine DrawCellText and the page frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/session.h"
#include "print/printer_surface.h"
#include "reports/report_view.h"

namespace tallimo {

// The nine print settings as numbers. A text that is not a number gives the default.
struct PrintSettings {
  int solidDots = 5;         // [1] 実線 "0.5" mm
  int totalDots = 10;        // [2] 合計線 "1" mm
  int closingDots = 5;       // [3] 締切線 "0.5" mm
  double topMargin = 10;     // [4]
  double leftMargin = 15;    // [5]
  double bottomMargin = 10;  // [6]
  double fontSize = 11;      // [7] points
  std::string fontName;      // [8] empty: the default Japanese gothic face
};

PrintSettings ReadPrintSettings(const PrintOptions& options);

// A width setting in mm as whole dots: value × 10 rounded halves to even, at least one dot.
// fallbackDots when the text is not a number.
int LineWidthDots(std::string_view millimetres, int fallbackDots);

// Rounds halves to even, as the layout's row height and header step ask.
double RoundHalfEven(double value);

// A date text's month or day number without leading zeros; empty when it is no date.
std::string MonthText(std::string_view dateText);
std::string DayText(std::string_view dateText);

enum class CellAlign { Left = 0, Right = 1, Centre = 2, Spread = 3 };

inline constexpr double kTitleFontSize = 16;
// The shrink-to-fit loop never goes below this size.
inline constexpr double kSmallestFontSize = 1;

// A printed column's width, counted in one of the two widths the engine measures in the report font.
enum class WidthUnit : std::uint8_t {
  Digit,  // the figure "5": amount and date columns
  Kanji,  // "あ": name and text columns
};
struct ColumnWidth {
  double count = 0;
  WidthUnit unit = WidthUnit::Digit;
};

// One print run's engine over a surface: set up, measure once, then draw cells and pages.
class PageEngine {
 public:
  // Sets the page up with the settings' font size and solid width and measures the digit width,
  // the kanji width, the cell padding and the row height in the report font.
  PageEngine(PrinterSurface& surface, const PrintSettings& settings);
  // The same for a table of these columns: when it would run past the printable width, the
  // report font is made smaller half a point at a time until the table fits, so no column is
  // cut off at the paper's edge.
  PageEngine(PrinterSurface& surface, const PrintSettings& settings, std::span<const ColumnWidth> columns);

  // The columns' edges in the measured font: the left margin, then each edge the previous one plus a width.
  std::vector<double> ColumnEdges(std::span<const ColumnWidth> columns) const;

  // Font size, A4 millimetres, dash-dot style, line width and the font face, in that order.
  void PrinterSetup(double fontSize, int lineDots);

  // Draws text in the cell (x, y, w, h), shrinking it a point at a time until it fits beside pad,
  // centred vertically. Leaves the surface at the size it printed with.
  void DrawCellText(double x, double y, double w, double h, std::string_view text, double size, CellAlign align,
                    double pad);

  // TextWidth in the current font, measured once per distinct text and size.
  double TextWidth(std::string_view text);
  double TextHeight(std::string_view text);

  PrinterSurface& Surface() { return surface_; }
  const PrintSettings& Settings() const { return settings_; }
  double DigitWidth() const { return digitWidth_; }  // the figure "5"
  double KanjiWidth() const { return kanjiWidth_; }  // "あ"
  double CellPad() const { return cellPad_; }
  double RowHeight() const { return rowHeight_; }

 private:
  void Measure();

  PrinterSurface& surface_;
  PrintSettings settings_;
  double digitWidth_ = 0;
  double kanjiWidth_ = 0;
  double cellPad_ = 0;
  double rowHeight_ = 0;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using WidthCache = std::unordered_map<std::string, double, TextHash, std::equal_to<>>;
  // Widths by font size, then text. A run uses few sizes, so a short list of maps suffices.
  std::vector<std::pair<double, WidthCache>> widths_;
  std::vector<std::pair<double, double>> heights_;
};

// What one report adds to the page frame.
struct PageFrame {
  std::string title;
  std::vector<double> edges;  // ColumnEdges x0 … xn
  int rowsToFit = 1;          // rows that must fit below a row's top besides the bottom margin
  int firstPage = 1;          // the number of the first page: a report printed in parts counts on
  // y advance after the title row; measured when the page number has been drawn.
  std::function<double()> headerStep;
  // Header lines; start at y and leave y at the first body row.
  std::function<void(double& y)> headerLines;
  // Draws 1-based row at y (the frame then moves y down one row).
  std::function<void(std::size_t row, double y)> drawRow;
  // Rules that close a page whose last row ends at y.
  std::function<void(double y)> pageEnd;
};

// Walks the rows of the view: page breaks, title, page number "1頁", header step and header lines,
// then every row, and the page-end rules after the last. Does not end the document.
// An empty view still makes its heading page, so an empty report is a document too.
void RunPageFrame(PageEngine& engine, const ReportView& view, const PageFrame& frame);

// The same a row at a time, for rows that come in blocks (reports/report_stream.h): the
// constructor draws the first page's heading, Row draws the frame's drawRow(row) below the last
// (breaking the page first when it is full), Finish draws the last page's closing rules.
class PageFrameRun {
 public:
  PageFrameRun(PageEngine& engine, const PageFrame& frame);
  // False once the device failed or was cancelled: nothing more is drawn, Finish included.
  bool Row(std::size_t row);
  void Finish();

 private:
  void StartPage();

  PageEngine& engine_;
  const PageFrame& frame_;
  double scaleHeight_;
  double y_;
  int page_;
  std::size_t rows_ = 0;
  bool stopped_ = false;
};

}  // namespace tallimo

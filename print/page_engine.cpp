// The page engine: settings conversion, the cell routine with its shrink loop, and the page frame.
#include "print/page_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/date.h"
#include "core/money.h"

namespace tallimo {

namespace {

// Reads the text with the money parser and divides out kMoneyScale, so a margin or point setting
// takes the same decimal syntax as amounts; a text that does not parse gives nullopt.
std::optional<double> ReadNumber(std::string_view text) {
  const std::optional<Money> value = ParseMoney(text);
  if (!value) return std::nullopt;
  return static_cast<double>(*value) / static_cast<double>(kMoneyScale);
}

double NumberOr(std::string_view text, double fallback) { return ReadNumber(text).value_or(fallback); }

// Splits a UTF-8 text into its characters.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Clamped so a multi-byte sequence cut short at the end never reaches past the text.
    length = std::min(length, text.size() - i);
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. Because floor is used, -2.5 floors to
// -3 with diff 0.5, -3 is odd, so -2.
double RoundHalfEven(double value) {
  const double down = std::floor(value);
  const double diff = value - down;
  if (diff > 0.5) return down + 1;
  if (diff < 0.5) return down;
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

int LineWidthDots(std::string_view millimetres, int fallbackDots) {
  const std::optional<Money> value = ParseMoney(millimetres);
  if (!value) return std::max(1, fallbackDots);
  // mm × 10 = dots; Money holds mm × 10,000, so dots = value / 1,000, halves to even.
  const Money scaled = *value;
  // Integer division truncates toward zero, so the remainder takes the sign of the value and each
  // sign is rounded on its own line. "0.25" is 2,500, giving 2 r 500, and 2 is even, so 2 dots.
  // "0.35" is 3,500, giving 3 r 500, and 3 is odd, so 4 dots.
  Money quotient = scaled / 1000;
  const Money remainder = scaled % 1000;
  if (remainder > 500 || (remainder == 500 && quotient % 2 != 0)) ++quotient;
  if (remainder < -500 || (remainder == -500 && quotient % 2 != 0)) --quotient;
  // Clamped to 1 to 100,000 dots, so zero or negative widths still draw a line.
  return static_cast<int>(std::max<Money>(1, std::min<Money>(quotient, 100000)));
}

// Each setting falls back to its own default independently; the font name is taken as given.
PrintSettings ReadPrintSettings(const PrintOptions& options) {
  const PrintSettings defaults;
  PrintSettings s;
  s.solidDots = LineWidthDots(options.solidLineMm, defaults.solidDots);
  s.totalDots = LineWidthDots(options.totalLineMm, defaults.totalDots);
  s.closingDots = LineWidthDots(options.closingLineMm, defaults.closingDots);
  s.topMargin = NumberOr(options.topMarginMm, defaults.topMargin);
  s.leftMargin = NumberOr(options.leftMarginMm, defaults.leftMargin);
  s.bottomMargin = NumberOr(options.bottomMarginMm, defaults.bottomMargin);
  // A size the device cannot print at falls back to the smallest one.
  s.fontSize = std::max(kSmallestFontSize, NumberOr(options.fontPoints, defaults.fontSize));
  s.fontName = options.fontName;
  return s;
}

std::string MonthText(std::string_view dateText) {
  const std::optional<Date> date = ParseStoredDate(dateText);
  return date ? std::to_string(date->Month()) : std::string();
}

std::string DayText(std::string_view dateText) {
  const std::optional<Date> date = ParseStoredDate(dateText);
  return date ? std::to_string(date->Day()) : std::string();
}

PageEngine::PageEngine(PrinterSurface& surface, const PrintSettings& settings)
    : surface_(surface), settings_(settings) {
  Measure();
}

PageEngine::PageEngine(PrinterSurface& surface, const PrintSettings& settings, std::span<const ColumnWidth> columns)
    : surface_(surface), settings_(settings) {
  // Digit and kanji counts are summed first, so each retry only multiplies them by the newly
  // measured widths.
  double digits = 0;
  double kanji = 0;
  for (const ColumnWidth& column : columns) (column.unit == WidthUnit::Digit ? digits : kanji) += column.count;
  Measure();
  const double available = surface_.ScaleWidth() - settings_.leftMargin;
  // Shrinks half a point per step and re-measures. The loop stops at kSmallestFontSize even if the
  // table is still too wide; the 1e-9 keeps a rounding difference from costing a step.
  while (digits * digitWidth_ + kanji * kanjiWidth_ > available + 1e-9 && settings_.fontSize > kSmallestFontSize) {
    settings_.fontSize = std::max(kSmallestFontSize, settings_.fontSize - 0.5);
    Measure();
  }
}

std::vector<double> PageEngine::ColumnEdges(std::span<const ColumnWidth> columns) const {
  // Gives one more edge than there are columns. For example, a margin of 15 with a 5-digit column
  // of digit width 2 gives {15, 25}.
  std::vector<double> edges{settings_.leftMargin};
  for (const ColumnWidth& column : columns) {
    edges.push_back(edges.back() + column.count * (column.unit == WidthUnit::Digit ? digitWidth_ : kanjiWidth_));
  }
  return edges;
}

void PageEngine::Measure() {
  // PrinterSetup empties both caches, so every metric below is measured afresh at the new size and
  // face.
  PrinterSetup(settings_.fontSize, settings_.solidDots);
  digitWidth_ = TextWidth("5");
  kanjiWidth_ = TextWidth("あ");
  cellPad_ = digitWidth_ / 2;
  // The height is rounded half to even, then half a unit is added, so rows keep a small gap.
  rowHeight_ = RoundHalfEven(TextHeight("あ")) + 0.5;
}

void PageEngine::PrinterSetup(double fontSize, int lineDots) {
  // Millimetres and A4 are what every surface works in; the rest is set in the given order.
  surface_.SetFontSize(fontSize);
  surface_.SetDrawStyle(kDrawDashDot);
  surface_.SetDrawWidth(lineDots);
  surface_.SetFontName(settings_.fontName);
  // The caches are keyed only by size, so a change of face would leave stale widths; clearing them
  // here avoids that.
  widths_.clear();
  heights_.clear();
}

double PageEngine::TextWidth(std::string_view text) {
  const double size = surface_.FontSize();
  // A linear search over sizes. The transparent hash lets a string_view be looked up without
  // building a string; only a miss stores a copy.
  auto bySize = std::find_if(widths_.begin(), widths_.end(), [&](const auto& entry) { return entry.first == size; });
  if (bySize == widths_.end()) {
    widths_.emplace_back(size, WidthCache{});
    bySize = std::prev(widths_.end());
  }
  auto& cache = bySize->second;
  const auto found = cache.find(text);
  if (found != cache.end()) return found->second;
  const double width = surface_.TextWidth(text);
  cache.emplace(std::string(text), width);
  return width;
}

double PageEngine::TextHeight(std::string_view text) {
  // Every text of one size has the same line height on our surfaces, so one measure per size.
  const double size = surface_.FontSize();
  // Only the first text measured at a size decides its height; later texts at that size reuse it.
  for (const auto& [s, h] : heights_) {
    if (s == size) return h;
  }
  const double height = surface_.TextHeight(text.empty() ? std::string_view("あ") : text);
  heights_.emplace_back(size, height);
  return height;
}

void PageEngine::DrawCellText(double x, double y, double w, double h, std::string_view text, double size,
                              CellAlign align, double pad) {
  surface_.SetFontSize(size);
  double width = TextWidth(text);
  // Shrinks one point per step from size, stopping before a size below kSmallestFontSize. For size
  // 11, width 50, pad 2 and w 45, it tries 10, 9 and so on until width plus pad fits.
  for (int step = 1; width + pad > w; ++step) {
    if (step > size || size - step < kSmallestFontSize) break;
    surface_.SetFontSize(size - step);
    width = TextWidth(text);
  }
  const double ty = y + (h - TextHeight(text)) / 2;
  if (align == CellAlign::Spread) {
    const std::vector<std::string_view> chars = Characters(text);
    if (chars.empty()) return;
    // The spare width is split into chars+1 equal gaps, before each character and after the last.
    // For 4 characters, w 100 and width 40, the gap is 12. pad is not used here.
    const double gap = (w - width) / static_cast<double>(chars.size() + 1);
    double cx = x;
    for (const std::string_view ch : chars) {
      cx += gap;
      surface_.PrintText(cx, ty, ch);
      cx += TextWidth(ch);
    }
    return;
  }
  double left = x;
  switch (align) {
    case CellAlign::Left:
      left = x + pad;
      break;
    case CellAlign::Right:
      left = x + w - width - pad;
      break;
    case CellAlign::Centre:
      left = x + w / 2 - width / 2 + pad;
      break;
    default:
      break;
  }
  // Empty text draws nothing, but the shrink loop above has still set the surface size.
  if (!text.empty()) surface_.PrintText(left, ty, text);
}

PageFrameRun::PageFrameRun(PageEngine& engine, const PageFrame& frame)
    : engine_(engine),
      frame_(frame),
      scaleHeight_(engine.Surface().ScaleHeight()),
      y_(engine.Settings().topMargin),
      page_(frame.firstPage - 1) {
  // With no edges there is no table width; the run stays stopped, Row returns false and Finish
  // draws nothing.
  if (frame_.edges.empty()) {
    stopped_ = true;
    return;
  }
  StartPage();
}

void PageFrameRun::StartPage() {
  const PrintSettings& settings = engine_.Settings();
  const double rowHeight = engine_.RowHeight();
  const double x0 = frame_.edges.front();
  const double width = frame_.edges.back() - x0;
  // The title and page number share one row, one row below the current y; the title is spread at
  // kTitleFontSize across the whole table width.
  y_ += rowHeight;
  engine_.DrawCellText(x0, y_, width, rowHeight, frame_.title, kTitleFontSize, CellAlign::Spread, 0);
  ++page_;
  engine_.DrawCellText(x0, y_, width, rowHeight, std::to_string(page_) + "頁", settings.fontSize, CellAlign::Right,
                       engine_.CellPad());
  y_ += frame_.headerStep();
  frame_.headerLines(y_);
}

bool PageFrameRun::Row(std::size_t row) {
  if (stopped_) return false;
  const PrintSettings& settings = engine_.Settings();
  const double rowHeight = engine_.RowHeight();
  PrinterSurface& surface = engine_.Surface();
  // rows_ counts rows over the whole run, so only the very first row skips the check. With a
  // height of 297, bottom margin 10, row height 5 and rowsToFit 1, a break comes once y passes
  // 281.
  if (rows_ > 0 && y_ + frame_.rowsToFit * rowHeight + 1 + settings.bottomMargin > scaleHeight_) {
    // A device that failed or a declined file name takes nothing more; stop drawing for it.
    if (surface.Cancelled() || !surface.Error().empty()) {
      stopped_ = true;
      return false;
    }
    // The old page gets its closing rules before NewPage, at the y where its last row ended.
    frame_.pageEnd(y_);
    y_ = settings.topMargin;
    surface.NewPage();
    StartPage();
  }
  frame_.drawRow(row, y_);
  y_ += rowHeight;
  ++rows_;
  return true;
}

void PageFrameRun::Finish() {
  if (!stopped_) frame_.pageEnd(y_);
  // Finish closes the page only once; any later call does nothing.
  stopped_ = true;
}

void RunPageFrame(PageEngine& engine, const ReportView& view, const PageFrame& frame) {
  PageFrameRun run(engine, frame);
  for (std::size_t i = 0; i < view.RowCount(); ++i) {
    // Rows are passed 1-based; a stop returns at once, skipping Finish, so no closing rules are
    // drawn.
    if (!run.Row(i + 1)) return;
  }
  run.Finish();
}

}  // namespace tallimo

// The trial balance and monthly trend printers. Both read every text from the view as it is;
// the rows that close the report (合計, the staged profits) get the total rule above them.
#include "print/trend_printers.h"

#include <algorithm>
#include <vector>

#include "print/page_engine.h"
#include "reports/monthly_trend.h"
#include "reports/trial_balance.h"

namespace tallimo {

namespace {

// Widths in digit and kanji widths of the columns both reports share.
constexpr double kCodeDigits = 6;
constexpr double kNameKanji = 10;
constexpr double kTrialAmountDigits = 15;
constexpr double kMonthAmountDigits = 13;

bool ClosesTheReport(const ReportView& view, std::size_t row) {
  return view.Kind(row) == RowKind::Total || view.Kind(row) == RowKind::Profit;
}

// One ruled table over the given view columns: company name and period, the headings, the rows.
struct TableLayout {
  const char* title;
  std::vector<std::size_t> columns;  // view columns, left to right
  std::vector<double> edges;
  int firstPage = 1;
};

int PrintTable(PageEngine& e, const PrintJob& job, const ReportView& view, const TableLayout& table) {
  PrinterSurface& s = job.surface;
  const PrintSettings& settings = e.Settings();
  const double size = settings.fontSize;
  const double rh = e.RowHeight();
  const double pad = e.CellPad();
  const std::vector<double>& x = table.edges;
  const std::size_t n = table.columns.size();
  double bodyTop = 0;
  int pages = 0;

  PageFrame frame;
  frame.title = table.title;
  frame.edges = x;
  frame.rowsToFit = 1;
  frame.firstPage = table.firstPage;
  frame.headerStep = [&] { return RoundHalfEven(e.TextHeight("あ")) + rh; };
  frame.headerLines = [&](double& y) {
    ++pages;
    e.DrawCellText(x[0], y, x[2] - x[0], rh, job.book.info.companyName, size, CellAlign::Left, pad);
    e.DrawCellText(x[2], y, x[n] - x[2], rh, view.Caption(), size, CellAlign::Right, pad);
    y += rh;
    bodyTop = y;
    s.Line(x[0], y, x[n], y);
    for (std::size_t j = 0; j < n; ++j) {
      e.DrawCellText(x[j], y, x[j + 1] - x[j], rh, view.Column(table.columns[j]).header, size, CellAlign::Centre, 0);
    }
    y += rh;
  };
  frame.drawRow = [&](std::size_t row, double y) {
    // The first row that closes the report gets the total rule above it.
    if (ClosesTheReport(view, row) && (row == 1 || !ClosesTheReport(view, row - 1))) {
      s.SetDrawStyle(kDrawSolid);
      s.SetDrawWidth(settings.totalDots);
      s.Line(x[0], y, x[n], y);
      s.SetDrawStyle(kDrawDashDot);
      s.SetDrawWidth(settings.solidDots);
    } else {
      s.Line(x[0], y, x[n], y);
    }
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t column = table.columns[j];
      const CellAlign align = view.Column(column).align == Align::Right ? CellAlign::Right : CellAlign::Left;
      e.DrawCellText(x[j], y, x[j + 1] - x[j], rh, view.Cell(row, column), size, align, pad);
    }
  };
  frame.pageEnd = [&](double y) {
    s.Line(x[0], y, x[n], y);
    for (const double edge : x) s.Line(edge, bodyTop, edge, y);
  };
  RunPageFrame(e, view, frame);
  return pages;
}

}  // namespace

PrintResult PrintTrialBalance(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  const ColumnWidth amount{kTrialAmountDigits, WidthUnit::Digit};
  const std::vector<ColumnWidth> widths{
      {kCodeDigits, WidthUnit::Digit}, {kNameKanji, WidthUnit::Kanji}, amount, amount, amount, amount};
  PageEngine e(s, ReadPrintSettings(job.options), widths);
  const TableLayout table{kTrialBalanceTitle, {0, 1, 2, 3, 4, 5}, e.ColumnEdges(widths)};
  PrintTable(e, job, view, table);
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

PrintResult PrintMonthlyTrend(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  const ColumnWidth amount{kMonthAmountDigits, WidthUnit::Digit};
  std::vector<ColumnWidth> widths{{kCodeDigits, WidthUnit::Digit}, {kNameKanji, WidthUnit::Kanji}, amount};
  // At least the code, the name and one amount fit: the font gives way if even that is too wide.
  PageEngine e(s, ReadPrintSettings(job.options), widths);
  const std::vector<double> one = e.ColumnEdges(widths);
  const double fixed = one[2] - one[0];
  const double amountWidth = one[3] - one[2];
  const double available = s.ScaleWidth() - e.Settings().leftMargin;
  const std::size_t amountColumns = view.ColumnCount() > 2 ? view.ColumnCount() - 2 : 0;
  const auto fits = static_cast<std::size_t>(std::max(1.0, (available - fixed) / amountWidth + 1e-9));
  // Blocks of nearly equal width rather than full blocks and a thin last one.
  const std::size_t blocks = std::max<std::size_t>(1, (amountColumns + fits - 1) / fits);
  const std::size_t perBlock = amountColumns == 0 ? 0 : (amountColumns + blocks - 1) / blocks;

  int pages = 0;
  std::size_t next = 2;
  for (std::size_t b = 0; b < blocks; ++b) {
    TableLayout table{kMonthlyTrendTitle, {0, 1}, {}, pages + 1};
    widths.resize(2);
    for (std::size_t c = 0; c < perBlock && next < view.ColumnCount(); ++c, ++next) {
      table.columns.push_back(next);
      widths.push_back(amount);
    }
    table.edges = e.ColumnEdges(widths);
    if (b > 0) s.NewPage();
    pages += PrintTable(e, job, view, table);
    if (s.Cancelled() || !s.Error().empty()) break;
  }
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

}  // namespace tallimo

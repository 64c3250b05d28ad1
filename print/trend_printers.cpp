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

// Widths in W5 (digits) and Wk (kanji) of the columns both reports share.
constexpr double kCodeDigits = 6;
constexpr double kNameKanji = 10;
constexpr double kTrialAmountDigits = 15;
constexpr double kMonthAmountDigits = 13;

PrintResult Result(const PrinterSurface& surface, int pagesBefore) {
  PrintResult result;
  result.pages = surface.PagesSent() - pagesBefore;
  if (surface.Cancelled()) {
    result.status = PrintStatus::Cancelled;
  } else if (!surface.Error().empty()) {
    result.status = PrintStatus::Failed;
    result.message = surface.Error();
  } else {
    result.status = result.pages > 0 ? PrintStatus::Printed : PrintStatus::NothingPrinted;
  }
  return result;
}

std::vector<double> Edges(double left, const std::vector<double>& widths) {
  std::vector<double> edges{left};
  for (const double w : widths) edges.push_back(edges.back() + w);
  return edges;
}

// The rows after the accounts: the trial balance's 合計, the trend's staged profits.
std::size_t FirstClosingRow(const ReportView& view, ReportKind kind) {
  const std::size_t closing = kind == ReportKind::TrialBalance ? 1 : kTrendProfitNames.size();
  return view.RowCount() >= closing ? view.RowCount() - closing + 1 : 1;
}

// One ruled table over the given view columns: company name and period, the headings, the rows.
struct TableLayout {
  const char* title;
  std::vector<std::size_t> columns;  // view columns, left to right
  std::vector<double> edges;
  int firstPage = 1;
};

int PrintTable(PageEngine& e, const PrintJob& job, const ReportView& view, const TableLayout& table,
               std::size_t firstClosingRow) {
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
  frame.k = 1;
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
    if (row == firstClosingRow) {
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
  PageEngine e(s, ReadPrintSettings(job.options), kCodeDigits + 4 * kTrialAmountDigits, kNameKanji);
  const double w5 = e.W5();
  const double amount = kTrialAmountDigits * w5;
  TableLayout table{kTrialBalanceTitle, {0, 1, 2, 3, 4, 5},
                    Edges(e.Settings().leftMargin, {kCodeDigits * w5, kNameKanji * e.Wk(), amount, amount, amount, amount})};
  PrintTable(e, job, view, table, FirstClosingRow(view, ReportKind::TrialBalance));
  s.EndDoc();
  return Result(s, pagesBefore);
}

PrintResult PrintMonthlyTrend(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  // At least the code, the name and one amount fit: the font gives way if even that is too wide.
  PageEngine e(s, ReadPrintSettings(job.options), kCodeDigits + kMonthAmountDigits, kNameKanji);
  const double w5 = e.W5();
  const double fixed = kCodeDigits * w5 + kNameKanji * e.Wk();
  const double amount = kMonthAmountDigits * w5;
  const double available = s.ScaleWidth() - e.Settings().leftMargin;
  const std::size_t amountColumns = view.ColumnCount() > 2 ? view.ColumnCount() - 2 : 0;
  const auto fits = static_cast<std::size_t>(std::max(1.0, (available - fixed) / amount + 1e-9));
  // Blocks of nearly equal width rather than full blocks and a thin last one.
  const std::size_t blocks = std::max<std::size_t>(1, (amountColumns + fits - 1) / std::max<std::size_t>(fits, 1));
  const std::size_t perBlock = amountColumns == 0 ? 0 : (amountColumns + blocks - 1) / blocks;

  const std::size_t firstClosingRow = FirstClosingRow(view, ReportKind::MonthlyTrend);
  int pages = 0;
  std::size_t next = 2;
  for (std::size_t b = 0; b < blocks; ++b) {
    TableLayout table{kMonthlyTrendTitle, {0, 1}, {}, pages + 1};
    std::vector<double> widths{kCodeDigits * w5, kNameKanji * e.Wk()};
    for (std::size_t c = 0; c < perBlock && next < view.ColumnCount(); ++c, ++next) {
      table.columns.push_back(next);
      widths.push_back(amount);
    }
    table.edges = Edges(e.Settings().leftMargin, widths);
    if (b > 0) s.NewPage();
    pages += PrintTable(e, job, view, table, firstClosingRow);
    if (s.Cancelled() || !s.Error().empty()) break;
  }
  s.EndDoc();
  return Result(s, pagesBefore);
}

}  // namespace tallimo

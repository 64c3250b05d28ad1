// The ruled table the trial balance and the monthly trend are printed in. Every text comes from
// the view as it is; the rows that close the report (合計, the staged profits) get the total rule
// above them.
#include "print/ruled_table.h"

namespace tallimo {

namespace {

bool ClosesTheReport(const ReportView& view, std::size_t row) {
  return view.Kind(row) == RowKind::Total || view.Kind(row) == RowKind::Profit;
}

}  // namespace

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

}  // namespace tallimo

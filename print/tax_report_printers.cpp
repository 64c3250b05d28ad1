// The tax reports on the page engine. The summary is a ruled table like the trial balance; the
// return's figures are a two-column table whose notes (rows without an amount) run across both
// columns, wrapped to the table's width rather than shrunk out of sight.
#include "print/tax_report_printers.h"

#include <vector>

#include "print/ruled_table.h"

namespace tallimo {

namespace {

constexpr double kTaxAmountDigits = 14;
constexpr double kTaxClassKanji = 13;
constexpr double kReturnLabelKanji = 22;
constexpr double kReturnAmountDigits = 16;

}  // namespace

PrintResult PrintTaxSummary(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  s.SetDocumentTitle(kTaxSummaryTitle);
  const ColumnWidth amount{kTaxAmountDigits, WidthUnit::Digit};
  const std::vector<ColumnWidth> widths{{kCodeDigits, WidthUnit::Digit},
                                        {kNameKanji, WidthUnit::Kanji},
                                        {kTaxClassKanji, WidthUnit::Kanji},
                                        amount,
                                        amount,
                                        amount};
  PageEngine e(s, ReadPrintSettings(job.options), widths);
  const TableLayout table{kTaxSummaryTitle, {0, 1, 2, 3, 4, 5}, e.ColumnEdges(widths)};
  PrintTable(e, job, view, table);
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

PrintResult PrintConsumptionTax(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  s.SetDocumentTitle(kConsumptionTaxTitle);
  const std::vector<ColumnWidth> widths{{kReturnLabelKanji, WidthUnit::Kanji}, {kReturnAmountDigits, WidthUnit::Digit}};
  PageEngine e(s, ReadPrintSettings(job.options), widths);
  const double size = e.Settings().fontSize;
  const double rh = e.RowHeight();
  const double pad = e.CellPad();
  const std::vector<double> x = e.ColumnEdges(widths);

  // The rows as printed: each figure as it is, each note in as many rows as its width takes.
  ReportView laid;
  laid.SetCaption(view.Caption());
  laid.AddColumn(view.ColumnCount() > 0 ? view.Column(0).header : "", Align::Left);
  laid.AddColumn(view.ColumnCount() > 1 ? view.Column(1).header : "", Align::Right);
  for (std::size_t row = 1; row <= view.RowCount(); ++row) {
    if (const std::optional<Money> value = view.CellValue(row, 1)) {
      const std::size_t at = laid.AddRow(view.Cell(row, 0), view.Kind(row));
      laid.SetCell(at, 1, view.Cell(row, 1), value);
      continue;
    }
    for (const std::string& piece : WrapToWidth(e, view.Cell(row, 0), x[2] - x[0] - 2 * pad, size))
      laid.AddRow(piece, RowKind::Blank);
  }
  const auto isNote = [&](std::size_t row) { return !laid.CellValue(row, 1).has_value(); };

  PageFrame frame;
  frame.title = kConsumptionTaxTitle;
  frame.edges = x;
  frame.rowsToFit = 1;
  frame.headerStep = [&] { return RoundHalfEven(e.TextHeight("あ")) + rh; };
  frame.headerLines = [&](double& y) {
    // The caption (the period and the method) is wider than the amount column: it takes the right half.
    const double middle = (x[0] + x[2]) / 2;
    e.DrawCellText(x[0], y, middle - x[0], rh, job.book.info.companyName, size, CellAlign::Left, pad);
    e.DrawCellText(middle, y, x[2] - middle, rh, laid.Caption(), size, CellAlign::Right, pad);
    y += rh;
    s.Line(x[0], y, x[2], y);
    for (std::size_t j = 0; j < 2; ++j)
      e.DrawCellText(x[j], y, x[j + 1] - x[j], rh, laid.Column(j).header, size, CellAlign::Centre, 0);
    for (const double edge : x) s.Line(edge, y, edge, y + rh);
    y += rh;
  };
  std::size_t lastDrawn = 0;  // the page's last row so far
  frame.drawRow = [&](std::size_t row, double y) {
    lastDrawn = row;
    if (isNote(row)) {
      // The notes stand under the table, one rule closing it above the first.
      if (row > 1 && !isNote(row - 1)) s.Line(x[0], y, x[2], y);
      e.DrawCellText(x[0], y, x[2] - x[0], rh, laid.Cell(row, 0), size, CellAlign::Left, pad);
      return;
    }
    s.Line(x[0], y, x[2], y);
    e.DrawCellText(x[0], y, x[1] - x[0], rh, laid.Cell(row, 0), size, CellAlign::Left, pad);
    e.DrawCellText(x[1], y, x[2] - x[1], rh, laid.Cell(row, 1), size, CellAlign::Right, pad);
    for (const double edge : x) s.Line(edge, y, edge, y + rh);
  };
  frame.pageEnd = [&](double y) {
    if (lastDrawn == 0 || !isNote(lastDrawn)) s.Line(x[0], y, x[2], y);
  };
  RunPageFrame(e, laid, frame);
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

}  // namespace tallimo

// The trial balance printer: the six columns in one ruled table.
#include "print/trial_balance_printer.h"

#include <vector>

#include "print/ruled_table.h"

namespace tallimo {

namespace {

constexpr double kTrialAmountDigits = 15;

}  // namespace

PrintResult PrintTrialBalance(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  // The result counts only the pages this call sends, measured from the surface's count before
  // printing.
  const int pagesBefore = s.PagesSent();
  const ColumnWidth amount{kTrialAmountDigits, WidthUnit::Digit};
  const std::vector<ColumnWidth> widths{
      {kCodeDigits, WidthUnit::Digit}, {kNameKanji, WidthUnit::Kanji}, amount, amount, amount, amount};
  PageEngine e(s, ReadPrintSettings(job.options), widths);
  // The view's columns 0 to 5 are printed in order: the code, the name, then the four amount
  // columns.
  const TableLayout table{kTrialBalanceTitle, {0, 1, 2, 3, 4, 5}, e.ColumnEdges(widths)};
  PrintTable(e, job, view, table);
  // The document is ended after the table, including when nothing was printed.
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

}  // namespace tallimo

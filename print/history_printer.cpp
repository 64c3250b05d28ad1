/*
 * Prints the history view as one ruled table of six columns, measured in digits and kanji, under
 * the history title, then ends the document and reports the outcome.
 */
#include "print/history_printer.h"

#include <vector>

#include "print/ruled_table.h"

namespace tallimo {

namespace {

// 内容 takes what the page leaves; a voucher line's summary rarely runs past this.
constexpr double kContentKanji = 26;

}  // namespace

PrintResult PrintHistory(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  // Read before anything is drawn, so the result can be reckoned from the pages this job sends on
  // a surface that may already hold pages.
  const int pagesBefore = s.PagesSent();
  s.SetDocumentTitle(kHistoryTitle);
  const std::vector<ColumnWidth> widths{{5, WidthUnit::Digit},  {19, WidthUnit::Digit},
                                        {3, WidthUnit::Kanji},  {7, WidthUnit::Digit},
                                        {10, WidthUnit::Digit}, {kContentKanji, WidthUnit::Kanji}};
  // The engine gets the same widths, so its font is shrunk to fit them before the edges below are
  // measured.
  PageEngine e(s, ReadPrintSettings(job.options), widths);
  const TableLayout table{kHistoryTitle, {0, 1, 2, 3, 4, 5}, e.ColumnEdges(widths)};
  PrintTable(e, job, view, table);
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

}  // namespace tallimo

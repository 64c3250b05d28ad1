// The ruled table of the trial balance and the monthly trend: company name and period over the
// headings and the rows, a page number on every page.
#pragma once
#include <cstddef>
#include <vector>

#include "print/page_engine.h"
#include "print/report_printers.h"

namespace tallimo {

// Widths in digit and kanji widths of the columns both reports share.
inline constexpr double kCodeDigits = 6;
inline constexpr double kNameKanji = 10;

// One ruled table over the given view columns.
struct TableLayout {
  const char* title;
  std::vector<std::size_t> columns;  // view columns, left to right
  std::vector<double> edges;
  int firstPage = 1;
};

// Prints the table from the page the engine stands on; returns the pages it took.
int PrintTable(PageEngine& e, const PrintJob& job, const ReportView& view, const TableLayout& table);

}  // namespace tallimo

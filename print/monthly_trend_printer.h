// The printer of the monthly trend (月次推移表) on the page frame, in the manner of the statements:
// company name and period over a ruled table, a page number on every page.
#pragma once
#include "print/report_printers.h"

namespace tallimo {

// The months go in blocks as wide as the page takes, each block from a fresh page with the
// code and name columns repeated; the 合計 column closes the last block.
PrintResult PrintMonthlyTrend(const PrintJob& job, const ReportView& view);

}  // namespace tallimo

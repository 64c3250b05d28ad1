// The printer of the trial balance (合計残高試算表), in the manner of the statements: company name
// and period over a ruled table, a page number on every page.
#pragma once
#include "print/report_printers.h"

namespace tallimo {

PrintResult PrintTrialBalance(const PrintJob& job, const ReportView& view);

}  // namespace tallimo

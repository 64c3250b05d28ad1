// The 操作履歴 list on paper: the history window's rows in the ruled table the trial balance uses,
// under the company name and the list's conditions.
#pragma once
#include "print/report_printers.h"
#include "reports/report_view.h"

namespace tallimo {

inline constexpr const char* kHistoryTitle = "操作履歴";

// view: HistoryPrintView's six columns.
PrintResult PrintHistory(const PrintJob& job, const ReportView& view);

}  // namespace tallimo

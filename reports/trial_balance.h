// The trial balance (合計残高試算表): every account of the chart with what it carried into the
// period, its debit and credit sums inside the period and its balance at the period's end.
#pragma once
#include "core/book.h"
#include "core/date.h"
#include "reports/report_view.h"

namespace tallimo {

// Fills an empty view for fromDate..toDate. Columns コード, 勘定科目, 前期繰越, 借方合計, 貸方合計,
// 残高; one row per named account in chart order, then 合計 with the debit and credit sums.
// 前期繰越 is the opening balance plus the movements before fromDate, signed like every balance;
// 残高 is left empty for a class with no normal side. The caption is the period ("自…至…").
void BuildTrialBalance(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view);

}  // namespace tallimo

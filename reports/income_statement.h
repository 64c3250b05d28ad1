// The income statement (損益計算書): eight sections from the class-2 rows of 収益, 費用 and
// 法人税等, each with its total, and the staged profits from 売上総利益 to 当期純利益.
#pragma once
#include "core/date.h"
#include "core/book.h"
#include "reports/report_view.h"

namespace tallimo {

// Fills an empty view with the income statement for fromDate..toDate and sets its caption
// ("自" + first day + "至" + last day, taking the journal's own dates where the period is open).
void BuildIncomeStatement(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view);

}  // namespace tallimo

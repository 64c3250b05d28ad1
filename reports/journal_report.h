// The journal report (仕訳帳): every journal entry dated inside a period, in journal order.
// Texts are copied as stored; nothing is summed or reformatted.
#pragma once
#include "core/date.h"
#include "core/book.h"
#include "reports/report_view.h"

namespace tallimo {

// Adds the six journal columns and one row per entry dated fromDate..toDate (inclusive).
// Expects an empty view; leaves the caption alone.
void BuildJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view);

}  // namespace tallimo

// The journal report (仕訳帳): every journal entry dated inside a period, in journal order.
// Texts are copied as stored; nothing is summed or reformatted.
#pragma once
#include <cstddef>
#include <functional>
#include <span>

#include "core/date.h"
#include "core/book.h"
#include "reports/report_view.h"

namespace tallimo {

// Adds the six journal columns and one row per entry dated fromDate..toDate (inclusive).
// Expects an empty view; leaves the caption alone.
void BuildJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view);

// The same a block of rows at a time, so that a report of any length costs a block's memory:
// view gets the columns and emit(view) is called with no rows; then, every blockRows rows and
// once more at the end with the rest, emit(view) takes the view's rows and they are cleared.
// Stops when emit returns false, and then returns false.
bool StreamJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view, std::size_t blockRows,
                         const std::function<bool(const ReportView& view)>& emit);

// The same for the journal's rows at the given 0-based indexes, in their order (a search's
// answer), read where they are.
void BuildJournalReport(const JournalList& journal, std::span<const std::size_t> rows, Date fromDate, Date toDate,
                        ReportView& view);

}  // namespace tallimo

// The journal report (仕訳帳): every journal entry dated inside a period, in journal order.
// Texts are copied as stored; nothing is summed or reformatted.
#pragma once
#include <cstddef>
#include <span>

#include "core/date.h"
#include "core/book.h"
#include "reports/report_view.h"

namespace tallimo {

// Adds the six journal columns and one row per entry dated fromDate..toDate (inclusive).
// Expects an empty view; leaves the caption alone.
void BuildJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view);

// The same for the journal's rows at the given 0-based indexes, in their order (a search's
// answer), read where they are.
void BuildJournalReport(const JournalList& journal, std::span<const std::size_t> rows, Date fromDate, Date toDate,
                        ReportView& view);

}  // namespace tallimo

// The journal report (仕訳帳): every journal entry dated inside a period, in journal order.
// Texts are copied as stored; nothing is summed or reformatted. A book that uses vouchers shows
// each voucher's lines as entered, with two more columns: 伝票番号 and 取引先.
#pragma once
#include <cstddef>
#include <functional>
#include <span>

#include "core/date.h"
#include "core/book.h"
#include "reports/report_view.h"

namespace tallimo {

// The columns a book's journal report adds after 適用 when it uses vouchers.
inline constexpr std::size_t kVoucherNumberColumn = 6;  // 伝票番号
inline constexpr std::size_t kCounterpartyColumn = 7;   // 取引先

// Adds the six journal columns (eight for a book that uses vouchers) and one row per entry dated
// fromDate..toDate (inclusive); a voucher kept with its lines gives a row per line, or per debit
// and credit line that share their 摘要 and 取引先, at its first journal row.
// Expects an empty view; leaves the caption alone.
void BuildJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view);

// The same a block of rows at a time, so that a report of any length costs a block's memory:
// view gets the columns and emit(view) is called with no rows; then, every blockRows rows and
// once more at the end with the rest, emit(view) takes the view's rows and they are cleared.
// Stops when emit returns false, and then returns false.
bool StreamJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view, std::size_t blockRows,
                         const std::function<bool(const ReportView& view)>& emit);

// The same for the vouchers of the journal's rows at the given 0-based indexes, in their order (a
// search's answer), read where they are; a voucher with several of the rows is shown once.
void BuildJournalReport(const Book& book, std::span<const std::size_t> rows, Date fromDate, Date toDate,
                        ReportView& view);

}  // namespace tallimo

// The reversing voucher (反対仕訳): how a voucher of a closed period is corrected. It mirrors the
// original (each debit line a credit line and each credit line a debit line, amounts, 取引先,
// 税区分 and 事業区分 kept) and says in every line's 摘要 which voucher it reverses, so the
// original stays as it was entered and the correction is a voucher of its own in the open period.
#pragma once
#include <optional>
#include <string>

#include "core/book.h"
#include "core/date.h"
#include "core/voucher_rows.h"

namespace tallimo {

// 「訂正: 伝票 N」, the 摘要 of a reversing voucher's lines.
std::string ReversalDescription(VoucherNumber original);

// The day a reversal of a voucher dated originalDate gets: the first day of the open period (the
// day after the 締め日) when the original lies in the closed period; otherwise today when today lies
// in the book's fiscal year and the open period, else the original's own date.
std::optional<Date> ReversalDate(const Book& book, std::string_view originalDate, const Date& today);

// The reversal of the voucher the row at index belongs to, dated date, not yet numbered. The
// original has its 伝票番号 already (BookDocument::NumberVouchers numbers a book's older rows).
Voucher ReversingVoucher(const Book& book, std::size_t index, const Date& date);

}  // namespace tallimo

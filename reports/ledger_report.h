// The general ledger (総勘定元帳) of one account: opening line, postings with a running balance,
// month breaks (次月繰越 / 前月繰越) and the optional period close (次期繰越). A book that uses
// vouchers shows a row per line of the account, with 伝票番号 and 取引先 after 残高.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "core/date.h"
#include "core/book.h"
#include "reports/report_view.h"

namespace tallimo {

// Fills an empty view with the ledger of the first account named accountName for
// fromDate..toDate. Returns true when the account is to be output (it has postings in the
// period, printEmpty is set, or its balance before the period is not 0).
// A name that is in no account gives the columns, no rows and false. A balance that leaves the
// money range throws SumOutOfRange (BuildReport turns it into a message).
bool BuildAccountLedger(const Book& book, std::string_view accountName, Date fromDate, Date toDate,
                        PeriodKind periodKind, bool carryForward, bool printEmpty, ReportView& view);

// One journal entry inside the period that names the account, by its 0-based row in the
// journal, with its converted date and the sides on which it names the account. Twelve bytes:
// the all-accounts ledger holds one per posting of the period, so the amounts are read from
// the row when the ledger is written.
struct LedgerPosting {
  std::uint32_t row = 0;
  Date date;
  bool debited = false;
  bool credited = false;
};

// The posting of the row at index.
LedgerPosting MakeLedgerPosting(std::size_t index, Date date, bool debited, bool credited);

// What BuildAccountLedger does once the carried balance (opening balance plus postings
// before the period) and the period's postings (journal order) are known. The all-accounts
// walk gathers those for every account in one pass and calls this, so both give the same rows.
// With flush, a long ledger is written a block at a time: whenever the view holds
// flush->blockRows rows or more between two postings, flush->take(view) takes them and they are
// cleared; the rows after the last such block are left in the view.
struct LedgerFlush {
  std::size_t blockRows = 0;
  std::function<void(const ReportView& block)> take;
};
//
// With vouchers (the book's extension, for a book that uses vouchers; else nullptr), a voucher kept
// with its lines gives, at its first posting, a row for each of its lines on the account: the
// line's amount, the other side's account or 「諸口」 where that side has several lines, the line's
// 摘要 (the voucher's first when the line has none); its other postings are passed over. The
// lines add up to the pairs they are kept as, so every sum and balance stays the same.
bool WriteAccountLedger(const JournalList& journal, const AccountRecord& account, Money carriedBalance,
                        std::int32_t carriedCount, std::span<const LedgerPosting> postings, PeriodKind periodKind,
                        bool carryForward, bool printEmpty, ReportView& view, const LedgerFlush* flush = nullptr,
                        const BookExtension* vouchers = nullptr);

// The extension WriteAccountLedger takes for a book: nullptr when the book uses no vouchers.
const BookExtension* LedgerVouchers(const Book& book);

// The other side's name in a voucher's ledger row when that side has several lines.
inline constexpr const char* kSundryAccounts = "諸口";
// The ledger's columns after 残高 for a book that uses vouchers.
inline constexpr std::size_t kLedgerVoucherNumberColumn = 6;  // 伝票番号
inline constexpr std::size_t kLedgerCounterpartyColumn = 7;   // 取引先

}  // namespace tallimo

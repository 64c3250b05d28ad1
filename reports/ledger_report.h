// The general ledger (総勘定元帳) of one account: opening line, postings with a running balance,
// month breaks (次月繰越 / 前月繰越) and the optional period close (次期繰越).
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
bool WriteAccountLedger(const JournalList& journal, const AccountRecord& account, Money carriedBalance,
                        std::int32_t carriedCount, std::span<const LedgerPosting> postings, PeriodKind periodKind,
                        bool carryForward, bool printEmpty, ReportView& view, const LedgerFlush* flush = nullptr);

}  // namespace tallimo

// Runs a report request through the builder of its catalogue row (reports/report_catalogue.h),
// and walks the ledgers of all accounts; screen, printers, spreadsheets and the CLI call it.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "core/book.h"
#include "reports/balance_sheet.h"
#include "reports/report_view.h"

namespace tallimo {

// What asking for a report came to.
struct ReportOutcome {
  bool built = false;
  // Not empty: a sum for some account or total left the money range, the report stopped and
  // its view holds nothing; this is the message for the user (window: error box, CLI: exit 1).
  std::string error;
};

// Builds the report of request.kind with its catalogue row's builder into an empty view. The
// all-accounts ledger and unknown kinds build nothing (built false): the all-accounts ledger
// goes account by account through WalkAllLedgers.
ReportOutcome BuildReport(const Book& book, const ReportRequest& request, ReportView& view, const ReportWarning& warn);

// One account of the all-accounts ledger.
struct LedgerVisit {
  std::size_t accountIndex = 0;  // position in the AccountTable
  std::size_t accountCount = 0;  // size of the AccountTable
  const AccountRecord* account = nullptr;
  bool toOutput = false;             // what BuildAccountLedger answers for this account's name
  const ReportView* view = nullptr;  // that account's ledger, exactly BuildAccountLedger's rows
  // RenderAllLedgers only: view holds the rows after those of the account's earlier visits (a
  // long ledger comes in blocks of kLedgerBlockRows), its header already given.
  bool continued = false;
};

// Visits every account in AccountTable order with its ledger for the request's period and
// options (carryForward, printEmpty). The journal is read once for all accounts. Return false
// from visit to stop early. When a sum of any account's ledger would leave the money range,
// nothing is visited and the outcome carries the error.
ReportOutcome WalkAllLedgers(const Book& book, const ReportRequest& request,
                             const std::function<bool(const LedgerVisit& visit)>& visit);

// The text of one account's ledger, appended to out: called for every account, in turn on
// either of two threads, each with a view and an out of its own; a long ledger's in several
// calls, a block of rows each, all but the first marked continued.
using LedgerRender = std::function<void(const LedgerVisit& visit, std::string& out)>;

// The all-accounts ledger as text: render makes each account's, two runs of accounts at a time
// on two threads, and emit takes the texts in account order (return false to stop), the calling
// thread's a piece at a time as it grows. Stops with the error before anything is rendered, as
// WalkAllLedgers does.
ReportOutcome RenderAllLedgers(const Book& book, const ReportRequest& request, const LedgerRender& render,
                               const std::function<bool(std::string& text)>& emit);
// Runs of accounts RenderAllLedgers makes, of about equal postings.
inline constexpr std::size_t kLedgerRuns = 32;
// The rows of a ledger RenderAllLedgers renders at a time.
inline constexpr std::size_t kLedgerBlockRows = 4096;
// The text RenderAllLedgers lets grow on its own thread before it is emitted.
inline constexpr std::size_t kLedgerEmitBytes = 512 * 1024;

// What WalkAllLedgers reports for request, without writing a ledger: the error when a sum would
// leave the money range, else built. Only a book whose amounts come near the range's end costs
// more than one journal pass.
ReportOutcome CheckAllLedgerSums(const Book& book, const ReportRequest& request);

// The same, calling back only for the accounts to be output.
ReportOutcome ForEachOutputLedger(
    const Book& book, const ReportRequest& request,
    const std::function<bool(const AccountRecord& account, const ReportView& view)>& output);

}  // namespace tallimo

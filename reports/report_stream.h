// Reports consumed as they are produced: a section at a time (the report, or each account's
// ledger of the all-accounts ledger), and each section's rows a block at a time, so that what
// writes them (the command line's text, the pages of a PDF) holds a block, not the report.
#pragma once
#include <cstddef>

#include "core/book.h"
#include "reports/balance_sheet.h"
#include "reports/report_runner.h"
#include "reports/report_view.h"

namespace tallimo {

// What takes a report as it comes. Return false from any call to stop the report.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // A section begins: view holds its caption and columns (its rows, if any, come with AddRows).
  // account is the ledger's account within the all-accounts ledger, else nullptr.
  virtual bool BeginSection(const ReportView& view, const AccountRecord* account) = 0;
  // The section's next rows: every row of view, in order.
  virtual bool AddRows(const ReportView& view) = 0;
  // The section's rows have all been given.
  virtual bool EndSection(const ReportView& view) = 0;
};

// Rows per block of a streamed report: small against any book, large enough that a block costs
// little more per row than the whole report would.
inline constexpr std::size_t kStreamBlockRows = 4096;

// The request's report into sink. A kind whose catalogue row has a streamer (the journal) comes a
// block at a time as the book is read; the all-accounts ledger comes one section per account to
// output; any other kind is built whole and given as one block. A sum that leaves the money range
// is found before anything is given: the outcome carries the message and sink saw nothing.
ReportOutcome StreamReport(const Book& book, const ReportRequest& request, ReportSink& sink,
                           const ReportWarning& warn = {}, std::size_t blockRows = kStreamBlockRows);

}  // namespace tallimo

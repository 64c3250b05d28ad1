// The report printers: the journal, one account's ledger, all ledgers, the balance sheet and the
// income statement drawn from the ReportView on the page engine. The trial balance and the
// monthly trend have files of their own; print/report_printer_table picks the printer of a kind.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/book.h"
#include "core/outcome.h"
#include "core/session.h"
#include "print/page_engine.h"
#include "print/print_messages.h"
#include "print/printer_surface.h"
#include "print/progress_reporter.h"
#include "reports/report_catalogue.h"
#include "reports/report_view.h"

namespace tallimo {

// The document's name for the print queue and the PDF: the report's title, and for one
// account's ledger its name after it ("総勘定元帳 ・ 現金").
std::string LedgerDocumentTitle(std::string_view accountName);

// What every printer draws with: the device, the book's company details and accounts, and the
// print settings, read afresh by every run.
struct PrintJob {
  PrinterSurface& surface;
  const Book& book;
  const PrintOptions& options;
};

enum class PrintStatus { Printed, NothingPrinted, Cancelled, Failed };

struct PrintResult {
  PrintStatus status = PrintStatus::NothingPrinted;
  int pages = 0;
  // When not empty the caller shows it in an OK box: a missing account or a device failure.
  std::string message;
  // Beneath a device failure, when known (disk full, permission denied ...): the line below message.
  std::string reason;

  // A failure as the program's one outcome type.
  Outcome AsOutcome() const { return status == PrintStatus::Failed ? Outcome::Failed(message, reason) : Outcome{}; }
};

// A text cut into the pieces that each fit width at size, between characters.
std::vector<std::string> WrapToWidth(PageEngine& engine, std::string_view text, double width, double size);

// What a print on surface came to since it had sent pagesBefore pages.
PrintResult PrintResultOf(const PrinterSurface& surface, int pagesBefore);

PrintResult PrintJournal(const PrintJob& job, const ReportView& view);

// Rows that come a block at a time: RowBlocks calls its BlockSink with each block in turn (a
// view whose rows are the next ones) and stops when the sink returns false.
using BlockSink = std::function<bool(const ReportView& block)>;
using RowBlocks = std::function<void(const BlockSink& emit)>;

// The journal from rows that come in blocks, so that a journal of any length is printed
// holding one block (reports/report_stream.h); the same pages as PrintJournal.
PrintResult PrintJournalBlocks(const PrintJob& job, const RowBlocks& blocks);

// One account's ledger from the view. Inside PrintAllLedgers the document stays open.
PrintResult PrintAccountLedger(const PrintJob& job, const ReportView& view, std::string_view accountName,
                               bool insideAllLedgers = false);

// Builds and prints the ledger of every account to be output for the request's period and
// options, each from a fresh page, counting the accounts in the progress window (may be null).
// Leaves view empty, without columns.
PrintResult PrintAllLedgers(const PrintJob& job, const ReportRequest& request, ReportView& view,
                            ProgressReporter* progress);

PrintResult PrintBalanceSheet(const PrintJob& job, const ReportView& view);
PrintResult PrintIncomeStatement(const PrintJob& job, const ReportView& view);

}  // namespace tallimo

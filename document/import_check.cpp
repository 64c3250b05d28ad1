/*
 * Checks an import before it is made, returning a message or nullopt. The first function applies
 * the entries as a trial edit, runs the book check, then reverts. The second walks the vouchers in
 * order and stops at the first dated in the closed period.
 */
#include "document/import_check.h"

#include "core/closed_period.h"
#include "reports/book_check.h"

namespace tallimo {

std::optional<std::string> SumOutOfRangeAfterImport(BookDocument& document, const std::vector<JournalEntry>& entries) {
  ImportEdit trial(entries);
  // The check reads the book with the entries in, so the trial must be applied first; Revert runs
  // after the loop in every case.
  document.Apply(trial);
  std::optional<std::string> problem;
  for (const BookProblem& found : CheckBook(document.Contents(), nullptr)) {
    if (found.kind != BookProblemKind::SumRange) continue;
    problem = found.detail;
    break;
  }
  document.Revert(trial);
  return problem;
}

std::optional<std::string> ClosedPeriodInImport(const Book& book, const CsvImport& import) {
  for (std::size_t i = 0; i < import.vouchers.size(); ++i) {
    std::optional<std::string> refused = ClosedPeriodMessage(book, import.vouchers[i].date);
    if (!refused) continue;
    CsvLineError line;
    line.line = i < import.voucherLines.size() && !import.voucherLines[i].empty() ? import.voucherLines[i].front() : 0;
    line.message = std::move(*refused);
    return line.Text();
  }
  return std::nullopt;
}

}  // namespace tallimo

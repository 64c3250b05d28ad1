#include "document/import_check.h"

#include "reports/book_check.h"

namespace tallimo {

std::optional<std::string> SumOutOfRangeAfterImport(BookDocument& document, const std::vector<JournalEntry>& entries) {
  ImportEdit trial(entries);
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

}  // namespace tallimo

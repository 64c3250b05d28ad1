#include "ui/book_check_notice.h"

#include <QString>

#include <optional>
#include <vector>

#include "book/book_file.h"
#include "reports/book_check.h"
#include "ui/prompter.h"

namespace tallimo {
namespace {

// Enough to see what kind of damage it is without a box taller than the screen.
constexpr std::size_t kProblemsShown = 5;

}  // namespace

void WarnAboutBookProblems(Prompter& prompter, const std::string& path, const Book& book) {
  const std::optional<BookFileFacts> facts = ReadBookFileFacts(path);
  std::vector<BookProblem> problems = CheckBook(book, facts ? &*facts : nullptr);
  // Fields the code page lacks were already named when the book opened, with the promise that
  // their bytes are kept; saying it twice only alarms.
  std::erase_if(problems, [](const BookProblem& p) { return p.kind == BookProblemKind::Encoding; });
  if (problems.empty()) return;
  std::string text = "この帳簿に " + std::to_string(problems.size()) +
                     " 件の問題が見つかりました。該当する仕訳は帳票に載らないか、正しく集計されません。\n";
  for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) {
    const BookProblem& p = problems[i];
    text += "\n" + (p.record == 0 ? std::string() : "レコード " + std::to_string(p.record) + "：") + p.detail;
  }
  if (problems.size() > kProblemsShown) text += "\n…ほか " + std::to_string(problems.size() - kProblemsShown) + " 件";
  text += "\n\nすべての問題は tallimo-cli check で確かめられます。";
  prompter.Message(QString::fromStdString(text), MessageIcon::None);
}

}  // namespace tallimo

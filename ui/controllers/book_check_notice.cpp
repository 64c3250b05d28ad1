#include "ui/controllers/book_check_notice.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "book/book_file.h"
#include "reports/book_check.h"
#include "ui/platform/prompter.h"

namespace tallimo {
namespace {

// Enough to see what kind of damage it is without a box taller than the screen.
constexpr std::size_t kProblemsShown = 5;

}  // namespace

std::optional<std::string> BookProblemsNotice(const std::string& path, const Book& book, const BookFileFacts* facts) {
  std::optional<BookFileFacts> readAgain;
  if (facts == nullptr && (readAgain = ReadBookFileFacts(path))) facts = &*readAgain;
  std::vector<BookProblem> problems = CheckBook(book, facts);
  // Fields the code page lacks were already named when the book opened, with the promise that
  // their bytes are kept; saying it twice only alarms.
  std::erase_if(problems, [](const BookProblem& p) { return p.kind == BookProblemKind::Encoding; });
  if (problems.empty()) return std::nullopt;
  std::string text = "この帳簿に " + std::to_string(problems.size()) +
                     " 件の問題が見つかりました。該当する仕訳は帳票に載らないか、正しく集計されません。\n";
  for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) {
    const BookProblem& p = problems[i];
    text += "\n" + (p.record == 0 ? std::string() : "レコード " + std::to_string(p.record) + "：") + p.detail;
  }
  if (problems.size() > kProblemsShown) text += "\n…ほか " + std::to_string(problems.size() - kProblemsShown) + " 件";
  text += "\n\nすべての問題は tallimo-cli check で確かめられます。";
  return text;
}

void WarnAboutBookProblems(Prompter& prompter, const std::string& path, const Book& book, const BookFileFacts* facts) {
  if (const std::optional<std::string> text = BookProblemsNotice(path, book, facts))
    prompter.Message(QString::fromStdString(*text), MessageIcon::None);
}

BookCheckRunner::~BookCheckRunner() {
  if (worker_.joinable()) worker_.join();
}

namespace {

// What the check reads, for its thread: the chart, the rows (shared with the book's until either
// changes) and the extension but for the vouchers' details and the history, which the check does
// not read.
Book CheckedPart(const Book& book) {
  Book part;
  part.info = book.info;
  part.accounts = book.accounts;
  part.journal = book.journal;
  part.originalBytes = book.originalBytes;
  const BookExtension& e = book.extension;
  part.extension.nextVoucher = e.nextVoucher;
  part.extension.counterparties = e.counterparties;
  part.extension.openNotes = e.openNotes;
  part.extension.tax = e.tax;
  part.extension.accountTax = e.accountTax;
  part.extension.closedThrough = e.closedThrough;
  return part;
}

}  // namespace

void BookCheckRunner::Check(const std::string& path, const Book& book, std::optional<BookFileFacts> facts) {
  const std::uint64_t shown = ++shown_;
  if (worker_.joinable()) worker_.join();  // the check of the book shown before ends first
  if (book.journal.size() < kEntriesCheckedBeside) {
    WarnAboutBookProblems(prompter_, path, book, facts ? &*facts : nullptr);
    return;
  }
  auto copy = std::make_shared<const Book>(CheckedPart(book));
  auto known = std::make_shared<const std::optional<BookFileFacts>>(std::move(facts));
  try {
    worker_ = std::thread([this, copy, known, path, shown] {
      std::optional<std::string> text;
      try {
        text = BookProblemsNotice(path, *copy, *known ? &**known : nullptr);
      } catch (const std::exception&) {
        return;  // out of memory: the book is open all the same, and tallimo-cli check remains
      }
      if (!text) return;
      // Shown on the window's thread; dropped with the window, or when another book came since.
      QMetaObject::invokeMethod(
          window_,
          [this, shown, text = *text] {
            if (shown == shown_) prompter_.Message(QString::fromStdString(text), MessageIcon::None);
          },
          Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    WarnAboutBookProblems(prompter_, path, book,
                          *known ? &**known : nullptr);  // no thread to be had: checked here and now
  }
}

}  // namespace tallimo

// The main window's closed periods: closing and reopening from the 編集 menu, the 締め日 in the
// status bar, the refusal of changes dated in the closed period, and the reversing voucher that
// corrects a voucher of it.
#include <QLabel>
#include <QStatusBar>

#include "core/closed_period.h"
#include "core/voucher_rows.h"
#include "reports/journal_search.h"
#include "ui/app/main_window.h"
#include "ui/controllers/journal_commands.h"
#include "ui/dialogs/closing_dialog.h"
#include "ui/widgets/journal_search_bar.h"

namespace tallimo {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kBadClosingDate = "締め日を正しく入力してください。";
constexpr const char* kReopenQuestionSuffix =
    " までの締めを解除しますか？\r\n解除すると、その期間の伝票も追加・訂正・削除できるようになります。";
constexpr const char* kNothingClosed = "締められた期間はありません。";
constexpr const char* kReversalAdded = "反対仕訳を追加しました（伝票 ";

}  // namespace

void MainWindow::ShowClosedThrough() { closedThroughLabel_->setText(Q(ClosedThroughCaption(state_.book))); }

// ClosedPeriodMessage yields text only for a date inside the closed period. The text is shown, and
// true tells the caller to stop before it changes anything. DeleteSelectedEntry, for example,
// checks this before it asks its question.
bool MainWindow::RefusedAsClosed(std::string_view date) {
  const std::optional<std::string> closed = ClosedPeriodMessage(state_.book, date);
  if (!closed) return false;
  prompter_.Message(Q(*closed), MessageIcon::None);
  return true;
}

// There are three ways out before any change: the dialog is cancelled, its date can't be read, or
// CloseThrough gives a refusal text. Only an accepted change reaches history_, which makes the new
// 締め日 undoable along with the other edits.
void MainWindow::ClosePeriod() {
  ClosingDialog dialog(state_.book, state_.today(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::optional<Date> through = dialog.Through();
  if (!through) {
    prompter_.Message(QString::fromUtf8(kBadClosingDate), MessageIcon::None);
    return;
  }
  const ClosingChange change = CloseThrough(state_.book, *through);
  if (!change.refusal.empty()) {
    prompter_.Message(Q(change.refusal), MessageIcon::None);
    return;
  }
  history_->ChangeClosing(change.through);
}

// Reopen's own refusal text is not shown; it is replaced by kNothingClosed. The question names
// closedThrough as it is before the change is applied. Its default answer is No, so Enter alone
// keeps the period closed.
void MainWindow::ReopenPeriod() {
  const ClosingChange change = Reopen(state_.book, std::nullopt);
  if (!change.refusal.empty()) {
    prompter_.Message(QString::fromUtf8(kNothingClosed), MessageIcon::None);
    return;
  }
  const QString question = Q(state_.book.extension.closedThrough) + QString::fromUtf8(kReopenQuestionSuffix);
  if (prompter_.Question(question, QuestionButtons::YesNo, Answer::No) != Answer::Yes) return;
  history_->ChangeClosing(change.through);
}

// AddReversal gets the selected journal position and today's date. It returns the position of the
// added row, whose voucher number goes into the status bar message.
void MainWindow::ReverseSelectedVoucher() {
  const std::optional<std::size_t> index = SelectedJournalIndex();
  if (!index) {
    prompter_.Message(QString::fromUtf8("リストから反対仕訳を作成する伝票を選択してください。"), MessageIcon::None);
    return;
  }
  const std::size_t at = history_->AddReversal(*index, state_.today());
  statusBar()->showMessage(QString::fromUtf8(kReversalAdded) + QString::number(state_.book.journal.Voucher(at)) +
                           QStringLiteral("）"));
}

// The search bar's query is copied into a new JournalSearch and run over the whole book. An empty
// query gives every position in order, so a journal of 3 rows gives {0, 1, 2}.
std::vector<std::size_t> MainWindow::FoundRows() const {
  JournalSearch search;
  search.SetQuery(filter_->Query());
  if (search.IsEmpty()) {
    std::vector<std::size_t> all(state_.book.journal.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
  }
  return search.Find(state_.book);
}

}  // namespace tallimo

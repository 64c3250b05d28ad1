/*
 * Corrects or deletes one journal entry, chosen by its 1-based position. The entry panel is laid
 * out in twips and filled from the book, with each account box listing the chart. 変更 settles and
 * validates the typed texts, refuses a change that touches a closed period, and passes the entry
 * to the history. 削除 refuses an entry in a closed period, asks for confirmation and deletes
 * through the history. Both the history calls and FullDescription are given position_ - 1.
 */
#include "ui/dialogs/correction_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/closed_period.h"
#include "core/fiscal_year.h"
#include "ui/controllers/journal_commands.h"
#include "ui/models/journal_model.h"
#include "ui/widgets/entry_completion.h"
#include "ui/platform/twips.h"
#include "ui/platform/ui_messages.h"

namespace tallimo {

namespace {

// Takes the size from the view, so the text need not be null-terminated.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The chart once, with the entry's own account in the box, even one that has left the chart.
void FillSelector(QComboBox* combo, AccountCompletion* completion, std::string_view own, const AccountTable& accounts) {
  // Accounts with empty names are left out of the list.
  QStringList names;
  for (const AccountRecord& account : accounts) {
    if (!account.name.empty()) names << Q(account.name);
  }
  combo->addItems(names);
  completion->SetAccounts(accounts);
  // An exact, case-sensitive match. When the entry's account is not in the list the index is -1,
  // and the box then shows the name as edit text.
  const int index = combo->findText(Q(own), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  combo->setCurrentIndex(index);
  if (index < 0) combo->setEditText(Q(own));
}

}  // namespace

CorrectionDialog::CorrectionDialog(AppState& state, BookHistory& history, Prompter& prompter, std::size_t position,
                                   QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      state_(state),
      history_(history),
      prompter_(prompter),
      position_(position) {
  setObjectName(QStringLiteral("Form7"));
  setWindowTitle(QStringLiteral("仕訳訂正"));

  auto* frame = new QGroupBox(QStringLiteral("仕訳訂正"), this);
  frame->setObjectName(QStringLiteral("Frame2"));
  PlaceTwips(frame, 120, 120, 4935, 3180);
  entry_ = BuildEntryPanel(frame);

  auto button = [this](const char* name, const char* caption, int left) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    PlaceTwips(b, left, 3420, 1575, 450);
    return b;
  };
  QPushButton* change = button("Command1", "変更(&H)", 120);
  QPushButton* remove = button("Command2", "削除(&D)", 1800);
  QPushButton* cancel = button("Command3", "キャンセル(&C)", 3480);
  change->setDefault(true);
  connect(change, &QPushButton::clicked, this, &CorrectionDialog::Change);
  connect(remove, &QPushButton::clicked, this, &CorrectionDialog::Delete);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(TwipsToPixels(5175), TwipsToPixels(4020));

  // At is given the 1-based position itself, unlike the calls below that take position_ - 1.
  const JournalRow entry = state_.book.journal.At(position_);
  entry_.date->setText(Q(entry.date));
  entry_.debitAmount->setText(Q(entry.debitAmount));
  entry_.creditAmount->setText(Q(entry.creditAmount));
  // The full description, which the book keeps beside a plain field too short for it.
  entry_.description->setText(QString::fromStdString(JournalModel::FullDescription(state_.book, position_ - 1)));
  FillSelector(entry_.debitAccount, entry_.debitCompletion, entry.debitAccount, state_.book.accounts);
  FillSelector(entry_.creditAccount, entry_.creditCompletion, entry.creditAccount, state_.book.accounts);
  // The helps get callables, so they read the fiscal year and today at the time they are used.
  InstallEntryHelps(entry_, {[this] { return BookFiscalYear(state_.book); }, [this] { return state_.today(); }});
}

void CorrectionDialog::Change() {
  // Settling first means validation sees the texts as settled against the book's fiscal year and
  // today.
  entry_.Settle(BookFiscalYear(state_.book), state_.today());
  const EntryCheck check = ValidateJournalEntry(state_.book.accounts, entry_.Texts());
  if (check.ok()) {
    const std::string before(state_.book.journal.At(position_).date);
    // Both the stored date and the new date are checked, so moving an entry into or out of a
    // closed period is refused.
    if (const std::optional<std::string> closed = ClosedPeriodMessage(state_.book, before, check.entry->date)) {
      prompter_.Message(QString::fromStdString(*closed), MessageIcon::None);
      return;
    }
    history_.CorrectEntry(position_ - 1, *check.entry);
    accept();
    return;
  }
  // Validation failed: every message from the check is shown, and the dialog stays open.
  prompter_.Message(CheckMessagesText(check.messages), MessageIcon::None);
}

void CorrectionDialog::Delete() {
  // Only the entry's stored date decides whether it may be deleted.
  if (const std::optional<std::string> closed =
          ClosedPeriodMessage(state_.book, state_.book.journal.At(position_).date)) {
    prompter_.Message(QString::fromStdString(*closed), MessageIcon::None);
    return;
  }
  // Yes is the default answer, and any other answer leaves the entry.
  if (prompter_.Question(QString::fromUtf8(msg::kConfirmDelete), QuestionButtons::YesNo, Answer::Yes) != Answer::Yes) {
    return;
  }
  history_.DeleteEntry(position_ - 1);
  accept();
}

}  // namespace tallimo

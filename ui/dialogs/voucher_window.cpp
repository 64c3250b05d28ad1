#include "ui/dialogs/voucher_window.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "core/closed_period.h"
#include "core/date.h"
#include "core/fiscal_year.h"
#include "ui/controllers/journal_commands.h"
#include "ui/models/voucher_lines_model.h"
#include "ui/platform/dialog_parts.h"
#include "ui/platform/ui_fonts.h"
#include "ui/platform/ui_messages.h"
#include "ui/widgets/entry_completion.h"
#include "ui/widgets/entry_panel.h"
#include "ui/widgets/key_filters.h"
#include "ui/widgets/text_guard.h"

namespace tallimo {

using dialog::Button;
using dialog::Q;
using dialog::U;

namespace {

constexpr const char* kEditorNames[kVoucherColumnCount] = {"DebitAccountCell", "DebitAmountCell", "CreditAccountCell",
                                                           "CreditAmountCell", "DescriptionCell", "CounterpartyCell"};

// The grid's cells are edited in plain boxes with the entry panel's completion and guards: the
// account cells complete by code or name, the 取引先 cell by code, name or kana.
class VoucherCellDelegate : public QStyledItemDelegate {
 public:
  VoucherCellDelegate(const Book& book, QObject* parent) : QStyledItemDelegate(parent), book_(book), parent_(parent) {}

  // The book gained descriptions: the list is gathered again when next wanted.
  void ForgetDescriptions() {
    if (descriptions_ != nullptr) descriptions_->deleteLater();
    descriptions_ = nullptr;
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* line = new QLineEdit(parent);
    line->setObjectName(U(kEditorNames[index.column()]));
    line->setFont(InputFont());
    line->setFrame(false);
    switch (index.column()) {
      case kDebitAccountColumn:
      case kCreditAccountColumn:
        new TextGuard(line, 0);
        (new AccountCompletion(line))->SetAccounts(book_.accounts);
        break;
      case kDebitAmountColumn:
      case kCreditAmountColumn:
        line->setMaxLength(20);
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        new TextGuard(line, 0);
        break;
      case kLineDescriptionColumn:
        line->setMaxLength(2 * static_cast<int>(kMaxDescriptionCharacters));
        new TextGuard(line, kMaxDescriptionCharacters, GuardRule::Characters);
        // The book's descriptions are gathered once for all the cells, when first wanted.
        if (descriptions_ == nullptr) descriptions_ = new QStringListModel(BookDescriptions(book_), parent_);
        OfferDescriptions(line, descriptions_);
        break;
      case kCounterpartyColumn:
        new TextGuard(line, 0);
        new CounterpartyCompletion(line, book_.extension.counterparties);
        break;
      default:
        break;
    }
    return line;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // A code or name part only one account or 取引先 has is taken as it, however the cell is left.
    if (auto* accounts = editor->findChild<AccountCompletion*>(QString(), Qt::FindDirectChildrenOnly))
      accounts->AcceptUniqueMatch();
    if (auto* counterparties = editor->findChild<CounterpartyCompletion*>(QString(), Qt::FindDirectChildrenOnly))
      counterparties->AcceptUniqueMatch();
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
  }

 private:
  const Book& book_;
  QObject* parent_;
  mutable QStringListModel* descriptions_ = nullptr;
};

// Delete empties the current cell; Ctrl+Delete takes the whole line out.
class GridKeys : public QObject {
 public:
  GridKeys(QTableView* grid, std::function<void()> removeLine)
      : QObject(grid), grid_(grid), removeLine_(std::move(removeLine)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    // Keys an open cell editor passes up are the editor's business.
    if (event->type() != QEvent::KeyPress || QApplication::focusWidget() != grid_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Delete) return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier) {
      removeLine_();
      return true;
    }
    if (modifiers != Qt::NoModifier || !grid_->currentIndex().isValid()) return false;
    grid_->model()->setData(grid_->currentIndex(), QString(), Qt::EditRole);
    return true;
  }

 private:
  QTableView* grid_;
  std::function<void()> removeLine_;
};

QString AmountOrMinus(Money amount) {
  return amount < 0 ? QStringLiteral("-") + Q(AmountText(-amount)) : Q(AmountText(amount));
}

}  // namespace

bool FitsEntryPanel(const Voucher& voucher) {
  const VoucherDetail& lines = voucher.lines;
  if (lines.debit.size() != 1 || lines.credit.size() != 1) return false;
  const VoucherLine& debit = lines.debit.front();
  const VoucherLine& credit = lines.credit.front();
  return debit.counterparty.empty() && credit.counterparty.empty() && debit.description == credit.description &&
         debit.amount == credit.amount;
}

VoucherWindow::VoucherWindow(AppState& state, BookHistory& history, Prompter& prompter,
                             std::optional<std::size_t> voucherRow, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      state_(state),
      history_(history),
      prompter_(prompter),
      voucherRow_(voucherRow) {
  setObjectName(QStringLiteral("VoucherWindow"));
  setWindowTitle(QStringLiteral("振替伝票"));

  auto* dateLabel = new QLabel(QStringLiteral("日付"), this);
  dateLabel->setObjectName(QStringLiteral("Label1"));
  date_ = new QLineEdit(this);
  date_->setObjectName(QStringLiteral("VoucherDate"));
  date_->setFont(InputFont());
  date_->setMaxLength(10);
  date_->setFixedWidth(date_->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 24);
  date_->installEventFilter(new DateStepKeys(this));
  new TextGuard(date_, 0);
  // A short date ("3/15", "0315") becomes the full date in the fiscal year when the box is left.
  connect(date_, &QLineEdit::editingFinished, this, [this] {
    if (const std::optional<Date> date =
            ReadShortDate(date_->text().toStdString(), BookFiscalYear(state_.book), state_.today())) {
      date_->setText(Q(date->ToSlashText()));
    }
  });
  auto* example = new QLabel(QStringLiteral("例：2004/01/10"), this);
  example->setObjectName(QStringLiteral("Label2"));
  number_ = new QLabel(this);
  number_->setObjectName(QStringLiteral("VoucherNumber"));
  dateLabel->setBuddy(date_);

  lines_ = new VoucherLinesModel(
      [this](const QString& code) {
        const Counterparty* found = state_.book.extension.FindCounterparty(code.toStdString());
        return found == nullptr ? QString() : Q(found->name);
      },
      this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("VoucherGrid"));
  grid_->setModel(lines_);
  grid_->setItemDelegate(new VoucherCellDelegate(state_.book, grid_));
  grid_->setFont(InputFont());
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  grid_->setTabKeyNavigation(true);
  grid_->setWordWrap(false);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 10);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->horizontalHeader()->setSectionResizeMode(kLineDescriptionColumn, QHeaderView::Stretch);
  const QFontMetrics metrics = grid_->fontMetrics();
  const int account = metrics.horizontalAdvance(QStringLiteral("販売費及び一般管")) + 16;
  const int amount = metrics.horizontalAdvance(QStringLiteral("99,999,999,999")) + 16;
  const int counterparty = metrics.horizontalAdvance(QStringLiteral("C0001  株式会社山田商事")) + 16;
  const int description = metrics.horizontalAdvance(QStringLiteral("1月分給料（源泉所得税・住民税控除）")) + 16;
  grid_->setColumnWidth(kDebitAccountColumn, account);
  grid_->setColumnWidth(kDebitAmountColumn, amount);
  grid_->setColumnWidth(kCreditAccountColumn, account);
  grid_->setColumnWidth(kCreditAmountColumn, amount);
  grid_->setColumnWidth(kCounterpartyColumn, counterparty);
  const int rowHeight = grid_->verticalHeader()->defaultSectionSize();
  grid_->setMinimumSize(account * 2 + amount * 2 + counterparty + description / 2, rowHeight * 6);
  resize(account * 2 + amount * 2 + counterparty + description + 80, rowHeight * 12 + 120);
  grid_->installEventFilter(new GridKeys(grid_, [this] { RemoveCurrentLine(); }));

  totals_ = new QLabel(this);
  totals_->setObjectName(QStringLiteral("VoucherTotals"));
  totals_->setFont(InputFont());
  totals_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  QPushButton* removeLine = Button(this, "RemoveLine", "行削除(&L)");
  addButton_ = Button(this, "AddVoucher", "追加(&A)");
  correctButton_ = Button(this, "CorrectVoucher", "訂正(&H)");
  deleteButton_ = Button(this, "DeleteVoucher", "削除(&D)");
  reverseButton_ = Button(this, "ReverseVoucher", "反対仕訳を作成(&R)");
  QPushButton* close = Button(this, "CloseVoucher", "閉じる(&C)");
  connect(removeLine, &QPushButton::clicked, this, &VoucherWindow::RemoveCurrentLine);
  connect(addButton_, &QPushButton::clicked, this, &VoucherWindow::Add);
  connect(correctButton_, &QPushButton::clicked, this, &VoucherWindow::Correct);
  connect(deleteButton_, &QPushButton::clicked, this, &VoucherWindow::Delete);
  connect(reverseButton_, &QPushButton::clicked, this, &VoucherWindow::Reverse);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  correctButton_->setEnabled(voucherRow_.has_value());
  deleteButton_->setEnabled(voucherRow_.has_value());
  reverseButton_->setEnabled(voucherRow_.has_value());

  auto* top = new QHBoxLayout;
  top->addWidget(dateLabel);
  top->addWidget(date_);
  top->addWidget(example);
  top->addStretch();
  top->addWidget(number_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(removeLine);
  buttons->addStretch();
  buttons->addWidget(addButton_);
  buttons->addWidget(correctButton_);
  buttons->addWidget(deleteButton_);
  buttons->addWidget(reverseButton_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addWidget(totals_);
  layout->addLayout(buttons);

  connect(lines_, &QAbstractItemModel::dataChanged, this, [this] { typed_ = true; });
  connect(lines_, &QAbstractItemModel::rowsRemoved, this, [this] { typed_ = true; });
  connect(lines_, &QAbstractItemModel::modelReset, this, [this] { typed_ = false; });
  connect(lines_, &QAbstractItemModel::dataChanged, this, &VoucherWindow::ShowTotals);
  connect(lines_, &QAbstractItemModel::rowsRemoved, this, &VoucherWindow::ShowTotals);
  connect(lines_, &QAbstractItemModel::modelReset, this, &VoucherWindow::ShowTotals);

  if (voucherRow_) {
    const Voucher voucher = VoucherAt(state_.book, VoucherRowsAt(state_.book.journal, *voucherRow_));
    date_->setText(Q(voucher.date));
    lines_->Load(voucher.lines);
    // A row from before numbering has none yet: it gets one when it is corrected or saved.
    if (voucher.stamp.voucher != 0)
      number_->setText(U(msg::kVoucherNumberCaption) + QString::number(voucher.stamp.voucher));
  } else {
    date_->setText(Q(state_.today().ToSlashText()));
  }
  ShowTotals();
  date_->setFocus(Qt::OtherFocusReason);
  date_->selectAll();
}

QString VoucherWindow::TotalsText() const { return totals_->text(); }

void VoucherWindow::ShowTotals() {
  const VoucherTotals totals = lines_->Totals();
  const Money difference = totals.Difference();
  QString text = U("借方合計 ") + AmountOrMinus(totals.debit) + U("　貸方合計 ") + AmountOrMinus(totals.credit) +
                 U("　差額 ") + AmountOrMinus(difference);
  if (!totals.allRead) text += U(msg::kUnreadableAmounts);
  totals_->setText(text);
  // The difference stands out until the voucher balances.
  totals_->setStyleSheet(difference != 0 || !totals.allRead ? QStringLiteral("QLabel { color: #b00020; }") : QString());
}

void VoucherWindow::RemoveCurrentLine() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return;
  lines_->RemoveRow(current.row());
}

std::optional<Voucher> VoucherWindow::CheckedVoucher() {
  // A cell still being typed in counts: its editor is committed as leaving it would.
  for (QWidget* focus = QApplication::focusWidget(); focus != nullptr; focus = focus->parentWidget()) {
    if (focus->parentWidget() == grid_->viewport()) {
      emit grid_->itemDelegate()->commitData(focus);
      emit grid_->itemDelegate()->closeEditor(focus, QAbstractItemDelegate::NoHint);
      break;
    }
  }
  if (const std::optional<Date> date =
          ReadShortDate(date_->text().toStdString(), BookFiscalYear(state_.book), state_.today())) {
    date_->setText(Q(date->ToSlashText()));
  }
  const VoucherCheck check =
      ValidateVoucher(state_.book.accounts, state_.book.extension, lines_->Texts(date_->text().toStdString()));
  if (!check.ok()) {
    prompter_.Message(CheckMessagesText(check.messages), MessageIcon::None);
    return std::nullopt;
  }
  if (RefusedAsClosed(check.voucher->date, check.voucher->date)) return std::nullopt;
  if (!ConfirmInFiscalYear(check.voucher->date)) return std::nullopt;
  return check.voucher;
}

bool VoucherWindow::ConfirmInFiscalYear(const std::string& date) {
  const std::optional<FiscalYear> year = BookFiscalYear(state_.book);
  const std::optional<Date> day = ParseStoredDate(date);
  if (!year || !day || year->Contains(*day)) return true;
  const std::string question = std::string(msg::kOutsideFiscalYearPrefix) + year->Text() +
                               msg::kOutsideFiscalYearSuffix + "\r\n" + msg::kAddOutsideFiscalYear;
  if (prompter_.Question(Q(question), QuestionButtons::YesNo, Answer::No) == Answer::Yes) return true;
  date_->setFocus(Qt::OtherFocusReason);
  date_->selectAll();
  return false;
}

void VoucherWindow::Add() {
  std::optional<Voucher> voucher = CheckedVoucher();
  if (!voucher) return;
  history_.AddVoucher(std::move(*voucher));
  static_cast<VoucherCellDelegate*>(grid_->itemDelegate())->ForgetDescriptions();
  StartNew();
}

void VoucherWindow::StartNew() {
  // The date stays for the next voucher, as vouchers of one day come together.
  voucherRow_.reset();
  lines_->Clear();
  number_->clear();
  correctButton_->setEnabled(false);
  deleteButton_->setEnabled(false);
  reverseButton_->setEnabled(false);
  grid_->setFocus(Qt::OtherFocusReason);
  grid_->setCurrentIndex(lines_->index(0, kDebitAccountColumn));
}

void VoucherWindow::reject() {
  const bool anything =
      std::any_of(lines_->Rows().begin(), lines_->Rows().end(), [](const VoucherLinesModel::Row& row) {
        return std::any_of(row.begin(), row.end(), [](const QString& cell) { return !cell.isEmpty(); });
      });
  if (typed_ && anything &&
      prompter_.Question(U(msg::kDiscardVoucherLines), QuestionButtons::YesNo, Answer::No) != Answer::Yes)
    return;
  QDialog::reject();
}

void VoucherWindow::Correct() {
  if (!voucherRow_) return;
  // A correction takes the voucher out of its old date as well as putting it at its new one.
  const std::string before(state_.book.journal[*voucherRow_].date);
  if (RefusedAsClosed(before, before)) return;
  std::optional<Voucher> voucher = CheckedVoucher();
  if (!voucher) return;
  history_.CorrectVoucher(*voucherRow_, std::move(*voucher));
  accept();
}

void VoucherWindow::Reverse() {
  if (!voucherRow_) return;
  // The voucher shown stays as it was entered; its reversal goes into the book and is selected.
  history_.AddReversal(*voucherRow_, state_.today());
  accept();
}

bool VoucherWindow::RefusedAsClosed(const std::string& before, const std::string& after) {
  const std::optional<std::string> closed = ClosedPeriodMessage(state_.book, before, after);
  if (!closed) return false;
  prompter_.Message(Q(*closed), MessageIcon::None);
  date_->setFocus(Qt::OtherFocusReason);
  date_->selectAll();
  return true;
}

void VoucherWindow::Delete() {
  if (!voucherRow_) return;
  const std::string date(state_.book.journal[*voucherRow_].date);
  if (RefusedAsClosed(date, date)) return;
  const VoucherSpan span = VoucherRowsAt(state_.book.journal, *voucherRow_);
  const QString question = span.count > 1
                               ? Q(msg::ConfirmDeleteVoucher(state_.book.journal.Voucher(*voucherRow_), span.count))
                               : U(msg::kConfirmDelete);
  if (prompter_.Question(question, QuestionButtons::YesNo, Answer::Yes) != Answer::Yes) return;
  history_.DeleteEntry(*voucherRow_);
  accept();
}

}  // namespace tallimo

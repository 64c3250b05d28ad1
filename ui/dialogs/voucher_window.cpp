/*
 * A transfer-voucher window: a date box over a grid of debit and credit lines, with the add,
 * correct, delete and reverse commands. The grid's model (VoucherLinesModel) holds the typed
 * texts; VoucherCellDelegate edits its cells with completion, a custom view steers Tab around the
 * tax columns, and GridKeys handles Delete. Every command that stores a voucher goes through
 * CheckedVoucher, which commits an open editor, validates the texts against the chart plus any
 * accounts the voucher may bring, splits taxes in a 税抜経理 book and leaves the accounts to add in
 * newAccounts_. Changes reach the book only through BookHistory; OfferTaxSettlement opens the
 * window with a proposed settlement voucher.
 */
#include "ui/dialogs/voucher_window.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "core/closed_period.h"
#include "core/book_tax.h"
#include "core/consumption_tax.h"
#include "core/date.h"
#include "core/fiscal_year.h"
#include "core/tax_entry.h"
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

// Indexed by logical column, so the array order must follow the column constants, not the shown
// order.
constexpr const char* kEditorNames[kVoucherColumnCount] = {
    "DebitAccountCell",  "DebitAmountCell",  "CreditAccountCell", "CreditAmountCell", "DescriptionCell", "CounterpartyCell",
    "DebitTaxClassCell", "CreditTaxClassCell", "DebitTaxCell",    "CreditTaxCell",    "CategoryCell"};

bool IsClassColumn(int column) { return column == kDebitTaxClassColumn || column == kCreditTaxClassColumn; }

// The columns Tab passes over: a line's 税区分, tax and 事業区分 come from its account and the
// book, so typing a voucher is the six cells it always was; the arrows and the mouse reach them.
bool TabPassesOver(int column) { return column >= kDebitTaxClassColumn; }

// The order the columns show in: each side's 税区分 and tax beside its amount.
constexpr int kVisualOrder[kVoucherColumnCount] = {
    kDebitAccountColumn,  kDebitAmountColumn,  kDebitTaxClassColumn,  kDebitTaxColumn,     kCreditAccountColumn,
    kCreditAmountColumn,  kCreditTaxClassColumn, kCreditTaxColumn,    kLineDescriptionColumn, kCounterpartyColumn,
    kCategoryColumn};

// Grid whose Tab and Shift+Tab move through the visual order, wrapping to the next or previous
// line and skipping hidden columns and those TabPassesOver names.
class VoucherGridView : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const QModelIndex current = currentIndex();
    if ((action != MoveNext && action != MovePrevious) || !current.isValid() || model() == nullptr)
      return QTableView::moveCursor(action, modifiers);
    const int columns = model()->columnCount();
    const int rows = model()->rowCount();
    int row = current.row();
    int visual = horizontalHeader()->visualIndex(current.column());
    // The columns*2 bound covers the rest of this line and the whole next one; when every column
    // is skipped the cursor stays where it is.
    for (int step = 0; step < columns * 2; ++step) {
      visual += action == MoveNext ? 1 : -1;
      // Passing the last visual column wraps to column 0 of the next row, and the last row wraps
      // to the first; going back past column 0 wraps the other way.
      if (visual >= columns) {
        visual = 0;
        row = row + 1 < rows ? row + 1 : 0;
      } else if (visual < 0) {
        visual = columns - 1;
        row = row > 0 ? row - 1 : rows - 1;
      }
      const int logical = horizontalHeader()->logicalIndex(visual);
      if (isColumnHidden(logical) || TabPassesOver(logical)) continue;
      return model()->index(row, logical);
    }
    return current;
  }
};

// The grid's cells are edited in plain boxes with the entry panel's completion and guards: the
// account cells complete by code or name, the 取引先 cell by code, name or kana.
class VoucherCellDelegate : public QStyledItemDelegate {
 public:
  // parent_ owns the shared descriptions model, so it outlives each cell editor that uses it.
  VoucherCellDelegate(const Book& book, QObject* parent) : QStyledItemDelegate(parent), book_(book), parent_(parent) {}

  // The book gained descriptions: the list is gathered again when next wanted.
  void ForgetDescriptions() {
    // deleteLater rather than delete, since an open description editor may still be using the
    // model.
    if (descriptions_ != nullptr) descriptions_->deleteLater();
    descriptions_ = nullptr;
  }

  // Tax-class and category cells get a combo box; all others get a frameless line edit with guards
  // suited to the column.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (IsClassColumn(index.column()) || index.column() == kCategoryColumn) {
      auto* combo = new QComboBox(parent);
      combo->setObjectName(U(kEditorNames[index.column()]));
      combo->setFont(InputFont());
      if (IsClassColumn(index.column())) {
        for (const TaxClassInfo& info : TaxClasses()) combo->addItem(U(info.name));
      } else {
        // Empty: the book's 事業区分.
        combo->addItem(QString());
        // Index 0 is the empty entry, so the category numbers 1 to kBusinessCategories sit at
        // combo indexes equal to their numbers.
        for (int c = 1; c <= kBusinessCategories; ++c) combo->addItem(U("第") + QString::number(c) + U("種"));
      }
      (void)option;
      return combo;
    }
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
      case kDebitTaxColumn:
      case kCreditTaxColumn:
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
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // Text not in the list (findText gives -1) selects entry 0: the empty category, or the first
      // tax class.
      combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
      return;
    }
    // A tax worked out is offered as it shows, for the user to type over.
    const QString text = index.data(Qt::EditRole).toString();
    // An empty edit value in a tax cell means the tax is worked out; the editor then starts from
    // the shown figure instead.
    static_cast<QLineEdit*>(editor)->setText(text.isEmpty() ? index.data(Qt::DisplayRole).toString() : text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // A code or name part only one account or 取引先 has is taken as it, however the cell is left.
    if (auto* accounts = editor->findChild<AccountCompletion*>(QString(), Qt::FindDirectChildrenOnly))
      accounts->AcceptUniqueMatch();
    if (auto* counterparties = editor->findChild<CounterpartyCompletion*>(QString(), Qt::FindDirectChildrenOnly))
      counterparties->AcceptUniqueMatch();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // The tax left as it was worked out stays worked out: it follows the amount.
    if ((index.column() == kDebitTaxColumn || index.column() == kCreditTaxColumn) &&
        index.data(Qt::EditRole).toString().isEmpty() && text == index.data(Qt::DisplayRole).toString())
      return;
    // Any other text, an empty one included, is stored as typed.
    model->setData(index, text, Qt::EditRole);
  }

 private:
  const Book& book_;
  QObject* parent_;
  // Null until an editor first needs descriptions, and again after ForgetDescriptions.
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
    // The keypad flag is dropped so the Delete key on the number pad acts the same.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier) {
      removeLine_();
      return true;
    }
    // Shift, Alt and other combinations pass through untouched, as does Delete with no current
    // cell.
    if (modifiers != Qt::NoModifier || !grid_->currentIndex().isValid()) return false;
    grid_->model()->setData(grid_->currentIndex(), QString(), Qt::EditRole);
    return true;
  }

 private:
  QTableView* grid_;
  std::function<void()> removeLine_;
};

QString AmountOrMinus(Money amount) {
  // The minus is put in front of the text of the positive amount, e.g. -1500 shows as "-" followed
  // by the text of 1500.
  return amount < 0 ? QStringLiteral("-") + Q(AmountText(-amount)) : Q(AmountText(amount));
}

}  // namespace

// True only for one debit and one credit line with equal amount and description, no 取引先, no tax
// class of their own and category 0.
bool FitsEntryPanel(const Voucher& voucher) {
  const VoucherDetail& lines = voucher.lines;
  if (lines.debit.size() != 1 || lines.credit.size() != 1) return false;
  const VoucherLine& debit = lines.debit.front();
  const VoucherLine& credit = lines.credit.front();
  // The panel has no 税区分 nor 事業区分: lines that carry their own are corrected where they show.
  return debit.counterparty.empty() && credit.counterparty.empty() && debit.description == credit.description &&
         debit.amount == credit.amount && !debit.tax && !credit.tax && debit.category == 0 && credit.category == 0;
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
    // An unreadable date is left in the box as typed, for the check to report.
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
  const TaxSettings& tax = state_.book.extension.tax;
  lines_->SetExcludingTax(tax.excludingTax);
  // The second lookup reports true only for a 取引先 that is found and has an empty registration.
  lines_->SetTaxLookups(
      {[this](const QString& account) -> std::optional<TaxClass> {
         const std::int16_t index = FindAccountIndex(state_.book.accounts, account.toStdString());
         if (index < 0) return std::nullopt;
         return AccountTaxClass(state_.book, static_cast<std::size_t>(index));
       },
       [this](const QString& code) {
         const Counterparty* found = state_.book.extension.FindCounterparty(code.toStdString());
         return found != nullptr && found->registration.empty();
       }});
  grid_ = new VoucherGridView(this);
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
  const int taxClass = metrics.horizontalAdvance(QStringLiteral("課対仕入8%(軽)(経過)")) + 16;
  const int taxAmount = metrics.horizontalAdvance(QStringLiteral("9,999,999,999")) + 16;
  const int category = metrics.horizontalAdvance(QStringLiteral("事業区分")) + 16;
  grid_->setColumnWidth(kDebitTaxClassColumn, taxClass);
  grid_->setColumnWidth(kCreditTaxClassColumn, taxClass);
  grid_->setColumnWidth(kDebitTaxColumn, taxAmount);
  grid_->setColumnWidth(kCreditTaxColumn, taxAmount);
  grid_->setColumnWidth(kCategoryColumn, category);
  // moveSection uses the column's current visual index at each step, because earlier moves shift
  // the rest; afterwards visual position i holds kVisualOrder[i].
  for (int visual = 0; visual < kVoucherColumnCount; ++visual)
    grid_->horizontalHeader()->moveSection(grid_->horizontalHeader()->visualIndex(kVisualOrder[visual]), visual);
  // The tax of each line shows in a 税抜経理 book, the 事業区分 under the simplified method.
  grid_->setColumnHidden(kDebitTaxColumn, !tax.excludingTax);
  grid_->setColumnHidden(kCreditTaxColumn, !tax.excludingTax);
  grid_->setColumnHidden(kCategoryColumn, tax.method != TaxMethod::Simplified);
  const int taxColumns = taxClass * 2 + (tax.excludingTax ? taxAmount * 2 : 0) +
                         (tax.method == TaxMethod::Simplified ? category : 0);
  const int rowHeight = grid_->verticalHeader()->defaultSectionSize();
  // The minimum counts half the description and tax widths, so the window can shrink below its
  // starting width.
  grid_->setMinimumSize(account * 2 + amount * 2 + counterparty + description / 2 + taxColumns / 2, rowHeight * 6);
  // The 80 is room beyond the columns themselves for the window's frame and margins.
  int width = account * 2 + amount * 2 + counterparty + description + taxColumns + 80;
  // The tax columns make the grid wide: the window starts no wider than the screen leaves room for.
  if (const QScreen* shown = screen()) width = std::min(width, shown->availableGeometry().width() * 9 / 10);
  resize(width, rowHeight * 12 + 140);
  // The filter is parented to the grid and goes with it.
  grid_->installEventFilter(new GridKeys(grid_, [this] { RemoveCurrentLine(); }));

  totals_ = new QLabel(this);
  totals_->setObjectName(QStringLiteral("VoucherTotals"));
  totals_->setFont(InputFont());
  totals_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  taxNote_ = new QLabel(this);
  taxNote_->setObjectName(QStringLiteral("TaxNote"));
  taxNote_->setWordWrap(true);
  connect(lines_, &VoucherLinesModel::transitionalSuggested, this,
          [this](int row, bool, const QString& code, const QString& taxClass) {
            const Counterparty* found = state_.book.extension.FindCounterparty(code.toStdString());
            const std::string who = found != nullptr ? found->name : code.toStdString();
            taxNote_->setText(Q(msg::TransitionalNote(row + 1, who, taxClass.toStdString())));
          });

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
  layout->addWidget(taxNote_);
  layout->addLayout(buttons);

  // typed_ records a change since the last model reset, so a voucher just loaded can close without
  // asking.
  connect(lines_, &QAbstractItemModel::dataChanged, this, [this] { typed_ = true; });
  connect(lines_, &QAbstractItemModel::rowsRemoved, this, [this] { typed_ = true; });
  connect(lines_, &QAbstractItemModel::modelReset, this, [this] { typed_ = false; });
  connect(lines_, &QAbstractItemModel::dataChanged, this, &VoucherWindow::ShowTotals);
  connect(lines_, &QAbstractItemModel::rowsRemoved, this, &VoucherWindow::ShowTotals);
  connect(lines_, &QAbstractItemModel::modelReset, this, &VoucherWindow::ShowTotals);

  if (voucherRow_) {
    const Voucher voucher = VoucherAt(state_.book, VoucherRowsAt(state_.book.journal, *voucherRow_));
    date_->setText(Q(voucher.date));
    LoadLines(voucher.lines);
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

QString VoucherWindow::TaxNoteText() const { return taxNote_->text(); }

void VoucherWindow::LoadLines(const VoucherDetail& lines) {
  // A 税込 book shows the stored lines as they are; only a 税抜経理 book needs the tax folded back in.
  if (!lines_->ExcludingTax()) {
    lines_->Load(lines);
    return;
  }
  // The net and tax lines shown as the one tax-included line the user typed.
  const std::vector<TaxClass> classes = AccountTaxClasses(state_.book);
  const IncludedLines typed = IncludeTax(lines, [&](const VoucherLine& line) {
    return LineTaxClass(classes, FindAccountIndex(state_.book.accounts, line.account), line.tax);
  });
  VoucherDetail shown;
  std::vector<std::optional<Money>> debitTaxes, creditTaxes;
  for (const IncludedLine& line : typed.debit) {
    shown.debit.push_back(line.line);
    // The tax typed for each shown line is kept beside it, so a typed figure reappears rather than
    // one worked out again.
    debitTaxes.push_back(line.typedTax);
  }
  for (const IncludedLine& line : typed.credit) {
    shown.credit.push_back(line.line);
    creditTaxes.push_back(line.typedTax);
  }
  lines_->Load(shown, debitTaxes, creditTaxes);
}

void VoucherWindow::Propose(const Voucher& voucher) {
  date_->setText(Q(voucher.date));
  LoadLines(voucher.lines);
  // addable_ names the proposed accounts that CheckedVoucher may add to the chart if it lacks
  // them.
  addable_.clear();
  for (const auto* side : {&voucher.lines.debit, &voucher.lines.credit})
    for (const VoucherLine& line : *side) addable_.push_back(line.account);
}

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
  // The date is completed here as well, since a button press may not finish the date box's editing
  // first.
  if (const std::optional<Date> date =
          ReadShortDate(date_->text().toStdString(), BookFiscalYear(state_.book), state_.today())) {
    date_->setText(Q(date->ToSlashText()));
  }
  VoucherTexts texts = lines_->Texts(date_->text().toStdString());
  VoucherTaxes taxes = lines_->Taxes();
  // The check passes over lines with nothing typed but their 税区分: their taxes go with them.
  auto dropBlank = [](std::vector<VoucherLineTexts>& lines, std::vector<VoucherLineTax>& lineTaxes) {
    // Walking from the end lets erase leave the unvisited indexes valid; texts and taxes are
    // erased at the same index so they stay aligned line by line.
    for (std::size_t i = lines.size(); i-- > 0;) {
      const VoucherLineTexts& l = lines[i];
      if (l.account.empty() && l.amount.empty() && l.description.empty() && l.counterparty.empty()) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        lineTaxes.erase(lineTaxes.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  };
  dropBlank(texts.debit, taxes.debit);
  dropBlank(texts.credit, taxes.credit);

  // The accounts the chart lacks that this voucher may bring: those of a proposed voucher, and
  // in a 税抜経理 book the tax accounts its taxable lines need.
  const bool excluding = lines_->ExcludingTax();
  std::vector<std::string> wanted;
  for (const auto* side : {&texts.debit, &texts.credit})
    for (const VoucherLineTexts& line : *side)
      if (std::find(addable_.begin(), addable_.end(), line.account) != addable_.end()) wanted.push_back(line.account);
  if (excluding) {
    for (const auto* side : {&taxes.debit, &taxes.credit})
      for (const VoucherLineTax& line : *side)
        if (line.taxClass && CarriesTax(*line.taxClass)) wanted.push_back(TaxAccountOf(*line.taxClass));
  }
  // The voucher is validated against the chart plus these missing accounts, without adding them to
  // the book yet.
  std::vector<AccountInput> missing = MissingAccounts(state_.book.accounts, wanted);
  const AccountTable chart = WithAccounts(state_.book.accounts, missing);

  const VoucherCheck check = ValidateVoucher(chart, state_.book.extension, texts);
  if (!check.ok()) {
    prompter_.Message(CheckMessagesText(check.messages), MessageIcon::None);
    return std::nullopt;
  }
  // Both limits are the new date: only that one day is checked against the closed period.
  if (RefusedAsClosed(check.voucher->date, check.voucher->date)) return std::nullopt;
  Voucher voucher = *check.voucher;
  // Every line keeps the class it shows, so a later change of its account's class leaves it be.
  Book withChart;
  withChart.accounts = chart;
  withChart.extension.accountTax = state_.book.extension.accountTax;
  auto settle = [&](std::vector<VoucherLine>& lines, const std::vector<VoucherLineTax>& lineTaxes,
                    std::vector<IncludedLine>& typed) {
    for (std::size_t i = 0; i < lines.size() && i < lineTaxes.size(); ++i) {
      VoucherLine& line = lines[i];
      line.tax = lineTaxes[i].taxClass;
      // A line with no class of its own takes its account's class, looked up in the extended
      // chart.
      if (!line.tax) line.tax = AccountTaxClass(withChart, static_cast<std::size_t>(FindAccountIndex(chart, line.account)));
      line.category = lineTaxes[i].category;
      typed.push_back({line, lineTaxes[i].typedTax});
    }
  };
  IncludedLines typed;
  settle(voucher.lines.debit, taxes.debit, typed.debit);
  settle(voucher.lines.credit, taxes.credit, typed.credit);
  if (excluding) {
    voucher.lines = ExcludeTax(typed);
    // The tax split must still let the lines be paired; when they cannot be, nothing is stored.
    if (PairVoucherLines(voucher.lines).empty()) {
      prompter_.Message(U(msg::kTaxSplitCannotPair), MessageIcon::None);
      return std::nullopt;
    }
  }
  // Only the accounts the stored lines name are added.
  std::erase_if(missing, [&](const AccountInput& input) {
    for (const auto* side : {&voucher.lines.debit, &voucher.lines.credit})
      for (const VoucherLine& line : *side)
        if (line.account == input.name) return false;
    return true;
  });
  // newAccounts_ is set only when every check has passed, so a refused voucher leaves nothing
  // behind.
  if (!ConfirmInFiscalYear(voucher.date)) return std::nullopt;
  newAccounts_ = std::move(missing);
  return voucher;
}

bool VoucherWindow::ConfirmInFiscalYear(const std::string& date) {
  const std::optional<FiscalYear> year = BookFiscalYear(state_.book);
  const std::optional<Date> day = ParseStoredDate(date);
  // With no fiscal year, or a date that cannot be read, there is nothing to compare and the
  // voucher goes ahead.
  if (!year || !day || year->Contains(*day)) return true;
  const std::string question = std::string(msg::kOutsideFiscalYearPrefix) + year->Text() +
                               msg::kOutsideFiscalYearSuffix + "\r\n" + msg::kAddOutsideFiscalYear;
  // No is the default answer, so Enter keeps the voucher out and puts the user back on the date.
  if (prompter_.Question(Q(question), QuestionButtons::YesNo, Answer::No) == Answer::Yes) return true;
  date_->setFocus(Qt::OtherFocusReason);
  date_->selectAll();
  return false;
}

void VoucherWindow::Add() {
  std::optional<Voucher> voucher = CheckedVoucher();
  if (!voucher) return;
  // The moved-from vector is cleared explicitly, since a move leaves its contents unspecified.
  const std::vector<AccountInput> added = std::move(newAccounts_);
  newAccounts_.clear();
  history_.AddVoucher(std::move(*voucher), added);
  // The saved voucher may bring a new description, so the list is gathered again the next time a
  // description cell is edited.
  static_cast<VoucherCellDelegate*>(grid_->itemDelegate())->ForgetDescriptions();
  StartNew();
  // The chart grew with the voucher: the user hears of it (undo takes both back).
  QStringList names;
  for (const AccountInput& input : added) names << U("「") + Q(input.name) + U("」");
  // Set after StartNew, which clears taxNote_; in the other order the note would be wiped at once.
  if (!names.isEmpty()) taxNote_->setText(U(msg::kTaxAccountsAdded) + names.join(U("、")));
}

void VoucherWindow::StartNew() {
  // The date stays for the next voucher, as vouchers of one day come together.
  voucherRow_.reset();
  addable_.clear();
  taxNote_->clear();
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
  // The question comes only when lines changed since the last reset and some cell holds text; No
  // is the default, keeping the window open.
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
  history_.CorrectVoucher(*voucherRow_, std::move(*voucher), std::move(newAccounts_));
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
  // A voucher of several journal rows names its row count in the question; a single row gets the
  // plain confirmation.
  const QString question = span.count > 1
                               ? Q(msg::ConfirmDeleteVoucher(state_.book.journal.Voucher(*voucherRow_), span.count))
                               : U(msg::kConfirmDelete);
  if (prompter_.Question(question, QuestionButtons::YesNo, Answer::Yes) != Answer::Yes) return;
  history_.DeleteEntry(*voucherRow_);
  accept();
}

}  // namespace tallimo

namespace tallimo {

// Proposes the consumption-tax settlement for the book's fiscal year in a new voucher window,
// where the user may change it before adding it.
void OfferTaxSettlement(AppState& state, BookHistory& history, Prompter& prompter, QWidget* owner) {
  const Book& book = state.book;
  // Settlement needs a 税抜経理 book, a fiscal year and something to settle; each missing one gets its
  // own message and nothing opens.
  if (!book.extension.tax.excludingTax) {
    prompter.Message(U(msg::kSettlementOnlyExcludingTax), MessageIcon::None);
    return;
  }
  const std::optional<FiscalYear> year = BookFiscalYear(book);
  if (!year) {
    prompter.Message(U(msg::kNoFiscalYearToSettle), MessageIcon::None);
    return;
  }
  const std::optional<Settlement> settlement = SettlementVoucher(book, year->first, year->last);
  if (!settlement) {
    prompter.Message(U(msg::kNothingToSettle), MessageIcon::None);
    return;
  }
  VoucherWindow window(state, history, prompter, std::nullopt, owner);
  window.Propose(settlement->voucher);
  // exec blocks until the window closes, so window may live on this function's stack.
  window.exec();
}

}  // namespace tallimo

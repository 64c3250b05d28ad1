// The main window's daily-work parts: the 編集 menu with undo, redo and search, the search bar
// over the journal list, following the work in the list (selection, Enter, Delete, copy),
// completion, the inquiry's keys, and fitting the list and its columns to the window.
#include <algorithm>
#include <functional>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>

#include "core/money.h"
#include "core/voucher_rows.h"
#include "ui/dialogs/correction_dialog.h"
#include "ui/platform/dialog_parts.h"
#include "ui/widgets/entry_completion.h"
#include "ui/controllers/journal_commands.h"
#include "ui/models/journal_model.h"
#include "ui/widgets/journal_search_bar.h"
#include "ui/widgets/key_filters.h"
#include "ui/app/main_window.h"
#include "ui/platform/twips.h"
#include "ui/platform/ui_messages.h"
#include "ui/platform/window_state.h"

namespace tallimo {

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Where the resize rule keeps the journal list's top, in twips.
constexpr int kListTop = 960;
// The 適用 column's design width: it never gets narrower than this when it stretches.
constexpr int kDescriptionColumn = 5;
constexpr int kDescriptionTwips = 3000;

// Alt+H belongs to 表示 while the focus is in the inquiry frame and to the Help menu elsewhere.
// The key is claimed before any shortcut sees it, then routed by where the focus is.
class AltHRouter : public QObject {
 public:
  AltHRouter(QMainWindow& window, QWidget& inquiry, QPushButton& show, QMenu& help)
      : QObject(&window), window_(window), inquiry_(inquiry), show_(show), help_(help) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_H || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != &window_) return false;
    if (type == QEvent::ShortcutOverride) {
      event->accept();  // no shortcut takes it: the key comes back as a key press
      return true;
    }
    if (inquiry_.isAncestorOf(widget)) {
      show_.click();
    } else {
      window_.menuBar()->setActiveAction(help_.menuAction());
    }
    return true;
  }

 private:
  QMainWindow& window_;
  QWidget& inquiry_;
  QPushButton& show_;
  QMenu& help_;
};

// Enter on a row of the list opens its correction, Delete asks to delete it.
class ListKeys : public QObject {
 public:
  ListKeys(QObject* parent, std::function<void()> correct, std::function<void()> remove)
      : QObject(parent), correct_(std::move(correct)), remove_(std::move(remove)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          correct_();
          return true;
        }
        if (key->key() == Qt::Key_Delete) {
          remove_();
          return true;
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> correct_;
  std::function<void()> remove_;
};

}  // namespace

void MainWindow::ConnectEditMenu() {
  QAction* undo = MenuAction("undo");
  QAction* redo = MenuAction("redo");
  undo->setEnabled(false);
  redo->setEnabled(false);
  connect(&history_->Stack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
  connect(&history_->Stack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
}

void MainWindow::BuildDailyWork(QWidget* central) {
  // The list sees the journal through the search's filter; rows of the list are not journal
  // positions any more, so every command maps them back.
  filter_ = new JournalFilterModel(state_.book, this);
  searchBar_ = new JournalSearchBar(*filter_, *model_, state_.today, central);
  connect(filter_, &JournalFilterModel::queryChanged, this, [this](bool empty) { UseFilter(!empty); });
  connect(searchBar_, &JournalSearchBar::exportRequested, this, [this] { RunHook(hooks.exportFound); });
  connect(searchBar_, &JournalSearchBar::closed, this, [this] {
    FitJournalList();
    journalList_->setFocus(Qt::OtherFocusReason);
  });

  connect(history_, &BookHistory::rowTouched, this, &MainWindow::ShowJournalRow);
  // Whether the book uses vouchers changes with an edit or with the book itself.
  connect(history_, &BookHistory::rowTouched, this, &MainWindow::ShowVoucherNumberColumn);
  connect(model_, &QAbstractItemModel::modelReset, this, &MainWindow::ShowVoucherNumberColumn);
  connect(history_, &BookHistory::accountsChanged, this, [this] {
    std::vector<std::string> names;
    for (const AccountRecord& account : state_.book.accounts) names.push_back(account.name);
    RefillAccountSelectors(names);
  });

  // The list's own commands, on its context menu and its keys.
  journalList_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto listAction = [this](const char* name, const char* caption, QList<QKeySequence> keys,
                           void (MainWindow::*command)()) {
    auto* action = new QAction(U(caption), journalList_);
    action->setObjectName(U(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    journalList_->addAction(action);
  };
  listAction("copyEntry", "入力欄にコピー", {QKeySequence(Qt::CTRL | Qt::Key_D)}, &MainWindow::CopySelectedEntry);
  listAction("correctEntry", "訂正... (Enter)", {}, &MainWindow::EditSelectedEntry);
  listAction("correctVoucher", "伝票で訂正...", {}, &MainWindow::CorrectSelectedVoucher);
  listAction("deleteEntry", "削除... (Delete)", {}, &MainWindow::DeleteSelectedEntry);
  listAction("reverseVoucher", "反対仕訳を作成", {}, &MainWindow::ReverseSelectedVoucher);
  journalList_->installEventFilter(new ListKeys(
      journalList_, [this] { EditSelectedEntry(); }, [this] { DeleteSelectedEntry(); }));

  descriptionCompletion_ = new DescriptionCompletion(entry_.description, state_.book, *model_);
  accountCompletions_ = {entry_.debitCompletion, entry_.creditCompletion, new AccountCompletion(inquiryAccount_)};

  // Enter in the inquiry runs it; Up/Down and PageUp/PageDown step its date.
  auto* enter = new DefaultButtonFilter(showBalanceButton_, this);
  for (QWidget* box : std::initializer_list<QWidget*>{inquiryAccount_, inquiryAccount_->lineEdit(), inquiryDate_}) {
    box->installEventFilter(enter);
  }
  inquiryDate_->installEventFilter(new DateStepKeys(this));
  qApp->installEventFilter(
      new AltHRouter(*this, *findChild<QGroupBox*>(QStringLiteral("Frame4")), *showBalanceButton_, *menus_.at("help")));

  connect(journalList_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
    if (column == 2 || column == 4) FitAmountColumns();
    if (column != kDescriptionColumn) FitDescriptionColumn();
  });
  FitAmountColumns();
}

void MainWindow::Undo() { history_->Undo(); }

void MainWindow::Redo() { history_->Redo(); }

void MainWindow::OpenSearch() {
  QStringList names;
  for (const AccountRecord& account : state_.book.accounts) {
    if (!account.name.empty()) names << QString::fromStdString(account.name);
  }
  searchBar_->SetAccountNames(names);
  searchBar_->Open();
  FitJournalList();
}

// While nothing is asked the list shows the journal itself: a filter in between would cost every
// added row a pass over the whole mapping. Swapping models keeps the columns as shown.
void MainWindow::UseFilter(bool on) {
  QAbstractItemModel* wanted = on ? static_cast<QAbstractItemModel*>(filter_) : model_;
  if (journalList_->model() == wanted) return;
  const std::optional<std::size_t> selected = SelectedJournalIndex();
  std::vector<int> widths;
  for (int column = 0; column < kJournalColumnCount; ++column) widths.push_back(journalList_->columnWidth(column));
  if (on) filter_->setSourceModel(model_);
  journalList_->setModel(wanted);
  if (!on) filter_->setSourceModel(nullptr);
  for (int column = 0; column < kJournalColumnCount; ++column)
    savedState_->ShowColumnWidth(column, widths[static_cast<std::size_t>(column)]);
  PlaceVoucherNumberColumn();
  ShowJournalRow(selected ? static_cast<int>(*selected) : -1);
  searchBar_->UpdateCount();
}

std::optional<std::size_t> MainWindow::SelectedJournalIndex() const {
  const QModelIndexList rows = journalList_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  if (journalList_->model() == model_) return static_cast<std::size_t>(rows.front().row());
  const QModelIndex source = filter_->mapToSource(rows.front());
  if (!source.isValid()) return std::nullopt;
  return static_cast<std::size_t>(source.row());
}

void MainWindow::ShowJournalRow(int journalIndex) {
  QItemSelectionModel* selection = journalList_->selectionModel();
  QModelIndex row;
  if (journalIndex >= 0) {
    row = model_->index(journalIndex, 0);
    if (journalList_->model() != model_) row = filter_->mapFromSource(row);
  }
  if (!row.isValid()) {
    selection->clearSelection();
    return;
  }
  selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  journalList_->scrollTo(row);
}

void MainWindow::DeleteSelectedEntry() {
  const std::optional<std::size_t> index = SelectedJournalIndex();
  if (!index) return;
  if (RefusedAsClosed(state_.book.journal[*index].date)) return;
  // Deleting a row deletes its voucher: the question says so when that is more than the row.
  const VoucherSpan span = VoucherRowsAt(state_.book.journal, *index);
  const QString question =
      span.count > 1
          ? QString::fromStdString(msg::ConfirmDeleteVoucher(state_.book.journal.Voucher(*index), span.count))
          : U(msg::kConfirmDelete);
  if (prompter_.Question(question, QuestionButtons::YesNo, Answer::Yes) != Answer::Yes) return;
  history_->DeleteEntry(*index);
}

void MainWindow::CopySelectedEntry() {
  const std::optional<std::size_t> index = SelectedJournalIndex();
  if (!index) return;
  const JournalRow entry = state_.book.journal[*index];
  entry_.debitAccount->setEditText(dialog::Q(entry.debitAccount));
  entry_.debitAmount->setText(dialog::Q(entry.debitAmount));
  entry_.creditAccount->setEditText(dialog::Q(entry.creditAccount));
  entry_.creditAmount->setText(dialog::Q(entry.creditAmount));
  entry_.description->setText(QString::fromStdString(JournalModel::FullDescription(state_.book, *index)));
  entry_.date->setFocus(Qt::OtherFocusReason);
  entry_.date->selectAll();
}

void MainWindow::FitJournalList() {
  const int top = TwipsToPixels(kListTop);
  const int bottom = journalList_->geometry().bottom();
  if (searchBar_->isVisible()) {
    const int barHeight = searchBar_->sizeHint().height();
    searchBar_->setGeometry(journalList_->x(), top, journalList_->width(), barHeight);
    journalList_->setGeometry(journalList_->x(), top + barHeight, journalList_->width(), bottom - top - barHeight + 1);
  } else {
    journalList_->setGeometry(journalList_->x(), top, journalList_->width(), bottom - top + 1);
  }
  FitDescriptionColumn();
}

void MainWindow::FitDescriptionColumn() {
  if (fittingColumns_) return;
  fittingColumns_ = true;
  QHeaderView* header = journalList_->horizontalHeader();
  int others = 0;
  for (int column = 0; column < header->count(); ++column) {
    if (column != kDescriptionColumn) others += header->sectionSize(column);
  }
  const int available = journalList_->viewport()->width() - others;
  // Shown only: the widths written at exit stay the ones the user chose.
  savedState_->ShowColumnWidth(kDescriptionColumn, std::max(TwipsToPixels(kDescriptionTwips), available));
  fittingColumns_ = false;
}

void MainWindow::PlaceVoucherNumberColumn() {
  // Right after the date, where the journal's readers look for it.
  QHeaderView* header = journalList_->horizontalHeader();
  savedState_->ShowColumnWidth(kVoucherNumberColumn, TwipsToPixels(kVoucherNumberColumnSpec.widthTwips));
  header->moveSection(header->visualIndex(kVoucherNumberColumn), 1);
  journalList_->setColumnHidden(kVoucherNumberColumn, !UsesVoucherFeatures(state_.book));
}

void MainWindow::ShowVoucherNumberColumn() {
  const bool hidden = !UsesVoucherFeatures(state_.book);
  if (journalList_->isColumnHidden(kVoucherNumberColumn) == hidden) return;
  journalList_->setColumnHidden(kVoucherNumberColumn, hidden);
  FitDescriptionColumn();
}

// The amount columns are never narrower than the largest amount the money type holds.
void MainWindow::FitAmountColumns() {
  const QString largest = QString::fromStdString(FormatMoney(std::numeric_limits<Money>::min()));
  const int needed = journalList_->fontMetrics().horizontalAdvance(largest) + 12;
  QHeaderView* header = journalList_->horizontalHeader();
  for (int column : {2, 4}) {
    if (header->sectionSize(column) < needed) savedState_->ShowColumnWidth(column, needed);
  }
}

}  // namespace tallimo

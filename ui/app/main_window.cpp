/*
 * Builds and runs the main window of one open book: menus from the shared menu tables, a
 * three-button toolbar, a basic-info frame, an entry panel, a balance inquiry and the journal
 * table. Every change to the book goes through history_, a BookHistory over state_.document;
 * displays read state_.book, and the table shows a JournalModel over the same document. The
 * constructor only builds widgets. RunStartup must then be called to load the settings, restore
 * the window and open a book through files_. Closing goes through files_.Exit unless
 * CloseWithoutQuestions has already set exiting_.
 */
#include "ui/app/main_window.h"

#include <map>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

#include "core/checked_money.h"
#include "core/classification.h"
#include "core/date.h"
#include "core/fiscal_year.h"
#include "reports/aggregation.h"
#include "settings/ini_file.h"
#include "ui/app/menu_actions.h"
#include "ui/platform/dialog_parts.h"
#include "ui/widgets/entry_completion.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/correction_dialog.h"
#include "ui/dialogs/counterparty_editor.h"
#include "ui/dialogs/voucher_window.h"
#include "ui/app/about_dialog.h"
#include "ui/controllers/journal_commands.h"
#include "ui/models/journal_model.h"
#include "ui/widgets/key_filters.h"
#include "ui/platform/twips.h"
#include "ui/platform/ui_fonts.h"
#include "ui/platform/ui_messages.h"
#include "ui/app/ui_resources.h"
#include "ui/widgets/up_down.h"
#include "ui/platform/window_layout.h"
#include "ui/platform/window_settings.h"
#include "ui/platform/window_state.h"

namespace tallimo {

using dialog::MakeButton;
using dialog::MakeFrame;
using dialog::Q;
using dialog::U;

namespace {

// The design geometry: outer size and position in twips.
constexpr int kDesignLeft = 60;
constexpr int kDesignTop = 630;
constexpr int kDesignWidth = 15240;
constexpr int kDesignHeight = 10185;

// Resize rule margins (twips) between the window and the journal list and its frame.
constexpr int kListHeightMargin = 2340;
constexpr int kListWidthMargin = 5745;
constexpr int kFrameHeightMargin = 1980;
constexpr int kFrameWidthMargin = 5505;

// Toolbar keys; a button runs the command whose key matches exactly.
constexpr const char* kKeySave = "上書き保存";
constexpr const char* kKeyOpen = "ファイルを開く";
constexpr const char* kKeyReports = "表示・印刷・保存";

// The stored font size as the chooser takes it; a size that is not a number opens on the default.
double FontChooserPoints(const std::string& text) {
  bool ok = false;
  const double points = QString::fromStdString(text).trimmed().toDouble(&ok);
  // Leading and trailing blanks are trimmed first, so " 10.5 " gives 10.5. Texts such as "abc",
  // "0" or "-3" fall back to the default print options' font size.
  if (!ok || points <= 0) return QString::fromStdString(DefaultPrintOptions({}).fontPoints).toDouble();
  return points;
}

}  // namespace

MainWindow::MainWindow(AppState& state, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), state_(state), prompter_(prompter) {
  InitUiResources();
  setObjectName(QStringLiteral("Form1"));
  setWindowIcon(ProgramIcon());
  setWindowTitle(Q(state_.run.session.appName));
  // The callback writes to bookPathLabel_, which is only created further down, so WindowState must
  // not report a path before that label exists.
  savedState_ = new WindowState(*this, [this](const std::string& path) { bookPathLabel_->setText(Q(path)); });

  // The PDF device asks for its file through the prompter, so tests answer as for any save dialog.
  devices_.SetPdfFileAsker([this](const std::string& filter, const std::string& preset) -> std::optional<std::string> {
    const std::optional<QString> chosen = prompter_.ChooseSaveFile(Q(filter), Q(preset));
    // A cancelled save dialog gives no path, and the PDF device gets nullopt.
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
  });

  // The model and the history both work on the same document, and both are owned by this window as
  // their Qt parent.
  model_ = new JournalModel(state_.document, this);
  history_ = new BookHistory(state_.document, this);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("client"));
  setCentralWidget(central);

  // Order matters: the menus and the entry frame must exist before InstallKeyFilters collects
  // shortcuts and the add button, and model_ and savedState_ must exist before BuildJournalFrame.
  BuildMenus();
  BuildToolbar(central);
  BuildBasicInfoFrame(central);
  BuildEntryFrame(central);
  BuildInquiryFrame(central);
  BuildJournalFrame(central);
  BuildDailyWork(central);

  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  bookPathLabel_ = new QLabel(statusBar());
  bookPathLabel_->setObjectName(QStringLiteral("StatusBar1Text"));
  // A permanent label: menu hints would wipe a plain status message.
  statusBar()->addWidget(bookPathLabel_, 1);
  closedThroughLabel_ = new QLabel(statusBar());
  closedThroughLabel_->setObjectName(QStringLiteral("ClosedThroughText"));
  statusBar()->addPermanentWidget(closedThroughLabel_);
  // Closing, reopening and opening a book all reach the views as the whole book.
  connect(model_, &QAbstractItemModel::modelReset, this, &MainWindow::ShowClosedThrough);
  // Called once by hand, because no model reset has happened yet to fill the label.
  ShowClosedThrough();

  InstallKeyFilters();
  // Applied last, once every child has its place.
  savedState_->SetOuterGeometryTwips(kDesignLeft, kDesignTop, kDesignWidth, kDesignHeight);
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenus() {
  for (const MenuSpec& menuEntry : Menus()) {
    QMenu* menu = menuBar()->addMenu(U(menuEntry.caption));
    menu->setObjectName(U(menuEntry.objectName));
    // Menus are keyed by object name, because each item names its menu that way. menus_.at throws
    // if an item names a menu missing from Menus().
    menus_[menuEntry.objectName] = menu;
  }
  for (const MenuItemSpec& item : MenuItems()) {
    QMenu* menu = menus_.at(item.menu);
    // A null caption marks a separator, not a command.
    if (item.caption == nullptr) {
      menu->addSeparator()->setObjectName(U(item.objectName));
      continue;
    }
    QAction* action = menu->addAction(U(item.caption));
    action->setObjectName(U(item.objectName));
    // Shortcuts are always Ctrl plus the item's key; Qt::Key_unknown means the item has none.
    if (item.key != Qt::Key_unknown) action->setShortcut(QKeySequence(Qt::CTRL | item.key));
    // The item's run function is copied into the lambda, so the action does not depend on the
    // table entry outliving it.
    connect(action, &QAction::triggered, this, [this, run = item.run] { run(*this); });
    menuActions_[item.objectName] = action;
  }
  ConnectEditMenu();
}

QAction* MainWindow::MenuAction(const std::string& objectName) const {
  const auto found = menuActions_.find(objectName);
  // Gives nullptr for an object name that no menu item has.
  return found == menuActions_.end() ? nullptr : found->second;
}

void MainWindow::BuildToolbar(QWidget* central) {
  toolbar_ = new QToolBar(central);
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setIconSize(QSize(20, 20));
  struct Button {
    const char* key;
    const char* tooltip;
    QIcon icon;
  };
  const Button buttons[] = {
      {kKeySave, "上書き保存", ToolbarIcon(ToolbarImage::Save)},
      {kKeyOpen, "ファイルを開く", ToolbarIcon(ToolbarImage::Open)},
      {kKeyReports, "表示･印刷・保存", ToolbarIcon(ToolbarImage::Reports)},
  };
  for (const Button& button : buttons) {
    QAction* action = toolbar_->addAction(button.icon, U(button.key));
    // The key is stored as the action's data, and OnToolbarButton compares that data, not the
    // shown text or tooltip.
    action->setData(U(button.key));
    action->setToolTip(U(button.tooltip));
  }
  connect(toolbar_, &QToolBar::actionTriggered, this, &MainWindow::OnToolbarButton);
  // Spans the design width for now; resizeEvent later sets it to the central widget's width.
  toolbar_->setGeometry(0, 0, TwipsToPixels(kDesignWidth), toolbar_->sizeHint().height());
}

void MainWindow::OnToolbarButton(QAction* action) {
  const QString key = action->data().toString();
  // Exact comparison with the keys; an action with any other data does nothing.
  if (key == U(kKeySave)) {
    files_.Save();
  } else if (key == U(kKeyOpen)) {
    files_.Open();
  } else if (key == U(kKeyReports)) {
    // The reports hook may be empty, in which case RunHook does nothing.
    RunHook(hooks.reports);
  }
}

void MainWindow::BuildBasicInfoFrame(QWidget* central) {
  QGroupBox* frame = MakeFrame(central, "Frame5", "基礎情報", 240, 720, 4935, 1575);
  MakeLabel(frame, QStringLiteral("Label17"), U("年度"), 240, 330, 900);
  // These value labels stay empty until ShowBasicInfo fills them from the book.
  fiscalYearLabel_ = MakeLabel(frame, QStringLiteral("Label18"), {}, 1200, 300, 3495, 300);
  // The company name gets two lines, and a smaller face when even two are not enough.
  MakeLabel(frame, QStringLiteral("Label13"), U("会社名"), 240, 750, 900);
  companyNameLabel_ = MakeLabel(frame, QStringLiteral("Label14"), {}, 1200, 630, 3495, 510);
  companyNameLabel_->setWordWrap(true);
  MakeLabel(frame, QStringLiteral("Label15"), U("決算期"), 240, 1200, 900);
  fiscalPeriodLabel_ = MakeLabel(frame, QStringLiteral("Label16"), {}, 1200, 1170, 3495, 300);
}

void MainWindow::BuildEntryFrame(QWidget* central) {
  QGroupBox* frame = MakeFrame(central, "Frame2", "仕訳入力", 240, 2520, 4935, 3735);
  // The panel's boxes are kept in entry_, which AddEntry, the key filters and
  // RefillAccountSelectors all use.
  entry_ = BuildEntryPanel(frame);
  addButton_ = MakeButton(frame, "Command5", "追加(&A)", 1200, 3090, 1560, 450);
  editButton_ = MakeButton(frame, "Command6", "選択項目編集(&C)", 2880, 3090, 1815, 450);
  connect(addButton_, &QPushButton::clicked, this, &MainWindow::AddEntry);
  connect(editButton_, &QPushButton::clicked, this, &MainWindow::EditSelectedEntry);
}

void MainWindow::BuildInquiryFrame(QWidget* central) {
  // Only as tall as its controls need: at the design size the status bar begins below it.
  QGroupBox* frame = MakeFrame(central, "Frame4", "総勘定元帳残高表示", 240, 6480, 4935, 2640);
  MakeLabel(frame, QStringLiteral("Label22"), U("勘定科目"), 240, 330, 900);
  inquiryAccount_ = MakeAccountSelector(frame, QStringLiteral("Combo3"));
  PlaceTwips(inquiryAccount_, 1200, 270, 2295, 360);
  showBalanceButton_ = MakeButton(frame, "Command1", "表示(&H)", 3615, 255, 1080, 390);
  connect(showBalanceButton_, &QPushButton::clicked, this, &MainWindow::ShowBalance);
  MakeLabel(frame, QStringLiteral("Label21"), U("日付"), 240, 750, 900);
  inquiryDate_ = new QLineEdit(frame);
  inquiryDate_->setObjectName(QStringLiteral("Text5"));
  inquiryDate_->setFont(InputFont());
  inquiryDate_->setMaxLength(10);
  PlaceTwips(inquiryDate_, 1200, 690, 1455, 360);
  inquiryDateSpinner_ = new UpDown(frame);
  inquiryDateSpinner_->setObjectName(QStringLiteral("UpDown2"));
  PlaceTwips(inquiryDateSpinner_, 2655, 690, 255, 360);
  // The inquiry's spinner steps the other way round: up goes a day back.
  StepDateOnClicks(inquiryDateSpinner_, inquiryDate_, -1);
  MakeLabel(frame, QStringLiteral("Label24"), U("例：2004/01/10"), 3030, 750, 1785);

  QGroupBox* result = MakeFrame(frame, "Frame3", "表示結果", 240, 1140, 4455, 1365);
  MakeLabel(result, QStringLiteral("Label19"), U("勘定科目・・・・・・・"), 180, 270, 1935, 300);
  shownAccountLabel_ = MakeLabel(result, QStringLiteral("Label12"), {}, 2160, 255, 2160, 330);
  shownDateLabel_ = MakeLabel(result, QStringLiteral("Label11"), {}, 180, 600, 1455, 330);
  MakeLabel(result, QStringLiteral("Label10"), U("時点の残高"), 1680, 615, 1200, 300);
  MakeLabel(result, QStringLiteral("Label8"), U("・・・"), 180, 945, 600, 300);
  shownBalanceLabel_ = MakeLabel(result, QStringLiteral("Label9"), {}, 840, 930, 3480, 330);
  shownBalanceLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The result values use the input font, like the boxes they echo.
  for (QLabel* label : {shownAccountLabel_, shownDateLabel_, shownBalanceLabel_}) label->setFont(InputFont());
}

void MainWindow::BuildJournalFrame(QWidget* central) {
  journalFrame_ = MakeFrame(central, "Frame1", "仕訳帳", 5280, 720, 9855, 9015);
  // The list is a child of central, not of the frame: it is placed over the frame's area and
  // raised below so that it stays above it.
  journalList_ = new QTableView(central);
  journalList_->setObjectName(QStringLiteral("ListView1"));
  PlaceTwips(journalList_, 5400, 960, 9615, 8655);
  journalList_->setModel(model_);
  SetUpReadOnlyList(journalList_);
  QHeaderView* header = journalList_->horizontalHeader();
  // Zero-width columns stay hidden only if neither a minimum nor the last column stretches them.
  header->setMinimumSectionSize(0);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // Column widths are tracked before the voucher number column is placed.
  savedState_->TrackColumns(journalList_);
  PlaceVoucherNumberColumn();
  // The clicked index is ignored; EditSelectedEntry uses the current selection.
  connect(journalList_, &QTableView::doubleClicked, this, [this](const QModelIndex&) { EditSelectedEntry(); });
  journalList_->raise();
}

void MainWindow::InstallKeyFilters() {
  // Enter anywhere in the entry panel presses 追加, as the form's default button did.
  auto* enter = new DefaultButtonFilter(addButton_, this);
  for (QWidget* box : std::initializer_list<QWidget*>{
           entry_.date, entry_.debitAccount, entry_.debitAccount->lineEdit(), entry_.debitAmount, entry_.creditAccount,
           entry_.creditAccount->lineEdit(), entry_.creditAmount, entry_.description}) {
    box->installEventFilter(enter);
  }
  // A unique account match is taken before Enter presses 追加.
  entry_.debitCompletion->WatchKeysFirst();
  entry_.creditCompletion->WatchKeysFirst();
  InstallEntryHelps(entry_, {[this] { return BookFiscalYear(state_.book); }, [this] { return state_.today(); }});
  QList<QKeySequence> shortcuts;
  // Only window-wide shortcuts from all the window's actions are collected, and the
  // MenuShortcutFilter installed below gets them.
  for (QAction* action : findChildren<QAction*>()) {
    // The journal list's own keys belong to the list alone.
    if (!action->shortcut().isEmpty() && action->shortcutContext() == Qt::WindowShortcut)
      shortcuts << action->shortcut();
  }
  auto* menuKeys = new MenuShortcutFilter(shortcuts, this);
  for (QWidget* widget : std::initializer_list<QWidget*>{
           entry_.date, entry_.debitAccount, entry_.debitAccount->lineEdit(), entry_.debitAmount, entry_.creditAccount,
           entry_.creditAccount->lineEdit(), entry_.creditAmount, entry_.description, inquiryAccount_,
           inquiryAccount_->lineEdit(), inquiryDate_, journalList_}) {
    widget->installEventFilter(menuKeys);
  }
}

void MainWindow::RunHook(const std::function<void(MainWindow&)>& hook) {
  // An empty hook (a command whose controller was never installed) is ignored.
  if (hook) hook(*this);
}

QString MainWindow::StatusText() const { return bookPathLabel_->text(); }

void MainWindow::ShowBasicInfo() {
  fiscalYearLabel_->setText(Q(state_.book.info.fiscalYear));
  companyNameLabel_->setText(Q(state_.book.info.companyName));
  // The label font's size is the starting point, with 6 as the last argument.
  ShrinkFontToFit(companyNameLabel_, LabelFont().pointSizeF(), 6);
  fiscalPeriodLabel_->setText(Q(state_.book.info.fiscalPeriod));
}

void MainWindow::RefillAccountSelectors(const std::vector<std::string>& names) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(names.size()));
  for (const std::string& name : names) list << Q(name);
  for (QComboBox* combo : {entry_.debitAccount, entry_.creditAccount, inquiryAccount_}) {
    // clear, setCurrentIndex(-1) and clearEditText together leave each selector with its items but
    // no chosen or typed name.
    combo->clear();
    combo->addItems(list);
    // A refilled selector shows no name until the user picks or types one.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
  }
  // Completions take their accounts straight from the book, not from the names passed in.
  for (AccountCompletion* completion : accountCompletions_) completion->SetAccounts(state_.book.accounts);
}

void MainWindow::ClearInquiryResult() {
  shownAccountLabel_->clear();
  shownBalanceLabel_->clear();
}

// ---- journal entry ----

void MainWindow::ShowCheckMessages(const std::vector<std::string>& messages) {
  prompter_.Message(CheckMessagesText(messages), MessageIcon::None);
}

void MainWindow::AddEntry() {
  const std::optional<FiscalYear> fiscalYear = BookFiscalYear(state_.book);
  // Settle runs first, with the book's fiscal year and today's date, so the texts read below are
  // the settled ones.
  entry_.Settle(fiscalYear, state_.today());
  const EntryTexts texts = entry_.Texts();
  const EntryCheck check = ValidateJournalEntry(state_.book.accounts, texts);
  // On any early return the boxes keep what was typed, so the user can correct it.
  if (!check.ok()) {
    ShowCheckMessages(check.messages);
    return;
  }
  if (RefusedAsClosed(check.entry->date)) {
    entry_.date->setFocus(Qt::OtherFocusReason);
    entry_.date->selectAll();
    return;
  }
  if (!ConfirmInFiscalYear(fiscalYear, check.entry->date)) return;
  // The entry is added only after it has passed validation, the closed-period check and the
  // fiscal-year confirmation.
  history_->AddEntry(*check.entry);
  // When the list shows a model other than model_ and nothing is selected after the add, the new
  // entry is not visible, so the status bar says so.
  if (journalList_->model() != model_ && journalList_->selectionModel()->selectedRows().isEmpty()) {
    statusBar()->showMessage(U(msg::kAddedButFilteredOut));
  }
  const OptionFlags& keep = state_.run.options;
  // Each box is cleared unless its own keep option is set in the run options.
  if (!keep.keepDate) entry_.date->clear();
  if (!keep.keepDebitAccount) entry_.debitAccount->clearEditText();
  if (!keep.keepDebitAmount) entry_.debitAmount->clear();
  if (!keep.keepCreditAccount) entry_.creditAccount->clearEditText();
  if (!keep.keepCreditAmount) entry_.creditAmount->clear();
  if (!keep.keepDescription) entry_.description->clear();
  // The typing of this entry is done: Ctrl+Z in a box now takes back the entry itself.
  for (QLineEdit* box : {entry_.date, entry_.debitAccount->lineEdit(), entry_.debitAmount,
                         entry_.creditAccount->lineEdit(), entry_.creditAmount, entry_.description}) {
    box->setText(box->text());
  }
  entry_.date->setFocus(Qt::OtherFocusReason);
  entry_.date->selectAll();
}

bool MainWindow::ConfirmInFiscalYear(const std::optional<FiscalYear>& year, const std::string& date) {
  const std::optional<Date> day = ParseStoredDate(date);
  // Returns true without asking when the book has no fiscal year, when the date does not parse, or
  // when the year contains the date; only a parseable date outside the year leads to the question.
  if (!year || !day || year->Contains(*day)) return true;
  const std::string question = std::string(msg::kOutsideFiscalYearPrefix) + year->Text() +
                               msg::kOutsideFiscalYearSuffix + "\r\n" + msg::kAddOutsideFiscalYear;
  // The question defaults to No, so an out-of-year entry is added only on an explicit Yes.
  if (prompter_.Question(Q(question), QuestionButtons::YesNo, Answer::No) == Answer::Yes) return true;
  entry_.date->setFocus(Qt::OtherFocusReason);
  entry_.date->selectAll();
  return false;
}

void MainWindow::EditSelectedEntry() {
  const std::optional<std::size_t> index = SelectedJournalIndex();
  if (!index) {
    prompter_.Message(U(msg::kSelectItemToEdit), MessageIcon::None);
    return;
  }
  // A voucher the panel cannot show whole (several lines, 取引先) is corrected whole in the grid.
  if (!FitsEntryPanel(VoucherAt(state_.book, VoucherRowsAt(state_.book.journal, *index)))) {
    ShowVoucherWindow(*index);
    return;
  }
  // The correction dialog gets the selected index plus one, while ShowVoucherWindow gets the index
  // itself.
  CorrectionDialog dialog(state_, *history_, prompter_, *index + 1, this);
  dialog.exec();
}

void MainWindow::CorrectSelectedVoucher() {
  const std::optional<std::size_t> index = SelectedJournalIndex();
  if (!index) {
    prompter_.Message(U(msg::kSelectItemToEdit), MessageIcon::None);
    return;
  }
  ShowVoucherWindow(*index);
}

void MainWindow::ShowVoucherWindow(std::optional<std::size_t> voucherRow) {
  // Shown modally; it edits through the same history as the main window.
  VoucherWindow window(state_, *history_, prompter_, voucherRow, this);
  window.exec();
}

void MainWindow::ShowCounterpartyEditor() {
  CounterpartyEditor editor(state_.book, *history_, prompter_, this);
  editor.exec();
}

// ---- balance inquiry ----

void MainWindow::ShowBalance() {
  // An empty or unparseable date shows a message and puts the focus back in the date box, and the
  // shown result is left as it was.
  const std::optional<Date> asOf = ParseDate(inquiryDate_->text().toStdString(), state_.today());
  if (!asOf) {
    prompter_.Message(U(msg::kEnterValidDate), MessageIcon::None);
    inquiryDate_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Every account's balance is totalled from OpenStartDate() up to the asked date, then searched
  // by exact name.
  const BalanceTotals totals = AggregateBalances(state_.book, OpenStartDate(), *asOf);
  const std::string wanted = inquiryAccount_->currentText().toStdString();
  for (const BalanceTotal& total : totals) {
    if (total.accountName == wanted) {
      if (total.outOfRange) {
        // A total that overflowed shows an error instead of a wrong figure; the previous result
        // stays on screen.
        prompter_.Message(Q(SumOutOfRangeMessage(total.accountName)), MessageIcon::Error);
        return;
      }
      shownAccountLabel_->setText(Q(total.accountName));
      // The date is shown as typed, not in a normalised form.
      shownDateLabel_->setText(inquiryDate_->text());
      shownBalanceLabel_->setText(Q(FormatMoney(total.balance)));
      return;
    }
  }
  // Reached when no total carries the typed account name.
  prompter_.Message(U(msg::kAccountNotFound), MessageIcon::None);
}

// ---- other windows ----

void MainWindow::ShowOptions() {
  // The dialog edits the run state directly.
  OptionsDialog dialog(state_.run, this);
  dialog.exec();
}

void MainWindow::ShowAbout() {
  AboutDialog dialog(this);
  dialog.exec();
}

// ---- start-up ----

void MainWindow::RunStartup(const StartupInput& input) {
  const std::string iniFile = input.iniFile;
  // InitSession replaces the whole run state, including the options used further down.
  state_.run = InitSession(
      iniFile,
      [&iniFile](std::string_view section, std::string_view key) { return ReadIniValue(iniFile, section, key); },
      MakePrinterLookup(devices_));
  std::string commandLine = input.commandLine;
  // Every double quote is removed, so a quoted path such as "a b.tlmo" becomes a b.tlmo before it
  // is opened.
  std::erase(commandLine, '"');
  // Both date boxes start on today, in slash form.
  const QString today = Q(state_.today().ToSlashText());
  entry_.date->setText(today);
  inquiryDate_->setText(today);
  // The save dialog always asks before replacing a file (the prompter's contract).
  fontChooser_ = FontChoice{Q(state_.run.printOptions.fontName), FontChooserPoints(state_.run.printOptions.fontPoints)};
  files_.ShowTitle();
  files_.ReadRecoverySettings(iniFile);
  (void)Classes();
  // Geometry and column widths are restored only when the settings file exists, and each only if
  // its option is set.
  if (IniFileExists(state_.run.session.iniFile)) {
    // A bad stored value skips only its own restore; the book is still opened below.
    if (state_.run.options.restoreWindow) savedState_->RestoreGeometry(state_.run.session.iniFile);
    if (state_.run.options.restoreColumnWidths) savedState_->RestoreColumnWidths(state_.run.session.iniFile);
  }
  // The book is opened last, after the settings and the window state are in place.
  files_.OpenAtStartup(commandLine);
}

// ---- resize rule ----

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The toolbar follows the central widget's width at every resize.
  toolbar_->setGeometry(0, 0, centralWidget()->width(), toolbar_->sizeHint().height());
  const QSize outer = OuterTwips(*this);
  // The list and frame are fitted only when the outer size exceeds both margins; a window 5000
  // twips wide, for example, keeps their previous size. FitJournalList runs in every case.
  if (outer.height() > kListHeightMargin && outer.width() > kListWidthMargin) {
    FitToOuter(journalList_, outer, kListWidthMargin, kListHeightMargin);
    FitToOuter(journalFrame_, outer, kFrameWidthMargin, kFrameHeightMargin);
  }
  FitJournalList();
}

// ---- exit ----

void MainWindow::CloseWithoutQuestions() {
  // With exiting_ set, closeEvent accepts at once, without files_.Exit and its questions.
  exiting_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (exiting_) {
    event->accept();
    return;
  }
  // When files_.Exit says no (for example, a save question is refused), the close is ignored and
  // the window stays open.
  if (!files_.Exit()) {
    event->ignore();
    return;
  }
  // Set before hiding the other windows, so any later close is accepted without asking again.
  exiting_ = true;
  event->accept();
  // Nothing may ask anything any more: every other window goes with the main one.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != this && window->isVisible()) window->hide();
  }
}

}  // namespace tallimo

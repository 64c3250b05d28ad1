/*
 * Runs the main window: it builds the menus, the toolbar, the basic-information, entry and
 * balance-inquiry frames, and the journal list, all placed in twips at their design positions. The
 * commands work on the shared AppState, and JournalModel wraps its book, so each replacement of
 * the book goes through the model's ResetAround. RunStartup is called after construction: it loads
 * the session settings, restores the geometry and column widths when the options ask for it, and
 * opens the start-up book. Closing can ask to save, then writes the window settings to the ini
 * file and hides every other top-level window.
 */
#include "ui/main_window.h"

#include <filesystem>
#include <system_error>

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
#include <QTimer>
#include <QToolBar>

#include "core/classification.h"
#include "core/date.h"
#include "reports/aggregation.h"
#include "settings/ini_file.h"
#include "ui/dialog_parts.h"
#include "ui/options_dialog.h"
#include "ui/correction_dialog.h"
#include "ui/about_dialog.h"
#include "ui/journal_model.h"
#include "ui/key_filters.h"
#include "ui/twips.h"
#include "ui/ui_fonts.h"
#include "ui/ui_messages.h"
#include "ui/ui_resources.h"
#include "ui/up_down.h"
#include "ui/window_settings.h"

namespace tallimo {

using dialog::MakeButton;
using dialog::MakeFrame;
using dialog::Q;
using dialog::U;

namespace {


// The error_code overload keeps a missing or unreadable path from throwing. An empty path and a
// directory both count as absent.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// The design geometry: outer size and position in twips.
constexpr int kDesignLeft = 60;
constexpr int kDesignTop = 630;
constexpr int kDesignWidth = 15240;
constexpr int kDesignHeight = 10185;

// Resize rule margins (twips) between the window and the journal list and its frame.
constexpr int kListHeightMargin = 2340;
// resizeEvent takes these margins off the outer size in twips. At the design size the list becomes
// 15240−5745 = 9495 by 10185−2340 = 7845 twips, and the frame becomes 9735 by 8205.
constexpr int kListWidthMargin = 5745;
constexpr int kFrameHeightMargin = 1980;
constexpr int kFrameWidthMargin = 5505;

// Toolbar keys; a button runs the command whose key matches exactly.
constexpr const char* kKeySave = "上書き保存";
// Each key is both the action's text and its data, and OnToolbarButton compares the data, never
// the tooltip.
constexpr const char* kKeyOpen = "ファイルを開く";
constexpr const char* kKeyReports = "表示・印刷・保存";

// The stored font size as the chooser takes it; a size that is not a number opens on the default.
double FontChooserPoints(const std::string& text) {
  // For example "10.5" gives 10.5, while "abc", "0" or "-3" gives the default print options' entry
  // 7, the same slot RunStartup reads the stored size from.
  bool ok = false;
  const double points = QString::fromStdString(text).trimmed().toDouble(&ok);
  if (!ok || points <= 0) return QString::fromStdString(DefaultPrintOptions({})[7]).toDouble();
  return points;
}

}  // namespace

// The order matters. The model exists before BuildJournalFrame hands it to the list. The menus and
// panels exist before InstallKeyFilters collects their shortcuts and widgets. The design geometry
// is set last.
MainWindow::MainWindow(AppState& state, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), state_(state), prompter_(prompter) {
  InitUiResources();
  setObjectName(QStringLiteral("Form1"));
  setWindowIcon(ProgramIcon());
  setWindowTitle(Q(state_.run.session.appName));
  // The default widths are copied first so that BuildJournalFrame can apply them through
  // SetColumnTwips.
  for (int column = 0; column < kJournalColumnCount; ++column) columnTwips_[column] = kJournalColumns[column].widthTwips;

  // The PDF device asks for its file through the prompter, so tests answer as for any save dialog.
  devices_.SetPdfFileAsker([this](const std::string& filter, const std::string& preset) -> std::optional<std::string> {
    const std::optional<QString> chosen = prompter_.ChooseSaveFile(Q(filter), Q(preset));
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
  });

  model_ = new JournalModel(state_.book, this);
  // The reserve is made up front, so adding entries rarely reallocates the journal.
  state_.book.journal.reserve(1024);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("client"));
  setCentralWidget(central);

  BuildMenus();
  BuildToolbar(central);
  BuildBasicInfoFrame(central);
  BuildEntryFrame(central);
  BuildInquiryFrame(central);
  BuildJournalFrame(central);

  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusText_ = new QLabel(statusBar());
  statusText_->setObjectName(QStringLiteral("StatusBar1Text"));
  // A permanent label: menu hints would wipe a plain status message.
  statusBar()->addWidget(statusText_, 1);

  InstallKeyFilters();
  SetOuterGeometryTwips(kDesignLeft, kDesignTop, kDesignWidth, kDesignHeight);
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenus() {
  // Object names are set from the given names so each menu and item can be found with findChild.
  auto addMenu = [this](const char* name, const char* caption) {
    QMenu* menu = menuBar()->addMenu(U(caption));
    menu->setObjectName(U(name));
    return menu;
  };
  auto addItem = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut,
                        void (MainWindow::*command)()) {
    QAction* action = menu->addAction(U(caption));
    action->setObjectName(U(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    // The member function pointer is bound at build time, so each item always runs the same
    // MainWindow command.
    connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    return action;
  };
  auto addHookItem = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut,
                            std::function<void(MainWindow&)> DialogHooks::*hook) {
    QAction* action = menu->addAction(U(caption));
    action->setObjectName(U(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    // The hook is read from hooks only when the item is triggered, so hooks assigned after
    // construction still run. An empty hook does nothing.
    connect(action, &QAction::triggered, this, [this, hook] { RunHook(hooks.*hook); });
    return action;
  };
  auto addSeparator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(U(name)); };

  QMenu* file = addMenu("file", "ファイル(&F)");
  addItem(file, "new", "新規作成", QKeySequence(Qt::CTRL | Qt::Key_N), &MainWindow::NewBook);
  addItem(file, "open", "ファイルを開く", QKeySequence(Qt::CTRL | Qt::Key_O), &MainWindow::OpenCommand);
  addSeparator(file, "kugiri0");
  addItem(file, "uwagaki", "上書き保存", QKeySequence(Qt::CTRL | Qt::Key_S), &MainWindow::SaveCommand);
  // Text boxes would normally take Ctrl+A as select-all. MenuShortcutFilter hands it back so this
  // item runs.
  addItem(file, "namehozon", "名前をつけて保存", QKeySequence(Qt::CTRL | Qt::Key_A), &MainWindow::SaveAsCommand);
  addSeparator(file, "kugiri2");
  addHookItem(file, "menuPrintSet", "印刷設定", {}, &DialogHooks::printSettings);
  addSeparator(file, "kugiri1");
  QAction* end = file->addAction(U("終了"));
  end->setObjectName(QStringLiteral("end"));
  // Ctrl+X closes the window, which goes through closeEvent and its save question.
  end->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  connect(end, &QAction::triggered, this, &QWidget::close);

  QMenu* insatsu = addMenu("insatsu", "表示・印刷・Excel保存(&P)");
  addHookItem(insatsu, "hyouji", "表示・印刷・Excel保存", QKeySequence(Qt::CTRL | Qt::Key_P), &DialogHooks::reports);

  QMenu* option = addMenu("option", "設定(&O)");
  addHookItem(option, "kiso", "基礎情報設定", QKeySequence(Qt::CTRL | Qt::Key_B), &DialogHooks::companyDetails);
  addHookItem(option, "kamoku", "勘定科目設定", QKeySequence(Qt::CTRL | Qt::Key_K), &DialogHooks::chartOfAccounts);
  addSeparator(option, "kugiri3");
  addItem(option, "menuOption", "動作設定", {}, &MainWindow::ShowOptions);

  QMenu* help = addMenu("help", "ヘルプ(&H)");
  addItem(help, "varsion", "バージョン情報", {}, &MainWindow::ShowAbout);
}

void MainWindow::BuildToolbar(QWidget* central) {
  // The toolbar is a child of the central widget, not added with addToolBar, so its geometry is
  // set here and again in resizeEvent.
  toolbar1_ = new QToolBar(central);
  toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar1_->setMovable(false);
  toolbar1_->setFloatable(false);
  toolbar1_->setIconSize(QSize(20, 20));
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
    QAction* action = toolbar1_->addAction(button.icon, U(button.key));
    action->setData(U(button.key));
    action->setToolTip(U(button.tooltip));
  }
  // One handler serves all the buttons and picks the command from the action's data.
  connect(toolbar1_, &QToolBar::actionTriggered, this, &MainWindow::OnToolbarButton);
  toolbar1_->setGeometry(0, 0, TwipsToPixels(kDesignWidth), toolbar1_->sizeHint().height());
}

// Data that matches none of the keys does nothing.
void MainWindow::OnToolbarButton(QAction* action) {
  const QString key = action->data().toString();
  if (key == U(kKeySave)) {
    SaveCommand();
  } else if (key == U(kKeyOpen)) {
    OpenCommand();
  } else if (key == U(kKeyReports)) {
    RunHook(hooks.reports);
  }
}

void MainWindow::BuildBasicInfoFrame(QWidget* central) {
  // The three empty labels are filled by ShowBasicInfo from the book's information.
  QGroupBox* frame = MakeFrame(central, "Frame5", "基礎情報", 240, 720, 4935, 1575);
  MakeLabel(frame, QStringLiteral("Label17"), U("年度"), 240, 360, 900);
  label18_ = MakeLabel(frame, QStringLiteral("Label18"), {}, 1200, 330, 3495, 300);
  MakeLabel(frame, QStringLiteral("Label13"), U("会社名"), 240, 750, 900);
  label14_ = MakeLabel(frame, QStringLiteral("Label14"), {}, 1200, 720, 3495, 300);
  MakeLabel(frame, QStringLiteral("Label15"), U("決算期"), 240, 1140, 900);
  label16_ = MakeLabel(frame, QStringLiteral("Label16"), {}, 1200, 1110, 3495, 300);
}

void MainWindow::BuildEntryFrame(QWidget* central) {
  QGroupBox* frame = MakeFrame(central, "Frame2", "仕訳入力", 240, 2520, 4935, 3735);
  // The panel reports its own complaints through the prompter as plain messages with no icon.
  entry_ = BuildEntryPanel(frame, [this](const QString& why) { prompter_.Message(why, MessageIcon::None); });
  command5_ = MakeButton(frame, "Command5", "追加(&A)", 1200, 3090, 1560, 450);
  command6_ = MakeButton(frame, "Command6", "選択項目編集(&C)", 2880, 3090, 1815, 450);
  // The 追加 button is also clicked by Enter in the panel, through the filter that InstallKeyFilters
  // installs.
  connect(command5_, &QPushButton::clicked, this, &MainWindow::AddEntry);
  connect(command6_, &QPushButton::clicked, this, &MainWindow::EditSelectedEntry);
}

void MainWindow::BuildInquiryFrame(QWidget* central) {
  // The lower part of this frame lies under the status bar at the design size, so its
  // controls keep to the top 2,600 twips.
  QGroupBox* frame = MakeFrame(central, "Frame4", "総勘定元帳残高表示", 240, 6480, 4935, 3255);
  MakeLabel(frame, QStringLiteral("Label22"), U("勘定科目"), 240, 330, 900);
  combo3_ = MakeAccountSelector(frame, QStringLiteral("Combo3"));
  PlaceTwips(combo3_, 1200, 270, 2295, 360);
  command1_ = MakeButton(frame, "Command1", "表示(&H)", 3615, 255, 1080, 390);
  connect(command1_, &QPushButton::clicked, this, &MainWindow::ShowBalance);
  MakeLabel(frame, QStringLiteral("Label21"), U("日付"), 240, 750, 900);
  text5_ = new QLineEdit(frame);
  text5_->setObjectName(QStringLiteral("Text5"));
  text5_->setFont(InputFont());
  text5_->setMaxLength(10);
  PlaceTwips(text5_, 1200, 690, 1455, 360);
  upDown2_ = new UpDown(frame);
  upDown2_->setObjectName(QStringLiteral("UpDown2"));
  PlaceTwips(upDown2_, 2655, 690, 255, 360);
  // The inquiry's spinner steps the other way round: up goes a day back.
  StepDateOnClicks(upDown2_, text5_, -1);
  MakeLabel(frame, QStringLiteral("Label24"), U("例：2004/01/10"), 3030, 750, 1785);

  QGroupBox* result = MakeFrame(frame, "Frame3", "表示結果", 240, 1140, 4455, 1365);
  MakeLabel(result, QStringLiteral("Label19"), U("勘定科目・・・・・・・"), 180, 270, 1935, 300);
  label12_ = MakeLabel(result, QStringLiteral("Label12"), {}, 2160, 255, 2160, 330);
  label11_ = MakeLabel(result, QStringLiteral("Label11"), {}, 180, 600, 1455, 330);
  MakeLabel(result, QStringLiteral("Label10"), U("時点の残高"), 1680, 615, 1200, 300);
  MakeLabel(result, QStringLiteral("Label8"), U("・・・"), 180, 945, 600, 300);
  label9_ = MakeLabel(result, QStringLiteral("Label9"), {}, 840, 930, 3480, 330);
  label9_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The three result labels use the input font, like the boxes.
  for (QLabel* label : {label12_, label11_, label9_}) label->setFont(InputFont());
}

void MainWindow::BuildJournalFrame(QWidget* central) {
  frame1_ = MakeFrame(central, "Frame1", "仕訳帳", 5280, 720, 9855, 9015);
  // The list is a child of the central widget, not of the frame, and is placed over the frame.
  // raise() keeps it above the frame, and resizeEvent sizes the two apart.
  listView1_ = new QTableView(central);
  listView1_->setObjectName(QStringLiteral("ListView1"));
  PlaceTwips(listView1_, 5400, 960, 9615, 8655);
  listView1_->setModel(model_);
  listView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
  listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
  listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listView1_->setShowGrid(false);
  listView1_->setWordWrap(false);
  listView1_->setSortingEnabled(false);
  listView1_->verticalHeader()->hide();
  listView1_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  listView1_->verticalHeader()->setDefaultSectionSize(listView1_->fontMetrics().height() + 4);
  QHeaderView* header = listView1_->horizontalHeader();
  // Zero-width columns stay hidden only if neither a minimum nor the last column stretches them.
  header->setMinimumSectionSize(0);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setHighlightSections(false);
  for (int column = 0; column < kJournalColumnCount; ++column) SetColumnTwips(column, columnTwips_[column]);
  // Only widths the user drags are recorded here. SetColumnTwips raises settingColumnWidths_, so a
  // width set by the program keeps its exact twips value instead of a rounded pixel one.
  connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
    if (!settingColumnWidths_ && column >= 0 && column < kJournalColumnCount) {
      columnTwips_[column] = static_cast<double>(newSize) * kTwipsPerPixel;
    }
  });
  // The double-clicked row is already the selection, which EditSelectedEntry reads.
  connect(listView1_, &QTableView::doubleClicked, this, [this](const QModelIndex&) { EditSelectedEntry(); });
  listView1_->raise();
}

void MainWindow::InstallKeyFilters() {
  // Enter anywhere in the entry panel presses 追加, as the form's default button did.
  auto* enter = new DefaultButtonFilter(command5_, this);
  // Each combo and its line edit are both listed because the key events go to whichever of them
  // has the focus.
  for (QWidget* box : std::initializer_list<QWidget*>{entry_.text1, entry_.combo1, entry_.combo1->lineEdit(),
                                                      entry_.text2, entry_.combo2, entry_.combo2->lineEdit(),
                                                      entry_.text3, entry_.text4}) {
    box->installEventFilter(enter);
  }
  QList<QKeySequence> shortcuts;
  // Shortcuts are gathered from every QAction of the window, so this must run after BuildMenus.
  // Actions without a shortcut, such as the toolbar's, add nothing.
  for (QAction* action : findChildren<QAction*>()) {
    if (!action->shortcut().isEmpty()) shortcuts << action->shortcut();
  }
  auto* menuKeys = new MenuShortcutFilter(shortcuts, this);
  for (QWidget* widget : std::initializer_list<QWidget*>{
           entry_.text1, entry_.combo1, entry_.combo1->lineEdit(), entry_.text2, entry_.combo2,
           entry_.combo2->lineEdit(), entry_.text3, entry_.text4, combo3_, combo3_->lineEdit(), text5_,
           listView1_}) {
    widget->installEventFilter(menuKeys);
  }
}

void MainWindow::RunHook(const std::function<void(MainWindow&)>& hook) {
  if (hook) hook(*this);
}

QString MainWindow::StatusText() const { return statusText_->text(); }

void MainWindow::SetStatusText(const QString& text) { statusText_->setText(text); }

void MainWindow::ShowBasicInfo() {
  label18_->setText(Q(state_.book.info.fiscalYear));
  label14_->setText(Q(state_.book.info.companyName));
  label16_->setText(Q(state_.book.info.fiscalPeriod));
}

void MainWindow::RefillAccountSelectors(const std::vector<std::string>& names) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(names.size()));
  for (const std::string& name : names) list << Q(name);
  for (QComboBox* combo : {entry_.combo1, entry_.combo2, combo3_}) {
    combo->clear();
    combo->addItems(list);
    // A refilled selector shows no name until the user picks or types one.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
  }
}

void MainWindow::ClearInquiryResult() {
  label12_->clear();
  label9_->clear();
}

// The widths are returned in twips, the unit the ini file stores.
std::vector<double> MainWindow::ColumnWidthsTwips() const { return {columnTwips_.begin(), columnTwips_.end()}; }

void MainWindow::SetColumnTwips(int column, double twips) {
  columnTwips_[column] = twips;
  // The flag silences the sectionResized handler while setColumnWidth runs, so columnTwips_ keeps
  // the value given here.
  settingColumnWidths_ = true;
  listView1_->setColumnWidth(column, TwipsToPixels(twips));
  settingColumnWidths_ = false;
}

// ---- journal entry ----

void MainWindow::ShowCheckMessages(const std::string& messages) {
  prompter_.Message(CheckMessagesText(messages), MessageIcon::None);
}

void MainWindow::AddEntry() {
  const EntryTexts texts = entry_.Texts();
  // The check is passed to the model, and the model's result decides whether the entry was stored.
  // On refusal the check's messages are shown.
  const EntryCheck check = ValidateJournalEntry(state_.book.accounts, texts);
  const InsertResult result = model_->AddEntry(state_.run.session, 0, texts, check);
  if (!result.stored) {
    ShowCheckMessages(check.messages);
    return;
  }
  // The list scrolls to the row where the model placed the entry.
  listView1_->scrollTo(model_->index(static_cast<int>(result.index), 0));
  const OptionFlags& keep = state_.run.options;
  // Option flags 0 to 5 each cover one entry field. A flag of 0 clears that field after an add,
  // and any other value keeps its text for the next entry.
  if (keep[0] == 0) entry_.text1->clear();
  if (keep[1] == 0) entry_.combo1->clearEditText();
  if (keep[2] == 0) entry_.text2->clear();
  if (keep[3] == 0) entry_.combo2->clearEditText();
  if (keep[4] == 0) entry_.text3->clear();
  if (keep[5] == 0) entry_.text4->clear();
  // The focus goes back to the date box so the next entry can be typed at once.
  entry_.text1->setFocus(Qt::OtherFocusReason);
}

void MainWindow::EditSelectedEntry() {
  const QModelIndexList rows = listView1_->selectionModel()->selectedRows();
  if (rows.isEmpty()) {
    prompter_.Message(U(msg::kSelectItemToEdit), MessageIcon::None);
    return;
  }
  // The dialog gets the selected view row plus one, so the first row is passed as 1.
  CorrectionDialog dialog(state_, *model_, prompter_, static_cast<std::size_t>(rows.front().row()) + 1, this);
  dialog.exec();
}

// ---- balance inquiry ----

void MainWindow::ShowBalance() {
  // The typed date is parsed with today's date passed along, and an unparsable text keeps the
  // focus in the date box.
  const std::optional<Date> asOf = ParseDate(text5_->text().toStdString(), state_.today());
  if (!asOf) {
    prompter_.Message(U(msg::kEnterValidDate), MessageIcon::None);
    text5_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Balances run from OpenStartDate up to the date asked. The first total whose name equals the
  // selector text is shown, and a name with no total gets a message.
  const BalanceTotals totals = AggregateBalances(state_.book, OpenStartDate(), *asOf);
  const std::string wanted = combo3_->currentText().toStdString();
  for (const BalanceTotal& total : totals) {
    if (total.accountName == wanted) {
      label12_->setText(Q(total.accountName));
      // The date label shows the text as typed, not the parsed date.
      label11_->setText(text5_->text());
      label9_->setText(Q(FormatMoney(total.balance)));
      return;
    }
  }
  prompter_.Message(U(msg::kAccountNotFound), MessageIcon::None);
}

// ---- book files ----

SaveResult MainWindow::SaveBook(int saveMode, std::string& path) {
  // Mode 1 overwrites the given path, but falls back to mode 0, asking for a file, when that path
  // names no existing file. path is in and out: on success it holds the file written.
  if (saveMode == 1 && !FileExists(path)) saveMode = 0;
  if (saveMode == 0) {
    const std::optional<QString> chosen = prompter_.SaveFileName(Q(dialogFileName_));
    if (!chosen) return SaveResult::Cancelled;
    path = chosen->toStdString();
    dialogFileName_ = path;
  }
  // The account limit is checked before writing, and the writer can also report it. Both end in
  // the same message and Failed.
  if (state_.book.accounts.size() > kMaxAccounts) {
    prompter_.Message(U(msg::kTooManyAccounts), MessageIcon::None);
    return SaveResult::Failed;
  }
  const SaveOutcome outcome = WriteBookFile(state_.book, path);
  if (outcome.tooManyAccounts) {
    prompter_.Message(U(msg::kTooManyAccounts), MessageIcon::None);
    return SaveResult::Failed;
  }
  if (outcome.result != SaveResult::Saved) return SaveResult::Failed;
  // After a save the status bar and the session both hold the path. SaveCommand later reads the
  // path back from the status bar.
  SetStatusText(Q(path));
  state_.run.session.filePath = path;
  return SaveResult::Saved;
}

bool MainWindow::OpenBook(const std::string& path) {
  // A loaded book is replaced only on an explicit Yes. The question defaults to No.
  if (state_.book.IsLoaded() &&
      prompter_.Question(U(msg::kDiscardOpenBook), QuestionButtons::YesNo, Answer::No) != Answer::Yes) {
    return false;
  }
  Book fresh;
  // The file is read into a separate Book, so a failed read leaves the current book and the view
  // untouched.
  const OpenOutcome outcome = ReadBookFile(path, fresh);
  if (!outcome.ok) {
    prompter_.Message(U(outcome.missing ? msg::kFileMissing : msg::kCannotOpen), MessageIcon::Error);
    return false;
  }
  // The book is swapped inside ResetAround, so the model is reset around the replacement.
  model_->ResetAround([&] {
    state_.book = std::move(fresh);
    // Room to grow, so adding entries never moves the whole list.
    state_.book.journal.reserve(state_.book.journal.size() + state_.book.journal.size() / 2 + 1024);
  });
  ShowBasicInfo();
  std::vector<std::string> names;
  for (const AccountRecord& account : state_.book.accounts) {
    // Only accounts with both a name and a code are offered in the selectors.
    if (!account.name.empty() && !account.code.empty()) names.push_back(account.name);
  }
  RefillAccountSelectors(names);
  SetStatusText(Q(path));
  state_.run.session.filePath = path;
  return true;
}

// Cancelled reports nothing.
void MainWindow::ReportSave(SaveResult result) {
  if (result == SaveResult::Saved) {
    prompter_.Message(U(msg::kSaveSucceeded), MessageIcon::Information);
  } else if (result == SaveResult::Failed) {
    prompter_.Message(U(msg::kSaveFailed), MessageIcon::Error);
  }
}

void MainWindow::NewBook() {
  // The question defaults to No, so pressing Enter keeps the book.
  if (prompter_.Question(U(msg::kDiscardForNew), QuestionButtons::YesNo, Answer::No) != Answer::Yes) return;
  model_->ResetAround([&] {
    state_.book.journal.clear();
    state_.book.info = BasicInfo{};
    ResetAccountTable(state_.book.accounts);
  });
  RefillAccountSelectors({});
  ShowBasicInfo();
  ClearInquiryResult();
  SetStatusText({});
  // Clearing the remembered name makes the next save or open dialog start empty.
  dialogFileName_.clear();
  // The newBook hook runs after the window has been emptied.
  RunHook(hooks.newBook);
}

void MainWindow::OpenCommand() {
  const std::optional<QString> chosen = prompter_.OpenFileName(Q(dialogFileName_));
  if (!chosen) return;
  // The chosen name is remembered even if opening it then fails or is declined.
  dialogFileName_ = chosen->toStdString();
  OpenBook(dialogFileName_);
}

void MainWindow::SaveCommand() {
  // The question is asked only when the session already has a file, and it defaults to Yes.
  if (!state_.run.session.filePath.empty() &&
      prompter_.Question(U(msg::kConfirmOverwrite), QuestionButtons::YesNo, Answer::Yes) != Answer::Yes) {
    return;
  }
  // The path comes from the status bar text, which SaveBook and OpenBook set to the file path. An
  // empty text after NewBook names no file, so SaveBook asks for one.
  std::string path = StatusText().toStdString();
  ReportSave(SaveBook(1, path));
}

void MainWindow::SaveAsCommand() {
  std::string path;
  ReportSave(SaveBook(0, path));
}

void MainWindow::ShowOptions() {
  OptionsDialog dialog(state_.run, this);
  dialog.exec();
}

void MainWindow::ShowAbout() {
  AboutDialog dialog(this);
  dialog.exec();
}

// ---- start-up ----

void MainWindow::RunStartup(const StartupInput& input) {
  // The account table is reset before the session loads, so a start without a book still has the
  // standard accounts.
  ResetAccountTable(state_.book.accounts);
  const std::string iniFile = input.iniFile;
  // The ini reader captures its own copy of the file name, and the printer lookup goes through the
  // window's devices.
  state_.run = InitSession(
      iniFile, [&iniFile](std::string_view section, std::string_view key) { return ReadIniValue(iniFile, section, key); },
      MakePrinterLookup(devices_));
  std::string commandLine = input.commandLine;
  // Quotes are dropped so that a quoted path such as "my book" becomes my book before its
  // extension is checked.
  std::erase(commandLine, '"');
  const QString today = Q(state_.today().ToSlashText());
  // Both date boxes start on today's date in slash form.
  entry_.text1->setText(today);
  text5_->setText(today);
  // The save dialog always asks before replacing a file (the prompter's contract).
  fontChooser_ = FontChoice{Q(state_.run.printOptions[8]), FontChooserPoints(state_.run.printOptions[7])};
  setWindowTitle(Q(state_.run.session.appName));
  (void)Classes();
  // The stored geometry and column widths are applied only when an ini file exists and options 8
  // and 9 are 1.
  if (IniFileExists(state_.run.session.iniFile)) {
    // A bad stored value skips only its own restore; the book is still opened below.
    if (state_.run.options[8] == 1) RestoreGeometry();
    if (state_.run.options[9] == 1) RestoreColumnWidths();
  }
  // The book is opened last, after the window settings are in place.
  OpenStartupBook(commandLine);
}

void MainWindow::RestoreGeometry() {
  const std::string& ini = state_.run.session.iniFile;
  auto read = [&ini](const char* key) { return ReadIniValue(ini, kIniSectionFormSize, key); };
  const std::optional<StoredWindowState> stored = SettingWindowState(read("WindowState"));
  // A stored minimised state restores nothing. Any missing or non-numeric value also skips the
  // whole restore, leaving the design geometry.
  if (!stored || *stored == StoredWindowState::Minimised) return;
  const std::optional<double> height = SettingNumber(read("Height"));
  const std::optional<double> width = SettingNumber(read("Width"));
  const std::optional<double> top = SettingNumber(read("Top"));
  const std::optional<double> left = SettingNumber(read("Left"));
  if (!height || !width || !top || !left) return;
  SetOuterGeometryTwips(*left, *top, *width, *height);
  // The stored state decides between maximised and normal. In both cases the minimised flag is
  // cleared.
  if (*stored == StoredWindowState::Maximised) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  } else {
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  }
}

void MainWindow::RestoreColumnWidths() {
  const std::optional<std::vector<double>> widths =
      SettingColumnWidths(ReadIniValue(state_.run.session.iniFile, kIniSectionSWSize, "Width"), kJournalColumnCount);
  // SettingColumnWidths is given the column count. When it yields nothing, no column changes.
  if (!widths) return;
  for (std::size_t column = 0; column < widths->size(); ++column) {
    SetColumnTwips(static_cast<int>(column), (*widths)[column]);
  }
}

void MainWindow::OpenStartupBook(const std::string& commandLine) {
  const SessionSettings& session = state_.run.session;
  // A command-line path with the book extension wins over auto-load. Any other command line falls
  // through to the auto-load path.
  if (!commandLine.empty() && EndsWithExtension(commandLine, session.extension)) {
    OpenBook(commandLine);
    return;
  }
  // Auto-load needs an ini file, option 6 set to 1, and a stored path that is an existing file.
  if (IniFileExists(session.iniFile) && state_.run.options[6] == 1) {
    const std::string path = ReadIniValue(session.iniFile, kIniSectionAutoLoad, "Path");
    if (FileExists(path)) OpenBook(path);
  }
}

void MainWindow::SetOuterGeometryTwips(double left, double top, double width, double height) {
  // The given rectangle is the outer frame. The frame's extra width and height are taken off to
  // get the client size, which stays at least one pixel.
  const QRect outer(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  const int extraWidth = frame.width() - inner.width();
  const int extraHeight = frame.height() - inner.height();
  move(outer.topLeft());
  resize(std::max(1, outer.width() - extraWidth), std::max(1, outer.height() - extraHeight));
  // Before the first show the frame's size is unknown; it is taken off once shown.
  if (!isVisible()) wantedOuterGeometry_ = outer;
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (wantedOuterGeometry_.isNull()) return;
  // The correction runs once, on the next event loop turn after the window is shown, when the
  // frame size is known. The wanted rectangle is cleared first, and a maximised, minimised or
  // full-screen window is left alone.
  QTimer::singleShot(0, this, [this] {
    const QRect wanted = wantedOuterGeometry_;
    wantedOuterGeometry_ = QRect();
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    const int extraWidth = frameGeometry().width() - geometry().width();
    const int extraHeight = frameGeometry().height() - geometry().height();
    // Only the size is corrected. The position set earlier stays.
    if (extraWidth > 0 || extraHeight > 0) resize(wanted.width() - extraWidth, wanted.height() - extraHeight);
  });
}

// ---- resize rule ----

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The toolbar is stretched to the central widget's width on every resize, since it is not
  // managed by a layout.
  toolbar1_->setGeometry(0, 0, centralWidget()->width(), toolbar1_->sizeHint().height());
  const QRect outer = frameGeometry();
  const int heightTwips = outer.height() * kTwipsPerPixel;
  const int widthTwips = outer.width() * kTwipsPerPixel;
  // The list and the frame are resized only when the outer size exceeds the margins. A smaller
  // window leaves them at their last size.
  if (heightTwips > kListHeightMargin && widthTwips > kListWidthMargin) {
    listView1_->resize(TwipsToPixels(widthTwips - kListWidthMargin), TwipsToPixels(heightTwips - kListHeightMargin));
    frame1_->resize(TwipsToPixels(widthTwips - kFrameWidthMargin), TwipsToPixels(heightTwips - kFrameHeightMargin));
  }
}

// ---- exit ----

void MainWindow::WriteWindowSettings() {
  const QRect outer = frameGeometry();
  // 1 is stored for minimised, 2 for maximised and 0 otherwise, the values RestoreGeometry reads
  // back.
  const int state = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
  const auto twips = [](int pixels) { return std::to_string(pixels * kTwipsPerPixel); };
  // The auto-load path is written from the status bar text, which holds the current file. All
  // values go to the file in one call.
  WriteIniValues(state_.run.session.iniFile,
                 {
                     {kIniSectionAutoLoad, "Path", StatusText().toStdString()},
                     {kIniSectionFormSize, "Height", twips(outer.height())},
                     {kIniSectionFormSize, "Width", twips(outer.width())},
                     {kIniSectionFormSize, "Top", twips(outer.y())},
                     {kIniSectionFormSize, "Left", twips(outer.x())},
                     {kIniSectionFormSize, "WindowState", std::to_string(state)},
                     {kIniSectionSWSize, "Width", ColumnWidthsText(ColumnWidthsTwips())},
                 });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Once a close has been accepted, a later close is accepted without asking again.
  if (exiting_) {
    event->accept();
    return;
  }
  try {
    SessionSettings& session = state_.run.session;
    // The save question is asked only when option 7 is 1 and the session is marked modified, and
    // it defaults to Yes.
    if (state_.run.options[7] == 1 && session.modified == 1) {
      const Answer answer =
          prompter_.Question(U(msg::kSaveBeforeExit), QuestionButtons::YesNoCancel, Answer::Yes);
      if (answer == Answer::Cancel) {
        event->ignore();
        return;
      }
      if (answer == Answer::Yes) {
        std::string path = session.filePath;
        // The save overwrites the session's file, or asks for a name when there is none. A failed
        // or cancelled save keeps the window open.
        const SaveResult saved = SaveBook(1, path);
        if (saved == SaveResult::Failed) {
          prompter_.Message(U(msg::kExitSaveFailed), MessageIcon::None);
          event->ignore();
          return;
        }
        if (saved == SaveResult::Cancelled) {
          event->ignore();
          return;
        }
      }
    }
    // The window settings are written on every accepted close, whether or not the book was saved.
    WriteWindowSettings();
  } catch (const std::exception&) {
    // Any standard exception from saving or writing the settings keeps the window open with a
    // message.
    prompter_.Message(U(msg::kExitFailed), MessageIcon::None);
    event->ignore();
    return;
  }
  exiting_ = true;
  event->accept();
  // Nothing may ask anything any more: every other window goes with the main one.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != this && window->isVisible()) window->hide();
  }
}

}  // namespace tallimo

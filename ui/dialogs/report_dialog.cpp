// The report dialog as drawn in twips (15 to a pixel). The right-hand list, its frame and the
// buttons under it follow the dialog's size; the left column keeps its place.
#include "ui/dialogs/report_dialog.h"

#include <memory>
#include <optional>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "core/date.h"
#include "excel/spreadsheet_output.h"
#include "print/report_output.h"
#include "reports/report_catalogue.h"
#include "reports/report_runner.h"
#include "reports/report_stream.h"
#include "ui/platform/dialog_parts.h"
#include "ui/widgets/entry_panel.h"
#include "ui/platform/failure_text.h"
#include "ui/dialogs/report_preview.h"
#include "ui/models/report_view_model.h"
#include "ui/widgets/simple_combo.h"
#include "ui/platform/twips.h"
#include "ui/platform/ui_fonts.h"
#include "ui/platform/ui_messages.h"
#include "ui/widgets/up_down.h"
#include "ui/platform/window_layout.h"
#include "ui/widgets/wrapping_check_box.h"

namespace tallimo {

using dialog::kToolWindow;
using dialog::MakeButton;
using dialog::MakeFrame;
using dialog::Q;
using dialog::U;

namespace {

// The design size, outer, in twips.
constexpr int kDesignWidth = 14355;
// At 15 twips to a pixel the design size is 957 by 587 pixels, the outer size that showEvent later
// corrects for the window frame.
constexpr int kDesignHeight = 8805;

// The resize rule: the list and its frame take what the left column leaves, the buttons
// keep to the bottom right.
constexpr int kFrameHeightMargin = 1065;
// Each margin is the design size less the drawn size, so at 14355 by 8805 the layout is as built:
// the frame is 14355 − 4770 = 9585 wide and 8805 − 1065 = 7740 high, the list 14355 − 5010 = 9345
// by 8805 − 1425 = 7380.
constexpr int kFrameWidthMargin = 4770;
constexpr int kListHeightMargin = 1425;
constexpr int kListWidthMargin = 5010;
// The buttons' tops stay 840 twips above the bottom edge: 8805 − 840 = 7965 at the design height,
// the row the buttons are built on.
constexpr int kButtonRowMargin = 840;
// Each button margin is measured from the right edge to its left side: 14355 − 1305 = 13050 for
// 閉じる, and likewise 11850, 10650 and 9450 for the next three.
constexpr int kCommand1Margin = 1305;
constexpr int kCommand4Margin = 2505;
constexpr int kCommand3Margin = 3705;
constexpr int kCommand6Margin = 4905;
constexpr int kButtonWidth = 1095;
constexpr int kPreviewButtonWidth = 1455;
// 4905 + 120 + 1455 = 6480, so the preview button sits 120 twips left of 印刷: 14355 − 6480 = 7875,
// as BuildControls places it.
constexpr int kPreviewButtonMargin = kCommand6Margin + 120 + kPreviewButtonWidth;
constexpr int kButtonHeight = 375;

constexpr const char* kCarryForwardCaption = "次期繰越処理を行う（勘定科目・総勘定元帳）";
constexpr const char* kPrintEmptyCaption = "期間中に繰越と仕訳がない科目も印刷する（総勘定元帳）";
constexpr const char* kListCaption = "表示内容";

// A target option: the item box is refilled when the mouse button comes up over it, and when
// its Alt key chooses it, which does what the click does. Arrow keys leave the list as it is.
class TargetOption : public QRadioButton {
 public:
  // The callback is shared by all four target options and refills the item box for whichever one
  // is now checked.
  TargetOption(const QString& caption, QWidget* parent, std::function<void()> onMouseUp)
      : QRadioButton(caption, parent), onMouseUp_(std::move(onMouseUp)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The base handler runs first because it is what checks the button, so the callback reads the
    // new choice. A release off the button still calls it, and the list is then refilled for the
    // unchanged target.
    QRadioButton::mouseReleaseEvent(event);
    if (onMouseUp_) onMouseUp_();
  }

  bool event(QEvent* event) override {
    // Returning true consumes the shortcut, so the base class does not also start its own delayed,
    // animated click.
    if (event->type() == QEvent::Shortcut && isEnabled()) {
      // At once, not after the button's animated press, so the list follows the choice.
      setFocus(Qt::ShortcutFocusReason);
      click();
      if (onMouseUp_) onMouseUp_();
      return true;
    }
    return QRadioButton::event(event);
  }

 private:
  std::function<void()> onMouseUp_;
};

// Returns the pointer with its own type, so a TargetOption or WrappingCheckBox can be stored
// straight into its member.
template <class Button>
Button* Place(Button* button, const char* name, int left, int top, int width, int height) {
  button->setObjectName(U(name));
  PlaceTwips(button, left, top, width, height);
  return button;
}

// Every option is 300 twips (20 pixels) high; only its width varies.
QRadioButton* MakeOption(QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
  return Place(new QRadioButton(U(caption), parent), name, left, top, width, 300);
}

// The date boxes are 1440 by 330 twips and use the input font, like the item box's edit.
QLineEdit* MakeDateBox(QWidget* parent, const char* name, int left, int top) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(U(name));
  box->setFont(InputFont());
  PlaceTwips(box, left, top, 1440, 330);
  return box;
}

// The catalogue's kind of an item; any other item is an account's name.
ReportKind KindOfItem(const std::string& item) {
  // Text that names no catalogue item falls through to AccountLedger; RunReport then checks that
  // such an account exists.
  const ReportEntry* report = FindReportByItem(item);
  return report ? report->kind : ReportKind::AccountLedger;
}

// Rows a long report shows in the list before the rest is built: more than a screen holds.
constexpr std::size_t kFirstRowsShown = 512;

// Takes the first rows of a streamed report into the list's view, then stops the report.
class FirstRowsSink final : public ReportSink {
 public:
  FirstRowsSink(ReportView& view, std::size_t rows) : view_(view), rows_(rows) {}
  // Every section's columns are appended to the list's view. A section with an empty caption
  // leaves the caption already shown.
  bool BeginSection(const ReportView& section, const AccountRecord*) override {
    for (const ReportColumn& column : section.Columns())
      view_.AddColumn(column.header, column.align, column.widthTwips);
    if (!section.Caption().empty()) view_.SetCaption(section.Caption());
    return true;
  }
  bool AddRows(const ReportView& block) override {
    // Block rows are counted from 1. Column 0 starts the row and the other cells are set after it.
    // With a limit of 512 and 510 rows already taken, a 5-row block adds 2 rows.
    for (std::size_t r = 1; r <= block.RowCount() && view_.RowCount() < rows_; ++r) {
      const std::size_t row = view_.AddRow(block.Cell(r, 0), block.Kind(r));
      for (std::size_t c = 1; c < block.ColumnCount(); ++c)
        view_.SetCell(row, c, block.Cell(r, c), block.CellValue(r, c));
    }
    // False tells the stream to stop once the limit is reached, so no further blocks are built.
    return view_.RowCount() < rows_;
  }
  bool EndSection(const ReportView&) override { return true; }

 private:
  ReportView& view_;
  std::size_t rows_;
};

}  // namespace

ReportDialog::ReportDialog(AppState& state, Prompter& prompter, PrintDevices& devices, SpreadsheetSetup spreadsheet,
                           QWidget* owner, QWidget* mainWindow)
    : QDialog(owner, kToolWindow),
      state_(state),
      prompter_(prompter),
      devices_(devices),
      spreadsheet_(std::move(spreadsheet)),
      excelProgress_(this),
      printProgress_(mainWindow) {
  setObjectName(QStringLiteral("Form12"));
  setWindowTitle(QStringLiteral("表示・印刷設定"));
  setModal(false);
  view_.SetCaption(kListCaption);
  BuildControls();
  // Fills the item box and sets the date boxes; this runs after BuildControls, which creates those
  // widgets.
  FillOpeningItems();
  resize(TwipsToPixels(kDesignWidth), TwipsToPixels(kDesignHeight));
}

ReportDialog::~ReportDialog() {
  // Tearing the children down moves the focus among them; nothing of this dialog may answer.
  toDate_->removeEventFilter(this);
  fromDate_->removeEventFilter(this);
  disconnect(itemBox_, nullptr, this, nullptr);
  // The list and its model read the view, which goes before the children do.
  delete reportList_;
  delete model_;
}

void ReportDialog::BuildControls() {
  // 表示・印刷対象
  QGroupBox* target = MakeFrame(this, "Frame1", "表示・印刷対象", 120, 60, 4320, 2880);
  auto fill = [this] { FillItemList(); };
  // The 勘定科目 option starts checked (below), matching FillOpeningItems, which lists accounts.
  accountTarget_ = Place(new TargetOption(U("勘定科目(&K)"), target, fill), "Option1", 240, 270, 1500, 300);
  statementsTarget_ = Place(new TargetOption(U("財務諸表(&Z)"), target, fill), "Option2", 1980, 270, 1800, 300);
  journalTarget_ = Place(new TargetOption(U("仕訳帳(&B)"), target, fill), "Option6", 240, 570, 1500, 300);
  ledgerTarget_ = Place(new TargetOption(U("総勘定元帳"), target, fill), "Option10", 1980, 570, 1500, 300);
  accountTarget_->setChecked(true);
  MakeLabel(target, QStringLiteral("Label4"), U("（印刷・保存のみ）"), 2220, 850, 1980);
  MakeLabel(target, QStringLiteral("Label1"), U("項目選択"), 240, 1110, 1500);
  itemBox_ = new SimpleCombo(target);
  itemBox_->setObjectName(QStringLiteral("Combo4"));
  itemBox_->Edit()->setFont(InputFont());
  // The box is 1410 twips high, tall enough for its list to show under the edit.
  PlaceTwips(itemBox_, 240, 1350, 3840, 1410);
  // Leaving the item box re-decides whether 任意の期間 can be chosen for the item now typed or picked.
  connect(itemBox_, &SimpleCombo::focusLost, this, &ReportDialog::ItemBoxLostFocus);
  connect(itemBox_, &SimpleCombo::itemDoubleClicked, this, &ReportDialog::RunReport);

  // 期間設定
  QGroupBox* period = MakeFrame(this, "Frame3", "期間設定", 120, 3000, 4320, 1380);
  allDatesPeriod_ = MakeOption(period, "Option8", "すべて(&A)", 240, 270, 1260);
  rangePeriod_ = MakeOption(period, "Option7", "任意の期間(&N)", 1620, 270, 2400);
  toDatePeriod_ = MakeOption(period, "Option9", "期首から任意の日まで", 240, 570, 3600);
  allDatesPeriod_->setChecked(true);
  fromDate_ = MakeDateBox(period, "Text2", 180, 900);
  fromDateSpinner_ = new UpDown(period);
  fromDateSpinner_->setObjectName(QStringLiteral("UpDown2"));
  PlaceTwips(fromDateSpinner_, 1620, 900, 210, 330);
  MakeLabel(period, QStringLiteral("Label2"), U("から"), 1845, 945, 360);
  toDate_ = MakeDateBox(period, "Text1", 2220, 900);
  toDateSpinner_ = new UpDown(period);
  toDateSpinner_->setObjectName(QStringLiteral("UpDown1"));
  PlaceTwips(toDateSpinner_, 3660, 900, 210, 330);
  MakeLabel(period, QStringLiteral("Label3"), U("まで"), 3885, 945, 360);
  StepDateOnClicks(toDateSpinner_, toDate_, +1);
  StepDateOnClicks(fromDateSpinner_, fromDate_, +1);
  for (QRadioButton* option : {allDatesPeriod_, rangePeriod_, toDatePeriod_}) {
    // toggled fires both for the option turned off and the one turned on; acting only on "on"
    // updates the date boxes once per change.
    connect(option, &QRadioButton::toggled, this, [this](bool on) {
      if (on) UpdateDateBoxes();
    });
  }
  // The filter sees the boxes' focus-out events, so a date can be checked when the user leaves its
  // box.
  toDate_->installEventFilter(this);
  fromDate_->installEventFilter(this);

  // 表示・印刷設定
  QGroupBox* mode = MakeFrame(this, "Frame4", "表示・印刷設定", 120, 4440, 4320, 900);
  showOutput_ = MakeOption(mode, "Option3", "表示(&H)", 240, 270, 1740);
  printOutput_ = MakeOption(mode, "Option11", "印刷(Bata版)", 1980, 270, 2160);
  excelPrintOutput_ = MakeOption(mode, "Option4", "Excel印刷(&P)", 240, 570, 1740);
  excelSaveOutput_ = MakeOption(mode, "Option5", "Excel保存(&S)", 1980, 570, 2160);
  showOutput_->setChecked(true);

  // オプション
  QGroupBox* options = MakeFrame(this, "Frame5", "オプション", 120, 5400, 4320, 1200);
  carryForwardCheck_ = Place(new WrappingCheckBox(U(kCarryForwardCaption), options), "Check1", 240, 240, 3960, 450);
  printEmptyCheck_ = Place(new WrappingCheckBox(U(kPrintEmptyCaption), options), "Check2", 240, 690, 3960, 450);

  // プリンタ設定 and 実行
  QGroupBox* printer = MakeFrame(this, "Frame6", "プリンタ設定", 120, 6660, 2400, 720);
  printSettingsButton_ = MakeButton(printer, "Command5", "印刷設定を確認・変更", 120, 240, 2160, 375);
  connect(printSettingsButton_, &QPushButton::clicked, this, [this] {
    // With no handler set, the button does nothing.
    if (onPrintSettings) onPrintSettings(this);
  });
  runButton_ = MakeButton(this, "Command2", "実行(&E)", 2640, 6840, 1800, 495);
  // Enter in the dialog runs 実行.
  runButton_->setDefault(true);
  connect(runButton_, &QPushButton::clicked, this, &ReportDialog::RunReport);
  QLabel* note1 = MakeLabel(this, QStringLiteral("Label5"), U("注意：この財務諸表では経過勘定の計算は一切行いません！"),
                            120, 7440, 4320, 480);
  QLabel* note2 = MakeLabel(this, QStringLiteral("Label6"), U("厳密に計算を行いたい場合は仕訳を起こしてください。"),
                            120, 7920, 4320, 480);
  for (QLabel* note : {note1, note2}) {
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

  // 表示内容: the list lies over its frame, as drawn.
  listFrame_ = MakeFrame(this, "Frame2", kListCaption, 4560, 60, 9585, 7740);
  reportList_ = new QTableView(this);
  reportList_->setObjectName(QStringLiteral("ListView1"));
  PlaceTwips(reportList_, 4680, 300, 9345, 7380);
  model_ = new ReportViewModel(view_, this);
  reportList_->setModel(model_);
  SetUpReadOnlyList(reportList_);
  // Kept above its frame, which is the same size or larger and lies under it.
  reportList_->raise();

  // Under the list.
  printButton_ = MakeButton(this, "Command6", "印刷", 9450, 7965, kButtonWidth, kButtonHeight);
  previewButton_ = MakeButton(this, "previewButton", "印刷プレビュー", 9450 - 120 - kPreviewButtonWidth, 7965,
                              kPreviewButtonWidth, kButtonHeight);
  excelSaveButton_ = MakeButton(this, "Command3", "Excel保存", 10650, 7965, kButtonWidth, kButtonHeight);
  excelPrintButton_ = MakeButton(this, "Command4", "Excel印刷", 11850, 7965, kButtonWidth, kButtonHeight);
  closeButton_ = MakeButton(this, "Command1", "閉じる(&C)", 13050, 7965, kButtonWidth, kButtonHeight);
  connect(printButton_, &QPushButton::clicked, this, &ReportDialog::PrintShown);
  connect(previewButton_, &QPushButton::clicked, this, &ReportDialog::PreviewShown);
  connect(excelSaveButton_, &QPushButton::clicked, this, &ReportDialog::ExcelSaveShown);
  connect(excelPrintButton_, &QPushButton::clicked, this, &ReportDialog::ExcelPrintShown);
  // 閉じる goes through reject, like Esc.
  connect(closeButton_, &QPushButton::clicked, this, &ReportDialog::reject);

  const QList<QWidget*> tabOrder{
      accountTarget_,  statementsTarget_, journalTarget_,   ledgerTarget_,      itemBox_->Edit(), itemBox_->List(),
      allDatesPeriod_, rangePeriod_,      toDatePeriod_,    fromDate_,          toDate_,          showOutput_,
      printOutput_,    excelPrintOutput_, excelSaveOutput_, carryForwardCheck_, printEmptyCheck_, printSettingsButton_,
      runButton_,      reportList_,       previewButton_,   printButton_,       excelSaveButton_, excelPrintButton_,
      closeButton_};
  // Each widget is chained after the one before it, so the list order above is the Tab order.
  for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

// ---- opening ----

void ReportDialog::FillOpeningItems() {
  itemBox_->Clear();
  for (const AccountRecord& account : state_.book.accounts) {
    // Only accounts that have both a name and a code are listed here, while FillItemList later
    // lists every account.
    if (!account.name.empty() && !account.code.empty()) itemBox_->AddItem(Q(account.name));
  }
  // Both boxes start at today's date and are disabled, since すべて is the period checked at first.
  const QString today = Q(state_.today().ToSlashText());
  toDate_->setText(today);
  fromDate_->setText(today);
  toDate_->setEnabled(false);
  fromDate_->setEnabled(false);
  // An empty book leaves nothing selected.
  if (itemBox_->Count() > 0) itemBox_->Select(0);
}

void ReportDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The frame correction is done only on the first show, so later shows keep any size the user
  // gave.
  if (sized_) return;
  sized_ = true;
  // The design size is the outer size; once the window manager has framed the window its
  // frame is known and taken off.
  QTimer::singleShot(0, this, [this] {
    const int extraWidth = frameGeometry().width() - geometry().width();
    const int extraHeight = frameGeometry().height() - geometry().height();
    // For example, a frame adding 16 by 39 pixels turns 957 by 587 into 941 by 548. With no frame
    // known, the size stays as it is.
    if (extraWidth > 0 || extraHeight > 0) {
      resize(TwipsToPixels(kDesignWidth) - extraWidth, TwipsToPixels(kDesignHeight) - extraHeight);
    }
  });
}

void ReportDialog::reject() { close(); }

// A plain close: the dialog's own close handling would route back through reject().
void ReportDialog::closeEvent(QCloseEvent* event) { event->accept(); }

// ---- choices ----

void ReportDialog::FillItemList() {
  itemBox_->Clear();
  // Each refill first re-enables the choices that only the ledger target or an AtDate item turn
  // off.
  showOutput_->setEnabled(true);
  rangePeriod_->setEnabled(true);
  toDatePeriod_->setEnabled(true);
  if (accountTarget_->isChecked()) {
    for (const AccountRecord& account : state_.book.accounts) itemBox_->AddItem(Q(account.name));
    // With no accounts the list stays empty and nothing is selected.
    if (itemBox_->Count() == 0) return;
  } else if (statementsTarget_->isChecked()) {
    AddCatalogueItems(DialogTarget::Statements);
  } else if (journalTarget_->isChecked()) {
    AddCatalogueItems(DialogTarget::Journal);
  } else if (ledgerTarget_->isChecked()) {
    AddCatalogueItems(DialogTarget::Ledgers);
    // 総勘定元帳 cannot be displayed; a 表示 choice moves to Excel保存 so that a disabled option is never
    // left checked.
    const bool wasDisplay = showOutput_->isChecked();
    showOutput_->setEnabled(false);
    if (wasDisplay) excelSaveOutput_->setChecked(true);
  }
  itemBox_->Select(0);
}

void ReportDialog::AddCatalogueItems(DialogTarget target) {
  for (const ReportEntry& report : ReportCatalogue()) {
    // Catalogue entries without an item name are not offered in the box.
    if (report.target == target && report.item != nullptr) itemBox_->AddItem(U(report.item));
  }
}

void ReportDialog::UpdateDateBoxes() {
  if (allDatesPeriod_->isChecked()) {
    fromDate_->setEnabled(false);
    toDate_->setEnabled(false);
  } else if (rangePeriod_->isChecked()) {
    fromDate_->setEnabled(true);
    toDate_->setEnabled(true);
  } else if (toDatePeriod_->isChecked()) {
    fromDate_->setEnabled(false);
    toDate_->setEnabled(true);
  }
}

void ReportDialog::ItemBoxLostFocus() {
  // A report that stands at a date takes no range.
  const ReportEntry* report = FindReportByItem(itemBox_->Text().toStdString());
  if (report != nullptr && report->periodRule == PeriodRule::AtDate) {
    const bool wasAnyPeriod = rangePeriod_->isChecked();
    rangePeriod_->setEnabled(false);
    // Moves to すべて so that the disabled option is not left as the choice.
    if (wasAnyPeriod) allDatesPeriod_->setChecked(true);
  } else {
    rangePeriod_->setEnabled(true);
  }
}

bool ReportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == toDate_ || watched == fromDate_)) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A move the user made: tabbing or clicking away, not a box or window taking over, and not
    // the focus this dialog puts back itself.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
        reason == Qt::ShortcutFocusReason) {
      DateBoxLostFocus(static_cast<QLineEdit*>(watched));
    }
  }
  // The event is not swallowed; the date box still receives its focus-out.
  return QDialog::eventFilter(watched, event);
}

void ReportDialog::DateBoxLostFocus(QLineEdit* box) {
  // Guards against a nested check while the message box is open or focus is being put back.
  if (checkingDate_) return;
  // A date ParseDate accepts, with today given as its reference, passes silently.
  if (ParseDate(box->text().toStdString(), state_.today())) return;
  checkingDate_ = true;
  prompter_.Message(U(msg::kEnterValidDate), MessageIcon::None);
  // OtherFocusReason is not one the filter acts on, so returning focus here starts no new check.
  box->setFocus(Qt::OtherFocusReason);
  checkingDate_ = false;
}

// ---- 実行 ----

void ReportDialog::RunReport() {
  ReportRequest request;
  // With no period option checked this gives AllDates, but the else branch below then stops the
  // run.
  request.periodKind = toDatePeriod_->isChecked()  ? PeriodKind::FromFiscalStart
                       : rangePeriod_->isChecked() ? PeriodKind::AnyPeriod
                                                   : PeriodKind::AllDates;
  const Date today = state_.today();
  if (allDatesPeriod_->isChecked()) {
    // すべて takes open bounds rather than dates from the boxes, which may hold any text.
    request.fromDate = OpenStartDate();
    request.toDate = OpenEndDate();
  } else if (rangePeriod_->isChecked()) {
    const std::optional<Date> from = ParseDate(fromDate_->text().toStdString(), today);
    const std::optional<Date> to = ParseDate(toDate_->text().toStdString(), today);
    if (!from || !to) {
      prompter_.Message(U(msg::kEnterProperDate), MessageIcon::None);
      return;
    }
    // A range that ends before it starts holds nothing: a mistake, not an empty report.
    if (*to < *from) {
      prompter_.Message(U(msg::kEnterProperDate) + u'\n' + U(msg::kRangeEndsBeforeStart), MessageIcon::None);
      return;
    }
    request.fromDate = *from;
    request.toDate = *to;
  } else if (toDatePeriod_->isChecked()) {
    const std::optional<Date> to = ParseDate(toDate_->text().toStdString(), today);
    if (!to) {
      prompter_.Message(U(msg::kEnterProperDate), MessageIcon::None);
      return;
    }
    request.fromDate = OpenStartDate();
    request.toDate = *to;
  } else {
    prompter_.Message(U(msg::kSetPeriod), MessageIcon::None);
    return;
  }

  // The item is the box's text as typed, which need not be one of the listed items.
  request.item = itemBox_->Text().toStdString();
  request.kind = KindOfItem(request.item);
  // A negative index means the book has no account by that name.
  if (request.kind == ReportKind::AccountLedger && FindAccountIndex(state_.book.accounts, request.item) < 0) {
    prompter_.Message(U(msg::kNotRegisteredPrefix) + itemBox_->Text() + U(msg::kNotRegisteredSuffix),
                      MessageIcon::Error);
    return;
  }

  auto confirmMassPrint = [&] {
    // Only the all-accounts ledger asks first; every other kind passes at once. Excel保存 never
    // asks.
    return request.kind != ReportKind::AllLedgers ||
           prompter_.Question(U(msg::kConfirmMassPrint), QuestionButtons::YesNo, Answer::Yes,
                              MessageIcon::Information) == Answer::Yes;
  };
  std::string fileName;
  if (excelPrintOutput_->isChecked()) {
    if (!confirmMassPrint()) return;
    request.outputMode = OutputMode::ExcelPrint;
  } else if (excelSaveOutput_->isChecked()) {
    request.outputMode = OutputMode::ExcelSave;
    // A cancelled save dialog ends the command before anything runs.
    const std::optional<QString> chosen = prompter_.ChooseSaveFile(U(kExcelFileFilter), itemBox_->Text());
    if (!chosen) return;
    fileName = chosen->toStdString();
  } else if (printOutput_->isChecked()) {
    if (!confirmMassPrint()) return;
    request.outputMode = OutputMode::DirectPrint;
  } else {
    request.outputMode = OutputMode::Display;
  }
  request.carryForward = carryForwardCheck_->isChecked();
  request.printEmpty = printEmptyCheck_->isChecked();

  // Stored before output, so it is kept even when the output fails.
  state_.reports.LastRequest = request;
  Output(request, request.outputMode, fileName);
  // The list holds the request's report whether or not its output then failed, so the
  // buttons under the list keep acting on what it shows.
  state_.reports.RecordRun();
}

// ---- output ----

std::string ReportDialog::ExcelPrinterName() const {
  // The spreadsheet application prints on real printers only; with the PDF device chosen it
  // takes its own default printer.
  return devices_.CurrentName() == kPdfDeviceName ? std::string() : devices_.CurrentName();
}

void ReportDialog::Output(const ReportRequest& request, OutputMode mode, const std::string& fileName) {
  const ReportWarning warn = [this](const std::string& text) { prompter_.Message(Q(text), MessageIcon::None); };
  // The list is held in change while the view is emptied and rebuilt; each path below ends it with
  // ListChanged.
  model_->BeginChange();
  view_.Clear();
  if (mode == OutputMode::Display) ShowFirstRows(request);
  // The dialog builds the report; print/ and excel/ only render what it built (every
  // account's ledger is built account by account as it is rendered).
  const ReportOutcome built = BuildReport(state_.book, request, view_, warn);
  const bool spreadsheet = mode == OutputMode::ExcelPrint || mode == OutputMode::ExcelSave;
  if (spreadsheet) {
    // The spreadsheet is written only from a report that was built; a build error becomes the
    // failed result.
    const OutputResult result =
        built.error.empty() ? WriteReportToSpreadsheet(state_.book, request, mode, fileName, spreadsheet_.programDir,
                                                       ExcelPrinterName(), excelProgress_, spreadsheet_.makeSession,
                                                       view_, WorkbookFormatForFile(fileName))
                            : OutputResult::Failed(built.error);
    ListChanged();
    if (!result.ok) {
      // Closing the window resets the QPointer, so a window already closed makes this a delete of
      // null.
      delete excelProgress_.Window();
      prompter_.Message(FailureText(result), MessageIcon::Error);
    }
    // Brings the dialog to the front again after the spreadsheet application.
    activateWindow();
    return;
  }
  // Display reaches ShowPrintResult with this default-constructed result.
  PrintResult result;
  if (!built.error.empty()) {
    result = PrintResult{PrintStatus::Failed, 0, built.error, {}};
  } else if (mode == OutputMode::DirectPrint) {
    // A surface is opened for each print on the chosen device, with a PDF preset name taken from
    // the request.
    const std::unique_ptr<PrinterSurface> surface = devices_.OpenCurrent(PdfPresetName(request));
    result = PrintReport(PrintJob{*surface, state_.book, state_.run.printOptions}, request, view_, &printProgress_);
  }
  ListChanged();
  ShowPrintResult(result);
}

void ReportDialog::ShowFirstRows(const ReportRequest& request) {
  const ReportEntry* entry = FindReport(request.kind);
  // Only catalogue entries with a stream function show rows early; others leave the view as it
  // was.
  if (entry == nullptr || entry->stream == nullptr) return;
  FirstRowsSink sink(view_, kFirstRowsShown);
  StreamReport(state_.book, request, sink, {}, kFirstRowsShown);
  if (view_.RowCount() > 0) {
    ListChanged();
    // Painted now: the event loop runs again only once the whole report is built.
    reportList_->viewport()->repaint();
    // Reopens the change that Output ends, so the calls stay paired: begin in Output, end and
    // begin here, end in Output's ListChanged.
    model_->BeginChange();
  }
  // The full build starts from an empty view, not from the streamed rows.
  view_.Clear();
}

void ReportDialog::ShowPrintResult(const PrintResult& result) {
  if (result.status == PrintStatus::Failed) {
    delete printProgress_.Window();
    // A failure with no text gets the general print-failed message.
    prompter_.Message(result.message.empty() ? U(msg::kPrintFailed) : FailureText(result.AsOutcome()),
                      MessageIcon::Error);
  } else if (!result.message.empty()) {
    // A print that did not fail but left a message still shows it.
    prompter_.Message(Q(result.message), MessageIcon::None);
  }
}

void ReportDialog::ListChanged() {
  // Closes the change begun earlier, then sizes the columns and titles the frame from the view's
  // caption.
  model_->EndChange();
  model_->ApplyColumnWidths(reportList_);
  listFrame_->setTitle(Q(view_.Caption()));
}

void ReportDialog::PrintShown() {
  // Copied, so the print works on the request as it stood when the button was pressed.
  const ReportRequest shown = state_.reports.ShownRequest;
  const std::unique_ptr<PrinterSurface> surface = devices_.OpenCurrent(PdfPresetName(shown));
  const PrintJob job{*surface, state_.book, state_.run.printOptions};
  // PrintReport is given the view, so the list is held in change until it returns.
  model_->BeginChange();
  const PrintResult result = PrintReport(job, shown, view_, &printProgress_);
  ListChanged();
  ShowPrintResult(result);
}

void ReportDialog::PreviewShown() {
  std::string message;
  const PreviewJob job{state_.book, state_.run.printOptions, state_.reports.ShownRequest, view_,
                       devices_.CurrentName()};
  OpenReportPreview(
      this, job, [this] { PrintShown(); }, message);
  if (!message.empty()) prompter_.Message(Q(message), MessageIcon::None);
}

void ReportDialog::ExportShownReport(OutputMode mode, const std::string& fileName) {
  const ReportRequest shown = state_.reports.ShownRequest;
  // The report is rebuilt from the shown request, not taken from the rows now in the list.
  Output(shown, mode, fileName);
}

bool ReportDialog::ShownAccountMissing() {
  // Before any report has run the shown request is a ledger of no account: the spreadsheet
  // buttons say so as 印刷 does, rather than write an empty ledger workbook.
  const ReportRequest& shown = state_.reports.ShownRequest;
  // For example, a shown ledger of an account since removed from the book stops here; other kinds
  // always pass.
  if (shown.kind != ReportKind::AccountLedger || FindAccountIndex(state_.book.accounts, shown.item) >= 0) return false;
  prompter_.Message(U(msg::kNoSuchAccount), MessageIcon::None);
  return true;
}

void ReportDialog::ExcelPrintShown() {
  if (ShownAccountMissing()) return;
  ExportShownReport(OutputMode::ExcelPrint, {});
}

void ReportDialog::ExcelSaveShown() {
  if (ShownAccountMissing()) return;
  const std::optional<QString> chosen =
      prompter_.ChooseSaveFile(U(kExcelFileFilter), Q(state_.reports.ShownRequest.item));
  if (!chosen) return;
  ExportShownReport(OutputMode::ExcelSave, chosen->toStdString());
}

// ---- resize rule ----

void ReportDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Sizes are worked in twips so that the margin constants apply directly.
  const QSize outer = OuterTwips(*this);
  const int h = outer.height();
  const int w = outer.width();
  // The list and frame are refitted only while the window is larger than the margins, so their
  // sizes never reach zero or below.
  if (h > kListHeightMargin && w > kListWidthMargin) {
    FitToOuter(listFrame_, outer, kFrameWidthMargin, kFrameHeightMargin);
    FitToOuter(reportList_, outer, kListWidthMargin, kListHeightMargin);
  }
  if (h > kButtonRowMargin && w > kCommand6Margin) {
    // At the design height this is 8805 − 840 = 7965 twips, 531 pixels.
    const int top = TwipsToPixels(h - kButtonRowMargin);
    closeButton_->move(TwipsToPixels(w - kCommand1Margin), top);
    excelPrintButton_->move(TwipsToPixels(w - kCommand4Margin), top);
    excelSaveButton_->move(TwipsToPixels(w - kCommand3Margin), top);
    printButton_->move(TwipsToPixels(w - kCommand6Margin), top);
    previewButton_->move(TwipsToPixels(w - kPreviewButtonMargin), top);
  }
}

}  // namespace tallimo

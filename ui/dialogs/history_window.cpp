/*
 * Lists the book's operation history filtered by the conditions, shows the before and after
 * contents of the selected event in two tables, and prints or exports the listed rows as CSV.
 * Search checks the conditions into query_. Fill reruns ListHistory into rows_ and rebuilds
 * listView_, and ShowSelected rebuilds the two side views. shown_ points into rows_, so it is
 * dropped whenever rows_ is rebuilt and found again by shownSequence_. The window observes
 * state_.document and refills when the saved state changes or the book is reset. ShowHistoryWindow
 * keeps one such window per owner.
 */
#include "ui/dialogs/history_window.h"

#include <cstring>
#include <memory>
#include <tuple>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "book/csv_records.h"
#include "core/file_replace.h"
#include "print/history_printer.h"
#include "print/print_devices.h"
#include "reports/history_view.h"
#include "ui/models/report_view_model.h"
#include "ui/platform/dialog_parts.h"
#include "ui/platform/ui_messages.h"

namespace tallimo {

using dialog::Button;
using dialog::Q;
using dialog::U;

namespace {

constexpr const char* kAllKinds = "すべて";
constexpr const char* kBadVoucherNumber = "伝票番号は数字で入力してください。";
constexpr const char* kBadLateDays = "入力遅延（日）は0以上の日数で入力してください。";
constexpr const char* kHistoryCsvWritten = "件の操作履歴を書き出しました。";
constexpr const char* kHistoryPdfName = "操作履歴.pdf";
constexpr const char* kHistoryCsvName = "操作履歴.csv";
// How the book's open begins its note on a broken chain (book/book_extension.cpp).
constexpr const char* kTamperedNoteStart = "操作履歴が改ざんされています";
// The UTF-8 byte order mark, written first so readers that look for it take the file as UTF-8.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The kinds offered by the 種別 box, in this order, after the すべて item, which carries no data.
constexpr HistoryKind kKinds[] = {
    HistoryKind::Add,     HistoryKind::Correct, HistoryKind::Delete, HistoryKind::Import, HistoryKind::Chart,
    HistoryKind::Counterparties, HistoryKind::Company, HistoryKind::Close, HistoryKind::Reopen, HistoryKind::Origin,
};

QLineEdit* Box(QWidget* parent, const char* name, int width) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(U(name));
  box->setFixedWidth(width);
  return box;
}

// A read-only table that selects whole rows one at a time, without wrapping, with rows sized to
// the font.
QTableView* Table(QWidget* parent, const char* name, ReportViewModel* model) {
  auto* table = new QTableView(parent);
  table->setObjectName(U(name));
  table->setModel(model);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->setWordWrap(false);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

std::string Trimmed(const QLineEdit* box) { return box->text().trimmed().toStdString(); }

}  // namespace

// Writes the byte order mark, the header and CRLF, then one record per row: sequence, time, kind,
// voucher, date, summary, before and after. With no rows only the mark and the header are written.
std::string HistoryCsv(const std::vector<HistoryListRow>& rows) {
  std::string out(kUtf8Mark);
  out += kHistoryCsvHeader;
  out += "\r\n";
  for (const HistoryListRow& row : rows) {
    const std::string sequence = std::to_string(row.event.sequence);
    AppendCsvRecord(out, {sequence, row.time, row.kind, row.voucher, row.event.date, row.summary,
                          row.event.before, row.event.after});
  }
  return out;
}

HistoryWindow::HistoryWindow(AppState& state, Prompter& prompter, PrintDevices& devices, QWidget* owner)
    : QDialog(owner), state_(state), prompter_(prompter), devices_(devices) {
  setObjectName(QStringLiteral("HistoryWindow"));
  setWindowTitle(U(kHistoryWindowTitle));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setSizeGripEnabled(true);

  auto* conditions = new QGroupBox(U("条件"), this);
  conditions->setObjectName(QStringLiteral("historyConditions"));
  auto* grid = new QGridLayout(conditions);
  from_ = Box(conditions, "historyFrom", 100);
  to_ = Box(conditions, "historyTo", 100);
  voucher_ = Box(conditions, "historyVoucher", 80);
  kind_ = new QComboBox(conditions);
  kind_->setObjectName(QStringLiteral("historyKind"));
  kind_->addItem(U(kAllKinds));
  for (const HistoryKind kind : kKinds) kind_->addItem(U(HistoryKindName(kind)), static_cast<int>(kind));
  counterparty_ = Box(conditions, "historyCounterparty", 140);
  lateDays_ = Box(conditions, "historyLateDays", 60);
  from_->setPlaceholderText(U("yyyy/mm/dd"));
  to_->setPlaceholderText(U("yyyy/mm/dd"));
  counterparty_->setPlaceholderText(U("コード・名称・カナ"));
  auto* period = new QHBoxLayout;
  period->addWidget(from_);
  period->addWidget(new QLabel(U("～"), conditions));
  period->addWidget(to_);
  period->addStretch();
  grid->addWidget(new QLabel(U("操作日"), conditions), 0, 0);
  grid->addLayout(period, 0, 1);
  grid->addWidget(new QLabel(U("伝票番号"), conditions), 0, 2);
  grid->addWidget(voucher_, 0, 3);
  grid->addWidget(new QLabel(U("種別"), conditions), 0, 4);
  grid->addWidget(kind_, 0, 5);
  grid->addWidget(new QLabel(U("取引先"), conditions), 1, 0);
  grid->addWidget(counterparty_, 1, 1);
  grid->addWidget(new QLabel(U("入力遅延（日）"), conditions), 1, 2);
  grid->addWidget(lateDays_, 1, 3);
  auto* search = Button(conditions, "historySearch", "検索");
  auto* clear = Button(conditions, "historyClear", "条件クリア");
  search->setDefault(true);
  grid->addWidget(search, 1, 4);
  grid->addWidget(clear, 1, 5);
  grid->setColumnStretch(6, 1);

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("historyNote"));
  note_->setWordWrap(true);
  note_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("historyCount"));

  // Each model reads the view member it is given. Every change to a view is therefore made between
  // BeginChange and EndChange.
  listModel_ = new ReportViewModel(listView_, this);
  beforeModel_ = new ReportViewModel(beforeView_, this);
  afterModel_ = new ReportViewModel(afterView_, this);
  list_ = Table(this, "historyList", listModel_);
  before_ = Table(this, "historyBefore", beforeModel_);
  after_ = Table(this, "historyAfter", afterModel_);
  // The before and after tables only show content and take no selection.
  before_->setSelectionMode(QAbstractItemView::NoSelection);
  after_->setSelectionMode(QAbstractItemView::NoSelection);

  auto* sides = new QWidget(this);
  auto* sidesLayout = new QHBoxLayout(sides);
  sidesLayout->setContentsMargins(0, 0, 0, 0);
  for (const auto& [caption, table] : {std::pair{"変更前", before_}, std::pair{"変更後", after_}}) {
    auto* frame = new QGroupBox(U(caption), sides);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(table);
    sidesLayout->addWidget(frame);
  }
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(list_);
  splitter->addWidget(sides);
  // The list gets three parts of the height and the before and after tables two.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  auto* buttons = new QHBoxLayout;
  auto* print = Button(this, "historyPrint", "印刷");
  auto* csv = Button(this, "historyCsv", "CSV書き出し");
  auto* close = Button(this, "historyClose", "閉じる");
  buttons->addWidget(count_);
  buttons->addStretch();
  buttons->addWidget(print);
  buttons->addWidget(csv);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(conditions);
  layout->addWidget(note_);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);
  resize(1100, 700);

  connect(search, &QPushButton::clicked, this, [this] { Search(); });
  connect(clear, &QPushButton::clicked, this, &HistoryWindow::ClearConditions);
  connect(print, &QPushButton::clicked, this, &HistoryWindow::PrintList);
  connect(csv, &QPushButton::clicked, this, &HistoryWindow::ExportCsv);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowSelected(); });

  // Registered here and removed in the destructor, so the document never calls a window that is
  // gone.
  state_.document.AddObserver(this);
  ShowNote();
  // The first fill uses the default query_.
  Fill();
}

HistoryWindow::~HistoryWindow() {
  state_.document.RemoveObserver(this);
  // The models read views that die before the tables do: the tables let go of them first.
  for (QTableView* table : {list_, before_, after_}) table->setModel(nullptr);
}

std::optional<HistoryQuery> HistoryWindow::ReadQuery() {
  HistoryQuery query;
  // An empty box leaves its end of the range open. An unreadable date refuses the search and
  // focuses that box.
  for (const auto& [box, date] : {std::pair{from_, &query.from}, std::pair{to_, &query.to}}) {
    const std::string text = Trimmed(box);
    if (text.empty()) continue;
    *date = ParseDate(text, state_.today());
    if (!*date) {
      prompter_.Message(U(msg::kEnterProperDate), MessageIcon::None);
      box->setFocus(Qt::OtherFocusReason);
      return std::nullopt;
    }
  }
  // A range that ends before it starts is refused. Equal dates pass.
  if (query.from && query.to && *query.to < *query.from) {
    prompter_.Message(U(msg::kRangeEndsBeforeStart), MessageIcon::None);
    to_->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
  }
  // Whole numbers only: a box that takes "3.5" or "-1" would list nothing and say nothing.
  const auto number = [](const std::string& text) -> std::optional<std::uint32_t> {
    // At most 9 digits: 999,999,999 fits a uint32_t, and later an int. The test refuses a sign, a
    // point or a space anywhere.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(text));
  };
  if (const std::string text = Trimmed(voucher_); !text.empty()) {
    query.voucher = number(text);
    if (!query.voucher) {
      prompter_.Message(U(kBadVoucherNumber), MessageIcon::None);
      voucher_->setFocus(Qt::OtherFocusReason);
      return std::nullopt;
    }
  }
  // Index 0 is すべて, which sets no kind.
  if (kind_->currentIndex() > 0) query.kind = static_cast<HistoryKind>(kind_->currentData().toInt());
  // An empty 取引先 text sets no condition, as Caption also takes it.
  query.counterparty = Trimmed(counterparty_);
  if (const std::string text = Trimmed(lateDays_); !text.empty()) {
    const std::optional<std::uint32_t> days = number(text);
    if (!days) {
      prompter_.Message(U(kBadLateDays), MessageIcon::None);
      lateDays_->setFocus(Qt::OtherFocusReason);
      return std::nullopt;
    }
    query.lateDays = static_cast<int>(*days);
  }
  return query;
}

bool HistoryWindow::Search() {
  std::optional<HistoryQuery> query = ReadQuery();
  if (!query) return false;
  // query_ changes only when every condition reads. A refused search leaves the list as it was.
  query_ = std::move(*query);
  // The old event is forgotten, so Fill does not reselect it. The first row is selected instead.
  shown_ = nullptr;
  shownSequence_.reset();
  Fill();
  if (!rows_.empty()) list_->selectRow(0);
  return true;
}

void HistoryWindow::ClearConditions() {
  for (QLineEdit* box : {from_, to_, voucher_, counterparty_, lateDays_}) box->clear();
  kind_->setCurrentIndex(0);
  // With every box empty and すべて chosen, ReadQuery cannot refuse, so this always lists again.
  Search();
}

void HistoryWindow::Fill() {
  // The pointers into the history go stale when it grows: the shown event is found again by number.
  const std::optional<std::uint64_t> keep = shownSequence_;
  shown_ = nullptr;
  shownSequence_.reset();
  rows_ = ListHistory(state_.book, query_);
  // The list view is replaced between BeginChange and EndChange, so the table rereads it.
  listModel_->BeginChange();
  listView_ = HistoryListView(rows_, Caption());
  listModel_->EndChange();
  listModel_->ApplyColumnWidths(list_);
  count_->setText(QString::number(rows_.size()) + U("件"));
  int select = -1;
  for (std::size_t i = 0; keep && i < rows_.size(); ++i)
    if (rows_[i].event.sequence == *keep) select = static_cast<int>(i);
  // Selecting the kept row refreshes the panes through the selection signal. When it is gone, or
  // none was kept, ShowSelected runs directly so the panes match the selection.
  if (select >= 0)
    list_->selectRow(select);
  else
    ShowSelected();
}

void HistoryWindow::ShowSelected() {
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  // The selected row is checked against rows_ before it is used.
  const bool chosen = !selected.isEmpty() && static_cast<std::size_t>(selected.front().row()) < rows_.size();
  shown_ = chosen ? &rows_[static_cast<std::size_t>(selected.front().row())].event : nullptr;
  shownSequence_ = shown_ ? std::optional(shown_->sequence) : std::nullopt;
  // Whether the event's contents are laid out as voucher lines depends on its kind.
  const bool lines = shown_ && HoldsVoucherLines(shown_->kind);
  const std::vector<Counterparty>& counterparties = state_.book.extension.counterparties;
  // Both sides are rebuilt the same way. With no event shown, each gets an empty ReportView.
  for (auto [view, model, table, content] :
       {std::tuple{&beforeView_, beforeModel_, before_, shown_ ? &shown_->before : nullptr},
        std::tuple{&afterView_, afterModel_, after_, shown_ ? &shown_->after : nullptr}}) {
    model->BeginChange();
    *view = shown_ ? HistoryContentView(*content, lines, counterparties) : ReportView();
    model->EndChange();
    model->ApplyColumnWidths(table);
  }
}

void HistoryWindow::ShowNote() {
  QString note;
  for (const std::string& line : state_.book.extension.openNotes) {
    // rfind at 0 is a starts-with test. Every matching note is kept, one per line, and the label
    // hides when there are none.
    if (line.rfind(kTamperedNoteStart, 0) == 0) note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + Q(line);
  }
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
}

std::string HistoryWindow::Caption() const {
  std::string caption;
  // Parts are joined with a full-width space.
  const auto add = [&](const std::string& part) { caption += (caption.empty() ? "" : "　") + part; };
  if (query_.from || query_.to)
    add("操作日 " + (query_.from ? query_.from->ToSlashText() : std::string()) + "～" +
        (query_.to ? query_.to->ToSlashText() : std::string()));
  if (query_.voucher) add("伝票番号 " + std::to_string(*query_.voucher));
  if (query_.kind) add(std::string("種別 ") + HistoryKindName(*query_.kind));
  if (!query_.counterparty.empty()) add("取引先 " + query_.counterparty);
  // Reads as more than the given number of days late.
  if (query_.lateDays) add("入力遅延 " + std::to_string(*query_.lateDays) + "日超");
  add(std::to_string(rows_.size()) + "件");
  return caption;
}

void HistoryWindow::PrintList() {
  const ReportView view = HistoryPrintView(rows_, Caption());
  std::unique_ptr<PrinterSurface> surface = devices_.OpenCurrent(kHistoryPdfName);
  const PrintResult result = PrintHistory(PrintJob{*surface, state_.book, state_.run.printOptions}, view);
  // Only a failure that comes with a message is reported, with the reason on a second line when
  // there is one.
  if (result.status == PrintStatus::Failed && !result.message.empty()) {
    prompter_.Message(Q(result.message) + (result.reason.empty() ? QString() : QStringLiteral("\n") + Q(result.reason)),
                      MessageIcon::Error);
  }
}

void HistoryWindow::ExportCsv() {
  const std::optional<QString> chosen = prompter_.ChooseSaveFile(U(msg::kCsvFileFilter), U(kHistoryCsvName));
  if (!chosen) return;
  // A non-zero result is an error code, shown through strerror. Nothing is written to the screen
  // as success in that case.
  if (const int error = ReplaceFileContents(chosen->toStdString(), HistoryCsv(rows_)); error != 0) {
    prompter_.Message(U(msg::kCsvCannotWrite) + u'\n' + QString::fromLocal8Bit(std::strerror(error)),
                      MessageIcon::Error);
    return;
  }
  // Reports how many rows went into the file.
  prompter_.Message(QString::number(rows_.size()) + U(kHistoryCsvWritten), MessageIcon::Information);
}

// Refills with the same query. The shown event stays selected when it is still listed.
void HistoryWindow::SavedStateChanged() { Fill(); }

// After a reset the shown event is dropped, so it is not looked for again. The tamper note is read
// again from the new book.
void HistoryWindow::BookReset() {
  shown_ = nullptr;
  shownSequence_.reset();
  ShowNote();
  Fill();
}

HistoryWindow* ShowHistoryWindow(AppState& state, Prompter& prompter, PrintDevices& devices, QWidget* owner) {
  // Finds an existing window among the owner's direct children by its object name.
  // WA_DeleteOnClose deletes a closed window, so the next call builds a new one.
  auto* window = owner->findChild<HistoryWindow*>(QStringLiteral("HistoryWindow"), Qt::FindDirectChildrenOnly);
  if (!window) {
    window = new HistoryWindow(state, prompter, devices, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace tallimo

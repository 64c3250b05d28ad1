/*
 * Runs the window's CSV export and import commands. Exports build bytes from the book, either the
 * whole journal or the current search's rows, replace the chosen file's contents, and report the
 * voucher count or the error. Import reads the whole file and parses it against the book's
 * accounts and extension. It stops at the first check that fails: parse errors, repeated vouchers
 * (kept, dropped or cancelled), a closed period, or an out-of-range sum. Only after all checks
 * does it push one undoable import step. Refusals are listed in a window-modal dialog, at most one
 * at a time.
 */
#include "ui/controllers/journal_csv_commands.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "book/journal_csv.h"
#include "book/selected_csv.h"
#include "core/file_replace.h"
#include "document/import_check.h"
#include "ui/controllers/journal_commands.h"
#include "ui/models/journal_model.h"
#include "ui/app/main_window.h"
#include "ui/platform/failure_text.h"
#include "ui/platform/ui_messages.h"
#include "ui/platform/window_state.h"

namespace tallimo {
namespace {

constexpr const char* kRefusalTitle = "仕訳のインポート";
// The count of repeated lines is put in front of this text.
constexpr const char* kDuplicatesQuestion =
    "件の行は帳簿にすでにある仕訳と同じです（日付・科目・金額・摘要）。\r\n"
    "「はい」ですべて追加、「いいえ」で新しい行だけを追加、「キャンセル」で取り込みをやめます。";

QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The book's name with another extension: where the file dialogs open.
QString PresetName(MainWindow& window, const char* extension) {
  // An unsaved book has no path, so the dialog opens with no name filled in.
  const QString path = QString::fromStdString(window.SavedState().BookPath());
  // completeBaseName drops only the last suffix: a book named "a.b.tlm" suggests "a.b.csv".
  return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName() + U(extension);
}

// Reads the whole file as raw bytes. It gives nullopt when the file cannot be opened or a read
// error sets badbit; an empty file gives an empty string.
std::optional<std::string> ReadFileBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

JournalCsvCommands::JournalCsvCommands(MainWindow& window) : QObject(&window), window_(window) {}

void JournalCsvCommands::Install() {
  window_.hooks.importCsv = [this](MainWindow&) { ImportCommand(); };
  window_.hooks.exportCsv = [this](MainWindow&) { ExportCommand(); };
  window_.hooks.exportFound = [this](MainWindow&) { ExportFoundCommand(); };
}

// Writes an export to the chosen file and says how it went: the journal's and the search's alike.
static void WriteExport(Prompter& prompter, const QString& chosen, const CsvExport& csv) {
  if (!csv.ok) {
    prompter.Message(U(msg::kCsvCannotWrite) + u'\n' + Q(csv.message), MessageIcon::Error);
    return;
  }
  // A nonzero result is treated as an errno value and shown through strerror under the common
  // message.
  if (const int error = ReplaceFileContents(chosen.toStdString(), csv.bytes); error != 0) {
    prompter.Message(U(msg::kCsvCannotWrite) + u'\n' + QString::fromLocal8Bit(std::strerror(error)),
                     MessageIcon::Error);
    return;
  }
  prompter.Message(QString::number(csv.vouchers) + U(msg::kCsvExportedSuffix), MessageIcon::Information);
}

void JournalCsvCommands::ExportFoundCommand() {
  Prompter& prompter = window_.Prompts();
  const std::optional<QString> chosen = prompter.ChooseSaveFile(U(msg::kCsvFileFilter), PresetName(window_, ".csv"));
  if (!chosen) return;
  // Only the rows the window's current search found are exported, in UTF-8 like the full export.
  WriteExport(prompter, *chosen, ExportSelectedCsv(window_.State().book, window_.FoundRows(), CsvEncoding::Utf8));
}

void JournalCsvCommands::ExportCommand() {
  Prompter& prompter = window_.Prompts();
  const std::optional<QString> chosen = prompter.ChooseSaveFile(U(msg::kCsvFileFilter), PresetName(window_, ".csv"));
  if (!chosen) return;
  WriteExport(prompter, *chosen, ExportJournalCsv(window_.State().book, CsvEncoding::Utf8));
}

void JournalCsvCommands::ImportCommand() {
  Prompter& prompter = window_.Prompts();
  const std::optional<QString> chosen = prompter.ChooseOpenFile(U(msg::kCsvFileFilter), PresetName(window_, ".csv"));
  if (chosen) ImportFile(*chosen);
}

void JournalCsvCommands::ImportFile(const QString& path) {
  Prompter& prompter = window_.Prompts();
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) {
    prompter.Message(U(msg::kCsvCannotRead) + u'\n' + path, MessageIcon::Error);
    return;
  }
  CsvImport csv = ReadJournalCsv(window_.State().book.accounts, window_.State().book.extension, *bytes);
  if (!csv.ok()) {
    // Every line error is listed, not only the first.
    std::vector<std::string> lines;
    lines.reserve(csv.errors.size());
    for (const CsvLineError& error : csv.errors) lines.push_back(error.Text());
    ShowRefusal(lines);
    return;
  }
  // Lines equal to entries the book holds: an edited export imported again would double them.
  const std::vector<bool> duplicate = FindDuplicateVouchers(window_.State().book.journal, csv);
  // Zero skips the question. Cancel is the default, Yes keeps every line, and No drops the flagged
  // vouchers before the checks below.
  if (const std::size_t repeated = LinesOf(csv, duplicate); repeated > 0) {
    const Answer answer = prompter.Question(QString::number(repeated) + U(kDuplicatesQuestion),
                                            QuestionButtons::YesNoCancel, Answer::Cancel, MessageIcon::Question);
    if (answer == Answer::Cancel) return;
    if (answer == Answer::No) DropVouchers(csv, duplicate);
  }
  // Nothing goes into a closed period; the first line dated in it is named.
  if (const std::optional<std::string> closed = ClosedPeriodInImport(window_.State().book, csv)) {
    ShowRefusal({*closed});
    return;
  }
  // Sound lines may still take a balance beyond the amount range, after which no report runs.
  if (const std::optional<std::string> problem = SumOutOfRangeAfterImport(window_.State().document, csv.entries)) {
    prompter.Message(WithReason(kImportSumOutOfRange, *problem), MessageIcon::Error);
    return;
  }
  // Vouchers and new counterparties go in as one undo step; the message adds the counterparty text
  // to the voucher count.
  const ImportedEntries added = AddVouchers(std::move(csv.vouchers), std::move(csv.newCounterparties));
  prompter.Message(
      QString::number(added.vouchers) + U(msg::kCsvImportedSuffix) + Q(CounterpartiesAddedText(added.counterparties)),
      MessageIcon::Information);
}

ImportedEntries JournalCsvCommands::AddEntries(std::vector<JournalEntry> entries) {
  // Only the indexes are filled in; the counts stay at their default.
  ImportedEntries added;
  added.indexes = window_.History().ImportEntries(std::move(entries));
  return added;
}

ImportedEntries JournalCsvCommands::AddVouchers(std::vector<Voucher> vouchers,
                                                std::vector<Counterparty> newCounterparties) {
  const ImportEdit& edit = window_.History().ImportVouchers(std::move(vouchers), std::move(newCounterparties));
  return ImportedEntries{edit.Indexes(), edit.VoucherCount(), edit.CounterpartyCount()};
}

void JournalCsvCommands::ShowRefusal(const std::vector<std::string>& lines) {
  // Any earlier refusal window is deleted before the new one is made, so at most one is shown.
  delete refusal_;
  auto* dialog = new QDialog(&window_);
  refusal_ = dialog;
  dialog->setObjectName(QStringLiteral("importRefusal"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(U(kRefusalTitle));
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(U(msg::kImportRefused), dialog);
  label->setObjectName(QStringLiteral("importRefusalText"));
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* list = new QListWidget(dialog);
  list->setObjectName(QStringLiteral("importRefusalLines"));
  list->setWordWrap(true);
  list->setLayoutMode(QListView::Batched);  // a file of many bad lines still opens at once
  for (const std::string& line : lines) list->addItem(Q(line));
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* close = buttons->addButton(U("閉じる(&C)"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("importRefusalClose"));
  // Close rejects the dialog, and WA_DeleteOnClose then deletes it with its list.
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog->resize(720, 400);
  // open() shows the dialog window-modal without blocking, so ImportFile returns at once.
  dialog->open();
}

}  // namespace tallimo

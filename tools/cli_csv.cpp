// tallimo-cli export BOOK -o FILE.csv [--encoding utf-8|cp932] [--period all|to:DATE|range:FROM:TO]
// tallimo-cli import BOOK FILE.csv
//
// Import adds all the file's vouchers or none: on any bad line the book file is not touched,
// each bad line is listed on stderr as "N行目: message" and the exit status is 1. Vouchers dated
// outside the book's fiscal year are imported with a warning on stderr. The summary says how many
// vouchers came in and how many 取引先 were added to the master.
#include "tools/cli_csv.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/book_file.h"
#include "book/journal_csv.h"
#include "core/file_replace.h"
#include "document/book_document.h"
#include "document/import_check.h"
#include "tools/cli_exit.h"
#include "tools/cli_help.h"
#include "core/fiscal_year.h"
#include "tools/cli_messages.h"
#include "tools/cli_period.h"
#include "tools/terminal_text.h"
#include "tools/unattended_questions.h"

namespace tallimo {
namespace {

constexpr int kDataError = kExitDataError;
constexpr int kUsageError = kExitUsageError;
constexpr const char* kWarningPrefix = "警告: ";

// The message on stderr; the status passes through.
int Fail(int status, std::string message) {
  PrintMessageLine(stderr, std::move(message));
  return status;
}

// A book that did not open: its message, and the reason on the line below.
int FailToOpen(const OpenOutcome& opened) {
  const int status = Fail(kDataError, opened.message.empty() ? std::string(msg::kCannotOpen) : opened.message);
  return opened.reason.empty() ? status : Fail(status, opened.reason);
}

std::string Reason(int error) { return std::string("（") + std::strerror(error) + "）"; }

// Entries dated outside the book's fiscal year are named on stderr and still imported: a book
// may hold several years, but a mistyped year should not pass unseen.
void WarnOutsideFiscalYear(const Book& book, const std::vector<Voucher>& vouchers) {
  const std::optional<FiscalYear> year = BookFiscalYear(book);
  if (!year) return;
  for (std::size_t i = 0; i < vouchers.size(); ++i) {
    const std::optional<Date> date = ParseStoredDate(vouchers[i].date);
    if (!date || year->Contains(*date)) continue;
    const VoucherDetail& lines = vouchers[i].lines;
    const std::string& description = !lines.debit.empty() && !lines.debit[0].description.empty()
                                         ? lines.debit[0].description
                                     : !lines.credit.empty() ? lines.credit[0].description
                                                             : std::string();
    PrintMessageLine(stderr, std::string(kWarningPrefix) + std::to_string(i + 1) + "件目（" + vouchers[i].date + " " +
                                 description + "）: " + msg::kOutsideFiscalYearPrefix + year->Text() +
                                 msg::kOutsideFiscalYearSuffix);
  }
}

std::optional<std::string> ReadWholeFile(const std::string& path, int& error) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = errno != 0 ? errno : ENOENT;
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = EIO;
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

int RunExport(const std::vector<std::string>& args) {
  if (args.size() < 3) return Fail(kUsageError, CliUsageLine("export"));
  std::optional<std::string> output, encodingName, periodText;
  for (std::size_t i = 3; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    std::optional<std::string>* target = name == "-o" || name == "--output" ? &output
                                         : name == "--encoding"             ? &encodingName
                                         : name == "--period"               ? &periodText
                                                                            : nullptr;
    if (target == nullptr) return Fail(kUsageError, msg::kCliUnknownArgument + args[i]);
    if (!value) {
      if (i + 1 >= args.size()) return Fail(kUsageError, name + msg::kCliMissingValueSuffix);
      value = args[++i];
    }
    *target = *value;
  }
  if (!output || output->empty()) return Fail(kUsageError, "export には -o で出力ファイルを指定してください。");
  const std::string encodingText = encodingName.value_or("utf-8");
  CsvEncoding encoding = CsvEncoding::Utf8;
  if (encodingText == "cp932") {
    encoding = CsvEncoding::Cp932;
  } else if (encodingText != "utf-8") {
    return Fail(kUsageError, "不明な文字コードです: " + encodingText + "（utf-8, cp932）");
  }
  std::optional<CsvPeriod> period;
  if (periodText) {
    ReportRequest request;
    if (!ParsePeriodOption(*periodText, request)) return Fail(kUsageError, msg::kCliBadPeriod + *periodText);
    period = CsvPeriod{request.fromDate, request.toDate};
  }

  Book book;
  if (const OpenOutcome opened = ReadBookFile(args[2], book); !opened.ok) return FailToOpen(opened);
  const CsvExport csv = ExportJournalCsv(book, encoding, period);
  if (!csv.ok) return Fail(kDataError, csv.message);
  if (const int error = ReplaceFileContents(*output, csv.bytes); error != 0)
    return Fail(kDataError, "「" + *output + "」に書き出せませんでした" + Reason(error) + "。");
  return kExitSuccess;
}

int RunImport(const std::vector<std::string>& args) {
  if (args.size() < 4 || args.size() > 5) return Fail(kUsageError, CliUsageLine("import"));
  const std::string& bookPath = args[2];
  const std::string& csvPath = args[3];
  enum class Duplicates { Refuse, Allow, Skip } duplicates = Duplicates::Refuse;
  if (args.size() == 5) {
    if (args[4] == "--allow-duplicates") {
      duplicates = Duplicates::Allow;
    } else if (args[4] == "--skip-duplicates") {
      duplicates = Duplicates::Skip;
    } else {
      Fail(kUsageError, msg::kCliUnknownArgument + args[4]);
      return Fail(kUsageError, CliUsageLine("import"));
    }
  }

  // The book is held as the window holds it: locked, stamped, its leftover temporary files swept.
  // A book open in a window would lose either the import or the window's work at its next save.
  BookDocument document;
  UnattendedFileQuestions questions;
  if (!document.File().LockForOpen(bookPath, questions))
    return Fail(kDataError, "「" + bookPath + "」はTallimoで開かれています。閉じてから取り込んでください。");
  Book book;
  const OpenOutcome opened = document.File().Read(bookPath, book);
  if (!opened.ok) return FailToOpen(opened);
  document.File().Opened(bookPath, opened, questions);
  // Entries the count leaves out would be dropped by the save; the window asks, the tool refuses.
  if (opened.entryLikeRecordsBeyond > 0) {
    Fail(kDataError, "「" + bookPath + "」には取り込めません。");
    return Fail(kDataError, EntriesBeyondCountText(opened.entryLikeRecordsBeyond));
  }
  int error = 0;
  const std::optional<std::string> bytes = ReadWholeFile(csvPath, error);
  if (!bytes) return Fail(kDataError, "「" + csvPath + "」を読めませんでした" + Reason(error) + "。");

  CsvImport csv = ReadJournalCsv(book.accounts, book.extension, *bytes);
  if (!csv.ok()) {
    for (const CsvLineError& line : csv.errors) Fail(kDataError, line.Text());
    return kDataError;
  }
  // Lines equal to an entry the book holds (an edited export imported again) are added only
  // when the user says so.
  const std::vector<bool> duplicate = FindDuplicateVouchers(book.journal, csv);
  const std::size_t repeated = LinesOf(csv, duplicate);
  if (repeated > 0 && duplicates == Duplicates::Refuse) {
    return Fail(kDataError, std::to_string(repeated) +
                                "件の行は帳簿にある仕訳と同じです（日付・科目・金額・摘要）。すべて取り込むには "
                                "--allow-duplicates、新しい行だけを取り込むには --skip-duplicates を付けてください。");
  }
  if (repeated > 0 && duplicates == Duplicates::Skip) DropVouchers(csv, duplicate);
  // Nothing is added to a closed period; the first line dated in it is named.
  if (const std::optional<std::string> closed = ClosedPeriodInImport(book, csv)) return Fail(kDataError, *closed);
  WarnOutsideFiscalYear(book, csv.vouchers);
  // The same edit the window's import makes.
  document.Replace(std::move(book), bookPath);
  // Lines each within the amount limit may still take a balance beyond it, and then every report
  // stops: such an import is refused.
  if (const std::optional<std::string> problem = SumOutOfRangeAfterImport(document, csv.entries)) {
    Fail(kDataError, kImportSumOutOfRange);
    return Fail(kDataError, *problem);
  }
  ImportEdit import(std::move(csv.vouchers), std::move(csv.newCounterparties));
  document.Apply(import);
  if (document.Save(bookPath, questions) != BookFileIdentity::SaveStep::Saved) {
    const std::string& reason = document.File().FailureReason();
    return Fail(kDataError, reason.empty() ? "「" + bookPath + "」に保存できませんでした。" : reason);
  }
  std::printf("%zu件の仕訳を取り込みました。%s\n", import.VoucherCount(),
              CounterpartiesAddedText(import.CounterpartyCount()).c_str());
  return kExitSuccess;
}

}  // namespace tallimo

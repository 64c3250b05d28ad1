// Any bytes as a CSV file: the record reader never crashes and what it reads is written back
// and read again unchanged; the journal import never crashes, adds all or nothing, and what
// it accepts exports, imports and exports again to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "book/csv_records.h"
#include "book/journal_csv.h"
#include "core/journal_entry.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Each record read is written back with AppendCsvRecord; a second reader over that text must
// return the same fields, record by record, with no unclosed quote. Every record read must have at
// least one field, and its line number must be above the one before.
void CheckRecordsRoundTrip(std::string_view text) {
  tallimo::CsvReader reader(text);
  tallimo::CsvRecord record;
  std::vector<std::vector<std::string>> read;
  std::string written;
  std::size_t lastLine = 0;
  while (reader.Next(record)) {
    Require(!record.fields.empty() && record.line > lastLine);
    lastLine = record.line;
    read.push_back(record.fields);
    // The views point into record.fields, which stays unchanged until the next call to Next.
    const std::vector<std::string_view> views(record.fields.begin(), record.fields.end());
    tallimo::AppendCsvRecord(written, views);
  }
  tallimo::CsvReader again(written);
  for (const std::vector<std::string>& fields : read) {
    Require(again.Next(record) && !record.unclosedQuote && record.fields == fields);
  }
  // The rewritten text must hold no record beyond those read.
  Require(!again.Next(record));
}

// The names with a comma and a quote make the export quote its fields. Codes run 100 to 104,
// because each is taken from the table's size before its push.
tallimo::AccountTable Chart() {
  tallimo::AccountTable accounts;
  for (const char* name : {"現金", "売上", "a", "b,c", "d\"e"}) {
    tallimo::AccountRecord account;
    account.name = name;
    account.class1 = "資産";
    account.code = std::to_string(100 + accounts.size());
    accounts.push_back(account);
  }
  tallimo::RenumberAccounts(accounts);
  return accounts;
}

void CheckImport(std::string_view bytes) {
  // Built once per process and shared by every input.
  static const tallimo::AccountTable kChart = Chart();
  tallimo::CsvImport imported = tallimo::ReadJournalCsv(kChart, bytes);
  // A failed import must add nothing, and each error needs a line from 1 and a message.
  if (!imported.ok()) {
    Require(imported.entries.empty());
    for (const tallimo::CsvLineError& error : imported.errors) Require(error.line >= 1 && !error.message.empty());
    return;
  }
  // Each accepted entry must also pass the check for typed entries.
  for (const tallimo::JournalEntry& entry : imported.entries) {
    const tallimo::EntryTexts texts{entry.date,          entry.debitAccount, entry.debitAmount,
                                    entry.creditAccount, entry.creditAmount, entry.description};
    Require(tallimo::ValidateJournalEntry(kChart, texts).ok());
  }
  tallimo::Book book;
  book.accounts = kChart;
  tallimo::AddImportedEntries(book, std::move(imported.entries));
  // The export uses the encoding the import found, so the re-import reads the same kind of bytes.
  const tallimo::CsvExport first = tallimo::ExportJournalCsv(book.journal, imported.encoding);
  Require(first.ok);

  tallimo::Book copy;
  copy.accounts = kChart;
  // The re-import must give as many entries as the journal, the same journal, and an export
  // identical byte for byte.
  tallimo::CsvImport again = tallimo::ReadJournalCsv(kChart, first.bytes);
  Require(again.ok() && again.entries.size() == book.journal.size());
  tallimo::AddImportedEntries(copy, std::move(again.entries));
  Require(copy.journal == book.journal);
  Require(tallimo::ExportJournalCsv(copy.journal, imported.encoding).bytes == first.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRecordsRoundTrip(bytes);
  CheckImport(bytes);
  // Most inputs fail at the header; give the fuzzer's lines a header too.
  CheckImport(std::string("日付,借方科目,借方金額,貸方科目,貸方金額,摘要\n").append(bytes));
  return 0;
}

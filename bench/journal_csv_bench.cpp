// Speed of the journal CSV hand-off on a generated book of 300 accounts and 100,000 entries:
// exporting the whole journal (target under 300 ms) and checking and adding an import of
// 100,000 lines into an empty journal (target under 2 s).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "book/journal_csv.h"
#include "core/session.h"
#include "tools/book_generator.h"

namespace tallimo {
namespace {

const Book& LargeBook() {
  static const Book book = MakeLargeBook(300, 100'000, 42);
  return book;
}

void BM_ExportJournalCsv(benchmark::State& state) {
  const Book& book = LargeBook();
  const auto encoding = static_cast<CsvEncoding>(state.range(0));
  for (auto _ : state) {
    CsvExport out = ExportJournalCsv(book.journal, encoding);
    if (!out.ok) {
      state.SkipWithError(out.message.c_str());
      break;
    }
    benchmark::DoNotOptimize(out.bytes.data());
  }
  state.counters["entries"] = static_cast<double>(book.journal.size());
}
BENCHMARK(BM_ExportJournalCsv)
    ->Arg(static_cast<int>(CsvEncoding::Utf8))
    ->Arg(static_cast<int>(CsvEncoding::Cp932))
    ->Unit(benchmark::kMillisecond);

// Reading, checking every line and placing the rows: what the import command and the window do.
void BM_ImportJournalCsv(benchmark::State& state) {
  const Book& source = LargeBook();
  const auto encoding = static_cast<CsvEncoding>(state.range(0));
  const std::string bytes = ExportJournalCsv(source.journal, encoding).bytes;
  for (auto _ : state) {
    state.PauseTiming();
    Book book;
    book.info = source.info;
    book.accounts = source.accounts;
    state.ResumeTiming();
    CsvImport in = ReadJournalCsv(book.accounts, bytes);
    if (!in.ok()) {
      state.SkipWithError(in.errors.front().Text().c_str());
      break;
    }
    AddImportedEntries(book, std::move(in.entries));
    benchmark::DoNotOptimize(book.journal.size());
    state.PauseTiming();
    book = Book();  // freeing 100,000 rows is not part of an import
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(source.journal.size());
}
BENCHMARK(BM_ImportJournalCsv)
    ->Arg(static_cast<int>(CsvEncoding::Utf8))
    ->Arg(static_cast<int>(CsvEncoding::Cp932))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallimo

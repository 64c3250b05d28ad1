// Wall-clock cost of the spreadsheet outputs, office start and quit included: the journal of
// a 10,000-entry book and the ledgers of every account of the sample book, saved as .xls.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "excel/spreadsheet_output.h"
#include "tools/book_generator.h"

namespace tallimo {
namespace {

namespace fs = std::filesystem;

// Every report is asked for all dates. Each iteration writes the same temporary file, which is
// removed once timing ends.
void SaveReport(benchmark::State& state, const Book& book, ReportKind kind, const char* item) {
  const fs::path out = fs::temp_directory_path() / "tallimo-excel-bench.xls";
  ReportRequest request;
  request.kind = kind;
  request.item = item;
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = OpenStartDate();
  request.toDate = OpenEndDate();
  NullProgress progress;
  // Each iteration opens a new office session through the factory, so the time includes starting
  // and quitting the office.
  for (auto _ : state) {
    ReportView view;
    const OutputResult result = OutputReportToSpreadsheet(
        book, request, OutputMode::ExcelSave, out.string(), TALLIMO_TEMPLATE_DIR, "", progress,
        [] { return StartLibreOfficeSession(); }, view);
    // A failed output marks the run as an error instead of reporting a time for it.
    if (!result.ok) state.SkipWithError(result.message.c_str());
  }
  fs::remove(out);
}

// This is the office's start and quit alone, a baseline for the two outputs.
void BM_OfficeStartAndQuit(benchmark::State& state) {
  for (auto _ : state) {
    const std::unique_ptr<SpreadsheetSession> session = StartLibreOfficeSession();
    if (!session->Ok()) state.SkipWithError(session->Failure().c_str());
    session->Quit();
  }
}
// Real time is measured because the work runs in another process. Three iterations are fixed
// because each one takes seconds.
BENCHMARK(BM_OfficeStartAndQuit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_JournalOf10000EntriesToXls(benchmark::State& state) {
  // The static book is built on the first call, before the timed loop, so generating it is not
  // counted.
  static const Book book = MakeLargeBook(120, 10000, 7);
  SaveReport(state, book, ReportKind::Journal, "仕訳帳");
}
BENCHMARK(BM_JournalOf10000EntriesToXls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AllLedgersOfSampleBookToXls(benchmark::State& state) {
  static const Book book = MakeSampleBook();
  SaveReport(state, book, ReportKind::AllLedgers, "全勘定科目");
}
BENCHMARK(BM_AllLedgersOfSampleBookToXls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace tallimo

// The printers on a 100,000-entry book written to PDF: the journal (about 2,000 pages). The
// ledgers of all accounts, which drive the progress window, are measured in ui/bench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <filesystem>
#include <string>

#include "print/qt_printer_surface.h"
#include "print/report_output.h"
#include "print/report_printers.h"
#include "reports/journal_report.h"
#include "tools/book_generator.h"

namespace tallimo {
namespace {

constexpr std::size_t kAccounts = 60;
constexpr std::size_t kEntries = 100000;

// Built once on first call as a function-local static and shared by every iteration, so generating
// the 100,000 entries is never part of the timed loop.
const Book& LargeBook() {
  static const Book book = MakeLargeBook(kAccounts, kEntries, 7);
  return book;
}

std::string OutputPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("tallimo-bench-") + name + ".pdf")).string();
}

void PrintJournalToPdf(benchmark::State& state) {
  const Book& book = LargeBook();
  // The report view is built outside the loop, so only the printer's work on it is timed.
  ReportView view;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), view);
  const PrintOptions options = DefaultPrintOptions("");
  const std::string path = OutputPath("journal");
  int pages = 0;
  for (auto _ : state) {
    // Each iteration opens a fresh surface on the same temporary path and rewrites the file.
    QtPrinterSurface surface(PrintTarget::PdfFile(path));
    const PrintResult result = PrintJournal(PrintJob{surface, book, options}, view);
    // Any status other than Printed marks the benchmark as failed with the printer's own message.
    if (result.status != PrintStatus::Printed) state.SkipWithError(result.message.c_str());
    pages = result.pages;
  }
  state.counters["pages"] = pages;
  // kIsIterationInvariantRate multiplies pages by the iteration count and divides by elapsed time:
  // 2,000 pages in 4 s of one iteration reports 500.
  state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove(path);
}
// One iteration, timed by the wall clock and reported in seconds, because a single run is long and
// spends part of its time writing the file.
BENCHMARK(PrintJournalToPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace tallimo

int main(int argc, char** argv) {
  // Without a display, QApplication needs the offscreen platform; a platform the caller already
  // set is kept.
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

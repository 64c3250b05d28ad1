// The ledgers of all accounts of a 100,000-entry book printed to PDF with the progress window
// advancing, as 全勘定科目 on paper does. Reports pages per second; run with `make bench`.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <filesystem>
#include <string>

#include "print/qt_printer_surface.h"
#include "print/report_printers.h"
#include "tools/book_generator.h"
#include "ui/dialogs/progress_window.h"

namespace tallimo {
namespace {

constexpr std::size_t kAccounts = 60;
constexpr std::size_t kEntries = 100000;

const Book& LargeBook() {
  // Function-local static: generated on the first call, before the timed loop, and reused
  // afterwards.
  static const Book book = MakeLargeBook(kAccounts, kEntries, 7);
  return book;
}

std::string OutputPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("tallimo-bench-") + name + ".pdf")).string();
}

// Covers the open range from OpenStartDate to OpenEndDate, with carryForward set, as the all-dates
// period does.
ReportRequest AllDates(ReportKind kind) {
  ReportRequest r;
  r.kind = kind;
  r.periodKind = PeriodKind::AllDates;
  r.fromDate = OpenStartDate();
  r.toDate = OpenEndDate();
  r.carryForward = true;
  return r;
}

void PrintAllLedgersToPdf(benchmark::State& state) {
  const Book& book = LargeBook();
  const PrintOptions options = DefaultPrintOptions("");
  const std::string path = OutputPath("ledgers");
  WindowProgressReporter progress;
  int pages = 0;
  for (auto _ : state) {
    // A fresh surface each iteration, each writing to the same PDF path.
    QtPrinterSurface surface(PrintTarget::PdfFile(path));
    ReportView view;
    const PrintResult result =
        PrintAllLedgers(PrintJob{surface, book, options}, AllDates(ReportKind::AllLedgers), view, &progress);
    // A failed print marks the run as an error, but the loop still records its page count.
    if (result.status != PrintStatus::Printed) state.SkipWithError(result.message.c_str());
    pages = result.pages;
  }
  // Closed only when the reporter actually made a window.
  if (progress.Window()) progress.Window()->close();
  state.counters["pages"] = pages;
  // kIsIterationInvariantRate multiplies by iterations and divides by elapsed time: one iteration
  // of 3000 pages in 6 s reports 500 pages per second.
  state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove(path);
}
// UseRealTime measures wall-clock time, which includes the progress window's work, rather than the
// main thread's CPU time.
BENCHMARK(PrintAllLedgersToPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace tallimo

int main(int argc, char** argv) {
  // Offscreen unless the environment names another platform; this must be set before the
  // QApplication is made.
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

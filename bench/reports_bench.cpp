// Speed of the reports on large generated books (300 accounts x 100,000 entries and
// 990 x 1,000,000): each report alone on an open book, and the open of the file plus the report.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "book/book_file.h"
#include "reports/aggregation.h"
#include "reports/balance_sheet.h"
#include "reports/income_statement.h"
#include "reports/ledger_report.h"
#include "reports/monthly_trend.h"
#include "reports/report_runner.h"
#include "reports/trial_balance.h"
#include "testsupport/scratch_dir.h"
#include "tools/book_generator.h"

namespace tallimo {
namespace {

using testing::ScratchDir;

struct OpenedBook {
  std::string path;     // the generated book saved once
  Book book;            // and opened from there, as the reports see it
  std::string busiest;  // the account named by the most entries
};

// Generating and saving the million-entry book takes seconds; every benchmark shares one copy.
const OpenedBook& Opened(benchmark::State& state) {
  static ScratchDir scratch;
  static std::map<std::pair<long, long>, std::unique_ptr<OpenedBook>> books;
  auto& slot = books[{state.range(0), state.range(1)}];
  if (!slot) {
    slot = std::make_unique<OpenedBook>();
    slot->path = scratch.File(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) + ".tlmo");
    const Book generated =
        MakeLargeBook(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)), 42);
    if (WriteBookFile(generated, slot->path).result != SaveResult::Saved || !ReadBookFile(slot->path, slot->book).ok) {
      std::fprintf(stderr, "cannot save and open %s\n", slot->path.c_str());
      std::abort();
    }
    std::vector<std::size_t> count(slot->book.accounts.size());
    const AccountNameIndex index(slot->book.accounts);
    for (std::size_t e = 0; e < slot->book.journal.size(); ++e) {
      const JournalRow entry = slot->book.journal[e];
      if (const auto d = index.Find(entry.debitAccount); d >= 0) ++count[static_cast<std::size_t>(d)];
      if (const auto c = index.Find(entry.creditAccount); c >= 0) ++count[static_cast<std::size_t>(c)];
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < count.size(); ++i) {
      if (count[i] > count[best]) best = i;
    }
    slot->busiest = slot->book.accounts[best].name;
  }
  return *slot;
}

using Report = std::function<void(const Book&, const std::string& busiest)>;

// A fiscal-year-to-date request, as the report dialog makes for 期首から任意の日まで.
constexpr PeriodKind kKind = PeriodKind::FromFiscalStart;
Date YearEnd() { return *Date::FromYmd(2025, 3, 31); }

void Aggregate(const Book& book, const std::string&) {
  benchmark::DoNotOptimize(AggregateBalances(book, OpenStartDate(), YearEnd()));
}
void BalanceSheet(const Book& book, const std::string&) {
  ReportView view;
  BuildBalanceSheet(book, kKind, OpenStartDate(), YearEnd(), view, {});
  benchmark::DoNotOptimize(view.RowCount());
}
void IncomeStatement(const Book& book, const std::string&) {
  ReportView view;
  BuildIncomeStatement(book, kKind, OpenStartDate(), YearEnd(), view);
  benchmark::DoNotOptimize(view.RowCount());
}
void BusiestLedger(const Book& book, const std::string& busiest) {
  ReportView view;
  BuildAccountLedger(book, busiest, OpenStartDate(), YearEnd(), kKind, true, false, view);
  benchmark::DoNotOptimize(view.RowCount());
}
void AllLedgers(const Book& book, const std::string&) {
  ReportRequest request;
  request.kind = ReportKind::AllLedgers;
  request.periodKind = kKind;
  request.fromDate = OpenStartDate();
  request.toDate = YearEnd();
  request.carryForward = true;
  std::size_t rows = 0;
  ForEachOutputLedger(book, request, [&](const AccountRecord&, const ReportView& view) {
    rows += view.RowCount();
    return true;
  });
  benchmark::DoNotOptimize(rows);
}

void TrialBalance(const Book& book, const std::string&) {
  ReportView view;
  BuildTrialBalance(book, kKind, OpenStartDate(), YearEnd(), view);
  benchmark::DoNotOptimize(view.RowCount());
}
void MonthlyTrend(const Book& book, const std::string&) {
  ReportView view;
  BuildMonthlyTrend(book, kKind, OpenStartDate(), YearEnd(), view);
  benchmark::DoNotOptimize(view.RowCount());
}

// The report alone, on the book already open.
void BM_AfterOpen(benchmark::State& state, Report report) {
  const OpenedBook& opened = Opened(state);
  for (auto _ : state) report(opened.book, opened.busiest);
}

// Opening the file, then the report: what a user or the command-line tool waits for.
void BM_WithOpen(benchmark::State& state, Report report) {
  const OpenedBook& opened = Opened(state);
  for (auto _ : state) {
    Book book;
    if (!ReadBookFile(opened.path, book).ok) state.SkipWithError("open failed");
    report(book, opened.busiest);
    state.PauseTiming();
    book = Book{};  // freeing the book is not part of the wait
    state.ResumeTiming();
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({300, 100'000})->Args({990, 1'000'000})->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_AfterOpen, AggregateBalances, Aggregate)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_AfterOpen, BalanceSheet, BalanceSheet)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_AfterOpen, IncomeStatement, IncomeStatement)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_AfterOpen, BusiestLedger, BusiestLedger)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_AfterOpen, AllLedgers, AllLedgers)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_AfterOpen, TrialBalance, TrialBalance)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_AfterOpen, MonthlyTrend, MonthlyTrend)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_WithOpen, AggregateBalances, Aggregate)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_WithOpen, BalanceSheet, BalanceSheet)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_WithOpen, IncomeStatement, IncomeStatement)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_WithOpen, BusiestLedger, BusiestLedger)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_WithOpen, AllLedgers, AllLedgers)->Apply(Sizes);

}  // namespace
}  // namespace tallimo

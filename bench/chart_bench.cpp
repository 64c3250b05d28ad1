// Speed of committing the chart-of-accounts editor on a full chart (990 accounts) over a
// 100,000-entry journal: rebuild of the table, renames carried into the journal, renumbering.
#include <benchmark/benchmark.h>

#include "core/chart_of_accounts.h"
#include "tools/book_generator.h"

namespace tallimo {
namespace {

const Book& LargeBook() {
  static const Book book = MakeLargeBook(990, 100000, 7);
  return book;
}

void BM_CommitAccountRows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Book book = LargeBook();
    std::vector<AccountRow> rows = LoadAccountRows(book.accounts);
    RenameLog log;
    // Three renames, as a user tidying names before the year's first report would make.
    for (std::size_t i : {std::size_t{0}, rows.size() / 2, rows.size() - 1}) {
      AccountInput input{rows[i].code,   rows[i].name + "改", rows[i].class1,
                         rows[i].class2, rows[i].class3,      rows[i].balanceText};
      ApplyAccountChange(rows, i, input, log);
    }
    state.ResumeTiming();
    CommitAccountRows(book, rows, log);
    benchmark::DoNotOptimize(book.journal.size());
    state.PauseTiming();
    { Book discard = std::move(book); }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CommitAccountRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tallimo

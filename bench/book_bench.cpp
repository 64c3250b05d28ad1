// Speed of the book file and of one journal entry on large generated books:
// 300 accounts x 100,000 entries and 990 accounts x 1,000,000 entries, each made once per run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "book/book_extension.h"
#include "book/book_file.h"
#include "book/book_guard.h"
#include "core/journal_entry.h"
#include "core/session.h"
#include "testsupport/scratch_dir.h"
#include "tools/book_generator.h"

namespace tallimo {
namespace {

using testing::ScratchDir;

ScratchDir& Scratch() {
  static ScratchDir dir;
  return dir;
}

struct GeneratedBook {
  Book book;
  std::string path;  // the book saved once, for the open benchmark
};

// Generating the million-entry book takes seconds; every benchmark shares one copy. A book with
// vouchers has every row numbered, compound vouchers, counterparties and long descriptions.
// vouchers: with AddVoucherFeatures; history: that many history events too.
const GeneratedBook& Generated(std::size_t accounts, std::size_t entries, bool vouchers = false,
                               std::size_t history = 0) {
  static std::map<std::tuple<std::size_t, std::size_t, bool, std::size_t>, std::unique_ptr<GeneratedBook>> books;
  auto& slot = books[{accounts, entries, vouchers, history}];
  if (!slot) {
    slot = std::make_unique<GeneratedBook>();
    slot->book = MakeLargeBook(accounts, entries, 42);
    if (vouchers) AddVoucherFeatures(slot->book);
    if (history > 0) AddHistory(slot->book, history);
    slot->path = Scratch().File(std::to_string(accounts) + "x" + std::to_string(entries) +
                                (vouchers ? "-vouchers" : "") + "-h" + std::to_string(history) + ".tlmo");
    const SaveOutcome outcome = WriteBookFile(slot->book, slot->path);
    if (outcome.result != SaveResult::Saved) {
      std::fprintf(stderr, "cannot write %s: %s\n", slot->path.c_str(), outcome.reason.c_str());
      std::abort();
    }
  }
  return *slot;
}

double HeapInUseMb() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void BM_OpenBook(benchmark::State& state) {
  const GeneratedBook& source =
      Generated(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  // What the open book keeps on the heap once the file's bytes are gone.
  {
    const double before = HeapInUseMb();
    Book book;
    if (!ReadBookFile(source.path, book).ok) state.SkipWithError("open failed");
    state.counters["book_MB"] = HeapInUseMb() - before;
  }
  Book book;
  for (auto _ : state) {
    if (!ReadBookFile(source.path, book).ok) state.SkipWithError("open failed");
    state.PauseTiming();
    book = Book{};  // freeing the previous book is not part of opening
    state.ResumeTiming();
  }
}

// Opening as the first open of a run does it: the heap has to be fetched from the system
// again, which on this kind of machine costs as much as the decoding itself.
void BM_OpenBookColdHeap(benchmark::State& state) {
  const GeneratedBook& source =
      Generated(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  Book book;
  for (auto _ : state) {
    state.PauseTiming();
    book = Book{};
    ::malloc_trim(0);
    state.ResumeTiming();
    if (!ReadBookFile(source.path, book).ok) state.SkipWithError("open failed");
  }
}

void BM_SaveBook(benchmark::State& state) {
  const GeneratedBook& source =
      Generated(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  const std::string path = Scratch().File("saved.tlmo");
  for (auto _ : state) {
    if (WriteBookFile(source.book, path).result != SaveResult::Saved) state.SkipWithError("save failed");
  }
}

// The save the program makes: checked against the file on disk, the old file kept as a backup.
void BM_SaveBookGuarded(benchmark::State& state) {
  const GeneratedBook& source =
      Generated(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  const std::string path = Scratch().File("guarded.tlmo");
  std::optional<DiskStamp> stamp;
  if (SaveBookFile(source.book, path, GuardedSave{}, stamp).result != SaveResult::Saved)
    state.SkipWithError("save failed");
  for (auto _ : state) {
    if (SaveBookFile(source.book, path, GuardedSave{stamp, false, Scratch().File("data")}, stamp).result !=
        SaveResult::Saved)
      state.SkipWithError("save failed");
  }
}

// range(2): history events, a fifth of the entries in the large book.
void BM_OpenVoucherBook(benchmark::State& state) {
  const GeneratedBook& source = Generated(static_cast<std::size_t>(state.range(0)),
                                          static_cast<std::size_t>(state.range(1)), true,
                                          static_cast<std::size_t>(state.range(2)));
  {
    const double before = HeapInUseMb();
    Book book;
    if (!ReadBookFile(source.path, book).ok || !book.extension.openNotes.empty()) state.SkipWithError("open failed");
    state.counters["book_MB"] = HeapInUseMb() - before;
    state.counters["details"] = static_cast<double>(book.extension.details.size());
  }
  Book book;
  for (auto _ : state) {
    if (!ReadBookFile(source.path, book).ok) state.SkipWithError("open failed");
    state.PauseTiming();
    book = Book{};
    state.ResumeTiming();
  }
}

void BM_SaveVoucherBook(benchmark::State& state) {
  const GeneratedBook& source = Generated(static_cast<std::size_t>(state.range(0)),
                                          static_cast<std::size_t>(state.range(1)), true,
                                          static_cast<std::size_t>(state.range(2)));
  const std::string path = Scratch().File("saved-vouchers.tlmo");
  // A book as it stands after an open: the history read is written back as it was.
  Book book = source.book;
  book_extension::SealHistory(book.extension.history);
  for (auto _ : state) {
    if (WriteBookFile(book, path).result != SaveResult::Saved) state.SkipWithError("save failed");
  }
}

void BM_InsertEntryMidYear(benchmark::State& state) {
  const GeneratedBook& source =
      Generated(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  Book book = source.book;  // the shared book stays as generated
  const EntryTexts texts{"2024/10/01", book.accounts[10].name, "12,345", book.accounts[20].name,
                         "12,345",     "ベンチマーク仕訳"};
  for (auto _ : state) {
    const EntryCheck check = ValidateJournalEntry(book.accounts, texts);
    const InsertResult result = InsertJournalEntry(book, 0, check);
    if (!result.stored) state.SkipWithError("entry refused");
    benchmark::DoNotOptimize(result);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({300, 100'000})->Args({990, 1'000'000})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenBook)->Apply(Sizes);
BENCHMARK(BM_OpenBookColdHeap)->Apply(Sizes);
BENCHMARK(BM_SaveBook)->Apply(Sizes);
BENCHMARK(BM_SaveBookGuarded)->Apply(Sizes);
void VoucherSizes(benchmark::internal::Benchmark* b) {
  b->Args({300, 100'000, 0})->Args({990, 1'000'000, 0})->Args({990, 1'000'000, 200'000})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenVoucherBook)->Apply(VoucherSizes);
BENCHMARK(BM_SaveVoucherBook)->Apply(VoucherSizes);
BENCHMARK(BM_InsertEntryMidYear)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tallimo

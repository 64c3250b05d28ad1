// tallimo-cli as a user runs it, timed from outside: the whole process (start, reading the book,
// the report, writing it to /dev/null) and its peak memory, on books this benchmark generates.
// Commands that this build does not have yet (exit status 2) are skipped with a note.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "testsupport/scratch_dir.h"
#include "tools/book_generator.h"

extern char** environ;

namespace tallimo {
namespace {

using testing::ScratchDir;

// The generated books, written once per run of the benchmark: "empty" (the sample's chart
// without entries), "300x100000" and "990x1000000", and "real990x1000000", shaped like a real
// firm's book (MakeRealisticBook: three years, skewed accounts, varied descriptions).
const std::string& BookPath(const std::string& name) {
  static ScratchDir scratch;
  static std::map<std::string, std::string> paths;
  auto [it, added] = paths.try_emplace(name, scratch.File(name + ".tlmo"));
  if (!added) return it->second;
  // Made in a child process: a child spawned from this one starts with this one's high-water
  // memory as its own, so the large book must never have been here.
  const pid_t maker = ::fork();
  if (maker < 0) {
    std::perror("fork");
    std::abort();
  }
  if (maker == 0) {
    Book book;
    if (name == "empty") {
      book = MakeSampleBook();
      book.journal.clear();
    } else if (name.rfind("real", 0) == 0) {
      const auto x = name.find('x');
      book = MakeRealisticBook(std::stoul(name.substr(4, x - 4)), std::stoul(name.substr(x + 1)), 42);
    } else {
      const auto x = name.find('x');
      book = MakeLargeBook(std::stoul(name.substr(0, x)), std::stoul(name.substr(x + 1)), 42);
    }
    if (WriteBookFile(book, it->second).result != SaveResult::Saved) {
      std::fprintf(stderr, "cannot write %s\n", it->second.c_str());
      std::_Exit(1);
    }
    std::_Exit(0);
  }
  int status = 0;
  if (::waitpid(maker, &status, 0) != maker || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return it->second;
}

struct Run {
  int status = -1;
  double seconds = 0;
  double peakMiB = 0;
};

// One run of the tool, output to /dev/null; the peak is the child's own, as the kernel counts it.
Run RunCli(const std::vector<std::string>& args) {
  std::vector<std::string> argv{TALLIMO_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// args: the command line with BOOK where the book's path goes. targetMs and targetMiB are
// the figures to reach on a quiet machine, printed beside the measurement (0: none).
void Command(benchmark::State& state, const std::string& book, std::vector<std::string> args, double targetMs,
             double targetMiB) {
  for (auto& a : args) {
    if (a == "BOOK") a = BookPath(book);
  }
  RunCli(args);  // once untimed: the book into the page cache
  double peak = 0;
  for (auto _ : state) {
    const Run run = RunCli(args);
    if (run.status == 2) {
      state.SkipWithError("this command is not in this build");
      return;
    }
    if (run.status != 0) {
      state.SkipWithError(("exit status " + std::to_string(run.status)).c_str());
      return;
    }
    state.SetIterationTime(run.seconds);
    if (run.peakMiB > peak) peak = run.peakMiB;
  }
  state.counters["peak_MiB"] = peak;
  if (targetMs > 0) state.counters["target_ms"] = targetMs;
  if (targetMiB > 0) state.counters["target_MiB"] = targetMiB;
}

#define TALLIMO_CLI_BENCH(name, book, args, targetMs, targetMiB)                             \
  BENCHMARK_CAPTURE(Command, name, book, std::vector<std::string> args, targetMs, targetMiB) \
      ->UseManualTime()                                                                      \
      ->Unit(benchmark::kMillisecond)                                                        \
      ->Iterations(1)                                                                        \
      ->Repetitions(5)                                                                       \
      ->ReportAggregatesOnly(true)

TALLIMO_CLI_BENCH(start_tsv_empty_book, "empty", ({"report", "BOOK", "balance-sheet"}), 8, 0);
TALLIMO_CLI_BENCH(balance_sheet_300x100000, "300x100000", ({"report", "BOOK", "balance-sheet"}), 40, 0);
TALLIMO_CLI_BENCH(balance_sheet_990x1000000, "990x1000000", ({"report", "BOOK", "balance-sheet"}), 300, 150);
TALLIMO_CLI_BENCH(all_ledgers_990x1000000, "990x1000000", ({"report", "BOOK", "all-ledgers"}), 1200, 300);
// The reports whose output grows with the book, against the balance sheet of the same book in
// the same run: each is to peak within the balance sheet's peak + 64 MB and take at most three
// times its time.
TALLIMO_CLI_BENCH(balance_sheet_real990x1000000, "real990x1000000", ({"report", "BOOK", "balance-sheet"}), 0, 0);
TALLIMO_CLI_BENCH(journal_real990x1000000, "real990x1000000", ({"report", "BOOK", "journal"}), 0, 0);
TALLIMO_CLI_BENCH(all_ledgers_real990x1000000, "real990x1000000", ({"report", "BOOK", "all-ledgers"}), 0, 0);
TALLIMO_CLI_BENCH(check_990x1000000, "990x1000000", ({"check", "BOOK"}), 400, 0);
TALLIMO_CLI_BENCH(search_990x1000000, "990x1000000", ({"search", "BOOK", "--text", "家賃"}), 400, 0);
// The searches the electronic-books law asks for, within the same budget as the text search:
// date and amount ranges with a text, with a 税区分 (each line's class looked up), with a 取引先
// (the rows' own), and the matches written as CSV.
TALLIMO_CLI_BENCH(search_ranges_990x1000000, "990x1000000",
                  ({"search", "BOOK", "--from", "2024/07/01", "--to", "2025/03/31", "--amount-min", "10000",
                    "--amount-max", "500000", "--text", "家賃"}),
                  400, 0);
TALLIMO_CLI_BENCH(search_tax_class_990x1000000, "990x1000000",
                  ({"search", "BOOK", "--amount-min", "1000000", "--amount-max", "1000100", "--tax-class",
                    "課対仕入10%"}),
                  400, 0);
TALLIMO_CLI_BENCH(search_counterparty_990x1000000, "990x1000000",
                  ({"search", "BOOK", "--from", "2024/04/01", "--to", "2024/09/30", "--counterparty", "C001"}), 400, 0);
TALLIMO_CLI_BENCH(search_csv_990x1000000, "990x1000000",
                  ({"search", "BOOK", "--amount-min", "1000000", "--amount-max", "1010000", "--format", "csv"}), 400,
                  0);
TALLIMO_CLI_BENCH(trial_balance_990x1000000, "990x1000000", ({"report", "BOOK", "trial-balance"}), 400, 0);
TALLIMO_CLI_BENCH(monthly_990x1000000, "990x1000000", ({"report", "BOOK", "monthly"}), 400, 0);

}  // namespace
}  // namespace tallimo

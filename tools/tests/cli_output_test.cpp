// tallimo-cli's written documents: a PDF is complete or absent (a full disk is a failure with
// exit 1 and leaves the old file as it was), an empty report is still a document, and
// --print-empty gives idle accounts their pages on paper as it gives them sheets in workbooks.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/book_file.h"
#include "reports/report_runner.h"
#include "reports/tests/fixture_books.h"
#include "testsupport/process_files.h"
#include "testsupport/run_command.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/missing_tool.h"

namespace tallimo {
namespace {

namespace fs = std::filesystem;

struct CliRun {
  int status = -1;
  std::string err;
};

// Runs the tool in a child whose files may grow to at most fileSizeLimit bytes (0: no limit).
// The child ignores SIGXFSZ, so a write past the limit fails as on a full disk instead of killing it.
CliRun RunCli(const std::vector<std::string>& args, const fs::path& errFile, rlim_t fileSizeLimit = 0) {
  std::vector<std::string> argv{TALLIMO_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_RDWR);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(devNull, 0);
    ::dup2(devNull, 1);
    ::dup2(err, 2);
    if (fileSizeLimit > 0) {
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_IGN);
    }
    ::execv(cargv[0], cargv.data());
    ::_exit(127);
  }
  CliRun run;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  run.err = testing::FileBytes(errFile.string());
  return run;
}

int PdfPages(const fs::path& pdf) {
  int exitCode = -1;
  const std::string info = testing::RunCommand("pdfinfo '" + pdf.string() + "' 2>/dev/null", &exitCode);
  const std::size_t at = info.find("Pages:");
  if (exitCode != 0 || at == std::string::npos) return -1;
  return std::stoi(info.substr(at + 6));
}

// Names in the folder besides the books: what a run left behind.
std::vector<std::string> Leftovers(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".tlmo" && name != "stderr.txt") names.push_back(name);
  }
  return names;
}

class CliOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(WriteBookFile(testing::LedgerBook(), BookPath("ledger.tlmo")).result, SaveResult::Saved);
    const tallimo::Book empty = testing::MakeBook({{"現金", "資産", "流動資産", "", "111", 0}}, {});
    ASSERT_EQ(WriteBookFile(empty, BookPath("empty.tlmo")).result, SaveResult::Saved);
  }
  std::string BookPath(const std::string& name) const { return dir.File(name); }
  fs::path Err() const { return dir.File("stderr.txt"); }
  fs::path Folder() const { return fs::path(dir.File("")).parent_path(); }

  testing::ScratchDir dir;
};

TEST_F(CliOutput, AnEmptyJournalIsStillADocument) {
  // Issue 12: this exited 0 and wrote no file.
  const fs::path pdf = Folder() / "f.pdf";
  const CliRun run =
      RunCli({"report", BookPath("empty.tlmo"), "journal", "--format", "pdf", "-o", pdf.string()}, Err());
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(fs::exists(pdf));
  if (testing::HaveProgram("pdfinfo")) {
    EXPECT_EQ(PdfPages(pdf), 1);
  } else {
    EXPECT_FALSE(testing::EveryToolRequired()) << "pdfinfo is needed to count the pages";
  }
}

TEST_F(CliOutput, APdfThatDoesNotFitOnTheDiskFailsAndLeavesTheOldFile) {
  // Issue 12: a truncated PDF ("Couldn't find trailer dictionary") was left with exit 0.
  const fs::path pdf = Folder() / "f.pdf";
  std::ofstream(pdf) << "the old file";
  const CliRun run = RunCli({"report", BookPath("ledger.tlmo"), "all-ledgers", "--format", "pdf", "-o", pdf.string()},
                            Err(), 16 * 1024);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("PDFファイル「" + pdf.string() + "」に書き込めませんでした。"), std::string::npos) << run.err;
  // and says why after it (on the same line, as every message of the tool): here the size
  // limit, which fails writes as a full disk does.
  EXPECT_NE(run.err.find("保存先を確かめてください。 ファイルの大きさの上限を超えました。"), std::string::npos)
      << run.err;
  EXPECT_EQ(testing::FileBytes(pdf.string()), "the old file");
  EXPECT_EQ(Leftovers(Folder()), std::vector<std::string>{"f.pdf"}) << "no partial file is left";

  // The same run without the limit writes the whole document over the old file.
  const CliRun again =
      RunCli({"report", BookPath("ledger.tlmo"), "all-ledgers", "--format", "pdf", "-o", pdf.string()}, Err());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_GT(fs::file_size(pdf), 16u * 1024) << "the limit was below the document's size";
  EXPECT_EQ(Leftovers(Folder()), std::vector<std::string>{"f.pdf"});
}

// Issue 12: every PDF was titled "Tallimo"; the title is the report's name.
TEST_F(CliOutput, APdfIsTitledWithTheReportsName) {
  if (!testing::HaveProgram("pdfinfo")) TALLIMO_SKIP_MISSING_TOOL() << "pdfinfo is needed to read the title";
  const struct {
    std::vector<std::string> report;
    std::string title;
  } cases[] = {{{"journal"}, "仕訳帳"},
               {{"ledger", "--account", "現金"}, "総勘定元帳 ・ 現金"},
               {{"all-ledgers"}, "総勘定元帳"},
               {{"balance-sheet"}, "貸借対照表"},
               {{"income-statement"}, "損益計算書"}};
  const fs::path pdf = Folder() / "titled.pdf";
  for (const auto& c : cases) {
    std::vector<std::string> args{"report", BookPath("ledger.tlmo")};
    args.insert(args.end(), c.report.begin(), c.report.end());
    args.insert(args.end(), {"--format", "pdf", "-o", pdf.string()});
    ASSERT_EQ(RunCli(args, Err()).status, 0) << c.title;
    const std::string info = testing::RunCommand("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(info.find("Title:           " + c.title + "\n"), std::string::npos) << info;
  }
}

TEST_F(CliOutput, AWorkbookThatDoesNotFitOnTheDiskFailsAndLeavesTheOldFile) {
  const fs::path xls = Folder() / "f.xls";
  std::ofstream(xls) << "the old file";
  const CliRun run = RunCli({"report", BookPath("ledger.tlmo"), "all-ledgers", "--format", "xls", "-o", xls.string()},
                            Err(), 24 * 1024);
  if (run.status == 2) TALLIMO_SKIP_MISSING_TOOL() << "no spreadsheet output in this build: " << run.err;
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(run.err.empty());
  EXPECT_EQ(testing::FileBytes(xls.string()), "the old file");
  EXPECT_EQ(Leftovers(Folder()), std::vector<std::string>{"f.xls"}) << "no partial file is left";
}

TEST_F(CliOutput, PrintEmptyGivesIdleAccountsPagesAsItGivesThemSheets) {
  if (!testing::HaveProgram("pdfinfo")) TALLIMO_SKIP_MISSING_TOOL() << "pdfinfo is needed to count pages";
  ReportRequest request;
  request.kind = ReportKind::AllLedgers;
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = OpenStartDate();
  request.toDate = OpenEndDate();
  int withPostings = 0;
  int all = 0;
  for (const std::uint8_t printEmpty : {0, 1}) {
    request.printEmpty = printEmpty;
    ForEachOutputLedger(testing::LedgerBook(), request, [&](const AccountRecord&, const ReportView&) {
      ++(printEmpty ? all : withPostings);
      return true;
    });
  }
  ASSERT_GT(all, withPostings) << "the book has idle accounts";

  const fs::path plain = Folder() / "plain.pdf";
  const fs::path empty = Folder() / "empty.pdf";
  ASSERT_EQ(
      RunCli({"report", BookPath("ledger.tlmo"), "all-ledgers", "--format", "pdf", "-o", plain.string()}, Err()).status,
      0);
  ASSERT_EQ(RunCli({"report", BookPath("ledger.tlmo"), "all-ledgers", "--print-empty", "--format", "pdf", "-o",
                    empty.string()},
                   Err())
                .status,
            0);
  EXPECT_EQ(PdfPages(empty) - PdfPages(plain), all - withPostings) << "one heading page per idle account";
}

}  // namespace
}  // namespace tallimo

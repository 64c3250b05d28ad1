// tallimo-cli on a book file that keeps vouchers: every command reads the vouchers, their
// numbers and counterparties back from the file, and a damaged extension is told, not fatal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::ProgramResult;

ProgramResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), TALLIMO_CLI_PATH);
  return testing::RunProgram(args);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class CliVoucherBook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(WriteBookFile(testing::VoucherFixtureBook(), book_).result, SaveResult::Saved);
    ASSERT_EQ(WriteBookFile(testing::PlainPairsTwin(), twin_).result, SaveResult::Saved);
  }
  testing::ScratchDir dir_;
  const std::string book_ = dir_.File("vouchers.tlmo");
  const std::string twin_ = dir_.File("twin.tlmo");
};

TEST_F(CliVoucherBook, ReportsShowTheVouchersKeptInTheFile) {
  const ProgramResult journal = Cli({"report", book_, "journal"});
  ASSERT_EQ(journal.status, 0) << journal.err;
  EXPECT_NE(journal.out.find("伝票番号"), std::string::npos);
  EXPECT_NE(journal.out.find(testing::kLongSaleDescription), std::string::npos) << "the 摘要 in full";
  EXPECT_NE(journal.out.find("株式会社サンプル商事"), std::string::npos);
  const ProgramResult ledger = Cli({"report", book_, "ledger", "--account", "給料手当"});
  ASSERT_EQ(ledger.status, 0) << ledger.err;
  EXPECT_NE(ledger.out.find("諸口"), std::string::npos);
  EXPECT_NE(ledger.out.find("300,000"), std::string::npos);
  // The statements read the pairs, which a reader of the plain format sees too.
  for (const char* report : {"trial-balance", "balance-sheet", "income-statement", "monthly"})
    EXPECT_EQ(Cli({"report", book_, report}).out, Cli({"report", twin_, report}).out) << report;
  const ProgramResult found = Cli({"search", book_, "--counterparty", "サンプル"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_NE(found.out.find("振込手数料"), std::string::npos) << "the whole voucher of a matching line";
}

TEST_F(CliVoucherBook, ExportThenImportIntoAnEmptyBookGivesTheSameCsv) {
  const std::string first = dir_.File("first.csv"), second = dir_.File("second.csv");
  ASSERT_EQ(Cli({"export", book_, "-o", first}).status, 0);
  Book empty = testing::VoucherFixtureBook();
  ClearJournal(empty);
  empty.extension.counterparties.clear();
  const std::string target = dir_.File("empty.tlmo");
  ASSERT_EQ(WriteBookFile(empty, target).result, SaveResult::Saved);
  const ProgramResult imported = Cli({"import", target, first});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.out.find("取引先を"), std::string::npos) << imported.out;
  ASSERT_EQ(Cli({"export", target, "-o", second}).status, 0);
  EXPECT_EQ(ReadAll(second), ReadAll(first));
  // And the imported book, read back from its file, reports as the original does.
  EXPECT_EQ(Cli({"report", target, "journal"}).out, Cli({"report", book_, "journal"}).out);
}

TEST_F(CliVoucherBook, ADamagedExtensionIsReportedAndThePlainDataStillRead) {
  std::string bytes = ReadAll(book_);
  const Book book = testing::VoucherFixtureBook();
  bytes[(1000 + book.journal.size()) * kRecordSize + 30] ^= 0x01;  // one bit in the block
  const std::string damaged = dir_.File("damaged.tlmo");
  std::ofstream(damaged, std::ios::binary) << bytes;
  const ProgramResult check = Cli({"check", damaged});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("拡張データ"), std::string::npos) << check.out;
  // The sound book's check says nothing of the extension (its chart's classes are another matter).
  EXPECT_EQ(Cli({"check", book_}).out.find("拡張データ"), std::string::npos);
  const ProgramResult trial = Cli({"report", damaged, "trial-balance"});
  EXPECT_EQ(trial.status, 0);
  EXPECT_EQ(trial.out, Cli({"report", twin_, "trial-balance"}).out);
}

}  // namespace
}  // namespace tallimo

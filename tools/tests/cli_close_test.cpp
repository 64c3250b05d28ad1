// tallimo-cli on closed periods and the searches that hand data over: `close` and its reopening
// round trip through the file, every refusal leaving the book byte for byte as it was, `import`
// refusing a closed period, and `search` ranges, classes and its CSV (the export's records of the
// vouchers found, nothing else).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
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

// Takes args by value, so putting the tool's path in front as argv[0] leaves the caller's vector
// as it was.
ProgramResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), TALLIMO_CLI_PATH);
  return testing::RunProgram(args);
}

// Binary mode keeps CRLF line ends and a byte-order mark as they are, which the byte-for-byte
// comparisons and the CSV header check depend on.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The CSV's records (after the header), split at CRLF.
std::vector<std::string> Records(const std::string& csv) {
  std::vector<std::string> records;
  // The first CRLF ends the header, so records start after it; text with no CRLF at all gives no
  // records.
  std::size_t at = csv.find("\r\n");
  while (at != std::string::npos) {
    const std::size_t next = csv.find("\r\n", at + 2);
    // A record is kept only when a CRLF follows it, so a last record without one is dropped:
    // H\r\nA\r\nB gives just A.
    if (next == std::string::npos) break;
    records.push_back(csv.substr(at + 2, next - at - 2));
    at = next;
  }
  return records;
}

// The 伝票番号 column of a record without quoted commas.
std::string NumberOf(const std::string& record) {
  std::size_t at = 0;
  // Each pass moves past the next comma, so after six passes at is the start of the seventh field:
  // in a,b,c,d,e,f,17,g it gives 17.
  for (int column = 0; column < 6; ++column) at = record.find(',', at) + 1;
  // With no comma after the field, find gives npos and substr runs to the end of the record, so a
  // field in last place works too.
  return record.substr(at, record.find(',', at) - at);
}

// The fixture as the book file holds it whatever its version: every row's 摘要 within the plain
// field, and the vouchers with a 取引先 or a longer 摘要 kept with their lines.
Book FileBook(Book book) {
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    const VoucherNumber number = book.journal.Voucher(i);
    const JournalRow row = book.journal[i];
    // Only numbered rows with a 取引先 or a 摘要 too long for the plain field qualify, and Contains
    // makes each voucher's lines stored once, from its first such row.
    if (number != 0 && (!row.counterparty.empty() || !FitsPlainDescription(row.description)) &&
        !book.extension.details.Contains(number))
      book.extension.details.Set(number, VoucherAt(book, VoucherRowsAt(book.journal, i)).lines);
    // Every row, numbered or not, loses its 取引先 and keeps only the plain form of its 摘要, so the
    // journal equals what reading the written file gives back.
    book.journal.Change(i, [](JournalEntry& entry) {
      entry.description = PlainDescription(entry.description);
      entry.counterparty.clear();
    });
  }
  return book;
}

class CliClose : public ::testing::Test {
 protected:
  void SetUp() override {
    const SaveOutcome book = WriteBookFile(FileBook(testing::VoucherFixtureBook()), book_);
    ASSERT_EQ(book.result, SaveResult::Saved) << book.reason;
    const SaveOutcome twin = WriteBookFile(FileBook(testing::PlainPairsTwin()), twin_);
    ASSERT_EQ(twin.result, SaveResult::Saved) << twin.reason;
  }
  // EXPECT rather than ASSERT, so a failed read still returns the closedThrough of a
  // default-constructed Book and the caller's comparison fails with its own message.
  std::string ClosedThrough(const std::string& path) {
    Book back;
    EXPECT_TRUE(ReadBookFile(path, back).ok);
    return back.extension.closedThrough;
  }
  // dir_ is declared before book_ and twin_, whose initializers call dir_.File, so this order must
  // stay.
  testing::ScratchDir dir_;
  const std::string book_ = dir_.File("vouchers.tlmo");
  const std::string twin_ = dir_.File("twin.tlmo");
};

TEST_F(CliClose, ClosingAndReopeningGoThroughTheFile) {
  struct Step {
    std::vector<std::string> args;
    int status;
    const char* closedThrough;  // in the file afterwards
  };
  // The steps share one file and run in order, each starting from what the previous one left:
  // closing needs a date later than the current one, --reopen with a date needs an earlier one,
  // and --reopen alone clears it.
  const std::vector<Step> steps = {
      {{"--through", "2026/04/30"}, 0, "2026/04/30"},
      {{"--through", "2026/04/30"}, 1, "2026/04/30"},  // not later: refused
      {{"--through", "2026/03/31"}, 1, "2026/04/30"},  // earlier: a reopening, refused here
      {{"--through", "2026/05/31"}, 0, "2026/05/31"},
      {{"--reopen", "--through", "2026/06/30"}, 1, "2026/05/31"},  // not earlier: refused
      {{"--reopen", "--through", "2026/04/30"}, 0, "2026/04/30"},
      {{"--reopen"}, 0, ""},
      {{"--reopen"}, 1, ""},  // nothing closed
  };
  for (const Step& step : steps) {
    // With close and the book first, args[2] is the step's first option, named in failure
    // messages.
    std::vector<std::string> args = {"close", book_};
    args.insert(args.end(), step.args.begin(), step.args.end());
    // Taken before each run, so a refusal is compared with the bytes just before it rather than
    // with the first state.
    const std::string before = ReadAll(book_);
    const ProgramResult run = Cli(args);
    EXPECT_EQ(run.status, step.status) << args[2] << " " << run.err;
    EXPECT_EQ(ClosedThrough(book_), step.closedThrough) << args[2];
    if (step.status != 0) {
      EXPECT_FALSE(run.err.empty());
      EXPECT_EQ(ReadAll(book_), before) << "a refusal leaves the book byte for byte";
    }
  }
}

TEST_F(CliClose, ClosingSavesTheBookAndSaysSo) {
  const ProgramResult nothing = Cli({"close", book_, "--reopen"});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.err, "締められた期間はありません。\n");
  const ProgramResult closed = Cli({"close", book_, "--through", "2026/4/30"});
  EXPECT_EQ(closed.status, 0) << closed.err;
  EXPECT_EQ(closed.out, "2026/04/30 まで締めました。\n");
  Book back;
  ASSERT_TRUE(ReadBookFile(book_, back).ok);
  // FileBook gives the journal in the form SetUp wrote it, so equality shows closing changed
  // nothing in the journal.
  EXPECT_TRUE(back.journal == FileBook(testing::VoucherFixtureBook()).journal) << "no voucher touched";
}

TEST_F(CliClose, MistakesAreRefusedWithTheBookUntouched) {
  const std::string before = ReadAll(book_);
  // Each is a usage error with status 2: no date, a missing value, an impossible date, text that
  // is no date, an unknown option.
  const std::vector<std::vector<std::string>> mistakes = {
      {"close", book_},
      {"close", book_, "--through"},
      {"close", book_, "--through", "2026/02/30"},
      {"close", book_, "--through", "someday"},
      {"close", book_, "--until", "2026/04/30"},
  };
  for (const auto& args : mistakes) {
    const ProgramResult run = Cli(args);
    EXPECT_EQ(run.status, 2) << args.back() << " " << run.err;
    EXPECT_FALSE(run.err.empty()) << args.back();
  }
  EXPECT_EQ(ReadAll(book_), before);
}

TEST_F(CliClose, AnImportIntoAClosedPeriodIsRefusedNamingItsLine) {
  ASSERT_EQ(Cli({"close", book_, "--through", "2026/04/30"}).status, 0);
  const std::string before = ReadAll(book_);
  const std::string csv = dir_.File("in.csv");
  WriteAll(csv,
           "日付,借方科目,借方金額,貸方科目,貸方金額,摘要,伝票番号,取引先\n"
           "2026/06/01,現金,1000,売上高,1000,六月の売上,,\n"
           "2026/04/30,現金,2000,売上高,2000,四月末の売上,,\n");
  const ProgramResult refused = Cli({"import", book_, csv});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("3行目: 2026/04/30 までは締め済みのため、追加・訂正・削除はできません。"), std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadAll(book_), before);
  // Reopened, the same file goes in.
  ASSERT_EQ(Cli({"close", book_, "--reopen", "--through", "2026/04/29"}).status, 0);
  EXPECT_EQ(Cli({"import", book_, csv}).status, 0);
}

TEST_F(CliClose, SearchRangesClassesAndTheirMistakes) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<const char*> shown;  // texts of the output
    std::vector<const char*> notShown;
  };
  // 110,000 shows a thousands separator is accepted; the status-2 cases are a minimum above the
  // maximum, a non-number, an empty value, an unknown tax class, the xml format and -o without
  // --format csv.
  const std::vector<Case> cases = {
      {{"--amount-min", "100000", "--amount-max", "110,000"}, 0, {"2件", "振込手数料", "四月納品分"}, {"4月分給与"}},
      {{"--amount-max", "1000", "--counterparty", "サンプル"}, 0, {"1件", "振込手数料"}, {"四月納品分"}},
      {{"--tax-class", "課税売上10%", "--from", "2026/04/01", "--to", "2026/04/30"}, 0, {"1件", "四月納品分"}, {}},
      {{"--amount-min", "5000", "--amount-max", "5000"}, 0, {"1件", "小口入金"}, {}},
      {{"--amount-min", "2000", "--amount-max", "1000"}, 2, {}, {}},
      {{"--amount-min", "abc"}, 2, {}, {}},
      {{"--amount-max", ""}, 2, {}, {}},
      {{"--tax-class", "課税売上5%"}, 2, {}, {}},
      {{"--format", "xml"}, 2, {}, {}},
      {{"-o", "x.csv"}, 2, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"search", book_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult run = Cli(args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1] << " " << run.err;
    // Only refusals must write to err; their shown and notShown lists are empty, so stdout texts
    // are checked only for the successful queries.
    if (c.status != 0) EXPECT_FALSE(run.err.empty()) << c.args[1];
    for (const char* text : c.shown) EXPECT_NE(run.out.find(text), std::string::npos) << c.args[1] << ": " << text;
    for (const char* text : c.notShown) EXPECT_EQ(run.out.find(text), std::string::npos) << c.args[1] << ": " << text;
  }
}

TEST_F(CliClose, SearchCsvIsTheExportsRecordsOfTheVouchersFound) {
  struct Case {
    const char* name;
    std::string book;
    std::vector<std::string> query;
    std::size_t vouchers;
  };
  // vouchers counts the distinct 伝票番号 in the search's CSV, not its records.
  const std::vector<Case> cases = {
      {"vouchers kept with their lines", book_, {"--amount-min", "600", "--amount-max", "150000"}, 4},
      {"a 取引先", book_, {"--counterparty", "C001"}, 2},
      {"nothing found", book_, {"--text", "該当なし"}, 0},
      {"rows not yet numbered take the export's numbers", twin_, {"--amount-max", "30000"}, 3},
  };
  for (const Case& c : cases) {
    const std::string exported = dir_.File("all.csv"), found = dir_.File("found.csv");
    ASSERT_EQ(Cli({"export", c.book, "-o", exported}).status, 0) << c.name;
    std::vector<std::string> args = {"search", c.book, "--format", "csv", "-o", found};
    args.insert(args.end(), c.query.begin(), c.query.end());
    const ProgramResult run = Cli(args);
    ASSERT_EQ(run.status, 0) << c.name << " " << run.err;
    const std::string all = ReadAll(exported), csv = ReadAll(found);
    // The same header line, byte-order mark included.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), all.substr(0, all.find("\r\n"))) << c.name;
    std::set<std::string> numbers;
    // A set, so a voucher with several lines counts once.
    for (const std::string& record : Records(csv)) numbers.insert(NumberOf(record));
    EXPECT_EQ(numbers.size(), c.vouchers) << c.name;
    std::vector<std::string> expected;
    // The export's records of those vouchers in the export's order; equality below means the
    // search CSV holds exactly them, in that order, and with nothing found both sides are empty,
    // the CSV being only its header.
    for (const std::string& record : Records(all))
      if (numbers.count(NumberOf(record)) > 0) expected.push_back(record);
    EXPECT_EQ(Records(csv), expected) << c.name;
    // Without -o, the same bytes on standard output.
    args.erase(args.begin() + 4, args.begin() + 6);
    EXPECT_EQ(Cli(args).out, csv) << c.name;
  }
}

}  // namespace
}  // namespace tallimo

// The journal and the ledgers of a book with vouchers: each voucher's lines as entered, with its
// 伝票番号 and 取引先, and every figure the same as the same amounts entered as plain pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/voucher_rows.h"
#include "reports/journal_report.h"
#include "reports/ledger_report.h"
#include "reports/report_catalogue.h"
#include "reports/report_runner.h"
#include "reports/report_stream.h"
#include "reports/report_tsv.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::kLongSaleDescription;
using testing::PlainPairsTwin;
using testing::VoucherFixtureBook;

// Builds a request over the whole date range with carry forward on. item names the account for
// ledger reports and stays empty otherwise.
ReportRequest AllDates(ReportKind kind, std::string item = {}) {
  ReportRequest request;
  request.kind = kind;
  request.item = std::move(item);
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = OpenStartDate();
  request.toDate = OpenEndDate();
  request.carryForward = true;
  return request;
}

// Fails the test if the report is not built, then returns its body as TSV.
std::string Tsv(const Book& book, const ReportRequest& request) {
  ReportView view;
  EXPECT_TRUE(BuildReport(book, request, view, {}).built);
  return ReportBodyToTsv(view);
}

// Columns are date, debit, amount, credit, amount, description, voucher number and 取引先. The sale
// shows the fixture's long description.
const std::string kSaleRow = std::string("2026/04/10\t売掛金\t110,000\t売上高\t110,000\t") + kLongSaleDescription +
                             "\t2\t株式会社サンプル商事\n";

// A voucher of three lines takes two rows. The second row leaves the side it shares with the first
// blank, as salary 300,000 against 30,000 and 270,000. Rows with no 取引先 end in an empty field.
const std::string kFixtureJournal =
    "日付\t借方\t借方金額\t貸方\t貸方金額\t適用\t伝票番号\t取引先\n"
    "2026/04/01\t普通預金\t200,000\t現金\t200,000\t現金預け入れ\t1\t\n" +
    kSaleRow +
    "2026/04/25\t給料手当\t300,000\t預り金\t30,000\t4月分給与\t3\t\n"
    "2026/04/25\t\t\t普通預金\t270,000\t4月分給与\t3\t\n"
    "2026/05/20\t普通預金\t109,340\t売掛金\t110,000\tサンプル商事 入金\t4\t株式会社サンプル商事\n"
    "2026/05/20\t支払手数料\t660\t\t\t振込手数料\t4\t\n"
    "2026/05/31\t現金\t5,000\t普通預金\t5,000\t小口入金\t5\t\n";

TEST(VoucherJournal, ShowsEachVoucherAsEnteredWithItsNumberAndCounterparty) {
  const Book book = VoucherFixtureBook();
  // Seven rows: five vouchers, with the salary and the receipt taking two rows each.
  ASSERT_EQ(book.journal.size(), 7u);  // the salary and the receipt are kept as two pairs each
  EXPECT_EQ(Tsv(book, AllDates(ReportKind::Journal)), kFixtureJournal);
}

TEST(VoucherJournal, StreamedInAnyBlocksGivesTheSameRows) {
  const Book book = VoucherFixtureBook();
  // Block sizes run from one row per block up to one block for everything. The text must not
  // depend on where the blocks split.
  for (const std::size_t blockRows : {1u, 2u, 3u, 4096u}) {
    // Collects the TSV: the header at each section start, then the rows of every block.
    // BeginSection hands its view to AddRows so the first block's rows are kept.
    struct Collect final : ReportSink {
      std::string text;
      bool BeginSection(const ReportView& view, const AccountRecord*) override {
        AppendReportHeaderTsv(text, view);
        return AddRows(view);
      }
      bool AddRows(const ReportView& view) override {
        AppendReportRowsTsv(text, view);
        return true;
      }
      bool EndSection(const ReportView&) override { return true; }
    } sink;
    StreamReport(book, AllDates(ReportKind::Journal), sink, {}, blockRows);
    EXPECT_EQ(sink.text, kFixtureJournal) << blockRows;
  }
}

TEST(VoucherJournal, PeriodTakesWholeVouchers) {
  const Book book = VoucherFixtureBook();
  ReportView view;
  // 04/25 to 05/20 takes vouchers 3 and 4 with both rows each, four rows in all. The 04/10 sale
  // and the 05/31 row fall outside.
  BuildJournalReport(book, *ParseDate("2026/04/25"), *ParseDate("2026/05/20"), view);
  ASSERT_EQ(view.RowCount(), 4u);
  EXPECT_EQ(view.Cell(1, 1), "給料手当");
  EXPECT_EQ(view.Cell(4, 1), "支払手数料");
}

TEST(VoucherJournal, RowsFoundShowTheirVoucherOnce) {
  const Book book = VoucherFixtureBook();
  // Both pairs of the salary and the second pair of the receipt.
  const std::vector<std::size_t> found = {2, 3, 5};
  ReportView view;
  BuildJournalReport(book, found, OpenStartDate(), OpenEndDate(), view);
  ASSERT_EQ(view.RowCount(), 4u);
  EXPECT_EQ(view.Cell(1, 1), "給料手当");
  // The salary's second row: a blank debit and 普通預金 credited.
  EXPECT_EQ(view.Cell(2, 3), "普通預金");
  EXPECT_EQ(view.Cell(3, 1), "普通預金");
  // The 取引先 appears on the receipt's first row.
  EXPECT_EQ(view.Cell(3, kCounterpartyColumn), "株式会社サンプル商事");
  EXPECT_EQ(view.Cell(4, 1), "支払手数料");
}

TEST(VoucherJournal, ACounterpartyOnlyMakesTheColumnsAppear) {
  Book book = PlainPairsTwin();
  ReportView plain;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), plain);
  // The plain book has six columns. A single 取引先 in the master adds the voucher number and 取引先
  // columns, eight in all, without adding rows.
  EXPECT_EQ(plain.ColumnCount(), 6u);
  book.extension.counterparties.push_back({"C9", "取引先", "トリヒキサキ", ""});
  ReportView withMaster;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), withMaster);
  ASSERT_EQ(withMaster.ColumnCount(), 8u);
  EXPECT_EQ(withMaster.RowCount(), plain.RowCount());
  EXPECT_EQ(withMaster.Cell(1, kVoucherNumberColumn), "");  // rows not yet numbered
}

// Detail rows of one account's ledger: date, other side, 摘要, debit, credit, number, 取引先.
struct LedgerRowCase {
  const char* account;
  // Expected detail rows, each holding seven cells in DetailRows' order.
  std::vector<std::vector<std::string>> rows;
};

// Keeps only posting rows, skipping headers, carried balances and sums. Columns 0–4 are taken as
// they stand; the number and 取引先 come from their ledger columns.
std::vector<std::vector<std::string>> DetailRows(const ReportView& view) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t r = 1; r <= view.RowCount(); ++r) {
    if (view.Kind(r) != RowKind::Detail) continue;
    rows.push_back({view.Cell(r, 0), view.Cell(r, 1), view.Cell(r, 2), view.Cell(r, 3), view.Cell(r, 4),
                    view.Cell(r, kLedgerVoucherNumberColumn), view.Cell(r, kLedgerCounterpartyColumn)});
  }
  return rows;
}

TEST(VoucherLedger, ShowsEachLineWithTheOtherSideOrSundriesAndTheNumber) {
  // A line facing one line on the other side names that account. A line facing several shows 諸口:
  // 給料手当 against 預り金 and 普通預金, and 売掛金 against the receipt and the fee.
  const LedgerRowCase cases[] = {
      {"普通預金",
       {{"2026/04/01", "現金", "現金預け入れ", "200,000", "", "1", ""},
        {"2026/04/25", "給料手当", "4月分給与", "", "270,000", "3", ""},
        {"2026/05/20", "売掛金", "サンプル商事 入金", "109,340", "", "4", "株式会社サンプル商事"},
        {"2026/05/31", "現金", "小口入金", "", "5,000", "5", ""}}},
      {"売掛金",
       {{"2026/04/10", "売上高", kLongSaleDescription, "110,000", "", "2", "株式会社サンプル商事"},
        {"2026/05/20", "諸口", "サンプル商事 入金", "", "110,000", "4", "株式会社サンプル商事"}}},
      {"給料手当", {{"2026/04/25", "諸口", "4月分給与", "300,000", "", "3", ""}}},
      {"預り金", {{"2026/04/25", "給料手当", "4月分給与", "", "30,000", "3", ""}}},
      {"支払手数料", {{"2026/05/20", "売掛金", "振込手数料", "660", "", "4", ""}}},
  };
  const Book book = VoucherFixtureBook();
  for (const LedgerRowCase& c : cases) {
    ReportView view;
    BuildReport(book, AllDates(ReportKind::AccountLedger, c.account), view, {});
    // Eight columns, including the number and 取引先.
    ASSERT_EQ(view.ColumnCount(), 8u) << c.account;
    EXPECT_EQ(view.Column(kLedgerVoucherNumberColumn).header, "伝票番号");
    EXPECT_EQ(DetailRows(view), c.rows) << c.account;
  }
}

// The sums of a ledger: every row that is not a posting, with its amounts.
std::string SumRows(const ReportView& view) {
  // Joins the first six cells of every non-detail row. It then appends column 5 of the last row as
  // the closing balance.
  std::string out;
  for (std::size_t r = 1; r <= view.RowCount(); ++r) {
    if (view.Kind(r) == RowKind::Detail) continue;
    for (std::size_t c = 0; c < 6; ++c) out += view.Cell(r, c) + "\t";
    out += "\n";
  }
  // Guards an empty view, which has no last row to read.
  if (view.RowCount() > 0) out += "closing balance " + view.Cell(view.RowCount(), 5);
  return out;
}

TEST(VoucherLedger, SumsBalancesAndStatementsEqualThoseOfThePlainPairs) {
  const Book book = VoucherFixtureBook();
  const Book twin = PlainPairsTwin();
  // Confirms the two books really differ in form, so the comparison below means something.
  ASSERT_TRUE(UsesVoucherFeatures(book));
  ASSERT_FALSE(UsesVoucherFeatures(twin));
  for (const AccountRecord& account : book.accounts) {
    ReportView withVouchers, plain;
    BuildReport(book, AllDates(ReportKind::AccountLedger, account.name), withVouchers, {});
    BuildReport(twin, AllDates(ReportKind::AccountLedger, account.name), plain, {});
    // Only the sums are compared. Detail rows differ in their voucher numbers and 諸口.
    EXPECT_EQ(SumRows(withVouchers), SumRows(plain)) << account.name;
  }
  for (const ReportKind kind :
       {ReportKind::TrialBalance, ReportKind::BalanceSheet, ReportKind::IncomeStatement, ReportKind::MonthlyTrend}) {
    // The kind is printed as a number to label a failure.
    EXPECT_EQ(Tsv(book, AllDates(kind)), Tsv(twin, AllDates(kind))) << static_cast<int>(kind);
  }
}

TEST(VoucherLedger, TheAllAccountsWalkGivesTheOneAccountRows) {
  const Book book = VoucherFixtureBook();
  std::size_t visited = 0;
  // Visits with toOutput false are skipped. Returning true lets the walk go on.
  WalkAllLedgers(book, AllDates(ReportKind::AllLedgers), [&](const LedgerVisit& visit) {
    if (!visit.toOutput) return true;
    ReportView one;
    BuildReport(book, AllDates(ReportKind::AccountLedger, visit.account->name), one, {});
    EXPECT_EQ(ReportBodyToTsv(*visit.view), ReportBodyToTsv(one)) << visit.account->name;
    ++visited;
    return true;
  });
  // Every account must be visited once with output.
  EXPECT_EQ(visited, book.accounts.size());
}

}  // namespace
}  // namespace tallimo

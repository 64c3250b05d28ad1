// The ledger's answer whether an account is to be output, and the all-accounts walk, which
// must give exactly the rows and answers of the one-account builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/checked_money.h"
#include "reports/ledger_report.h"
#include "reports/report_runner.h"
#include "reports/report_tsv.h"
#include "reports/tests/fixture_books.h"

namespace tallimo {
namespace {

using testing::D;

struct OutputCase {
  const char* name;
  const char* account;
  PeriodKind kind;
  const char* from;
  const char* to;
  std::uint8_t printEmpty;
  int expected;
  std::size_t expectedRows;
};

class LedgerOutput : public ::testing::TestWithParam<OutputCase> {};

// BuildAccountLedger is called with carry-forward 0. The view always has six columns, even when it
// gets no rows or the name is not in the chart. For example, 休眠 returns 0 without print-empty and
// 1 with it, with 0 rows both times.
TEST_P(LedgerOutput, AnswersWhetherToOutput) {
  const OutputCase& c = GetParam();
  ReportView view;
  EXPECT_EQ(BuildAccountLedger(testing::LedgerBook(), c.account, D(c.from), D(c.to), c.kind, 0, c.printEmpty, view),
            c.expected);
  EXPECT_EQ(view.ColumnCount(), 6u);
  EXPECT_EQ(view.RowCount(), c.expectedRows);
}

// Each instance is named by its name field, so every name must be a valid gtest identifier made of
// letters, digits and underscores. The cases include a period whose end comes before its start; it
// still gives the one carried-balance row and an answer of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerOutput,
    ::testing::Values(
        OutputCase{"opening_balance_only", "現金", PeriodKind::FromFiscalStart, "1900/01/01", "2004/01/31", 0, 1, 1},
        OutputCase{"idle_account", "休眠", PeriodKind::AllDates, "1900/01/01", "9999/12/31", 0, 0, 0},
        OutputCase{"idle_account_print_empty", "休眠", PeriodKind::AllDates, "1900/01/01", "9999/12/31", 1, 1, 0},
        OutputCase{"carried_balance_no_postings", "現金", PeriodKind::AnyPeriod, "2006/01/01", "2006/12/31", 0, 1, 1},
        // 預金's postings before the period net to 0: a 繰越 row of 0, but nothing to output.
        OutputCase{"earlier_postings_netting_to_zero", "預金", PeriodKind::AnyPeriod, "2004/05/21", "2004/05/31", 0, 0,
                   1},
        OutputCase{"period_ends_before_it_starts", "現金", PeriodKind::AnyPeriod, "2005/01/01", "2004/01/01", 0, 1, 1},
        OutputCase{"name_not_in_chart", "存在しない", PeriodKind::AllDates, "1900/01/01", "9999/12/31", 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every account of a book with duplicate names and an empty record, through both paths.
TEST(AllLedgers, WalkGivesTheOneAccountBuilderRowsAndAnswers) {
  Book book = testing::LedgerBook();
  // This second record is named 現金 but sits under 負債 with its own number and balance. The by-name
  // builder is also called with 現金 for it, so the walk must give this record exactly what the
  // builder gives for that name.
  book.accounts.push_back(AccountRecord{"現金", "負債", "流動負債", "", "999", 123 * kMoneyScale, 0});
  // A default-constructed record, which the walk must visit and match like any other.
  book.accounts.push_back(AccountRecord{});
  RenumberAccounts(book.accounts);

  struct Period {
    PeriodKind kind;
    const char* from;
    const char* to;
  };
  // The last period is reversed (2006 to 2005), so the walk and the builder must agree on an empty
  // range too.
  const Period periods[] = {{PeriodKind::AllDates, "1900/01/01", "9999/12/31"},
                            {PeriodKind::FromFiscalStart, "1900/01/01", "2004/12/31"},
                            {PeriodKind::AnyPeriod, "2004/06/01", "2005/03/31"},
                            {PeriodKind::AnyPeriod, "2006/01/01", "2005/01/01"}};
  for (const Period& p : periods) {
    // The four values cover both option bits: bit 0 is carry-forward and bit 1 is print-empty. For
    // example, options 2 gives carryForward 0 and printEmpty 1.
    for (std::uint8_t options = 0; options < 4; ++options) {
      ReportRequest request;
      request.kind = ReportKind::AllLedgers;
      request.periodKind = p.kind;
      request.fromDate = D(p.from);
      request.toDate = D(p.to);
      request.carryForward = options & 1;
      request.printEmpty = (options >> 1) & 1;
      std::size_t visited = 0;
      // Visits must come in chart order: the index equals the number of visits so far, and the
      // count is the chart size. Returning true keeps the walk going.
      WalkAllLedgers(book, request, [&](const LedgerVisit& v) {
        EXPECT_EQ(v.accountIndex, visited);
        EXPECT_EQ(v.accountCount, book.accounts.size());
        const std::string& name = book.accounts[visited].name;
        ReportView single;
        const int answer = BuildAccountLedger(book, name, request.fromDate, request.toDate, request.periodKind,
                                              request.carryForward, request.printEmpty, single);
        EXPECT_EQ(v.toOutput, answer == 1) << name << " from " << p.from;
        EXPECT_EQ(ReportBodyToTsv(*v.view), ReportBodyToTsv(single)) << name << " from " << p.from;
        ++visited;
        return true;
      });
      // Every record is visited, including the duplicate and the empty one, whether or not it is
      // output.
      EXPECT_EQ(visited, book.accounts.size());
    }
  }
}

// The all-accounts ledger made on two threads, runs of accounts at a time, must come out as the
// walk gives it, account after account: a chart with more accounts than runs, duplicate names,
// an empty record and idle accounts, over every period and option.
TEST(AllLedgers, RenderedOnTwoThreadsTheyComeOutAsTheWalkInOrder) {
  Book book = testing::LedgerBook();
  // Seventy extra accounts alternate between 費用 and 資産. Their opening balances cycle through 0, 1
  // and 2 units, so some start empty.
  for (int i = 0; i < 70; ++i) {
    book.accounts.push_back(AccountRecord{"科目" + std::to_string(i), i % 2 ? "費用" : "資産", "", "",
                                          "7" + std::to_string(i), (i % 3) * kMoneyScale, 0});
  }
  book.accounts.push_back(AccountRecord{"現金", "負債", "流動負債", "", "999", 123 * kMoneyScale, 0});
  book.accounts.push_back(AccountRecord{});
  RenumberAccounts(book.accounts);
  // Dates use month i%12+1, zero-padded below 10, and a day of 1 followed by the digit i%9. For
  // example, i=13 gives 2004/02/14. The debit goes to 科目 i%50, and the credit to 現金 unless i%4 is
  // 0, which uses 科目 i%7. This leaves 科目50 to 科目69 without postings.
  for (int i = 0; i < 700; ++i) {
    const std::string day =
        "2004/" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "/1" + std::to_string(i % 9);
    const std::string amount = std::to_string(100 + i);
    book.journal.Insert(JournalEntry{
        day, "科目" + std::to_string(i % 50), amount, i % 4 ? "現金" : "科目" + std::to_string(i % 7), amount,
        "摘要" + std::to_string(i), day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2) + "000", -1, -1, {}});
  }
  RecomputeAccountNumbers(book);
  for (PeriodKind kind : {PeriodKind::AllDates, PeriodKind::AnyPeriod}) {
    for (std::uint8_t options = 0; options < 4; ++options) {
      ReportRequest request;
      request.kind = ReportKind::AllLedgers;
      request.periodKind = kind;
      // AllDates uses the open dates. AnyPeriod uses June to October 2004, so earlier postings
      // become carried balances.
      request.fromDate = kind == PeriodKind::AllDates ? OpenStartDate() : D("2004/06/01");
      request.toDate = kind == PeriodKind::AllDates ? OpenEndDate() : D("2004/10/31");
      request.carryForward = options & 1;
      request.printEmpty = (options >> 1) & 1;
      // The same renderer feeds both the walk and RenderAllLedgers, so their texts can be compared
      // byte for byte.
      const auto text = [](const LedgerVisit& v, std::string& out) {
        out += std::to_string(v.accountIndex) + (v.toOutput ? " out " : " idle ") + v.account->name + "\n";
        AppendReportBodyTsv(out, *v.view);
      };
      std::string walked;
      WalkAllLedgers(book, request, [&](const LedgerVisit& v) {
        text(v, walked);
        return true;
      });
      std::string rendered;
      std::size_t emitted = 0;
      const ReportOutcome outcome = RenderAllLedgers(book, request, text, [&](std::string& run) {
        rendered += run;
        ++emitted;
        return true;
      });
      EXPECT_TRUE(outcome.built);
      // More than two runs means the chart was split across runs. Equal text then shows the runs
      // were joined back in account order.
      EXPECT_GT(emitted, 2u);
      EXPECT_TRUE(rendered == walked) << int(options);
      std::size_t calls = 0;
      // Emit returns false on its second call, and rendering must stop right there without a third
      // call.
      RenderAllLedgers(book, request, text, [&](std::string&) { return ++calls < 2; });
      EXPECT_EQ(calls, 2u) << "emit stops the rendering";
    }
  }
}

TEST(AllLedgers, ASumOutOfRangeStopsTheRenderingBeforeAnyText) {
  // Each amount is accepted on its own, but 現金's two debits together go out of range. The error
  // must name 現金, and the renderer must never run, so the check precedes any text.
  const Book book =
      testing::MakeBook({{"現金", "資産", "流動資産", "", "111", 0}, {"売上", "収益", "売上高", "", "411", 0}},
                        {{"2004/04/01", "現金", "922,337,203,685,477", "売上", "922,337,203,685,477", ""},
                         {"2004/04/02", "現金", "922,337,203,685,477", "売上", "922,337,203,685,477", ""}});
  ReportRequest request;
  request.kind = ReportKind::AllLedgers;
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = OpenStartDate();
  request.toDate = OpenEndDate();
  int rendered = 0;
  const ReportOutcome outcome = RenderAllLedgers(
      book, request, [&](const LedgerVisit&, std::string&) { ++rendered; }, [](std::string&) { return true; });
  EXPECT_EQ(outcome.error, SumOutOfRangeMessage("現金"));
  EXPECT_EQ(rendered, 0);
}

TEST(AllLedgers, OutputCallbackSkipsIdleAccountsAndCanStop) {
  ReportRequest request;
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = OpenStartDate();
  request.toDate = OpenEndDate();
  std::vector<std::string> names;
  // Accounts that are not to be output, such as 休眠, are skipped. The rest come in chart order.
  ForEachOutputLedger(testing::LedgerBook(), request, [&](const AccountRecord& a, const ReportView&) {
    names.push_back(a.name);
    return true;
  });
  EXPECT_EQ(names,
            (std::vector<std::string>{"現金", "預金", "買掛金", "売上", "仕入", "法人税", "雑勘定", "受取手数料"}));

  int calls = 0;
  // Returning false from the first call stops the loop, so only one account is seen.
  ForEachOutputLedger(testing::LedgerBook(), request, [&](const AccountRecord&, const ReportView&) {
    ++calls;
    return false;
  });
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tallimo

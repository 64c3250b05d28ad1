// The report catalogue (one row per kind, read by the command line, the dialog and the file
// names) and the reports that stream: a report given a block at a time is the report built whole.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "reports/journal_report.h"
#include "reports/report_catalogue.h"
#include "reports/report_runner.h"
#include "reports/report_stream.h"
#include "reports/report_tsv.h"
#include "reports/tests/fixture_books.h"

namespace tallimo {
namespace {

using testing::D;

// All nine kinds. The catalogue test checks that each one occurs exactly once.
constexpr ReportKind kEveryKind[] = {ReportKind::AccountLedger, ReportKind::IncomeStatement, ReportKind::BalanceSheet,
                                     ReportKind::Journal,       ReportKind::AllLedgers,      ReportKind::TrialBalance,
                                     ReportKind::MonthlyTrend,  ReportKind::TaxSummary,      ReportKind::ConsumptionTax};

TEST(ReportCatalogue, HoldsEveryKindOnceWithNamesNoOtherRowShares) {
  std::set<ReportKind> kinds;
  std::set<std::string> cliNames, items;
  // Lookups must return the address of this same entry, not a copy. Unknown names and kinds give
  // null.
  for (const ReportEntry& e : ReportCatalogue()) {
    EXPECT_TRUE(kinds.insert(e.kind).second) << e.cliName;
    EXPECT_TRUE(cliNames.insert(e.cliName).second) << e.cliName;
    if (e.item != nullptr) {
      EXPECT_TRUE(items.insert(e.item).second) << e.cliName;
    }
    EXPECT_EQ(FindReportByCliName(e.cliName), &e);
    EXPECT_EQ(FindReport(e.kind), &e);
    // Only the all-accounts ledger is built as it is written.
    EXPECT_EQ(e.build == nullptr, e.scope == ReportScope::EveryAccount) << e.cliName;
  }
  for (ReportKind kind : kEveryKind) EXPECT_EQ(kinds.count(kind), 1u);
  EXPECT_EQ(FindReportByCliName("journals"), nullptr);
  EXPECT_EQ(FindReport(static_cast<ReportKind>(99)), nullptr);
  // An unknown kind makes FindReport return null, but ReportEntryOf falls back to the
  // AccountLedger entry.
  EXPECT_EQ(ReportEntryOf(static_cast<ReportKind>(99)).kind, ReportKind::AccountLedger);
}

TEST(ReportCatalogue, AnswersTheCommandLineTheDialogAndTheFileNames) {
  // Names are joined with ", " in catalogue order, which puts journal first. That differs from the
  // order of kEveryKind.
  EXPECT_EQ(ReportCliNames(), "journal, ledger, income-statement, balance-sheet, all-ledgers, trial-balance, monthly, "
            "tax-summary, consumption-tax");
  const struct {
    const char* item;
    ReportKind kind;
  } items[] = {{"損益計算書", ReportKind::IncomeStatement},
               {"貸借対照表", ReportKind::BalanceSheet},
               {"仕訳帳", ReportKind::Journal},
               {"全勘定科目", ReportKind::AllLedgers},
               {"合計残高試算表", ReportKind::TrialBalance},
               {"月次推移表", ReportKind::MonthlyTrend},
               {"消費税集計表", ReportKind::TaxSummary},
               {"消費税の計算", ReportKind::ConsumptionTax}};
  for (const auto& c : items) {
    ASSERT_NE(FindReportByItem(c.item), nullptr) << c.item;
    EXPECT_EQ(FindReportByItem(c.item)->kind, c.kind) << c.item;
  }
  // An account name is not a catalogue item, even though the single-account ledger's request item
  // is an account name.
  EXPECT_EQ(FindReportByItem("現金"), nullptr);
  EXPECT_EQ(ReportEntryOf(ReportKind::BalanceSheet).periodRule, PeriodRule::AtDate);
  EXPECT_EQ(ReportEntryOf(ReportKind::Journal).periodRule, PeriodRule::AnyPeriod);

  ReportRequest request;
  const struct {
    ReportKind kind;
    const char* item;
    const char* stem;
    const char* templateFile;
    int sheet;
  } files[] = {
      {ReportKind::AccountLedger, "現金", "総勘定元帳_現金", "tlmoprintfile.xls", 2},
      {ReportKind::AllLedgers, "全勘定科目", "総勘定元帳", "tlmoprintfile.xls", 2},
      {ReportKind::Journal, "仕訳帳", "仕訳帳", "siwake.xls", 1},
      {ReportKind::IncomeStatement, "損益計算書", "損益計算書", "plfile.xls", 1},
      {ReportKind::BalanceSheet, "貸借対照表", "貸借対照表", "bsfile.xls", 1},
      {ReportKind::TrialBalance, "合計残高試算表", "合計残高試算表", "tbfile.xls", 1},
      {ReportKind::MonthlyTrend, "月次推移表", "月次推移表", "mtfile.xls", 1},
      {ReportKind::TaxSummary, "消費税集計表", "消費税集計表", "taxsummary.xls", 1},
      {ReportKind::ConsumptionTax, "消費税の計算", "消費税の計算", "taxreturn.xls", 1},
  };
  // The single-account ledger's stem appends the item after an underscore, while the all-accounts
  // ledger's stem has none. Both ledgers use sheet 2 of the same template, and every other kind
  // uses sheet 1.
  for (const auto& c : files) {
    request.kind = c.kind;
    request.item = c.item;
    EXPECT_EQ(ReportFileStem(request), c.stem);
    EXPECT_STREQ(ReportEntryOf(c.kind).templateFile, c.templateFile);
    EXPECT_EQ(ReportEntryOf(c.kind).templateSheet, c.sheet);
  }
}

// Cash and sales with entries over two years of months, enough that a ledger and the journal run
// to several blocks.
Book LongBook(int entries) {
  std::vector<testing::EntrySpec> specs;
  for (int i = 0; i < entries; ++i) {
    // Months run from 4 through 27 across the entries. For 9000 entries, i=4500 gives month 16,
    // which is year 2005, month 4. Its day is 4500%28+1=21 and its amount is 100+4500%997=612, so
    // the date is 2005/04/21. The last entry falls in March 2006.
    const int month = 4 + i * 24 / entries;
    const int year = 2004 + (month - 1) / 12;
    const std::string date = std::to_string(year) + "/" + (((month - 1) % 12 + 1) < 10 ? "0" : "") +
                             std::to_string((month - 1) % 12 + 1) + "/" + (i % 28 + 1 < 10 ? "0" : "") +
                             std::to_string(i % 28 + 1);
    const std::string yen = std::to_string(100 + i % 997);
    // Every third entry is a return, with sales debited and cash credited. 普通預金 gets no entries at
    // all.
    if (i % 3 == 0) {
      specs.push_back({date, "売上", yen, "現金", yen, "返品 " + std::to_string(i)});
    } else {
      specs.push_back({date, "現金", yen, "売上", yen, "売上 " + std::to_string(i)});
    }
  }
  return testing::MakeBook({{"現金", "資産", "流動資産", "", "111", 5000},
                            {"普通預金", "資産", "流動資産", "", "112", 0},
                            {"売上", "収益", "売上高", "", "411", 0}},
                           specs);
}

ReportRequest Request(ReportKind kind, PeriodKind period, const char* item = "") {
  ReportRequest request;
  request.kind = kind;
  request.item = item;
  request.periodKind = period;
  // AnyPeriod starts on 2004/06/10, and the other kinds start on the open start date. AllDates
  // ends on the open end date, and the other kinds end on 2005/11/20.
  request.fromDate = period == PeriodKind::AnyPeriod ? D("2004/06/10") : OpenStartDate();
  request.toDate = period == PeriodKind::AllDates ? OpenEndDate() : D("2005/11/20");
  request.carryForward = true;
  return request;
}

// A sink that writes what it is given as the command line writes a report.
class TextSink final : public ReportSink {
 public:
  // A per-account section gets its bracketed name, while a whole-report section gets its caption.
  // This lets the text match either the bracketed walk body or ReportToTsv.
  bool BeginSection(const ReportView& view, const AccountRecord* account) override {
    if (account != nullptr) text.append("[").append(account->name).append("]\n");
    if (account == nullptr) AppendReportCaptionTsv(text, view);
    AppendReportHeaderTsv(text, view);
    ++sections;
    return true;
  }
  // Each call is one block. The largest block's row count is kept so the block size limit can be
  // checked.
  bool AddRows(const ReportView& view) override {
    AppendReportRowsTsv(text, view);
    ++blocks;
    largest = std::max(largest, view.RowCount());
    return true;
  }
  bool EndSection(const ReportView&) override { return true; }

  std::string text;
  int sections = 0;
  int blocks = 0;
  std::size_t largest = 0;
};

TEST(ReportStream, EveryKindStreamedIsTheReportBuiltWhole) {
  const Book book = LongBook(9000);
  for (const PeriodKind period : {PeriodKind::AllDates, PeriodKind::FromFiscalStart, PeriodKind::AnyPeriod}) {
    for (ReportKind kind : kEveryKind) {
      const ReportRequest request = Request(kind, period, kind == ReportKind::AccountLedger ? "現金" : "");
      std::string whole;
      if (kind == ReportKind::AllLedgers) {
        WalkAllLedgers(book, request, [&](const LedgerVisit& v) {
          // Only accounts marked for output are written, so the stream must skip idle accounts
          // such as 普通預金.
          if (v.toOutput) whole.append("[").append(v.account->name).append("]\n") += ReportBodyToTsv(*v.view);
          return true;
        });
      } else {
        ReportView view;
        ASSERT_TRUE(BuildReport(book, request, view, {}).built);
        whole = ReportToTsv(view);
      }
      TextSink sink;
      // Blocks are at most 1000 rows. With 9000 entries, the journal must come in more than five
      // blocks, none larger than the limit.
      EXPECT_TRUE(StreamReport(book, request, sink, {}, 1000).built);
      EXPECT_TRUE(sink.text == whole) << int(kind) << " " << int(period);
      if (kind == ReportKind::Journal) {
        EXPECT_GT(sink.blocks, 5) << "the journal comes in blocks";
        EXPECT_LE(sink.largest, 1000u);
      }
    }
  }
}

TEST(ReportStream, TheJournalStopsWhenItsReaderDoes) {
  const Book book = LongBook(3000);
  ReportView view;
  int calls = 0;
  // At 100 rows a block, 3000 entries would give many blocks. The reader refuses on its third
  // call, so the stream returns false after exactly three calls.
  EXPECT_FALSE(StreamJournalReport(book, OpenStartDate(), OpenEndDate(), view, 100,
                                   [&](const ReportView&) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
}

TEST(ReportStream, ALongLedgerIsRenderedInBlocksAsItWouldBeWhole) {
  // Every entry touches 現金, so its ledger spans about three blocks.
  const Book book = LongBook(3 * kLedgerBlockRows);
  for (const PeriodKind period : {PeriodKind::AllDates, PeriodKind::AnyPeriod}) {
    const ReportRequest request = Request(ReportKind::AllLedgers, period);
    std::string walked;
    WalkAllLedgers(book, request, [&](const LedgerVisit& v) {
      walked += v.account->name + (v.toOutput ? " out\n" : " idle\n") + ReportBodyToTsv(*v.view);
      return true;
    });
    std::string rendered;
    int continued = 0;
    RenderAllLedgers(
        book, request,
        [&](const LedgerVisit& v, std::string& out) {
          // A continued visit carries only further rows, so the name and header are written once
          // per account. Its row count may exceed the block size by at most 8.
          if (v.continued) {
            ++continued;
            EXPECT_LE(v.view->RowCount(), kLedgerBlockRows + 8);
          } else {
            out += v.account->name + (v.toOutput ? " out\n" : " idle\n");
            AppendReportHeaderTsv(out, *v.view);
          }
          AppendReportRowsTsv(out, *v.view);
        },
        [&](std::string& text) {
          rendered += text;
          return true;
        });
    EXPECT_GE(continued, 2) << "the cash ledger came in blocks";
    EXPECT_TRUE(rendered == walked) << int(period);
  }
}

}  // namespace
}  // namespace tallimo

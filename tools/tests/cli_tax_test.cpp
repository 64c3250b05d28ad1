// tallimo-cli's two tax reports on a book file: the worked figures by each --method, the
// book's own method when none is asked for (an exempt book: 本則 with a note), and the mistakes
// refused as usage errors.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "reports/report_runner.h"
#include "reports/report_tsv.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/tax_books.h"

namespace tallimo {
namespace {

using testing::ProgramResult;

ProgramResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), TALLIMO_CLI_PATH);
  return testing::RunProgram(args);
}

// The amount on the TSV line whose first cell is label, digits only ("400,000" -> 400000).
std::optional<long long> Amount(const std::string& tsv, const std::string& label) {
  const std::string start = "\n" + label + "\t";
  const std::size_t at = tsv.find(start);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t from = at + start.size();
  std::string digits;
  for (std::size_t i = from; i < tsv.size() && tsv[i] != '\n'; ++i)
    if ((tsv[i] >= '0' && tsv[i] <= '9') || tsv[i] == '-') digits += tsv[i];
  return std::stoll(digits);
}

class CliTax : public ::testing::Test {
 protected:
  void SetUp() override {
    // 5,500,000 of standard-rate sales and a qualified purchase of 1,100,000, both by the
    // accounts' default classes; the book is exempt.
    ASSERT_EQ(WriteBookFile(testing::WorkedFiguresBook(TaxMethod::Exempt, 0, "2026/09/15"), book_).result,
              SaveResult::Saved);
  }
  testing::ScratchDir dir_;
  const std::string book_ = dir_.File("tax.tlmo");
};

TEST_F(CliTax, TheWorkedFiguresByEachMethod) {
  struct Case {
    const char* method;
    long long deduction, total;
  };
  // 消費税額 390,000 = 5,000,000 × 7.8 %; 本則 deducts 1,100,000 × 7.8/110, 2割特例 80 % and 3割特例
  // 70 % of the tax; the sales carry no 事業区分, so 簡易 takes 第6種's 40 %.
  for (const Case& c : {Case{"general", 78000, 400000}, Case{"twenty", 312000, 100000}, Case{"thirty", 273000, 150000},
                        Case{"simplified", 156000, 300000}}) {
    const ProgramResult r = Cli({"report", book_, "consumption-tax", "--method", c.method});
    SCOPED_TRACE(c.method);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1, std::string("項目\t金額\n").size()), "項目\t金額\n");
    EXPECT_EQ(Amount(r.out, "課税標準額"), 5000000);
    EXPECT_EQ(Amount(r.out, "消費税額"), 390000);
    EXPECT_EQ(Amount(r.out, "控除対象仕入税額"), c.deduction);
    EXPECT_EQ(Amount(r.out, "消費税及び地方消費税の合計税額"), c.total);
    EXPECT_EQ(r.out.find("免税"), std::string::npos) << "a method was asked for";
  }
}

TEST_F(CliTax, WithoutAMethodAnExemptBookIsWorkedOutByTheGeneralMethodAndSaysSo) {
  const ProgramResult r = Cli({"report", book_, "consumption-tax"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Amount(r.out, "消費税及び地方消費税の合計税額"), 400000);
  EXPECT_NE(r.out.find("課税方式が免税に設定されているため、本則課税で計算した参考の金額です。"), std::string::npos);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "自2026/08/31至2026/09/15（本則）");
}

TEST_F(CliTax, BothReportsPrintWhatTheLibraryBuilds) {
  Book read;
  ASSERT_TRUE(ReadBookFile(book_, read).ok);
  for (const auto& [name, kind] :
       {std::pair{"tax-summary", ReportKind::TaxSummary}, std::pair{"consumption-tax", ReportKind::ConsumptionTax}}) {
    ReportRequest request;
    request.kind = kind;
    request.periodKind = PeriodKind::AnyPeriod;
    request.fromDate = *ParseStoredDate("2026/04/01");
    request.toDate = *ParseStoredDate("2027/03/31");
    ReportView view;
    ASSERT_TRUE(BuildReport(read, request, view, {}).built);
    const ProgramResult r = Cli({"report", book_, name, "--period", "range:2026/04/01:2027/03/31"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ReportToTsv(view)) << name;
  }
  const ProgramResult summary = Cli({"report", book_, "tax-summary"});
  EXPECT_NE(summary.out.find("コード\t勘定科目\t税区分\t税込金額\t税抜金額\t消費税額\n"), std::string::npos);
  EXPECT_NE(summary.out.find("411\t売上高\t課税売上10%\t5,500,000\t5,000,000\t500,000\n"), std::string::npos);
  EXPECT_NE(summary.out.find("511\t仕入高\t課対仕入10%\t1,100,000\t1,000,000\t100,000\n"), std::string::npos);
}

TEST_F(CliTax, MistakesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  for (const Case& c : {Case{{"consumption-tax", "--method", "exempt"}, "不明な課税方式です: exempt"},
                        Case{{"consumption-tax", "--method"}, "--method"},
                        Case{{"trial-balance", "--method", "general"}, "--method は consumption-tax でだけ"}}) {
    std::vector<std::string> args{"report", book_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = Cli(args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tallimo

// The return's figures, checked against the statutory formulas worked by hand: the tax base is
// the tax-included sales x 100/110 cut to ¥1,000; the national tax 7.8 % of it; the deduction by
// the method; the net tax cut to ¥100; the local tax 22/78 of it cut to ¥100.
#include "core/consumption_tax.h"

#include <gtest/gtest.h>

#include <map>

namespace tallimo {
namespace {

// Indexes the return by label; if a label appeared twice, the later amount would be kept.
std::map<std::string, std::int64_t> Lines(const TaxReturn& r) {
  std::map<std::string, std::int64_t> out;
  for (const TaxReturnLine& l : r.lines) out[l.label] = l.amount;
  return out;
}

// The second index of sales and categorySales is the rate, 0 for 10 % and 1 for 8 %. The category
// index counts from zero, so 4 is 第5種.
TaxPeriodTotals StandardSales(std::int64_t included) {
  TaxPeriodTotals t;
  t.sales[0] = included;
  t.categorySales[4][0] = included;  // 第5種 (services)
  return t;
}

// Dereferences without a check, so only valid dates are passed.
Date Ymd(int y, int m, int d) { return *Date::FromYmd(y, m, d); }

TEST(ConsumptionTaxReturn, ReproducesTheWorkedFiguresForEveryMethod) {
  // Sales of 5,500,000 tax included: base 5,000,000, tax 390,000.
  struct Case {
    const char* name;
    TaxPeriodTotals totals;
    TaxMethod method;
    std::int64_t deduction, net, local, total;
  };
  // qualified carries 1,100,000 of tax-included purchases at 10 %. Each transitional entry carries
  // the percent for its purchase date, 80 before 2026/10/1 and 70 from that day, so the same
  // purchases give different deductions.
  TaxPeriodTotals qualified = StandardSales(5'500'000);
  qualified.purchases[0] = 1'100'000;
  TaxPeriodTotals transitionalSeptember = StandardSales(5'500'000);
  transitionalSeptember.transitional.push_back(
      {TaxRate::Standard, TransitionalDeductionPercent(Ymd(2026, 9, 15)), 1'100'000});
  TaxPeriodTotals transitionalOctober = StandardSales(5'500'000);
  transitionalOctober.transitional.push_back(
      {TaxRate::Standard, TransitionalDeductionPercent(Ymd(2026, 10, 15)), 1'100'000});
  const Case cases[] = {
      // 390,000 x 80 % = 312,000; 78,000 x 22/78 = 22,000.
      {"2割特例", StandardSales(5'500'000), TaxMethod::TwentyPercent, 312'000, 78'000, 22'000, 100'000},
      // 390,000 x 50 % (第5種) = 195,000; 195,000 x 22/78 = 55,000.
      {"簡易 第5種", StandardSales(5'500'000), TaxMethod::Simplified, 195'000, 195'000, 55'000, 250'000},
      // 1,100,000 x 7.8/110 = 78,000; 312,000 x 22/78 = 88,000.
      {"本則", qualified, TaxMethod::General, 78'000, 312'000, 88'000, 400'000},
      // 78,000 x 80 % = 62,400; 327,600 x 22/78 = 92,400.
      {"本則 (経過) 2026/09/15", transitionalSeptember, TaxMethod::General, 62'400, 327'600, 92'400, 420'000},
      // 78,000 x 70 % = 54,600; 335,400 x 22/78 = 94,600.
      {"本則 (経過) 2026/10/15", transitionalOctober, TaxMethod::General, 54'600, 335'400, 94'600, 430'000},
      // 390,000 x 70 % = 273,000; 117,000 x 22/78 = 33,000.
      {"3割特例", StandardSales(5'500'000), TaxMethod::ThirtyPercent, 273'000, 117'000, 33'000, 150'000},
  };
  // The base and tax lines are the same for every method; only the deduction and the lines after
  // it differ. The net tax is repeated as the local tax base, and the total is net plus local, for
  // example 78,000 + 22,000 = 100,000.
  for (const Case& c : cases) {
    const std::map<std::string, std::int64_t> lines = Lines(ComputeConsumptionTax(c.totals, c.method));
    EXPECT_EQ(lines.at("課税標準額"), 5'000'000) << c.name;
    EXPECT_EQ(lines.at("消費税額"), 390'000) << c.name;
    EXPECT_EQ(lines.at("控除対象仕入税額"), c.deduction) << c.name;
    EXPECT_EQ(lines.at("差引税額"), c.net) << c.name;
    EXPECT_EQ(lines.at("地方消費税の課税標準となる消費税額"), c.net) << c.name;
    EXPECT_EQ(lines.at("譲渡割額"), c.local) << c.name;
    EXPECT_EQ(lines.at("消費税及び地方消費税の合計税額"), c.total) << c.name;
  }
}

TEST(ConsumptionTaxReturn, CutsEachRateToAThousandAndTheTaxToAHundred) {
  // 10 %: 1,234,567 x 100/110 = 1,122,333.6 -> 1,122,000; x 7.8 % = 87,516.
  // 8 %: 543,210 x 100/108 = 502,972.2 -> 502,000; x 6.24 % = 31,324.8 -> 31,324.
  TaxPeriodTotals t;
  t.sales[0] = 1'234'567;
  t.sales[1] = 543'210;
  t.categorySales[1][0] = 1'234'567;
  t.categorySales[1][1] = 543'210;
  const std::map<std::string, std::int64_t> lines = Lines(ComputeConsumptionTax(t, TaxMethod::TwentyPercent));
  EXPECT_EQ(lines.at("課税標準額(10%)"), 1'122'000);
  EXPECT_EQ(lines.at("課税標準額(8%)"), 502'000);
  // The overall base adds the rate bases after each is cut: 1,122,000 + 502,000 = 1,624,000. The
  // tax adds the same way: 87,516 + 31,324 = 118,840.
  EXPECT_EQ(lines.at("課税標準額"), 1'624'000);
  EXPECT_EQ(lines.at("消費税額(10%)"), 87'516);
  EXPECT_EQ(lines.at("消費税額(8%)"), 31'324);
  EXPECT_EQ(lines.at("消費税額"), 118'840);
  // 118,840 x 80 % = 95,072; 23,768 -> 23,700; 23,700 x 22/78 = 6,684.6 -> 6,600.
  EXPECT_EQ(lines.at("控除対象仕入税額"), 95'072);
  EXPECT_EQ(lines.at("差引税額"), 23'700);
  EXPECT_EQ(lines.at("譲渡割額"), 6'600);
  // 23,700 + 6,600 = 30,300.
  EXPECT_EQ(lines.at("消費税及び地方消費税の合計税額"), 30'300);
}

TEST(ConsumptionTaxReturn, SimplifiedWeighsEachCategoryByItsTax) {
  // 第1種 (90 %) and 第5種 (50 %) sales of 1,100,000 each: tax 78,000 each, 156,000 in all;
  // the deduction is 156,000 x (78,000 x 90 % + 78,000 x 50 %) / 156,000 = 109,200.
  TaxPeriodTotals t;
  t.sales[0] = 2'200'000;
  t.categorySales[0][0] = 1'100'000;
  t.categorySales[4][0] = 1'100'000;
  const std::map<std::string, std::int64_t> lines = Lines(ComputeConsumptionTax(t, TaxMethod::Simplified));
  EXPECT_EQ(lines.at("消費税額"), 156'000);
  EXPECT_EQ(lines.at("控除対象仕入税額"), 109'200);
}

TEST(ConsumptionTaxReturn, GeneralSaysWhenFullDeductionWouldNotApply) {
  // The 1,100,000 of sales is 1,000,000 without tax, and exempt sales only enlarge the ratio's
  // denominator. The point at which the note appears lies between these two ratios.
  TaxPeriodTotals lowRatio = StandardSales(1'100'000);
  lowRatio.exemptSales = 200'000;  // ratio 1,000,000 / 1,200,000 = 83 %
  EXPECT_EQ(ComputeConsumptionTax(lowRatio, TaxMethod::General).notes.size(), 1u);
  TaxPeriodTotals highRatio = StandardSales(1'100'000);
  highRatio.exemptSales = 50'000;  // 95.2 %
  EXPECT_TRUE(ComputeConsumptionTax(highRatio, TaxMethod::General).notes.empty());
}

TEST(TransitionalDeduction, FollowsThePurchaseDate) {
  struct Case {
    Date date;
    int percent;
  };
  // Each step is tested on its last day and on the day after: 100 % through 2023/9/30, then 80,
  // 70, 50 and 30 % from each 10/1, and 0 from 2031/10/1.
  const Case cases[] = {
      {Ymd(2023, 9, 30), 100}, {Ymd(2023, 10, 1), 80}, {Ymd(2026, 9, 30), 80}, {Ymd(2026, 10, 1), 70},
      {Ymd(2028, 9, 30), 70},  {Ymd(2028, 10, 1), 50}, {Ymd(2030, 9, 30), 50}, {Ymd(2030, 10, 1), 30},
      {Ymd(2031, 9, 30), 30},  {Ymd(2031, 10, 1), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TransitionalDeductionPercent(c.date), c.percent) << c.date.ToSlashText();
}

TEST(TaxClasses, AccountsGetTheirDefaultClassFromTheirSideAndName) {
  struct Case {
    const char* class1;
    const char* name;
    const char* expected;
  };
  // 売上高 is taxable sales, and most expenses default to taxable purchases. Payroll, 租税公課 and
  // depreciation fall outside the tax, while welfare, insurance and interest are exempt purchases.
  // Balance-sheet accounts fall outside the tax.
  const Case cases[] = {
      {"収益", "売上高", "課税売上10%"},     {"費用", "仕入高", "課対仕入10%"},
      {"費用", "消耗品費", "課対仕入10%"},   {"費用", "給料手当", "対象外"},
      {"費用", "役員給料", "対象外"},        {"費用", "雑給・賃金", "対象外"},
      {"費用", "法定福利費", "非課税仕入"},  {"費用", "租税公課", "対象外"},
      {"費用", "減価償却費", "対象外"},      {"費用", "支払保険料", "非課税仕入"},
      {"費用", "支払利息", "非課税仕入"},    {"資産", "現金", "対象外"},
      {"負債", "買掛金", "対象外"},          {"資本", "資本金", "対象外"},
  };
  for (const Case& c : cases) EXPECT_STREQ(InfoOf(DefaultTaxClass(c.class1, c.name)).name, c.expected) << c.name;
}

TEST(TaxClasses, NamesReadBackAndUnknownNamesAreRefused) {
  // Every listed class's name reads back to that same class, so no two classes may share a name.
  for (const TaxClassInfo& info : TaxClasses()) EXPECT_EQ(TaxClassByName(info.name), info.taxClass) << info.name;
  EXPECT_FALSE(TaxClassByName("課税売上10％").has_value());  // a full-width percent sign is no class name
  EXPECT_FALSE(TaxClassByName("").has_value());
}

}  // namespace
}  // namespace tallimo

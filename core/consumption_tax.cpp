// The consumption-tax rules as data, each with where it comes from, and the return's arithmetic.
#include "core/consumption_tax.h"

#include <algorithm>

namespace tallimo {
namespace {

using Wide = __int128;

// Rates (消費税法 29条: 7.8 %; 平成28年改正法附則 34条: 6.24 % on reduced-rate goods) and the
// local tax (地方税法 72条の83: 22/78 of the national tax). As fractions of the tax-included
// amount: 7.8/110 and 6.24/108; of the tax base: 78/1000 and 624/10000.
struct RateRule {
  std::int64_t baseNumerator, baseDenominator;        // tax-included -> tax base: 100/110, 100/108
  std::int64_t taxNumerator, taxDenominator;          // tax base -> national tax: 78/1000, 624/10000
  std::int64_t includedNumerator, includedDenominator;  // tax-included -> national tax: 78/1100, 624/10800
};
constexpr RateRule kRates[2] = {{100, 110, 78, 1000, 78, 1100}, {100, 108, 624, 10000, 624, 10800}};
constexpr std::int64_t kLocalNumerator = 22, kLocalDenominator = 78;

// The return's cuts (国税通則法 118条: the tax base to ¥1,000; 119条: the tax to ¥100).
constexpr std::int64_t kBaseCut = 1000, kTaxCut = 100;

// Purchases from sellers who are not registered (平成28年改正法附則 52条・53条, with the periods
// of the 2026 reform: 令和8年度税制改正大綱, 令和7年12月). The deductible share of the tax by the
// purchase date; none after the last period.
struct TransitionalPeriod {
  int from[3];
  int through[3];
  int percent;
};
constexpr TransitionalPeriod kTransitionalPeriods[] = {
    {{2023, 10, 1}, {2026, 9, 30}, 80},
    {{2026, 10, 1}, {2028, 9, 30}, 70},
    {{2028, 10, 1}, {2030, 9, 30}, 50},
    {{2030, 10, 1}, {2031, 9, 30}, 30},
};

Date Day(const int (&ymd)[3]) { return *Date::FromYmd(ymd[0], ymd[1], ymd[2]); }

// Deemed purchase rates of the simplified method by 事業区分 (消費税法施行令 57条).
constexpr int kDeemedPercent[kBusinessCategories] = {90, 80, 70, 60, 50, 40};

// The special reliefs for small businesses: 2割特例 (平成28年改正法附則 51条の2) deducts 80 % of
// the tax; 3割特例 (the 2026 reform) deducts 70 %.
constexpr int kTwentyPercentDeduction = 80;
constexpr int kThirtyPercentDeduction = 70;

// The thresholds above which the full deduction of the general method does not apply
// (消費税法 30条 2項): taxable sales of ¥500,000,000, a taxable-sales ratio of 95 %.
constexpr std::int64_t kFullDeductionSalesLimit = 500'000'000;
constexpr int kFullDeductionRatioPercent = 95;

constexpr std::array<TaxClassInfo, kTaxClassCount> kClasses = {{
    {TaxClass::NotSubject, "対象外", TaxSide::None, TaxRate::None, false},
    {TaxClass::Sales10, "課税売上10%", TaxSide::Sales, TaxRate::Standard, false},
    {TaxClass::Sales8Reduced, "課税売上8%(軽)", TaxSide::Sales, TaxRate::Reduced, false},
    {TaxClass::ExemptSales, "非課税売上", TaxSide::Sales, TaxRate::None, false},
    {TaxClass::ExportSales, "輸出免税", TaxSide::Sales, TaxRate::None, false},
    {TaxClass::Purchase10, "課対仕入10%", TaxSide::Purchase, TaxRate::Standard, false},
    {TaxClass::Purchase8Reduced, "課対仕入8%(軽)", TaxSide::Purchase, TaxRate::Reduced, false},
    {TaxClass::Purchase10Transitional, "課対仕入10%(経過)", TaxSide::Purchase, TaxRate::Standard, true},
    {TaxClass::Purchase8ReducedTransitional, "課対仕入8%(軽)(経過)", TaxSide::Purchase, TaxRate::Reduced, true},
    {TaxClass::ExemptPurchase, "非課税仕入", TaxSide::Purchase, TaxRate::None, false},
}};

// Expense accounts that are no taxable purchase, by a word of their name, and the class they get
// (消費税法 6条・別表第二 for the exempt ones; salaries, taxes and depreciation are outside the tax).
struct ExpenseException {
  const char* word;
  TaxClass taxClass;
};
constexpr ExpenseException kExpenseExceptions[] = {
    {"給料", TaxClass::NotSubject},         {"賃金", TaxClass::NotSubject},
    {"租税公課", TaxClass::NotSubject},     {"減価償却", TaxClass::NotSubject},
    {"法定福利", TaxClass::ExemptPurchase}, {"保険料", TaxClass::ExemptPurchase},
    {"支払利息", TaxClass::ExemptPurchase},
};

// Division that cuts toward zero, as every rounding of the return does for amounts owed.
std::int64_t Cut(Wide numerator, Wide denominator) { return static_cast<std::int64_t>(numerator / denominator); }
std::int64_t CutTo(std::int64_t amount, std::int64_t unit) { return amount / unit * unit; }

}  // namespace

const std::array<TaxClassInfo, kTaxClassCount>& TaxClasses() { return kClasses; }

const TaxClassInfo& InfoOf(TaxClass taxClass) { return kClasses[static_cast<std::size_t>(taxClass)]; }

std::optional<TaxClass> TaxClassByName(std::string_view name) {
  for (const TaxClassInfo& info : kClasses)
    if (name == info.name) return info.taxClass;
  return std::nullopt;
}

TaxClass DefaultTaxClass(std::string_view class1, std::string_view accountName) {
  if (class1 == "収益") return TaxClass::Sales10;
  if (class1 != "費用") return TaxClass::NotSubject;
  for (const ExpenseException& e : kExpenseExceptions)
    if (accountName.find(e.word) != std::string_view::npos) return e.taxClass;
  return TaxClass::Purchase10;
}

int TransitionalDeductionPercent(const Date& purchase) {
  for (const TransitionalPeriod& p : kTransitionalPeriods)
    if (Day(p.from) <= purchase && purchase <= Day(p.through)) return p.percent;
  // Before the invoice system nothing was transitional: the whole tax was deducted.
  return purchase < Day(kTransitionalPeriods[0].from) ? 100 : 0;
}

const char* TaxMethodName(TaxMethod method) {
  switch (method) {
    case TaxMethod::Exempt: return "免税";
    case TaxMethod::General: return "本則";
    case TaxMethod::Simplified: return "簡易";
    case TaxMethod::TwentyPercent: return "2割特例";
    case TaxMethod::ThirtyPercent: return "3割特例";
  }
  return "";
}

std::optional<TaxMethod> TaxMethodByCliName(std::string_view name) {
  if (name == "general") return TaxMethod::General;
  if (name == "simplified") return TaxMethod::Simplified;
  if (name == "twenty") return TaxMethod::TwentyPercent;
  if (name == "thirty") return TaxMethod::ThirtyPercent;
  return std::nullopt;
}

int DeemedPurchasePercent(int category) {
  return category >= 1 && category <= kBusinessCategories ? kDeemedPercent[category - 1] : 0;
}

TaxReturn ComputeConsumptionTax(const TaxPeriodTotals& t, TaxMethod method) {
  TaxReturn out;
  std::int64_t base[2], tax[2];
  for (int r = 0; r < 2; ++r) {
    base[r] = CutTo(Cut(Wide(t.sales[r]) * kRates[r].baseNumerator, kRates[r].baseDenominator), kBaseCut);
    tax[r] = Cut(Wide(base[r]) * kRates[r].taxNumerator, kRates[r].taxDenominator);
  }
  const std::int64_t totalBase = base[0] + base[1];
  const std::int64_t totalTax = tax[0] + tax[1];

  std::int64_t deduction = 0;
  switch (method) {
    case TaxMethod::Exempt:
      out.notes.emplace_back("免税事業者のため、消費税の納税義務はありません。");
      break;
    case TaxMethod::General: {
      for (int r = 0; r < 2; ++r)
        deduction += Cut(Wide(t.purchases[r]) * kRates[r].includedNumerator, kRates[r].includedDenominator);
      for (const TaxPeriodTotals::Transitional& p : t.transitional) {
        const RateRule& rule = kRates[p.rate == TaxRate::Reduced ? 1 : 0];
        deduction += Cut(Wide(p.included) * rule.includedNumerator * p.percent, Wide(rule.includedDenominator) * 100);
      }
      // Taxable sales without the tax, and the share they make of all sales.
      const std::int64_t taxable =
          Cut(Wide(t.sales[0]) * 100, 110) + Cut(Wide(t.sales[1]) * 100, 108) + t.exportSales;
      const std::int64_t all = taxable + t.exemptSales;
      if (taxable > kFullDeductionSalesLimit || (all > 0 && Wide(taxable) * 100 < Wide(all) * kFullDeductionRatioPercent))
        out.notes.emplace_back(
            "課税売上高が5億円を超えるか課税売上割合が95%未満のため、本来は個別対応方式または一括比例配分方式で計算します。"
            "ここでは全額を控除しています。");
      break;
    }
    case TaxMethod::Simplified: {
      // Each 事業区分's tax on its sales weighs its deemed rate.
      Wide weighted = 0, weights = 0;
      for (int c = 0; c < kBusinessCategories; ++c) {
        const Wide w = Wide(t.categorySales[c][0]) * 78 * 10800 + Wide(t.categorySales[c][1]) * 624 * 1100;
        weights += w;
        weighted += w * kDeemedPercent[c];
      }
      if (weights > 0) deduction = Cut(Wide(totalTax) * weighted, weights * 100);
      break;
    }
    case TaxMethod::TwentyPercent:
      deduction = Cut(Wide(totalTax) * kTwentyPercentDeduction, 100);
      break;
    case TaxMethod::ThirtyPercent:
      deduction = Cut(Wide(totalTax) * kThirtyPercentDeduction, 100);
      break;
  }
  if (method == TaxMethod::Exempt) {
    for (const char* label : {"課税標準額", "消費税額", "控除対象仕入税額", "差引税額", "地方消費税の課税標準となる消費税額",
                              "譲渡割額", "消費税及び地方消費税の合計税額"})
      out.lines.push_back({label, 0});
    return out;
  }
  const std::int64_t difference = totalTax - deduction;
  // A deduction larger than the tax is refunded: the refund is not cut to ¥100.
  const std::int64_t net = difference >= 0 ? CutTo(difference, kTaxCut) : difference;
  const std::int64_t local =
      net >= 0 ? CutTo(Cut(Wide(net) * kLocalNumerator, kLocalDenominator), kTaxCut)
               : Cut(Wide(net) * kLocalNumerator, kLocalDenominator);
  if (net < 0) out.notes.emplace_back("控除対象仕入税額が消費税額を上回るため、還付となります（金額は負で表示します）。");
  out.lines = {
      {"課税標準額", totalBase},
      {"消費税額", totalTax},
      {"控除対象仕入税額", deduction},
      {"差引税額", net},
      {"地方消費税の課税標準となる消費税額", net},
      {"譲渡割額", local},
      {"消費税及び地方消費税の合計税額", net + local},
      {"課税標準額(10%)", base[0]},
      {"課税標準額(8%)", base[1]},
      {"消費税額(10%)", tax[0]},
      {"消費税額(8%)", tax[1]},
  };
  return out;
}

}  // namespace tallimo

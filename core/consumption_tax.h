// Consumption tax: the tax classes a voucher line can carry, the rules of the return as data,
// and the return's figures worked out from a period's tax-included totals. Every amount is
// whole yen in integers; the roundings are those of the return.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/tax_class.h"

namespace tallimo {

enum class TaxRate : std::uint8_t { None, Standard, Reduced };
enum class TaxSide : std::uint8_t { None, Sales, Purchase };

struct TaxClassInfo {
  TaxClass taxClass;
  const char* name;   // as the book, the CSV and the reports write it
  TaxSide side;
  TaxRate rate;       // None for classes that carry no tax
  bool transitional;  // a purchase from a seller who is not registered
};

// The fixed list, in the order the program offers it.
const std::array<TaxClassInfo, kTaxClassCount>& TaxClasses();
const TaxClassInfo& InfoOf(TaxClass taxClass);
std::optional<TaxClass> TaxClassByName(std::string_view name);

// The 税区分 an account's lines take when neither the account nor the line names one: sales
// accounts (収益) 課税売上10%; expense accounts (費用) 課対仕入10%, except salaries, wages and taxes
// (対象外: no transaction the tax is levied on), depreciation (対象外: no purchase) and social
// insurance, insurance premiums and interest (非課税仕入); balance-sheet accounts 対象外.
TaxClass DefaultTaxClass(std::string_view class1, std::string_view accountName);

// How much of the tax on a purchase from a seller who is not registered may be deducted, in
// percent, by the purchase date.
int TransitionalDeductionPercent(const Date& purchase);

// 免税, 本則, 簡易, 2割特例, 3割特例; and the command line's general, simplified, twenty, thirty.
const char* TaxMethodName(TaxMethod method);
std::optional<TaxMethod> TaxMethodByCliName(std::string_view name);

// 事業区分 第1種 … 第6種 (1 … 6) and its deemed purchase rate for the simplified method, in percent.
int DeemedPurchasePercent(int category);

// A period's figures, tax included, in yen: sales by rate (returns already taken off), qualified
// purchases by rate, purchases from sellers who are not registered by rate and deductible
// percentage, and for the simplified method the sales of each 事業区分 by rate.
struct TaxPeriodTotals {
  std::int64_t sales[2] = {0, 0};  // [0] standard, [1] reduced
  std::int64_t exemptSales = 0;
  std::int64_t exportSales = 0;
  std::int64_t purchases[2] = {0, 0};
  struct Transitional {
    TaxRate rate;
    int percent;
    std::int64_t included;
  };
  std::vector<Transitional> transitional;
  std::int64_t categorySales[kBusinessCategories][2] = {};
};

struct TaxReturnLine {
  std::string label;
  std::int64_t amount;
};

struct TaxReturn {
  std::vector<TaxReturnLine> lines;  // the seven lines of the return, then the figures by rate
  std::vector<std::string> notes;    // what the reader should know about how it was worked out
};

// The return's figures by the method.
TaxReturn ComputeConsumptionTax(const TaxPeriodTotals& totals, TaxMethod method);

}  // namespace tallimo

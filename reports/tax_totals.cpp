// The period's tax totals: one pass over the journal rows, every sum kept in the money type
// (yen x 10,000) so nothing is lost until the whole-yen figures are taken at the end.
#include "reports/tax_totals.h"

#include <map>
#include <utility>
#include <vector>

#include "core/book_tax.h"
#include "core/money.h"
#include "reports/aggregation.h"

namespace tallimo {

namespace {

// The lowest deemed purchase rate, which sales without a 事業区分 take.
constexpr int kUnsortedCategory = kBusinessCategories;

// Reduced goes to slot 1 and every other rate to slot 0, the index used by sales, purchases,
// categorySales and the transitional key; count returns or skips before a TaxRate::None class
// would reach it.
int RateIndex(TaxRate rate) { return rate == TaxRate::Reduced ? 1 : 0; }

// Running totals in Money units, so nothing is rounded until the yen lambda at the end.
struct Sums {
  Money sales[2] = {0, 0};
  Money exemptSales = 0;
  Money exportSales = 0;
  Money purchases[2] = {0, 0};
  // std::map keeps the keys ordered by rate index, then percent, and totals.transitional is filled
  // in that order.
  std::map<std::pair<int, int>, Money> transitional;  // (rate index, percent) -> amount
  // Indexed [category - 1][rate index]; an unsorted line lands in the last row because
  // kUnsortedCategory equals kBusinessCategories.
  Money categorySales[kBusinessCategories][2] = {};
  Money uncategorised = 0;

  // Every addition goes through AddAmounts, so a sum that leaves the money range throws instead of
  // wrapping.
  void Add(Money& sum, Money amount) { sum = AddAmounts(sum, amount, "消費税の集計"); }
};

}  // namespace

TaxPeriodTotals TaxTotalsOf(const Book& book, Date fromDate, Date toDate, TaxTotalsFacts* facts) {
  const std::vector<TaxClass> classes = AccountTaxClasses(book);
  const EntryAccountFinder finder(book.accounts);
  StoredDateReader dates;
  Sums s;

  // One line: signed is the amount as the class's side counts it (a return is negative).
  const auto count = [&](TaxClass taxClass, Money signedAmount, const Date& date, std::uint8_t ownCategory) {
    const TaxClassInfo& info = InfoOf(taxClass);
    // Sales with no rate are split only into export and other exempt sales; they never reach the
    // 事業区分 totals.
    if (info.side == TaxSide::Sales) {
      if (info.rate == TaxRate::None) {
        s.Add(taxClass == TaxClass::ExportSales ? s.exportSales : s.exemptSales, signedAmount);
        return;
      }
      const int r = RateIndex(info.rate);
      s.Add(s.sales[r], signedAmount);
      // An out-of-range category is counted both in the last category row and in uncategorised, so
      // uncategorised is part of categorySales, not extra to it.
      int category = LineCategory(book, ownCategory);
      if (category < 1 || category > kBusinessCategories) {
        category = kUnsortedCategory;
        s.Add(s.uncategorised, signedAmount);
      }
      s.Add(s.categorySales[category - 1][r], signedAmount);
    } else if (info.side == TaxSide::Purchase && info.rate != TaxRate::None) {
      const int r = RateIndex(info.rate);
      if (info.transitional) {
        // The percent comes from the row's own date, so (経過) lines dated on either side of a
        // percentage change build separate entries.
        s.Add(s.transitional[{r, TransitionalDeductionPercent(date)}], signedAmount);
      } else {
        s.Add(s.purchases[r], signedAmount);
      }
    }
  };

  const JournalList& journal = book.journal;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const JournalRow row = journal[i];
    const std::optional<Date> date = dates.Read(row.date);
    // Rows whose date cannot be read are skipped; both ends of the range count.
    if (!date || *date < fromDate || *date > toDate) continue;
    const TaxClass debitClass = LineTaxClass(classes, finder.Debit(row), row.debitTax);
    const TaxClass creditClass = LineTaxClass(classes, finder.Credit(row), row.creditTax);
    // A sales class on the debit side is a return and is negated: a debit of 1,000 yen to a sales
    // class counts as −1,000.
    if (debitClass != TaxClass::NotSubject) {
      const Money amount = MoneyOrZero(row.debitAmount);
      const bool sales = InfoOf(debitClass).side == TaxSide::Sales;
      count(debitClass, sales ? SubtractAmounts(0, amount, "消費税の集計") : amount, *date, row.category);
    }
    // The mirror of the debit side: a purchase class credited is taken off the purchases.
    if (creditClass != TaxClass::NotSubject) {
      const Money amount = MoneyOrZero(row.creditAmount);
      const bool sales = InfoOf(creditClass).side == TaxSide::Sales;
      count(creditClass, sales ? amount : SubtractAmounts(0, amount, "消費税の集計"), *date, row.category);
    }
  }

  bool fractions = false;
  // Integer division cuts toward zero on both signs: −1.5 yen (−15,000 units) becomes −1 and sets
  // fractions.
  const auto yen = [&](Money amount) {
    if (amount % kMoneyScale != 0) fractions = true;
    return static_cast<std::int64_t>(amount / kMoneyScale);
  };
  TaxPeriodTotals totals;
  for (int r = 0; r < 2; ++r) {
    totals.sales[r] = yen(s.sales[r]);
    totals.purchases[r] = yen(s.purchases[r]);
    for (int c = 0; c < kBusinessCategories; ++c) totals.categorySales[c][r] = yen(s.categorySales[c][r]);
  }
  totals.exemptSales = yen(s.exemptSales);
  totals.exportSales = yen(s.exportSales);
  for (const auto& [key, amount] : s.transitional) {
    // A class whose purchases and returns cancel leaves no row.
    if (amount == 0) continue;
    totals.transitional.push_back({key.first == 1 ? TaxRate::Reduced : TaxRate::Standard, key.second, yen(amount)});
  }
  // uncategorised is read before fractionsCut is stored, so a fraction in it is also reported.
  if (facts != nullptr) {
    facts->uncategorisedSales = yen(s.uncategorised);
    facts->fractionsCut = fractions;
  }
  return totals;
}

}  // namespace tallimo

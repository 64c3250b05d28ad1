// A period's consumption-tax totals from the book's lines: the figures the return is worked out
// from (core/consumption_tax.h), gathered once for the 消費税の計算 report and anything else that
// needs them.
#pragma once
#include <cstdint>

#include "core/book.h"
#include "core/consumption_tax.h"
#include "core/date.h"

namespace tallimo {

// What the walk noticed that the reader of the figures should know.
struct TaxTotalsFacts {
  // Taxable sales (tax included, in yen) whose line has no 事業区分 and the book no default:
  // counted in 第6種, the lowest deemed rate, as sales left unsorted are.
  std::int64_t uncategorisedSales = 0;
  // True when some total had a fraction of a yen, cut off toward zero.
  bool fractionsCut = false;
};

// Walks the journal rows dated fromDate..toDate (inclusive). Each row's debit line and credit
// line count by their 税区分 (the line's own, else the account's): a sales class adds on the
// credit side and takes off on the debit side (a return); a purchase class adds on the debit side
// and takes off on the credit side. (経過) purchases go by rate and the deductible percentage of
// the row's date; taxable sales also by their 事業区分. Sums are exact; each total is cut to
// whole yen at the end. Throws SumOutOfRange when a total leaves the money range.
TaxPeriodTotals TaxTotalsOf(const Book& book, Date fromDate, Date toDate, TaxTotalsFacts* facts = nullptr);

}  // namespace tallimo

// 消費税集計表: the period's lines added up by account and 税区分, tax included, without the tax
// and the tax itself, with a subtotal per 税区分 and the totals of sales and purchases.
#pragma once
#include "core/book.h"
#include "core/date.h"
#include "reports/report_view.h"

namespace tallimo {

inline constexpr const char* kTaxAccountSales = "仮受消費税";
inline constexpr const char* kTaxAccountPurchases = "仮払消費税";

// Fills an empty view for fromDate..toDate. Columns コード, 勘定科目, 税区分, 税込金額, 税抜金額,
// 消費税額. One row per account and 税区分 the period's lines use (a (経過) class also per
// deductible percentage, named after the class), grouped by 税区分 in the program's order with
// 対象外 last, each group closed by its 小計; then 売上合計 and 仕入合計.
//
// 税込金額 is the account's movement with that class: a sales class counts credits less debits, a
// purchase class debits less credits, 対象外 the account's own side; so an account's rows add up
// to its movement in the trial balance. 消費税額 is 税込金額 × 10/110 (8/108) cut toward zero to
// the yen on each row, for a (経過) row only the deductible part (× its percentage); 税抜金額 is
// the rest. Under 税抜経理 the tax sits on its own lines: rows of 仮受消費税 and 仮払消費税 are all
// tax (税抜金額 0), every other row none.
void BuildTaxSummary(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view);

}  // namespace tallimo

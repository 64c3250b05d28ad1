// 消費税の計算: the figures of the consumption-tax return for a period, worked out from the book's
// lines by the 課税方式 asked for (or the book's own).
#pragma once
#include <optional>

#include "core/book.h"
#include "core/date.h"
#include "core/tax_class.h"
#include "reports/report_view.h"

namespace tallimo {

// The method a report is worked out by: the one asked for, else the book's. A book that is 免税
// gets the figures of 本則 with a note saying so (exempt) — a business near the threshold wants to
// know what it would owe.
struct TaxMethodChoice {
  TaxMethod method;
  bool bookIsExempt;  // nothing was asked for and the book is 免税
};
TaxMethodChoice ChooseTaxMethod(const Book& book, std::optional<TaxMethod> asked);

// Fills an empty view for fromDate..toDate. Columns 項目 and 金額; the caption is the period and the
// method. Rows: the return's lines with their labels (課税標準額 … 消費税及び地方消費税の合計税額),
// then the figures by rate, then the notes, each a row with its text and no amount.
void BuildConsumptionTaxReport(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate,
                               std::optional<TaxMethod> asked, ReportView& view);

}  // namespace tallimo

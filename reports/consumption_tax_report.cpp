// The return's figures as a report: the period's totals (reports/tax_totals) through the return's
// arithmetic (core/consumption_tax), with what the reader should know about how they were reached.
#include "reports/consumption_tax_report.h"

#include <string>

#include "core/consumption_tax.h"
#include "core/money.h"
#include "reports/aggregation.h"
#include "reports/report_span.h"
#include "reports/tax_totals.h"

namespace tallimo {

// A method asked for wins unless it is Exempt. Asking for Exempt falls through to the book's own
// setting, and a book set to Exempt is worked as General with bookIsExempt set: asked Exempt and
// book Exempt gives {General, true}.
TaxMethodChoice ChooseTaxMethod(const Book& book, std::optional<TaxMethod> asked) {
  if (asked && *asked != TaxMethod::Exempt) return {*asked, false};
  if (book.extension.tax.method == TaxMethod::Exempt) return {TaxMethod::General, true};
  return {book.extension.tax.method, false};
}

void BuildConsumptionTaxReport(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate,
                               std::optional<TaxMethod> asked, ReportView& view) {
  const TaxMethodChoice choice = ChooseTaxMethod(book, asked);
  TaxTotalsFacts facts;
  // TaxTotalsOf fills facts, which is read only for the notes below.
  const TaxPeriodTotals totals = TaxTotalsOf(book, fromDate, toDate, &facts);
  const TaxReturn figures = ComputeConsumptionTax(totals, choice.method);

  view.SetCaption(SpanOf(periodKind, fromDate, toDate, JournalDateRange(book.journal)).Caption() + "（" +
                  TaxMethodName(choice.method) + "）");
  view.AddColumn("項目", Align::Left, 4800);
  view.AddColumn("金額", Align::Right);
  for (const TaxReturnLine& line : figures.lines) {
    const std::size_t row = view.AddRow(line.label, RowKind::Detail);
    // Return lines hold whole yen, so the amount is scaled by kMoneyScale into Money for column 1,
    // 金額.
    view.SetAmount(row, 1, static_cast<Money>(line.amount) * kMoneyScale);
  }

  // Notes follow the return lines, each as a text-only row, in this order: the exempt note, the
  // uncategorised-sales note (only under Simplified when there are such sales), the fraction note,
  // then the return's own notes.
  std::vector<std::string> notes;
  if (choice.bookIsExempt) notes.emplace_back("課税方式が免税に設定されているため、本則課税で計算した参考の金額です。");
  if (choice.method == TaxMethod::Simplified && facts.uncategorisedSales != 0)
    notes.push_back("事業区分のない課税売上 " +
                    FormatMoney(static_cast<Money>(facts.uncategorisedSales) * kMoneyScale) +
                    "円は、第6種（みなし仕入率40%）として計算しました。会社情報で既定の事業区分を設定してください。");
  if (facts.fractionsCut) notes.emplace_back("1円未満の端数は切り捨てて集計しました。");
  notes.insert(notes.end(), figures.notes.begin(), figures.notes.end());
  for (const std::string& note : notes) view.AddRow(note, RowKind::Detail);
}

}  // namespace tallimo

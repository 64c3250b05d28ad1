// The printers of the two consumption-tax reports: 消費税集計表 in one ruled table, 消費税の計算 as
// the return's lines with their notes written out beneath, in the manner of the statements.
#pragma once
#include "print/report_printers.h"

namespace tallimo {

PrintResult PrintTaxSummary(const PrintJob& job, const ReportView& view);
PrintResult PrintConsumptionTax(const PrintJob& job, const ReportView& view);

}  // namespace tallimo

// A report view as tab-separated text, the form the command-line tool prints and the goldens hold.
// One line per caption, header and row, each ending in "\n", with exactly as many cells as columns.
#pragma once
#include <string>

#include "reports/report_view.h"

namespace tallimo {

// Caption line (empty when none), header line, then the rows.
std::string ReportToTsv(const ReportView& view);

// Header line and rows, without the caption: one account's block of the all-ledgers output.
std::string ReportBodyToTsv(const ReportView& view);
// The same, appended to out.
void AppendReportBodyTsv(std::string& out, const ReportView& view);

// The parts, appended to out, for a report written a block at a time: the caption line, the
// header line, the view's rows.
void AppendReportCaptionTsv(std::string& out, const ReportView& view);
void AppendReportHeaderTsv(std::string& out, const ReportView& view);
void AppendReportRowsTsv(std::string& out, const ReportView& view);

}  // namespace tallimo

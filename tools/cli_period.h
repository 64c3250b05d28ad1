// The command line's period option, "all", "to:DATE" or "range:FROM:TO", shared by the
// commands that take one (report, export).
#pragma once
#include <string>

#include "reports/report_view.h"

namespace tallimo {

// Sets the request's period kind and dates; false when the text is not one of the three forms.
bool ParsePeriodOption(const std::string& text, ReportRequest& request);

}  // namespace tallimo

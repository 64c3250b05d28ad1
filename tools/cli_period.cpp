/*
 * Turns the period option's text into a period kind and two dates on a ReportRequest. "all" spans
 * OpenStartDate to OpenEndDate, "to:DATE" runs from OpenStartDate to DATE, and "range:FROM:TO"
 * takes both dates. Any other text, or a date that does not parse, returns false before the
 * request is touched.
 */
#include "tools/cli_period.h"

#include <optional>
#include <string_view>

#include "core/date.h"

namespace tallimo {

bool ParsePeriodOption(const std::string& text, ReportRequest& request) {
  // An empty date, as in "to:", fails here without reaching ParseDate.
  auto date = [](std::string_view t) { return t.empty() ? std::nullopt : ParseDate(t); };
  if (text == "all") {
    request.periodKind = PeriodKind::AllDates;
    request.fromDate = OpenStartDate();
    request.toDate = OpenEndDate();
    return true;
  }
  if (text.rfind("to:", 0) == 0) {
    const auto to = date(std::string_view(text).substr(3));
    if (!to) return false;
    request.periodKind = PeriodKind::FromFiscalStart;
    request.fromDate = OpenStartDate();
    request.toDate = *to;
    return true;
  }
  if (text.rfind("range:", 0) == 0) {
    const std::string_view rest = std::string_view(text).substr(6);
    // The split is at the first colon: "range:A:B" gives "A" as FROM and "B" as TO.
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos) return false;
    const auto from = date(rest.substr(0, colon));
    const auto to = date(rest.substr(colon + 1));
    // A range that ends before it starts holds nothing; it is a mistake, not an empty report.
    if (!from || !to || *to < *from) return false;
    request.periodKind = PeriodKind::AnyPeriod;
    request.fromDate = *from;
    request.toDate = *to;
    return true;
  }
  return false;
}

}  // namespace tallimo

// The first and last day a statement covers: the period's own dates where it names them, the
// journal's first and last entry dates where it is open. Shared by the statements' headings.
#pragma once
#include <string>
#include <utility>

#include "core/date.h"
#include "reports/report_view.h"

namespace tallimo {

struct ReportSpan {
  Date first;
  Date last;
  // "自yyyy/mm/dd至yyyy/mm/dd", the heading of the period statements.
  std::string Caption() const { return "自" + first.ToSlashText() + "至" + last.ToSlashText(); }
};

// journalRange is (earliest, latest) as JournalDateRange gives it.
inline ReportSpan SpanOf(PeriodKind periodKind, Date fromDate, Date toDate, std::pair<Date, Date> journalRange) {
  switch (periodKind) {
    case PeriodKind::FromFiscalStart:
      return {journalRange.first, toDate};
    case PeriodKind::AnyPeriod:
      return {fromDate, toDate};
    case PeriodKind::AllDates:
      break;
  }
  return {journalRange.first, journalRange.second};
}

}  // namespace tallimo

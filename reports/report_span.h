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
  // False for a side taken from a journal without a dated entry: there is no such date, and the
  // caption leaves it out rather than print a placeholder (9999/12/31, 1899/12/30).
  bool hasFirst = true;
  bool hasLast = true;
  // "自yyyy/mm/dd至yyyy/mm/dd", the heading of the period statements.
  std::string Caption() const {
    return (hasFirst ? "自" + first.ToSlashText() : std::string()) +
           (hasLast ? "至" + last.ToSlashText() : std::string());
  }
};

// journalRange is (earliest, latest) as JournalDateRange gives it.
inline ReportSpan SpanOf(PeriodKind periodKind, Date fromDate, Date toDate, std::pair<Date, Date> journalRange) {
  const bool dated = journalRange.first <= journalRange.second;
  switch (periodKind) {
    case PeriodKind::FromFiscalStart:
      return {journalRange.first, toDate, dated, true};
    case PeriodKind::AnyPeriod:
      return {fromDate, toDate};
    case PeriodKind::AllDates:
      break;
  }
  return {journalRange.first, journalRange.second, dated, dated};
}

}  // namespace tallimo

// The monthly trend printer: the months in blocks as wide as the page takes, each a ruled table.
#include "print/monthly_trend_printer.h"

#include <algorithm>
#include <vector>

#include "print/ruled_table.h"

namespace tallimo {

namespace {

constexpr double kMonthAmountDigits = 13;

}  // namespace

PrintResult PrintMonthlyTrend(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  const ColumnWidth amount{kMonthAmountDigits, WidthUnit::Digit};
  std::vector<ColumnWidth> widths{{kCodeDigits, WidthUnit::Digit}, {kNameKanji, WidthUnit::Kanji}, amount};
  // At least the code, the name and one amount fit: the font gives way if even that is too wide.
  PageEngine e(s, ReadPrintSettings(job.options), widths);
  const std::vector<double> one = e.ColumnEdges(widths);
  const double fixed = one[2] - one[0];
  const double amountWidth = one[3] - one[2];
  const double available = s.ScaleWidth() - e.Settings().leftMargin;
  const std::size_t amountColumns = view.ColumnCount() > 2 ? view.ColumnCount() - 2 : 0;
  const auto fits = static_cast<std::size_t>(std::max(1.0, (available - fixed) / amountWidth + 1e-9));
  // Blocks of nearly equal width rather than full blocks and a thin last one.
  const std::size_t blocks = std::max<std::size_t>(1, (amountColumns + fits - 1) / fits);
  const std::size_t perBlock = amountColumns == 0 ? 0 : (amountColumns + blocks - 1) / blocks;

  int pages = 0;
  std::size_t next = 2;
  for (std::size_t b = 0; b < blocks; ++b) {
    TableLayout table{kMonthlyTrendTitle, {0, 1}, {}, pages + 1};
    widths.resize(2);
    for (std::size_t c = 0; c < perBlock && next < view.ColumnCount(); ++c, ++next) {
      table.columns.push_back(next);
      widths.push_back(amount);
    }
    table.edges = e.ColumnEdges(widths);
    if (b > 0) s.NewPage();
    pages += PrintTable(e, job, view, table);
    if (s.Cancelled() || !s.Error().empty()) break;
  }
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

}  // namespace tallimo

// The report view's storage: columns, rows of texts and the caption.
// Out-of-range cells read as empty and are ignored on write, so no reader or builder can crash on them.
#include "reports/report_view.h"

namespace tallimo {

namespace {
const std::string kNoText;
}

void ReportView::Clear() {
  columns_.clear();
  rows_.clear();
}

void ReportView::AddColumn(std::string header, Align align, std::optional<int> widthTwips) {
  columns_.push_back(ReportColumn{std::move(header), align, widthTwips});
  // Rows added before this column still need a cell for it.
  for (auto& row : rows_) {
    if (row.size() < columns_.size()) row.resize(columns_.size());
  }
}

std::size_t ReportView::AddRow(std::string text) {
  std::vector<std::string> row(columns_.empty() ? 1 : columns_.size());
  row[0] = std::move(text);
  rows_.push_back(std::move(row));
  return rows_.size();
}

void ReportView::SetCell(std::size_t row, std::size_t subItem, std::string text) {
  if (row == 0 || row > rows_.size()) return;
  auto& cells = rows_[row - 1];
  if (subItem >= cells.size()) return;
  cells[subItem] = std::move(text);
}

const std::string& ReportView::Cell(std::size_t row, std::size_t column) const {
  if (row == 0 || row > rows_.size()) return kNoText;
  const auto& cells = rows_[row - 1];
  return column < cells.size() ? cells[column] : kNoText;
}

}  // namespace tallimo

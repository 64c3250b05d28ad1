// The report view's storage: columns, typed rows of texts and figures, and the caption.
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
    if (row.cells.size() < columns_.size()) row.cells.resize(columns_.size());
  }
}

std::size_t ReportView::AddRow(std::string text, RowKind kind) {
  Row row{kind, std::vector<ReportCell>(columns_.empty() ? 1 : columns_.size())};
  row.cells[0].text = std::move(text);
  rows_.push_back(std::move(row));
  return rows_.size();
}

void ReportView::SetCell(std::size_t row, std::size_t subItem, std::string text, std::optional<Money> value) {
  if (row == 0 || row > rows_.size()) return;
  auto& cells = rows_[row - 1].cells;
  if (subItem >= cells.size()) return;
  cells[subItem] = ReportCell{std::move(text), value};
}

void ReportView::SetAmount(std::size_t row, std::size_t subItem, Money value) {
  SetCell(row, subItem, FormatMoney(value), value);
}

const std::string& ReportView::Cell(std::size_t row, std::size_t column) const {
  if (row == 0 || row > rows_.size()) return kNoText;
  const auto& cells = rows_[row - 1].cells;
  return column < cells.size() ? cells[column].text : kNoText;
}

std::optional<Money> ReportView::CellValue(std::size_t row, std::size_t column) const {
  if (row == 0 || row > rows_.size()) return std::nullopt;
  const auto& cells = rows_[row - 1].cells;
  return column < cells.size() ? cells[column].value : std::nullopt;
}

RowKind ReportView::Kind(std::size_t row) const {
  return row == 0 || row > rows_.size() ? RowKind::Detail : rows_[row - 1].kind;
}

}  // namespace tallimo

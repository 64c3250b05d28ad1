// The report view's storage: columns, typed rows of texts and figures, and the caption.
// Out-of-range cells read as empty and are ignored on write, so no reader or builder can crash on them.
#include "reports/report_view.h"

#include <algorithm>

namespace tallimo {

namespace {
const std::string kNoText;
}

ReportView::ReportView(const ReportView& other)
    : columns_(other.columns_),
      kinds_(other.kinds_),
      cells_(other.cells_.begin(),
             other.cells_.begin() + static_cast<std::ptrdiff_t>(other.kinds_.size() * other.width_)),
      width_(other.width_),
      caption_(other.caption_) {}

ReportView& ReportView::operator=(const ReportView& other) {
  if (this != &other) *this = ReportView(other);
  return *this;
}

void ReportView::Clear() {
  columns_.clear();
  kinds_.clear();
  width_ = 1;
}

void ReportView::AddColumn(std::string header, Align align, std::optional<int> widthTwips) {
  columns_.push_back(ReportColumn{std::move(header), align, widthTwips});
  // Rows added before this column still need a cell for it.
  if (columns_.size() > width_) Widen();
}

void ReportView::Widen() {
  const std::size_t width = std::max<std::size_t>(1, columns_.size());
  if (kinds_.empty()) {
    width_ = width;  // no row to move: the room stays as it is
    return;
  }
  std::vector<ReportCell> cells(kinds_.size() * width);
  for (std::size_t r = 0; r < kinds_.size(); ++r) {
    for (std::size_t c = 0; c < width_; ++c) cells[r * width + c] = std::move(cells_[r * width_ + c]);
  }
  cells_ = std::move(cells);
  width_ = width;
}

void ReportView::ReserveRows(std::size_t count) {
  kinds_.reserve(count);
  cells_.reserve(count * std::max<std::size_t>(1, columns_.size()));
}

std::size_t ReportView::AddRow(std::string_view text, RowKind kind) {
  width_ = std::max<std::size_t>(1, columns_.size());
  const std::size_t first = kinds_.size() * width_;
  if (cells_.size() < first + width_) cells_.resize(first + width_);
  // A cell kept from before keeps its memory, not its content.
  for (std::size_t c = first; c < first + width_; ++c) {
    cells_[c].text.clear();
    cells_[c].value.reset();
  }
  cells_[first].text.assign(text);
  kinds_.push_back(kind);
  return kinds_.size();
}

ReportCell* ReportView::CellAt(std::size_t row, std::size_t column) {
  if (row == 0 || row > kinds_.size() || column >= width_) return nullptr;
  return &cells_[(row - 1) * width_ + column];
}

const ReportCell* ReportView::CellAt(std::size_t row, std::size_t column) const {
  if (row == 0 || row > kinds_.size() || column >= width_) return nullptr;
  return &cells_[(row - 1) * width_ + column];
}

void ReportView::SetCell(std::size_t row, std::size_t subItem, std::string_view text, std::optional<Money> value) {
  if (ReportCell* cell = CellAt(row, subItem)) {
    cell->text.assign(text);
    cell->value = value;
  }
}

void ReportView::SetAmount(std::size_t row, std::size_t subItem, Money value) {
  if (ReportCell* cell = CellAt(row, subItem)) {
    FormatMoneyInto(value, cell->text);
    cell->value = value;
  }
}

const std::string& ReportView::Cell(std::size_t row, std::size_t column) const {
  const ReportCell* cell = CellAt(row, column);
  return cell != nullptr ? cell->text : kNoText;
}

std::optional<Money> ReportView::CellValue(std::size_t row, std::size_t column) const {
  const ReportCell* cell = CellAt(row, column);
  return cell != nullptr ? cell->value : std::nullopt;
}

RowKind ReportView::Kind(std::size_t row) const {
  return row == 0 || row > kinds_.size() ? RowKind::Detail : kinds_[row - 1];
}

}  // namespace tallimo

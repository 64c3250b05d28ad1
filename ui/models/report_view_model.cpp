// The view may be rebuilt while a progress window repaints the screen between steps, so every
// read checks its bounds against the view as it stands rather than trusting the counts a
// painting list has cached.
#include "ui/models/report_view_model.h"

#include <QHeaderView>
#include <QTableView>

#include "ui/platform/twips.h"

namespace tallimo {

namespace {

// Align::Left and any value the switch does not list both reach the final left alignment.
Qt::Alignment ToQt(Align align) {
  switch (align) {
    case Align::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Centre:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// Holds only a reference, so the ReportView must outlive the model. The model learns of changes
// only through BeginChange and EndChange.
ReportViewModel::ReportViewModel(const ReportView& view, QObject* parent) : QAbstractTableModel(parent), view_(view) {}

int ReportViewModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(view_.RowCount());
}

int ReportViewModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(view_.ColumnCount());
}

QVariant ReportViewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const auto column = static_cast<std::size_t>(index.column());
  if (row >= view_.RowCount() || column >= view_.ColumnCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      // The view's Cell is addressed with row + 1, so model row 0 reads the view's row 1.
      return QString::fromStdString(view_.Cell(row + 1, column));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(ToQt(view_.Column(column).align));
    default:
      return {};
  }
}

QVariant ReportViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and out-of-range sections get no data at all, not the base class's defaults.
  if (orientation != Qt::Horizontal || section < 0 || static_cast<std::size_t>(section) >= view_.ColumnCount()) {
    return {};
  }
  const ReportColumn& column = view_.Column(static_cast<std::size_t>(section));
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(column.header);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(ToQt(column.align));
    default:
      return {};
  }
}

void ReportViewModel::BeginChange() {
  // changing_ turns a repeated BeginChange into a no-op, so doubled calls open one reset only.
  // EndChange likewise ignores a call when no reset is open, which keeps Qt's reset calls paired.
  if (changing_) return;
  changing_ = true;
  beginResetModel();
}

void ReportViewModel::EndChange() {
  if (!changing_) return;
  changing_ = false;
  endResetModel();
}

void ReportViewModel::ApplyColumnWidths(QTableView* table) const {
  for (std::size_t column = 0; column < view_.ColumnCount(); ++column) {
    // A column without a width of its own takes 1440 twips. At 15 twips to a pixel, that gives 96
    // pixels.
    const int twips = view_.Column(column).widthTwips.value_or(kDefaultReportColumnTwips);
    table->setColumnWidth(static_cast<int>(column), TwipsToPixels(twips));
  }
}

}  // namespace tallimo

// The report dialog's list (ListView1 in Frame2): a thin table model over the engine's
// ReportView, which the builders fill; the model only announces when the view changes.
#pragma once
#include <QAbstractTableModel>

#include "reports/report_view.h"

class QTableView;

namespace tallimo {

// A column without a width of its own gets the list's default, one inch.
inline constexpr int kDefaultReportColumnTwips = 1440;

class ReportViewModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ReportViewModel(const ReportView& view, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Around anything that changes the view: a run or an export clears and refills it.
  void BeginChange();
  void EndChange();

  // Gives the list's columns the view's widths (twips, 15 to a pixel).
  void ApplyColumnWidths(QTableView* table) const;

 private:
  const ReportView& view_;
  bool changing_ = false;
};

}  // namespace tallimo

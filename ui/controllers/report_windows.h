// Wires the main window's 表示・印刷・Excel保存, 推移グラフ and 印刷設定 to the report dialog, the
// trend chart and the print settings dialog, and keeps the one report dialog there is while it is open.
#pragma once
#include <QObject>
#include <QPointer>

#include "ui/dialogs/report_dialog.h"
#include "ui/dialogs/trend_chart_window.h"

namespace tallimo {

class MainWindow;

class ReportWindows : public QObject {
  Q_OBJECT
 public:
  ReportWindows(MainWindow& main, SpreadsheetSetup spreadsheet);
  ~ReportWindows() override;
  void Install();

  // Modeless and without owner; a second call brings the open one forward.
  void ShowReportDialog();
  // Modal, owned by the window that asks.
  void ShowPrintSettings(QWidget* owner);
  // 推移グラフ: modeless and without owner, like the report dialog; one at a time.
  void ShowTrendChart();

  ReportDialog* CurrentDialog() const { return reportDialog_; }
  TrendChartWindow* CurrentTrendChart() const { return trendChart_; }

 private:
  MainWindow& main_;
  SpreadsheetSetup spreadsheet_;
  QPointer<ReportDialog> reportDialog_;
  QPointer<TrendChartWindow> trendChart_;
};

// The spreadsheet set-up the program runs with: a headless LibreOffice per output and the
// templates beside the program.
SpreadsheetSetup ProgramSpreadsheetSetup(const std::string& programDir);

}  // namespace tallimo

/*
 * Connects three hooks of the main window to the report dialog, the trend chart and the print
 * settings dialog. The first two are created on demand, delete themselves when closed, and are
 * held by QPointer, which goes null then, so the next call builds a fresh window. Print settings
 * is modal and lives only for the call.
 */
#include "ui/controllers/report_windows.h"

#include "ui/app/main_window.h"
#include "ui/dialogs/print_settings_dialog.h"

namespace tallimo {

ReportWindows::ReportWindows(MainWindow& main, SpreadsheetSetup spreadsheet)
    : main_(main), spreadsheet_(std::move(spreadsheet)) {}

ReportWindows::~ReportWindows() {
  // Whatever is still open is deleted here; a closed window's QPointer is already null and
  // deleting null does nothing.
  delete reportDialog_.data();
  delete trendChart_.data();
}

void ReportWindows::Install() {
  // The hooks capture this, so the main window's menu items call straight into this object.
  main_.hooks.reports = [this](MainWindow&) { ShowReportDialog(); };
  main_.hooks.printSettings = [this](MainWindow& main) { ShowPrintSettings(&main); };
  main_.hooks.trendChart = [this](MainWindow&) { ShowTrendChart(); };
}

void ReportWindows::ShowTrendChart() {
  if (!trendChart_) {
    trendChart_ = new TrendChartWindow(main_.State(), main_.Prompts(), main_.Devices());
    trendChart_->setAttribute(Qt::WA_DeleteOnClose);
  }
  trendChart_->show();
  trendChart_->raise();
  trendChart_->activateWindow();
}

void ReportWindows::ShowReportDialog() {
  if (!reportDialog_) {
    reportDialog_ = new ReportDialog(main_.State(), main_.Prompts(), main_.Devices(), spreadsheet_, nullptr, &main_);
    // Closing unloads it: the next showing starts from the opening state again.
    reportDialog_->setAttribute(Qt::WA_DeleteOnClose);
    // Print settings opened from the report dialog is owned by that dialog, so it stays modal over
    // it.
    reportDialog_->onPrintSettings = [this](QWidget* owner) { ShowPrintSettings(owner); };
  }
  reportDialog_->show();
  reportDialog_->raise();
  reportDialog_->activateWindow();
}

void ReportWindows::ShowPrintSettings(QWidget* owner) {
  PrintSettingsDialog dialog(main_.State().run, main_.Devices(), main_.Prompts(), main_.FontChooser(), owner);
  dialog.exec();
}

SpreadsheetSetup ProgramSpreadsheetSetup(const std::string& programDir) {
  return SpreadsheetSetup{[] { return StartLibreOfficeSession(); }, programDir};
}

}  // namespace tallimo

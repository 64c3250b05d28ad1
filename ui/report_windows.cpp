/*
 * Connects the main window's report and print-settings hooks to their dialogs once Install has
 * run. The report dialog is built on the first request with the main window's state, prompter,
 * devices and spreadsheet setup, and later requests only raise it until closing deletes it. Every
 * print-settings request runs a new modal dialog, owned by the caller's window.
 */
#include "ui/report_windows.h"

#include "ui/form1.h"
#include "ui/form6.h"

namespace tallimo {

ReportWindows::ReportWindows(Form1& main, SpreadsheetSetup spreadsheet)
    : main_(main), spreadsheet_(std::move(spreadsheet)) {}

ReportWindows::~ReportWindows() { delete form12_.data(); }

void ReportWindows::Install() {
  main_.hooks.reports = [this](Form1&) { ShowReportDialog(); };
  main_.hooks.printSettings = [this](Form1& main) { ShowPrintSettings(&main); };
}

void ReportWindows::ShowReportDialog() {
  if (!form12_) {
    form12_ = new Form12(main_.State(), main_.Prompts(), main_.Devices(), spreadsheet_);
    // Closing unloads it: the next showing starts from the opening state again.
    form12_->setAttribute(Qt::WA_DeleteOnClose);
    form12_->onPrintSettings = [this](QWidget* owner) { ShowPrintSettings(owner); };
  }
  form12_->show();
  form12_->raise();
  form12_->activateWindow();
}

void ReportWindows::ShowPrintSettings(QWidget* owner) {
  Form6 dialog(main_.State().run, main_.Devices(), main_.Prompts(), main_.FontChooser(), owner);
  dialog.exec();
}

SpreadsheetSetup ProgramSpreadsheetSetup(const std::string& programDir) {
  return SpreadsheetSetup{[] { return StartOfficeSession(); }, programDir};
}

}  // namespace tallimo

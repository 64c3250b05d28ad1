// The report dialog "表示・印刷設定": choose a report, a period and an output, run it into the
// list, and print or export the report the list shows.
#pragma once
#include <functional>
#include <string>

#include <QDialog>

#include "excel/office_session.h"
#include "print/print_devices.h"
#include "print/progress_window.h"
#include "print/report_printers.h"
#include "reports/report_view.h"
#include "ui/app_state.h"
#include "ui/prompter.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace tallimo {

class ReportViewModel;
class SimpleCombo;
class UpDown;

// The spreadsheet save dialog's filter.
inline constexpr const char* kExcelFileFilter = "Excelファイル(*.xls)|*.xls|すべてのファイル(*.*)|*.*";

// Where the Excel outputs get their spreadsheet application and template workbooks.
struct SpreadsheetSetup {
  ExcelSessionFactory makeSession;  // one application per output
  std::string programDir;           // the template workbooks lie here
};

class ReportDialog : public QDialog {
  Q_OBJECT
 public:
  ReportDialog(AppState& state, Prompter& prompter, PrintDevices& devices, SpreadsheetSetup spreadsheet,
         QWidget* owner = nullptr);
  ~ReportDialog() override;

  // Refills the item box for the selected target (a mouse release over a target option).
  void FillItemList();
  // 実行: the request from the choices, then OutputReport into the list.
  void RunReport();
  // The buttons under the list, on the report the list shows (ShownRequest).
  void PrintShown();      // 印刷
  void ExcelPrintShown(); // Excel印刷
  void ExcelSaveShown();  // Excel保存

  const ReportView& View() const { return view_; }
  // The progress windows of the outputs: the Excel one owned by this dialog, the all-accounts
  // print's without owner.
  WindowProgressReporter& ExcelProgress() { return excelProgress_; }
  WindowProgressReporter& PrintProgress() { return printProgress_; }

  // 印刷設定を確認・変更: shows the print settings dialog owned by the given window.
  std::function<void(QWidget* owner)> onPrintSettings;

 public slots:
  void reject() override;  // Esc and 閉じる close (and so unload) the dialog

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void FillOpeningItems();
  void UpdateDateBoxes();
  void ItemBoxLostFocus();
  void DateBoxLostFocus(QLineEdit* box);
  void ExportShownReport(OutputMode mode, const std::string& fileName);
  // OutputReport: the request's report into the list, then shown, printed or exported. A failed
  // output ends with one message box.
  void Output(const ReportRequest& request, OutputMode mode, const std::string& fileName);
  void ShowPrintResult(const PrintResult& result);
  void ListChanged();
  std::string ExcelPrinterName() const;

  AppState& state_;
  Prompter& prompter_;
  PrintDevices& devices_;
  SpreadsheetSetup spreadsheet_;
  ReportView view_;
  ReportViewModel* model_ = nullptr;
  WindowProgressReporter excelProgress_;
  WindowProgressReporter printProgress_;
  bool checkingDate_ = false;
  bool sized_ = false;

  QRadioButton* option1_ = nullptr;   // 勘定科目
  QRadioButton* option2_ = nullptr;   // 財務諸表
  QRadioButton* option6_ = nullptr;   // 仕訳帳
  QRadioButton* option10_ = nullptr;  // 総勘定元帳
  SimpleCombo* combo4_ = nullptr;
  QRadioButton* option8_ = nullptr;   // すべて
  QRadioButton* option7_ = nullptr;   // 任意の期間
  QRadioButton* option9_ = nullptr;   // 期首から任意の日まで
  QLineEdit* text2_ = nullptr;        // from
  QLineEdit* text1_ = nullptr;        // to
  UpDown* upDown2_ = nullptr;
  UpDown* upDown1_ = nullptr;
  QRadioButton* option3_ = nullptr;   // 表示
  QRadioButton* option11_ = nullptr;  // 印刷(Bata版)
  QRadioButton* option4_ = nullptr;   // Excel印刷
  QRadioButton* option5_ = nullptr;   // Excel保存
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QPushButton* command5_ = nullptr;
  QPushButton* command2_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QTableView* listView1_ = nullptr;
  QPushButton* command6_ = nullptr;
  QPushButton* command3_ = nullptr;
  QPushButton* command4_ = nullptr;
  QPushButton* command1_ = nullptr;
};

}  // namespace tallimo

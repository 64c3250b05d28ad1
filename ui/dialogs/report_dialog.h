// The report dialog "表示・印刷設定": choose a report, a period and an output, run it into the
// list, and print or export the report the list shows.
#pragma once
#include <functional>
#include <string>

#include <QDialog>

#include "excel/libreoffice_session.h"
#include "print/print_devices.h"
#include "ui/dialogs/progress_window.h"
#include "print/report_printer_table.h"
#include "print/report_printers.h"
#include "reports/report_catalogue.h"
#include "reports/report_view.h"
#include "ui/app/app_state.h"
#include "ui/platform/prompter.h"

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

// The spreadsheet save dialog's filter: the file's extension chooses the format.
inline constexpr const char* kExcelFileFilter =
    "Excelファイル(*.xls)|*.xls|Excelファイル 2007以降(*.xlsx)|*.xlsx|"
    "OpenDocumentスプレッドシート(*.ods)|*.ods|すべてのファイル(*.*)|*.*";

// Where the Excel outputs get their spreadsheet application and template workbooks.
struct SpreadsheetSetup {
  SpreadsheetSessionFactory makeSession;  // one application per output
  std::string programDir;                 // the template workbooks lie here
};

class ReportDialog : public QDialog {
  Q_OBJECT
 public:
  // mainWindow owns the progress window of a print, so it stays above the window it reports to.
  ReportDialog(AppState& state, Prompter& prompter, PrintDevices& devices, SpreadsheetSetup spreadsheet,
               QWidget* owner = nullptr, QWidget* mainWindow = nullptr);
  ~ReportDialog() override;

  // Refills the item box for the selected target (a mouse release over a target option).
  void FillItemList();
  // The catalogue's items listed under a target, in catalogue order.
  void AddCatalogueItems(DialogTarget target);
  // 実行: the request from the choices, then its report into the list and out.
  void RunReport();
  // Says so when the shown request is a ledger of an account the book has not (got).
  bool ShownAccountMissing();
  // The buttons under the list, on the report the list shows (ShownRequest).
  void PrintShown();       // 印刷
  void PreviewShown();     // 印刷プレビュー
  void ExcelPrintShown();  // Excel印刷
  void ExcelSaveShown();   // Excel保存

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
  // The request's report built into the list, then shown, printed or exported. A failed
  // output ends with one message box.
  void Output(const ReportRequest& request, OutputMode mode, const std::string& fileName);
  // A report the catalogue streams (one that grows with the book) shows its first rows in the
  // list at once; the whole report then replaces them, the same rows first. Leaves the view
  // empty and the list changing.
  void ShowFirstRows(const ReportRequest& request);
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

  QRadioButton* accountTarget_ = nullptr;       // Option1 勘定科目
  QRadioButton* statementsTarget_ = nullptr;    // Option2 財務諸表
  QRadioButton* journalTarget_ = nullptr;       // Option6 仕訳帳
  QRadioButton* ledgerTarget_ = nullptr;        // Option10 総勘定元帳
  SimpleCombo* itemBox_ = nullptr;              // Combo4
  QRadioButton* allDatesPeriod_ = nullptr;      // Option8 すべて
  QRadioButton* rangePeriod_ = nullptr;         // Option7 任意の期間
  QRadioButton* toDatePeriod_ = nullptr;        // Option9 期首から任意の日まで
  QLineEdit* fromDate_ = nullptr;               // Text2
  QLineEdit* toDate_ = nullptr;                 // Text1
  UpDown* fromDateSpinner_ = nullptr;           // UpDown2
  UpDown* toDateSpinner_ = nullptr;             // UpDown1
  QRadioButton* showOutput_ = nullptr;          // Option3 表示
  QRadioButton* printOutput_ = nullptr;         // Option11 印刷(Bata版)
  QRadioButton* excelPrintOutput_ = nullptr;    // Option4 Excel印刷
  QRadioButton* excelSaveOutput_ = nullptr;     // Option5 Excel保存
  QCheckBox* carryForwardCheck_ = nullptr;      // Check1
  QCheckBox* printEmptyCheck_ = nullptr;        // Check2
  QPushButton* printSettingsButton_ = nullptr;  // Command5
  QPushButton* runButton_ = nullptr;            // Command2 実行
  QGroupBox* listFrame_ = nullptr;              // Frame2
  QTableView* reportList_ = nullptr;            // ListView1
  QPushButton* printButton_ = nullptr;          // Command6 印刷
  QPushButton* previewButton_ = nullptr;        // 印刷プレビュー
  QPushButton* excelSaveButton_ = nullptr;      // Command3 Excel保存
  QPushButton* excelPrintButton_ = nullptr;     // Command4 Excel印刷
  QPushButton* closeButton_ = nullptr;          // Command1 閉じる
};

}  // namespace tallimo

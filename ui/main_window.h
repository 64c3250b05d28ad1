// The main window: company details, journal entry, balance inquiry, the journal list, the menus
// and toolbar, the book file commands, and the start-up and exit of the program.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QRect>

#include "book/book_file.h"
#include "core/journal_entry.h"
#include "print/print_devices.h"
#include "ui/app_state.h"
#include "ui/entry_panel.h"
#include "ui/prompter.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;

namespace tallimo {

class MainWindow;
class JournalModel;
class UpDown;

// Windows of later work plug in here; an empty hook makes its menu item do nothing.
struct DialogHooks {
  std::function<void(MainWindow&)> newBook;          // shown after New has emptied the book
  std::function<void(MainWindow&)> reports;          // `hyouji` and the toolbar's report button
  std::function<void(MainWindow&)> printSettings;    // `menuPrintSet`
  std::function<void(MainWindow&)> companyDetails;   // `kiso`
  std::function<void(MainWindow&)> chartOfAccounts;  // `kamoku`
};

struct StartupInput {
  std::string iniFile;      // the settings file
  std::string commandLine;  // the arguments joined by blanks
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(AppState& state, Prompter& prompter, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up sequence, run once before the window is first shown.
  void RunStartup(const StartupInput& input);

  // Commands of the buttons, menus and toolbar.
  void AddEntry();
  void EditSelectedEntry();
  void ShowBalance();
  void NewBook();
  void OpenCommand();
  void SaveCommand();
  void SaveAsCommand();
  void ShowOptions();
  void ShowAbout();

  // saveMode 1 saves to path when a file is there, otherwise (and for 0) asks for a name,
  // which then replaces path.
  SaveResult SaveBook(int saveMode, std::string& path);
  // Replaces the book with the file's, after asking when a book is loaded.
  bool OpenBook(const std::string& path);

  // What later dialogs need of the window.
  AppState& State() { return state_; }
  Prompter& Prompts() { return prompter_; }
  JournalModel& Journal() { return *model_; }
  // The current print device, which every print run uses; checked against the stored one at start-up.
  PrintDevices& Devices() { return devices_; }
  // The common dialog's font chooser: the face and size it opens on, preset at start-up from
  // the print settings and kept from one choice to the next.
  FontChoice& FontChooser() { return fontChooser_; }
  QString StatusText() const;
  void SetStatusText(const QString& text);
  void ShowBasicInfo();
  void RefillAccountSelectors(const std::vector<std::string>& names);
  void ClearInquiryResult();
  DialogHooks hooks;

  // The journal's column widths in twips, as written at exit.
  std::vector<double> ColumnWidthsTwips() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar(QWidget* central);
  void BuildBasicInfoFrame(QWidget* central);
  void BuildEntryFrame(QWidget* central);
  void BuildInquiryFrame(QWidget* central);
  void BuildJournalFrame(QWidget* central);
  void InstallKeyFilters();
  void OnToolbarButton(QAction* action);
  void ShowCheckMessages(const std::string& messages);
  void ReportSave(SaveResult result);
  void RestoreGeometry();
  void RestoreColumnWidths();
  void OpenStartupBook(const std::string& commandLine);
  void WriteWindowSettings();
  void SetColumnTwips(int column, double twips);
  void SetOuterGeometryTwips(double left, double top, double width, double height);
  void RunHook(const std::function<void(MainWindow&)>& hook);

  AppState& state_;
  Prompter& prompter_;
  JournalModel* model_ = nullptr;

  QToolBar* toolbar1_ = nullptr;
  QGroupBox* frame1_ = nullptr;  // "仕訳帳"
  QTableView* listView1_ = nullptr;
  EntryPanel entry_;
  QPushButton* command5_ = nullptr;
  QPushButton* command6_ = nullptr;
  QComboBox* combo3_ = nullptr;
  QLineEdit* text5_ = nullptr;
  UpDown* upDown2_ = nullptr;
  QPushButton* command1_ = nullptr;
  QLabel* label14_ = nullptr;  // company name
  QLabel* label16_ = nullptr;  // fiscal period
  QLabel* label18_ = nullptr;  // fiscal year
  QLabel* label12_ = nullptr;  // inquiry: account
  QLabel* label11_ = nullptr;  // inquiry: date
  QLabel* label9_ = nullptr;   // inquiry: balance
  QLabel* statusText_ = nullptr;

  std::array<double, kJournalColumnCount> columnTwips_{};
  bool settingColumnWidths_ = false;
  std::string dialogFileName_;  // the file name the file dialogs open on
  PrintDevices devices_;
  FontChoice fontChooser_;
  QRect wantedOuterGeometry_;   // a restored size still to be corrected for the frame once shown
  bool exiting_ = false;
};

}  // namespace tallimo

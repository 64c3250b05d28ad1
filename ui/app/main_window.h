// The main window: company details, journal entry, balance inquiry, the journal list, the menus
// and toolbar, and the start-up of the program. The book file commands are in book_commands.h,
// what the window keeps between runs in window_state.h.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>

#include "book/book_file.h"
#include "core/fiscal_year.h"
#include "core/journal_entry.h"
#include "print/print_devices.h"
#include "ui/app/app_state.h"
#include "ui/controllers/book_commands.h"
#include "ui/widgets/entry_panel.h"
#include "ui/platform/prompter.h"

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
class AccountCompletion;
class BookHistory;
class DescriptionCompletion;
class JournalFilterModel;
class JournalSearchBar;
class JournalModel;
class UpDown;
class WindowState;

// Windows of later work plug in here; an empty hook makes its menu item do nothing.
struct DialogHooks {
  std::function<void(MainWindow&)> newBook;          // shown after New has emptied the book
  std::function<void(MainWindow&)> reports;          // `hyouji` and the toolbar's report button
  std::function<void(MainWindow&)> printSettings;    // `menuPrintSet`
  std::function<void(MainWindow&)> companyDetails;   // `kiso`
  std::function<void(MainWindow&)> chartOfAccounts;  // `kamoku`
  std::function<void(MainWindow&)> trendChart;       // 推移グラフ
  std::function<void(MainWindow&)> importCsv;        // 仕訳のインポート(CSV)…
  std::function<void(MainWindow&)> exportCsv;        // 仕訳のエクスポート(CSV)…
  std::function<void(MainWindow&)> exportFound;      // the search bar's CSV保存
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
  // Ends the window at once, as the exit does after its questions (SIGTERM).
  void CloseWithoutQuestions();

  // Commands of the buttons, menus and toolbar.
  void AddEntry();
  void EditSelectedEntry();
  void ShowBalance();
  void ShowOptions();
  void ShowAbout();
  // 編集 and the journal list's own commands.
  void Undo();
  void Redo();
  void OpenSearch();
  void CopySelectedEntry();
  void DeleteSelectedEntry();
  // 振替伝票: a new voucher, or the voucher of a journal row (0-based) to correct or delete.
  void ShowVoucherWindow(std::optional<std::size_t> voucherRow);
  // 「伝票で訂正」: the selected row's whole voucher in the 振替伝票 window.
  void CorrectSelectedVoucher();
  void ShowCounterpartyEditor();
  // 期間の締め: asks the 締め日 and closes the period through it.
  void ClosePeriod();
  // 締めの解除: asks first, then leaves no period closed.
  void ReopenPeriod();
  // 反対仕訳を作成: the selected voucher's reversal added and selected.
  void ReverseSelectedVoucher();
  // Every row of the vouchers the search bar's query finds, in journal order (all rows when it asks nothing).
  std::vector<std::size_t> FoundRows() const;

  // New, open, save, save as and the exit's save.
  BookCommands& Files() { return files_; }
  // Geometry, column widths and the book's path, kept in the settings file between runs.
  WindowState& SavedState() { return *savedState_; }

  // What later dialogs need of the window.
  AppState& State() { return state_; }
  Prompter& Prompts() { return prompter_; }
  JournalModel& Journal() { return *model_; }
  // Every undoable change of the book goes through here.
  BookHistory& History() { return *history_; }
  // The current print device, which every print run uses; checked against the stored one at start-up.
  PrintDevices& Devices() { return devices_; }
  // The common dialog's font chooser: the face and size it opens on, preset at start-up from
  // the print settings and kept from one choice to the next.
  FontChoice& FontChooser() { return fontChooser_; }
  // What the status bar shows: the book's path.
  QString StatusText() const;
  void ShowBasicInfo();
  void RefillAccountSelectors(const std::vector<std::string>& names);
  void ClearInquiryResult();
  DialogHooks hooks;
  // Runs a hook when one is set.
  void RunHook(const std::function<void(MainWindow&)>& hook);
  // A menu item by its object name, as the menu table declares it; null when there is none.
  QAction* MenuAction(const std::string& objectName) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar(QWidget* central);
  void BuildBasicInfoFrame(QWidget* central);
  void BuildEntryFrame(QWidget* central);
  void BuildInquiryFrame(QWidget* central);
  void BuildJournalFrame(QWidget* central);
  void InstallKeyFilters();
  void OnToolbarButton(QAction* action);
  void ShowCheckMessages(const std::vector<std::string>& messages);
  // A date outside the fiscal year is added only when the user says so (いいえ by default).
  bool ConfirmInFiscalYear(const std::optional<FiscalYear>& year, const std::string& date);
  // The daily-work parts (main_window_daily.cpp).
  void ConnectEditMenu();  // undo and redo follow the history
  void BuildDailyWork(QWidget* central);
  std::optional<std::size_t> SelectedJournalIndex() const;  // 0-based, in the journal
  void ShowJournalRow(int journalIndex);
  void FitJournalList();
  void UseFilter(bool on);
  void FitDescriptionColumn();
  void FitAmountColumns();
  // The 伝票番号 column shows for books that use vouchers only; Place sets it up again after
  // the list changed its model.
  void ShowVoucherNumberColumn();
  // The 締め日 in the status bar, or nothing while no period is closed.
  void ShowClosedThrough();
  // Tells the refusal and returns true when date lies in the closed period.
  bool RefusedAsClosed(std::string_view date);
  void PlaceVoucherNumberColumn();

  AppState& state_;
  Prompter& prompter_;
  JournalModel* model_ = nullptr;
  BookHistory* history_ = nullptr;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, QAction*> menuActions_;
  JournalFilterModel* filter_ = nullptr;
  JournalSearchBar* searchBar_ = nullptr;
  DescriptionCompletion* descriptionCompletion_ = nullptr;
  std::vector<AccountCompletion*> accountCompletions_;
  bool fittingColumns_ = false;
  BookCommands files_{*this};
  WindowState* savedState_ = nullptr;

  QToolBar* toolbar_ = nullptr;        // Toolbar1
  QGroupBox* journalFrame_ = nullptr;  // Frame1 "仕訳帳"
  QTableView* journalList_ = nullptr;  // ListView1
  EntryPanel entry_;
  QPushButton* addButton_ = nullptr;          // Command5 追加
  QPushButton* editButton_ = nullptr;         // Command6 選択項目編集
  QComboBox* inquiryAccount_ = nullptr;       // Combo3
  QLineEdit* inquiryDate_ = nullptr;          // Text5
  UpDown* inquiryDateSpinner_ = nullptr;      // UpDown2
  QPushButton* showBalanceButton_ = nullptr;  // Command1 表示
  QLabel* companyNameLabel_ = nullptr;        // Label14
  QLabel* fiscalPeriodLabel_ = nullptr;       // Label16
  QLabel* fiscalYearLabel_ = nullptr;         // Label18
  QLabel* shownAccountLabel_ = nullptr;       // Label12: the inquiry's account
  QLabel* shownDateLabel_ = nullptr;          // Label11: the inquiry's date
  QLabel* shownBalanceLabel_ = nullptr;       // Label9: the inquiry's balance
  QLabel* bookPathLabel_ = nullptr;           // StatusBar1Text
  QLabel* closedThroughLabel_ = nullptr;      // ClosedThroughText

  PrintDevices devices_;
  FontChoice fontChooser_;
  bool exiting_ = false;
};

}  // namespace tallimo

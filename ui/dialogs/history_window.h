// The 操作履歴 window: the book's history of changes filtered as `tallimo-cli history` filters it
// (by when, 伝票番号, 種別, 取引先 and late entry, all at once), the chosen event's content before
// and after side by side, the list printed through the page engine and written as CSV.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "document/book_observer.h"
#include "reports/history_list.h"
#include "reports/report_view.h"
#include "ui/app/app_state.h"
#include "ui/platform/prompter.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tallimo {

class PrintDevices;
class ReportViewModel;

inline constexpr const char* kHistoryWindowTitle = "操作履歴";
// The header of the window's CSV: the list's columns, then each event's whole content.
inline constexpr const char* kHistoryCsvHeader = "連番,日時,種別,伝票番号,日付,内容,変更前,変更後";

// The rows as CSV under kHistoryCsvHeader, UTF-8 with a byte-order mark as the journal's export
// writes it. 変更前 and 変更後 hold the content as the book keeps it: a line per voucher line,
// its fields separated by tabs.
std::string HistoryCsv(const std::vector<HistoryListRow>& rows);

class HistoryWindow : public QDialog, private BookObserver {
  Q_OBJECT
 public:
  HistoryWindow(AppState& state, Prompter& prompter, PrintDevices& devices, QWidget* owner = nullptr);
  ~HistoryWindow() override;

  // 検索: the list again under the conditions as typed; false when one of them is refused.
  bool Search();
  // 条件クリア: every condition emptied and the whole history listed.
  void ClearConditions();
  void PrintList();
  void ExportCsv();

  const std::vector<HistoryListRow>& Rows() const { return rows_; }
  // The event whose content the two panes show; none before a row is chosen.
  const HistoryEvent* Shown() const { return shown_; }

 private:
  std::optional<HistoryQuery> ReadQuery();
  // The list under the last accepted query, as the book now stands.
  void Fill();
  void ShowSelected();
  void ShowNote();
  std::string Caption() const;

  // The history grows with every edit, and a book opened anew brings another one.
  void SavedStateChanged() override;
  void BookReset() override;

  AppState& state_;
  Prompter& prompter_;
  PrintDevices& devices_;
  HistoryQuery query_;
  std::vector<HistoryListRow> rows_;
  const HistoryEvent* shown_ = nullptr;
  std::optional<std::uint64_t> shownSequence_;  // shown_'s 連番, which outlives the pointer
  ReportView listView_;
  ReportView beforeView_;
  ReportView afterView_;
  ReportViewModel* listModel_;
  ReportViewModel* beforeModel_;
  ReportViewModel* afterModel_;

  QLineEdit* from_;
  QLineEdit* to_;
  QLineEdit* voucher_;
  QComboBox* kind_;
  QLineEdit* counterparty_;
  QLineEdit* lateDays_;
  QLabel* note_;
  QLabel* count_;
  QTableView* list_;
  QTableView* before_;
  QTableView* after_;
};

// Shows the owner's one 操作履歴 window, made on first use; it lives until closed.
HistoryWindow* ShowHistoryWindow(AppState& state, Prompter& prompter, PrintDevices& devices, QWidget* owner);

}  // namespace tallimo

// The search bar over the journal list: a filter model between the journal and the list, and
// the row of boxes (description, account, date range, amount) that sets its query as one types.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <QSortFilterProxyModel>
#include <QWidget>

#include "core/book.h"
#include "core/date.h"
#include "reports/journal_search.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tallimo {

// NFKC by Qt's normaliser, then ASCII letters lowered: the fold the window searches with.
std::string QtSearchFold(std::string_view utf8);

// Passes the journal's rows that meet the query, in journal order; with no query, every row.
class JournalFilterModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  JournalFilterModel(const Book& book, QObject* parent = nullptr);
  void SetQuery(JournalQuery query);
  const JournalQuery& Query() const { return search_.Query(); }

 signals:
  // After every new query; the window shows the journal itself while the query is empty.
  void queryChanged(bool empty);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  const Book& book_;
  JournalSearch search_;
};

class JournalSearchBar : public QWidget {
  Q_OBJECT
 public:
  // today: what a date without a year means.
  // journal: the filter's source, which the filter lets go of while nothing is asked.
  JournalSearchBar(JournalFilterModel& filter, QAbstractItemModel& journal, std::function<Date()> today,
                   QWidget* parent);

  // Shows the bar with the focus in the description box; Close empties it and shows every row.
  void Open();
  void Close();
  // The names the account box offers.
  void SetAccountNames(const QStringList& names);
  // Rewrites "n件 / 全m件" from the filter's row count.
  void UpdateCount();

 signals:
  void closed();
  // CSV保存: the vouchers found are wanted as a file.
  void exportRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyQuery();

  JournalFilterModel& filter_;
  QAbstractItemModel& journal_;
  std::function<Date()> today_;
  QLineEdit* text_;
  QComboBox* account_;
  QLineEdit* from_;
  QLineEdit* to_;
  QLineEdit* amount_;
  QLineEdit* amountMin_;
  QLineEdit* amountMax_;
  QLineEdit* counterparty_;
  QComboBox* taxClass_;
  QToolButton* export_;
  QLabel* count_;
  bool rangeReversed_ = false;
  QToolButton* close_;
};

}  // namespace tallimo

// Completion in the entry panel and the correction dialog: 適用 offers the book's earlier
// descriptions, most recent first, matched anywhere in the text; the account boxes offer accounts
// by code prefix or name part, and take a match only one account has with Tab or Enter.
#pragma once
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/book.h"
#include "core/voucher.h"

class QAbstractItemModel;
class QComboBox;
class QCompleter;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QStringListModel;

namespace tallimo {

// Descriptions gathered from the journal when the box is next entered after a change, so an
// entry added (or undone) costs nothing until completion is wanted.
class DescriptionCompletion : public QObject {
  Q_OBJECT
 public:
  // journal: the model whose changes make the list stale.
  DescriptionCompletion(QLineEdit* box, const Book& book, QAbstractItemModel& journal);
  QCompleter* Completer() const { return completer_; }
  // Rebuilds the list now if the journal changed since the last build.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* box_;
  const Book& book_;
  QStringListModel* list_;
  QCompleter* completer_;
  bool stale_ = true;
};

// The book's descriptions, most recent first, each once: in full where a voucher's detail keeps
// them, else as the plain field holds them.
QStringList BookDescriptions(const Book& book);

// A box that offers the descriptions of list as 適用 does, matched anywhere in the text; Tab and
// Enter take the highlighted one (the 振替伝票 grid's 摘要 cells, which share one list).
void OfferDescriptions(QLineEdit* box, QAbstractItemModel* list);

// An account box's completion: the popup shows "code name", choosing one puts the name in.
// Up and Down never step the box to another account while it holds a text of its own.
// The box is a selector, or a plain line (a cell of the 振替伝票 grid).
class AccountCompletion : public QObject {
  Q_OBJECT
 public:
  explicit AccountCompletion(QComboBox* combo);
  explicit AccountCompletion(QLineEdit* line);
  void SetAccounts(const AccountTable& accounts);
  QCompleter* Completer() const { return completer_; }

  // The one account the text names: its full code, or a code start or name part no other
  // account has; none for a name as it stands, a blank-padded text, or several matches.
  std::optional<QString> UniqueMatch(const QString& text) const;
  // Puts the unique match's name into the box; false when there is none.
  bool AcceptUniqueMatch();
  // Watches the box's keys ahead of every filter installed so far, so Enter settles the
  // account before it presses a button.
  void WatchKeysFirst();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect();
  void OnEdited(const QString& text);
  void ShowMatches(const QString& text);
  QComboBox* combo_;  // null for a plain line
  QLineEdit* line_;
  QStandardItemModel* accounts_;
  QSortFilterProxyModel* matches_;
  QCompleter* completer_;
};

// A 取引先 box's completion: the popup shows "code name (kana)" of the master, matched by code
// start or a part of the name or the kana; choosing one, or Tab or Enter on a text only one
// 取引先 matches, puts its code in.
class CounterpartyCompletion : public QObject {
  Q_OBJECT
 public:
  CounterpartyCompletion(QLineEdit* line, const std::vector<Counterparty>& counterparties);
  QCompleter* Completer() const { return completer_; }
  // The one code the text names: a code as it is, or the only 取引先 whose code starts with it or
  // whose name or kana holds it.
  std::optional<QString> UniqueMatch(const QString& text) const;
  bool AcceptUniqueMatch();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnEdited(const QString& text);
  QLineEdit* line_;
  QStandardItemModel* counterparties_;
  QSortFilterProxyModel* matches_;
  QCompleter* completer_;
};

}  // namespace tallimo

// The completers. Account matching is done by a filter model of our own (code prefix or name
// part) and shown unfiltered, since QCompleter knows only one way of matching per list.
#include "ui/widgets/entry_completion.h"

#include <deque>
#include <functional>
#include <unordered_set>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>

namespace tallimo {

namespace {

// Roles above Qt::UserRole keep an account's name and code apart from its shown "code  name" text;
// the filters, UniqueMatch and the completion role read these.
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kCodeRole = Qt::UserRole + 2;

// Rows whose code starts with the typed text or whose name holds it.
class AccountMatches : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetTyped(const QString& typed) {
    // Trimmed so blanks around the text don't stop a match; invalidateFilter then re-runs
    // filterAcceptsRow over every row.
    typed_ = typed.trimmed();
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    // An empty text lets every row through, so the popup can show the whole chart.
    if (typed_.isEmpty()) return true;
    const QModelIndex index = sourceModel()->index(row, 0, parent);
    // For a typed "10", code "1001" passes by prefix and code "2100" does not; a name passes if it
    // holds "10" anywhere. Case is ignored in both tests.
    return index.data(kCodeRole).toString().startsWith(typed_, Qt::CaseInsensitive) ||
           index.data(kNameRole).toString().contains(typed_, Qt::CaseInsensitive);
  }

 private:
  QString typed_;
};

// Hiragana as katakana, so a reading typed either way finds the master's フリガナ.
QString FoldKana(const QString& text) {
  QString folded = text;
  for (QChar& c : folded) {
    // Moves each code point in U+3041 to U+3096 up by 0x60 into the katakana block, so あ (U+3042)
    // becomes ア (U+30A2); katakana and all other characters stay as they are.
    if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) c = QChar(static_cast<char16_t>(c.unicode() + 0x60));
  }
  return folded;
}

constexpr int kKanaRole = Qt::UserRole + 3;

// Rows whose code starts with the typed text or whose name or kana holds it.
class CounterpartyMatches : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetTyped(const QString& typed) {
    typed_ = typed.trimmed();
    invalidateFilter();
  }
  // Static, so UniqueMatch can apply the very test the filter uses to the unfiltered rows. Both
  // sides of the kana test are folded: a typed "あい" finds a kana "アイ", and a typed "アイ" finds a
  // kana "あい".
  static bool Matches(const QModelIndex& index, const QString& typed) {
    return index.data(kCodeRole).toString().startsWith(typed, Qt::CaseInsensitive) ||
           index.data(kNameRole).toString().contains(typed, Qt::CaseInsensitive) ||
           FoldKana(index.data(kKanaRole).toString()).contains(FoldKana(typed), Qt::CaseInsensitive);
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    return typed_.isEmpty() || Matches(sourceModel()->index(row, 0, parent), typed_);
  }

 private:
  QString typed_;
};

// Tab and Enter in an open popup take the highlighted row, or what choose makes of none, and
// close it; Tab then moves on, and where enterAdds, Enter goes on to the box and presses 追加.
// Qt's own popup would spend the key on closing itself.
class PopupKeys : public QObject {
 public:
  PopupKeys(QCompleter* completer, bool enterAdds, std::function<void(const QModelIndex&)> choose)
      : QObject(completer), completer_(completer), enterAdds_(enterAdds), choose_(std::move(choose)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses on this completer's own popup are handled; every other event passes on.
    if (event->type() != QEvent::KeyPress || watched != completer_->popup()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped so that the keypad's Enter counts as a plain Enter.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Shift+Tab arrives as Key_Backtab, so Backtab is taken with or without Shift; any other
    // modifier leaves the key to Qt.
    const bool tab = (key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) ||
                     (key->key() == Qt::Key_Backtab && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    QWidget* box = completer_->widget();
    if ((!tab && !enter) || box == nullptr) return false;
    // Read before hiding; an invalid index means no row was highlighted, and choose decides what
    // to put in.
    const QModelIndex current = completer_->popup()->currentIndex();
    completer_->popup()->hide();
    choose_(current);
    if (tab || enterAdds_) {
      // A fresh copy of the key goes to the box itself after choose has written the text, so the
      // box's own Tab or Enter handling acts on the chosen value.
      QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
      QCoreApplication::sendEvent(box, &again);
    }
    // True consumes the original key, so the popup never sees it.
    return true;
  }

 private:
  QCompleter* completer_;
  bool enterAdds_;
  std::function<void(const QModelIndex&)> choose_;
};

}  // namespace

DescriptionCompletion::DescriptionCompletion(QLineEdit* box, const Book& book, QAbstractItemModel& journal)
    : QObject(box), box_(box), book_(book), list_(new QStringListModel(this)), completer_(new QCompleter(list_, this)) {
  completer_->setObjectName(QStringLiteral("DescriptionCompleter"));
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  // Matches a typed part anywhere in a description, ignoring case.
  completer_->setFilterMode(Qt::MatchContains);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  // Keeps the list's own order, most recent first, instead of letting the completer assume a sort.
  completer_->setModelSorting(QCompleter::UnsortedModel);
  completer_->setMaxVisibleItems(12);
  box->setCompleter(completer_);
  box->installEventFilter(this);
  // One Enter adds the entry even while the popup shows the description typed or highlighted.
  completer_->popup()->installEventFilter(new PopupKeys(completer_, true, [this](const QModelIndex& current) {
    if (current.isValid()) box_->setText(current.data().toString());
  }));
  // Any change to the journal model only marks the list stale; the walk over the book waits for
  // Refresh.
  const auto stale = [this] { stale_ = true; };
  connect(&journal, &QAbstractItemModel::rowsInserted, this, stale);
  connect(&journal, &QAbstractItemModel::rowsRemoved, this, stale);
  connect(&journal, &QAbstractItemModel::modelReset, this, stale);
  connect(&journal, &QAbstractItemModel::layoutChanged, this, stale);
  connect(&journal, &QAbstractItemModel::dataChanged, this, stale);
}

void DescriptionCompletion::Refresh() {
  if (!stale_) return;
  stale_ = false;
  // The list is rebuilt in full from the book, not from the model that signalled.
  list_->setStringList(BookDescriptions(book_));
}

QStringList BookDescriptions(const Book& book) {
  // The journal runs by date, so walking it backwards gives the most recent use first.
  QStringList descriptions;
  // seen holds views, not copies: views into the journal's strings and into the details kept in
  // read.
  std::unordered_set<std::string_view> seen;
  auto offer = [&](std::string_view text) {
    if (text.empty() || !seen.insert(text).second) return;
    descriptions << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  };
  const VoucherDetails& details = book.extension.details;
  // A deque never moves its elements on emplace_back, so views into earlier details stay valid
  // while more are added.
  std::deque<VoucherDetail> read;  // the texts seen point into these
  // i-- > 0 tests the old value, so the body sees size-1 down to 0, and an empty journal runs no
  // iteration.
  for (std::size_t i = book.journal.size(); i-- > 0;) {
    // A voucher's detail holds its descriptions in full, where the plain field may be cut.
    if (!details.empty()) {
      const VoucherNumber number = book.journal.Voucher(i);
      // A number of 0 is never skipped here.
      if (number != 0 && i + 1 < book.journal.size() && book.journal.Voucher(i + 1) == number &&
          details.Contains(number))
        continue;  // its lines were offered at the row after
      // A found detail is moved into read, its debit lines are offered before its credit lines,
      // and the row's plain description is not offered.
      if (std::optional<VoucherDetail> found = details.Find(number)) {
        const VoucherDetail& lines = read.emplace_back(std::move(*found));
        for (const VoucherLine& line : lines.debit) offer(line.description);
        for (const VoucherLine& line : lines.credit) offer(line.description);
        continue;
      }
    }
    // Rows without a detail, and every row when the book has none, offer their plain field. With
    // rows 家賃, 電気, 家賃 in date order, the walk yields 家賃 then 電気.
    offer(book.journal[i].description);
  }
  return descriptions;
}

void OfferDescriptions(QLineEdit* box, QAbstractItemModel* list) {
  // The completer is a child of the box; the list is shared and owned by the caller, and nothing
  // here marks it stale.
  auto* completer = new QCompleter(list, box);
  completer->setObjectName(box->objectName() + QStringLiteral("Completer"));
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setModelSorting(QCompleter::UnsortedModel);
  completer->setMaxVisibleItems(12);
  box->setCompleter(completer);
  // enterAdds is false, so Enter only takes the highlighted text and stops there.
  completer->popup()->installEventFilter(new PopupKeys(completer, false, [box](const QModelIndex& current) {
    if (current.isValid()) box->setText(current.data().toString());
  }));
}

bool DescriptionCompletion::eventFilter(QObject* watched, QEvent* event) {
  // Entering the box refreshes, and so does a key press while stale, which covers a journal change
  // made while the box keeps focus. The event is never consumed.
  if (event->type() == QEvent::FocusIn || (event->type() == QEvent::KeyPress && stale_)) Refresh();
  return QObject::eventFilter(watched, event);
}

AccountCompletion::AccountCompletion(QComboBox* combo)
    : QObject(combo),
      combo_(combo),
      line_(combo->lineEdit()),
      accounts_(new QStandardItemModel(this)),
      matches_(new AccountMatches(this)),
      completer_(new QCompleter(this)) {
  completer_->setObjectName(combo->objectName() + QStringLiteral("Completer"));
  // Qt calls the event filter installed last first, so installing ours after Connect puts it ahead
  // of the filters already on the box.
  Connect();
  WatchKeysFirst();
}

AccountCompletion::AccountCompletion(QLineEdit* line)
    : QObject(line),
      combo_(nullptr),
      line_(line),
      accounts_(new QStandardItemModel(this)),
      matches_(new AccountMatches(this)),
      completer_(new QCompleter(this)) {
  completer_->setObjectName(line->objectName() + QStringLiteral("Completer"));
  Connect();
  WatchKeysFirst();
}

void AccountCompletion::Connect() {
  // matches_ does the filtering and the completer shows its rows unfiltered, so Qt never applies
  // its single matching rule on top.
  matches_->setSourceModel(accounts_);
  completer_->setModel(matches_);
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  // The completer's text for a row is the name alone, not the shown "code  name".
  completer_->setCompletionRole(kNameRole);
  completer_->setMaxVisibleItems(12);
  // Set on the box itself: the combo's own completer hook would look the popup's text up in its list.
  line_->setCompleter(completer_);
  connect(line_, &QLineEdit::textEdited, this, &AccountCompletion::OnEdited);
  // With no row highlighted, Tab or Enter still takes a match that only one account has.
  completer_->popup()->installEventFilter(new PopupKeys(completer_, false, [this](const QModelIndex& current) {
    if (current.isValid()) {
      line_->setText(current.data(kNameRole).toString());
    } else {
      AcceptUniqueMatch();
    }
  }));
}

void AccountCompletion::WatchKeysFirst() {
  if (combo_ != nullptr) combo_->installEventFilter(this);
  line_->installEventFilter(this);
}

std::optional<QString> AccountCompletion::UniqueMatch(const QString& text) const {
  // A text with leading or trailing blanks gets no match.
  if (text.isEmpty() || text != text.trimmed()) return std::nullopt;
  std::optional<QString> byCode;
  std::optional<QString> only;
  int matches = 0;
  for (int row = 0; row < accounts_->rowCount(); ++row) {
    const QStandardItem* item = accounts_->item(row);
    const QString name = item->data(kNameRole).toString();
    const QString code = item->data(kCodeRole).toString();
    if (name == text) return std::nullopt;  // a name as it stands needs nothing
    // A full code wins over any count of partial matches: with codes 100 and 1001, "100" matches
    // both by prefix but names account 100.
    if (!code.isEmpty() && code == text) byCode = name;
    if (code.startsWith(text, Qt::CaseInsensitive) || name.contains(text, Qt::CaseInsensitive)) {
      ++matches;
      only = name;
    }
  }
  if (byCode) return byCode;
  // Otherwise exactly one partial match names an account; none or two or more give nothing.
  if (matches == 1) return only;
  return std::nullopt;
}

bool AccountCompletion::AcceptUniqueMatch() {
  const std::optional<QString> name = UniqueMatch(line_->text());
  if (!name) return false;
  // The popup is hidden before the text changes.
  completer_->popup()->hide();
  line_->setText(*name);
  return true;
}

void AccountCompletion::ShowMatches(const QString& text) {
  // Both constructors build matches_ as an AccountMatches.
  static_cast<AccountMatches*>(matches_)->SetTyped(text);
  // With no matching row the popup is hidden rather than opened empty; otherwise complete() shows
  // the filtered rows.
  if (matches_->rowCount() == 0) {
    completer_->popup()->hide();
    return;
  }
  completer_->complete();
}

bool AccountCompletion::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Only Tab and Shift+Tab settle the box on leaving; leaving for any other reason keeps the
    // text as typed.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) AcceptUniqueMatch();
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A key with any modifier besides the keypad flag passes through untouched.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // The match is settled and the event still goes on, so Enter reaches the box and its button
      // with the account already in.
      AcceptUniqueMatch();
    } else if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && !completer_->popup()->isVisible()) {
      // Stepping is for a box that is empty or names an account; a typed code or name part
      // gets its matches to choose from instead of silently becoming the list's next account.
      const QString text = line_->text();
      // A plain line, an empty box or a text that is exactly one of the combo's items lets the
      // arrow go to the combo as usual.
      if (combo_ == nullptr || text.isEmpty() ||
          combo_->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return false;
      ShowMatches(text);
      // True consumes the arrow, so the combo doesn't step.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void AccountCompletion::SetAccounts(const AccountTable& accounts) {
  // The table is rebuilt in full; an account with no name is left out. Code "101" with name "現金"
  // shows as "101  現金"; an account with no code shows its name alone.
  accounts_->clear();
  for (const AccountRecord& account : accounts) {
    if (account.name.empty()) continue;
    const QString name = QString::fromStdString(account.name);
    const QString code = QString::fromStdString(account.code);
    auto* item = new QStandardItem(code.isEmpty() ? name : code + QStringLiteral("  ") + name);
    item->setData(name, kNameRole);
    item->setData(code, kCodeRole);
    item->setEditable(false);
    accounts_->appendRow(item);
  }
}

void AccountCompletion::OnEdited(const QString& text) {
  // A blank text clears the filter, since SetTyped trims it to empty, and hides the popup instead
  // of listing every account.
  if (text.trimmed().isEmpty()) {
    static_cast<AccountMatches*>(matches_)->SetTyped(text);
    completer_->popup()->hide();
    return;
  }
  ShowMatches(text);
}

CounterpartyCompletion::CounterpartyCompletion(QLineEdit* line, const std::vector<Counterparty>& counterparties)
    : QObject(line),
      line_(line),
      counterparties_(new QStandardItemModel(this)),
      matches_(new CounterpartyMatches(this)),
      completer_(new QCompleter(this)) {
  for (const Counterparty& c : counterparties) {
    const QString code = QString::fromStdString(c.code);
    const QString name = QString::fromStdString(c.name);
    const QString kana = QString::fromStdString(c.kana);
    QString shown = code + QStringLiteral("  ") + name;
    // The kana is appended in full-width brackets only when the master has one.
    if (!kana.isEmpty()) shown += QStringLiteral("（") + kana + QStringLiteral("）");
    auto* item = new QStandardItem(shown);
    item->setData(code, kCodeRole);
    item->setData(name, kNameRole);
    item->setData(kana, kKanaRole);
    item->setEditable(false);
    counterparties_->appendRow(item);
  }
  matches_->setSourceModel(counterparties_);
  completer_->setObjectName(line->objectName() + QStringLiteral("Completer"));
  completer_->setModel(matches_);
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  // The completer's text for a row is the code, so choosing a counterparty puts its code in the
  // box.
  completer_->setCompletionRole(kCodeRole);
  completer_->setMaxVisibleItems(12);
  line_->setCompleter(completer_);
  connect(line_, &QLineEdit::textEdited, this, &CounterpartyCompletion::OnEdited);
  completer_->popup()->installEventFilter(new PopupKeys(completer_, false, [this](const QModelIndex& current) {
    if (current.isValid()) {
      line_->setText(current.data(kCodeRole).toString());
    } else {
      AcceptUniqueMatch();
    }
  }));
  // Installed last in the constructor, so this filter runs ahead of those installed before it.
  line_->installEventFilter(this);
}

std::optional<QString> CounterpartyCompletion::UniqueMatch(const QString& text) const {
  if (text.isEmpty() || text != text.trimmed()) return std::nullopt;
  std::optional<QString> only;
  int matches = 0;
  for (int row = 0; row < counterparties_->rowCount(); ++row) {
    const QModelIndex index = counterparties_->index(row, 0);
    const QString code = index.data(kCodeRole).toString();
    // Unlike accounts, an exact code ends the search at once, whatever partial matches came
    // before.
    if (code == text) return std::nullopt;  // a code as it stands needs nothing
    if (CounterpartyMatches::Matches(index, text)) {
      ++matches;
      only = code;
    }
  }
  if (matches == 1) return only;
  return std::nullopt;
}

bool CounterpartyCompletion::AcceptUniqueMatch() {
  const std::optional<QString> code = UniqueMatch(line_->text());
  if (!code) return false;
  completer_->popup()->hide();
  line_->setText(*code);
  return true;
}

bool CounterpartyCompletion::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) AcceptUniqueMatch();
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter with no modifier but the keypad flag settles the match, and the event still goes on to
    // the box.
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
      AcceptUniqueMatch();
  }
  return QObject::eventFilter(watched, event);
}

void CounterpartyCompletion::OnEdited(const QString& text) {
  static_cast<CounterpartyMatches*>(matches_)->SetTyped(text);
  // SetTyped has already filtered the rows; the popup opens only for a non-blank text that has at
  // least one match.
  if (text.trimmed().isEmpty() || matches_->rowCount() == 0) {
    completer_->popup()->hide();
    return;
  }
  completer_->complete();
}

}  // namespace tallimo

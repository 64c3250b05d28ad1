// The completers. Account matching is done by a filter model of our own (code prefix or name
// part) and shown unfiltered, since QCompleter knows only one way of matching per list.
#include "ui/widgets/entry_completion.h"

#include <unordered_set>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>

namespace tallimo {

namespace {

constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kCodeRole = Qt::UserRole + 2;

// Rows whose code starts with the typed text or whose name holds it.
class AccountMatches : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetTyped(const QString& typed) {
    typed_ = typed.trimmed();
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (typed_.isEmpty()) return true;
    const QModelIndex index = sourceModel()->index(row, 0, parent);
    return index.data(kCodeRole).toString().startsWith(typed_, Qt::CaseInsensitive) ||
           index.data(kNameRole).toString().contains(typed_, Qt::CaseInsensitive);
  }

 private:
  QString typed_;
};

}  // namespace

DescriptionCompletion::DescriptionCompletion(QLineEdit* box, const Book& book, QAbstractItemModel& journal)
    : QObject(box), book_(book), list_(new QStringListModel(this)), completer_(new QCompleter(list_, this)) {
  completer_->setObjectName(QStringLiteral("DescriptionCompleter"));
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setFilterMode(Qt::MatchContains);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  completer_->setModelSorting(QCompleter::UnsortedModel);
  completer_->setMaxVisibleItems(12);
  box->setCompleter(completer_);
  box->installEventFilter(this);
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
  // The journal runs by date, so walking it backwards gives the most recent use first.
  QStringList descriptions;
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = book_.journal.size(); i-- > 0;) {
    const std::string_view text = book_.journal[i].description;
    if (text.empty() || !seen.insert(text).second) continue;
    descriptions << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  list_->setStringList(descriptions);
}

bool DescriptionCompletion::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || (event->type() == QEvent::KeyPress && stale_)) Refresh();
  return QObject::eventFilter(watched, event);
}

AccountCompletion::AccountCompletion(QComboBox* combo)
    : QObject(combo),
      combo_(combo),
      accounts_(new QStandardItemModel(this)),
      matches_(new AccountMatches(this)),
      completer_(new QCompleter(this)) {
  matches_->setSourceModel(accounts_);
  completer_->setObjectName(combo->objectName() + QStringLiteral("Completer"));
  completer_->setModel(matches_);
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCompletionRole(kNameRole);
  completer_->setMaxVisibleItems(12);
  // Set on the box itself: the combo's own completer hook would look the popup's text up in its list.
  combo->lineEdit()->setCompleter(completer_);
  connect(combo->lineEdit(), &QLineEdit::textEdited, this, &AccountCompletion::OnEdited);
}

void AccountCompletion::SetAccounts(const AccountTable& accounts) {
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
  static_cast<AccountMatches*>(matches_)->SetTyped(text);
  if (text.trimmed().isEmpty() || matches_->rowCount() == 0) {
    completer_->popup()->hide();
    return;
  }
  completer_->complete();
}

}  // namespace tallimo

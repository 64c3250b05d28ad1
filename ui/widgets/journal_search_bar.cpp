// The search bar. Every edit rebuilds the filter in one go (a model reset, not thousands of
// row removals), which keeps typing into a 100,000-entry journal quick. A box whose text does
// not read as a date or an amount yet leaves its criterion out rather than emptying the list.
#include "ui/widgets/journal_search_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include "core/consumption_tax.h"
#include "core/money.h"
#include "ui/widgets/key_filters.h"
#include "ui/platform/ui_fonts.h"

namespace tallimo {

// After NFKC, full-width letters become ASCII and are then lowered, so "ＡＢＣ" and "abc" fold to the
// same string; letters outside A–Z keep their case.
std::string QtSearchFold(std::string_view utf8) {
  QString text =
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).normalized(QString::NormalizationForm_KC);
  for (QChar& c : text) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return text.toStdString();
}

// The fold function is handed to JournalSearch, which the filter asks about each row.
JournalFilterModel::JournalFilterModel(const Book& book, QObject* parent)
    : QSortFilterProxyModel(parent), book_(book), search_(QtSearchFold) {}

void JournalFilterModel::SetQuery(JournalQuery query) {
  search_.SetQuery(std::move(query));
  // Without a source model there are no rows to refilter, but queryChanged is still emitted so
  // listeners learn whether the query is empty.
  if (sourceModel() != nullptr) invalidate();
  emit queryChanged(search_.IsEmpty());
}

bool JournalFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  // An empty query lets every row through; a valid parent would be a child row, and those are
  // always accepted.
  if (search_.IsEmpty() || sourceParent.isValid()) return true;
  const auto row = static_cast<std::size_t>(sourceRow);
  // The row is checked against the book's journal size before it is matched, so a row index past
  // the end of the journal is rejected.
  return row < book_.journal.size() && search_.MatchesVoucher(book_, row);
}

namespace {

// The minimum width is widthChars average characters of the box's font; for example, 14 for the
// description box.
QLineEdit* SearchBox(QWidget* parent, const char* name, const char* placeholder, int widthChars) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setPlaceholderText(QString::fromUtf8(placeholder));
  box->setClearButtonEnabled(true);
  box->setMinimumWidth(box->fontMetrics().averageCharWidth() * widthChars);
  return box;
}

}  // namespace

// Every box edit calls ApplyQuery directly, so the filter follows the text as it is typed.
JournalSearchBar::JournalSearchBar(JournalFilterModel& filter, QAbstractItemModel& journal, std::function<Date()> today,
                                   QWidget* parent)
    : QWidget(parent), filter_(filter), journal_(journal), today_(std::move(today)) {
  setObjectName(QStringLiteral("SearchBar"));
  setAutoFillBackground(true);
  text_ = SearchBox(this, "SearchText", "適用", 14);
  account_ = new QComboBox(this);
  account_->setObjectName(QStringLiteral("SearchAccount"));
  account_->setEditable(true);
  account_->setInsertPolicy(QComboBox::NoInsert);
  account_->lineEdit()->setPlaceholderText(QStringLiteral("勘定科目"));
  account_->setMinimumContentsLength(6);
  account_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  from_ = SearchBox(this, "SearchFrom", "日付から", 11);
  to_ = SearchBox(this, "SearchTo", "日付まで", 11);
  amount_ = SearchBox(this, "SearchAmount", "金額", 10);
  amountMin_ = SearchBox(this, "SearchAmountMin", "金額から", 10);
  amountMax_ = SearchBox(this, "SearchAmountMax", "金額まで", 10);
  counterparty_ = SearchBox(this, "SearchCounterparty", "取引先", 10);
  taxClass_ = new QComboBox(this);
  taxClass_->setObjectName(QStringLiteral("SearchTaxClass"));
  // Index 0 is the placeholder meaning no tax class; ApplyQuery sets a class only for indexes
  // above 0.
  taxClass_->addItem(QStringLiteral("税区分"));  // no class asked
  for (const TaxClassInfo& info : TaxClasses()) taxClass_->addItem(QString::fromUtf8(info.name));
  export_ = new QToolButton(this);
  export_->setObjectName(QStringLiteral("SearchExport"));
  export_->setText(QStringLiteral("CSV保存"));
  export_->setToolTip(QStringLiteral("見つかった伝票をCSVファイルに書き出します"));
  export_->setAutoRaise(true);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("SearchCount"));
  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("SearchClose"));
  close_->setText(QStringLiteral("×"));
  close_->setToolTip(QStringLiteral("検索を閉じる (Esc)"));
  close_->setAutoRaise(true);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 2);
  row->setSpacing(4);
  // The description box gets stretch 3 and the other boxes 2; the buttons and the count keep their
  // natural size.
  row->addWidget(text_, 3);
  row->addWidget(account_, 2);
  row->addWidget(from_, 2);
  row->addWidget(new QLabel(QStringLiteral("～"), this));
  row->addWidget(to_, 2);
  row->addWidget(amount_, 2);
  row->addWidget(amountMin_, 2);
  row->addWidget(new QLabel(QStringLiteral("～"), this));
  row->addWidget(amountMax_, 2);
  row->addWidget(counterparty_, 2);
  row->addWidget(taxClass_, 2);
  row->addWidget(export_);
  row->addWidget(count_);
  row->addWidget(close_);

  // Each box is watched so Esc closes the bar from whichever box has focus.
  for (QLineEdit* box : {text_, account_->lineEdit(), from_, to_, amount_, amountMin_, amountMax_, counterparty_}) {
    connect(box, &QLineEdit::textChanged, this, &JournalSearchBar::ApplyQuery);
    box->installEventFilter(this);
  }
  // The combos themselves are watched as well, so Esc also works while the combo widget holds
  // focus.
  account_->installEventFilter(this);
  taxClass_->installEventFilter(this);
  connect(taxClass_, &QComboBox::currentIndexChanged, this, &JournalSearchBar::ApplyQuery);
  connect(export_, &QToolButton::clicked, this, &JournalSearchBar::exportRequested);
  auto* dateKeys = new DateStepKeys(this);
  from_->installEventFilter(dateKeys);
  to_->installEventFilter(dateKeys);
  connect(close_, &QToolButton::clicked, this, &JournalSearchBar::Close);
  connect(&filter_, &QAbstractItemModel::rowsInserted, this, &JournalSearchBar::UpdateCount);
  connect(&filter_, &QAbstractItemModel::rowsRemoved, this, &JournalSearchBar::UpdateCount);
  connect(&filter_, &QAbstractItemModel::modelReset, this, &JournalSearchBar::UpdateCount);
  connect(&filter_, &QAbstractItemModel::layoutChanged, this, &JournalSearchBar::UpdateCount);
  // The filter gives up its rows before the journal does, so the total is read after the journal.
  connect(&journal_, &QAbstractItemModel::rowsRemoved, this, &JournalSearchBar::UpdateCount);
  connect(&journal_, &QAbstractItemModel::rowsInserted, this, &JournalSearchBar::UpdateCount);
  connect(&journal_, &QAbstractItemModel::modelReset, this, &JournalSearchBar::UpdateCount);
  // The bar starts hidden until Open is called.
  hide();
}

void JournalSearchBar::Open() {
  show();
  raise();
  UpdateCount();
  // Selecting the old description lets a new search be typed straight over it.
  text_->setFocus(Qt::ShortcutFocusReason);
  text_->selectAll();
}

void JournalSearchBar::Close() {
  const bool wasVisible = isVisible();
  // Each clear fires textChanged and so ApplyQuery; once the last box is reset the query is empty
  // and every row shows.
  for (QLineEdit* box : {text_, from_, to_, amount_, amountMin_, amountMax_, counterparty_}) box->clear();
  taxClass_->setCurrentIndex(0);
  // Deselecting the item and then clearing the edit text leaves the account box with neither a
  // selection nor typed text.
  account_->setCurrentIndex(-1);
  account_->clearEditText();
  hide();
  // closed is emitted only when the bar was actually showing, so closing an already hidden bar
  // stays silent.
  if (wasVisible) emit closed();
}

void JournalSearchBar::SetAccountNames(const QStringList& names) {
  // The typed text is saved because clear() wipes it; it is put back after the new names are in
  // place.
  const QString typed = account_->currentText();
  // The combo's own signals are held while its list is replaced and the text is restored.
  account_->blockSignals(true);
  account_->clear();
  account_->addItems(names);
  account_->setCurrentIndex(-1);
  account_->setEditText(typed);
  account_->blockSignals(false);
}

namespace {

// A search reads an amount as it looks: full-width digits, comma, point and minus count as
// their half-width forms (the entry panel, which stores what is typed, still refuses them).
QString HalfWidthNumber(QString text) {
  // For example, "１，０００" becomes "1,000"; both the full-width hyphen-minus and the minus sign
  // become "-".
  for (QChar& c : text) {
    const char16_t code = c.unicode();
    if (code >= u'０' && code <= u'９') {
      c = QChar(u'0' + (code - u'０'));
    } else if (code == u'，') {
      c = u',';
    } else if (code == u'．') {
      c = u'.';
    } else if (code == u'－' || code == u'−') {
      c = u'-';
    }
  }
  return text;
}

}  // namespace

void JournalSearchBar::ApplyQuery() {
  JournalQuery query;
  query.text = text_->text().toStdString();
  query.account = account_->currentText().trimmed().toStdString();
  // Without a supplied clock the system date is used to complete dates typed without a year.
  const Date today = today_ ? today_() : Today();
  // An empty or blank box leaves its criterion unset, so it does not narrow the search.
  if (const QString from = from_->text().trimmed(); !from.isEmpty())
    query.fromDate = ParseDate(from.toStdString(), today);
  if (const QString to = to_->text().trimmed(); !to.isEmpty()) query.toDate = ParseDate(to.toStdString(), today);
  if (const QString amount = HalfWidthNumber(amount_->text().trimmed()); !amount.isEmpty())
    query.amount = ParseMoney(amount.toStdString());
  if (const QString min = HalfWidthNumber(amountMin_->text().trimmed()); !min.isEmpty())
    query.amountMin = ParseMoney(min.toStdString());
  if (const QString max = HalfWidthNumber(amountMax_->text().trimmed()); !max.isEmpty())
    query.amountMax = ParseMoney(max.toStdString());
  query.counterparty = counterparty_->text().trimmed().toStdString();
  if (taxClass_->currentIndex() > 0) query.taxClass = TaxClassByName(taxClass_->currentText().toStdString());
  // The flag is set before SetQuery, so any count update the filter triggers while refiltering
  // already sees the new range state.
  rangeReversed_ = query.HasEmptyAmountRange();
  filter_.SetQuery(std::move(query));
  UpdateCount();
}

void JournalSearchBar::UpdateCount() {
  // The C locale keeps the count's digits the same whatever the system locale is, for example
  // "120件 / 全5000件".
  const QLocale c = QLocale::c();
  const int all = journal_.rowCount();
  // When the filter has no source, every journal row is shown, so the shown count equals the
  // total.
  const int shown = filter_.sourceModel() != nullptr ? filter_.rowCount() : all;
  count_->setText(QStringLiteral("%1件 / 全%2件").arg(c.toString(shown), c.toString(all)));
  // A range upside down finds nothing; the bar says why rather than leaving an empty list unexplained.
  if (rangeReversed_) count_->setText(QStringLiteral("金額の範囲が逆です（下限が上限を超えています）"));
}

bool JournalSearchBar::eventFilter(QObject* watched, QEvent* event) {
  // Esc is consumed here, so the watched box never receives it.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tallimo

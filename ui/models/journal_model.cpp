/*
 * Presents the book's journal as a table for Qt views. It reads every cell straight from the Book
 * the document holds and keeps no copy of its own. Rows are journal entries, and the columns are
 * the nine journal columns followed by the voucher number column. The model registers as an
 * observer of the document when built and removes itself when destroyed. The document's before and
 * after notifications become Qt's begin and end insert, remove and reset calls, so each pair must
 * surround the actual change.
 */
#include "ui/models/journal_model.h"

#include "core/voucher_rows.h"

namespace tallimo {

// Indexed by view column. A width of 0 marks a hidden column, which applies to the last three
// here.
const std::array<JournalColumn, kJournalColumnCount> kJournalColumns{{
    {"日付", 1400, Qt::AlignLeft | Qt::AlignVCenter},
    {"借方", 1300, Qt::AlignHCenter | Qt::AlignVCenter},
    {"借方金額", 1200, Qt::AlignRight | Qt::AlignVCenter},
    {"貸方", 1300, Qt::AlignHCenter | Qt::AlignVCenter},
    {"貸方金額", 1200, Qt::AlignRight | Qt::AlignVCenter},
    {"適用", 3000, Qt::AlignLeft | Qt::AlignVCenter},
    {"優先番号", 0, Qt::AlignLeft | Qt::AlignVCenter},
    {"借方No", 0, Qt::AlignLeft | Qt::AlignVCenter},
    {"貸方No", 0, Qt::AlignLeft | Qt::AlignVCenter},
}};

const JournalColumn kVoucherNumberColumnSpec{"伝票番号", 900, Qt::AlignRight | Qt::AlignVCenter};

namespace {

// Index of the 適用 entry in kJournalColumns. Only this column shows FullDescription instead of the
// plain field.
constexpr int kDescriptionColumn = 5;

}  // namespace

std::string JournalModel::FullDescription(const Book& book, std::size_t row) {
  const VoucherNumber number = book.journal.Voucher(row);
  // With voucher number 0, which data shows as blank, or with no kept details at all, there is
  // nothing to look up, so the plain field is used.
  if (number != 0 && !book.extension.details.empty()) {
    if (const std::optional<VoucherDetail> found = book.extension.details.Find(number)) {
      // The rows are the voucher's pairs in order; a pair says what its debit line says, or its
      // credit line when that says nothing, as the plain field does.
      const VoucherSpan span = VoucherRowsAt(book.journal, row);
      const std::vector<VoucherPair> pairs = PairVoucherLines(*found);
      // k is the row's offset from span.first. For a voucher spanning rows 10 to 12, row 11 gives
      // k = 1 and reads pairs[1]. A row past the last pair falls back to the plain field.
      const std::size_t k = row - span.first;
      if (k < pairs.size()) {
        const std::string& debit = found->debit[pairs[k].debitLine].description;
        return debit.empty() ? found->credit[pairs[k].creditLine].description : debit;
      }
    }
  }
  return std::string(book.journal[row].description);
}

JournalModel::JournalModel(BookDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), book_(document.Contents()) {
  document_.AddObserver(this);
}

JournalModel::~JournalModel() { document_.RemoveObserver(this); }

int JournalModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(book_.journal.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
  // The columns past the nine journal columns add the voucher number column, which sits at index
  // kJournalColumnCount.
  return parent.isValid() ? 0 : kJournalColumnCount + 1;
}

namespace {

const JournalColumn& ColumnSpec(int column) {
  // The voucher number column's spec is kept apart from the array. Any other value indexes
  // kJournalColumns directly, so callers must bound the column first.
  return column == kVoucherNumberColumn ? kVoucherNumberColumnSpec : kJournalColumns[static_cast<std::size_t>(column)];
}

}  // namespace

QVariant JournalModel::data(const QModelIndex& index, int role) const {
  // Rejects columns past the voucher number column, which keeps ColumnSpec inside the array.
  if (!index.isValid() || index.row() >= rowCount() || index.column() > kVoucherNumberColumn) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (role == Qt::DisplayRole) {
    if (index.column() == kVoucherNumberColumn) {
      const VoucherNumber number = book_.journal.Voucher(row);
      return number == 0 ? QString() : QString::number(number);
    }
    if (index.column() == kDescriptionColumn) return QString::fromStdString(FullDescription(book_, row));
    // The entry's Column accessor is addressed with column + 1, so view column 0 reads Column(1).
    return QString::fromStdString(book_.journal[row].Column(index.column() + 1));
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ColumnSpec(index.column()).alignment);
  return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section > kVoucherNumberColumn) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) return QString::fromUtf8(ColumnSpec(section).header);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ColumnSpec(section).alignment);
  return {};
}

void JournalModel::RowInserting(std::size_t index) {
  // Each notification covers one row. The matching RowInserted must follow before the views read
  // again.
  beginInsertRows({}, static_cast<int>(index), static_cast<int>(index));
}

void JournalModel::RowInserted(std::size_t) { endInsertRows(); }

void JournalModel::RowRemoving(std::size_t index) {
  beginRemoveRows({}, static_cast<int>(index), static_cast<int>(index));
}

void JournalModel::RowRemoved(std::size_t) { endRemoveRows(); }

void JournalModel::BookResetting() { beginResetModel(); }

void JournalModel::BookReset() { endResetModel(); }

}  // namespace tallimo

// ListView1's model: a thin table adapter over the book's JournalList, which stays the only store.
// It observes the book document, so every edit of the journal reaches the views as it happens.
#pragma once
#include <array>
#include <cstddef>
#include <string>

#include <QAbstractTableModel>

#include "core/book.h"
#include "document/book_document.h"

namespace tallimo {

struct JournalColumn {
  const char* header;
  int widthTwips;
  Qt::Alignment alignment;
};

// The nine columns in order: header, design width in twips (0 hides), alignment.
extern const std::array<JournalColumn, kJournalColumnCount> kJournalColumns;
// After them, the 伝票番号: the list shows it only for books that use vouchers.
inline constexpr int kVoucherNumberColumn = kJournalColumnCount;
extern const JournalColumn kVoucherNumberColumnSpec;

class JournalModel : public QAbstractTableModel, private BookObserver {
  Q_OBJECT
 public:
  explicit JournalModel(BookDocument& document, QObject* parent = nullptr);
  ~JournalModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The description a row shows: the full one its voucher's detail keeps, else the plain field.
  static std::string FullDescription(const Book& book, std::size_t row);

 private:
  // The document says what changed; the model tells the views exactly that.
  void RowInserting(std::size_t index) override;
  void RowInserted(std::size_t index) override;
  void RowRemoving(std::size_t index) override;
  void RowRemoved(std::size_t index) override;
  void BookResetting() override;
  void BookReset() override;

  BookDocument& document_;
  const Book& book_;
};

}  // namespace tallimo

// What the book file keeps beyond the plain format, in room every reader of that format
// ignores: each journal record's field H (the row's voucher number and times, with a check
// that ties them to the record), record 2 (where the extension block lies, its length and
// hash), and the block itself after the last counted record (the voucher details, the
// counterparty master, the next voucher number, each row's full 摘要, 取引先 and 税区分, the
// tax settings, the closing date and the history). docs/book-format.md describes the layout.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/book.h"

namespace tallimo::book_extension {

inline constexpr std::size_t kLocatorRecord = 2;

// True when the book has anything to keep beyond the plain format: numbered rows, details,
// counterparties or a used voucher number. A book without any is written exactly as before.
bool HasExtension(const Book& book);

// Writes the row's stamp into field H of its 252-byte record, whose fields A-G are written.
void PutRowStamp(char* record, const RowStamp& stamp);
// The stamp field H holds, when it is one of ours and still belongs to fields A-G.
std::optional<RowStamp> ReadRowStamp(std::string_view record);

// What a row carries beyond its plain fields and stamp, kept in the rest of field H: its 取引先
// code, its two 税区分 and its 事業区分. Written after PutRowStamp; nothing for a row without any.
// False when the 取引先 code cannot go there (see CounterpartyFitsRecord): the block's row line
// then carries it.
bool PutRowExtras(char* record, const JournalRow& row);
struct RowExtras {
  std::string_view counterparty;  // a view of the record's bytes
  std::optional<TaxClass> debitTax;
  std::optional<TaxClass> creditTax;
  std::uint8_t category = 0;
};
// The extras of a record whose stamp ReadRowStamp took, when field H holds them and their check
// still matches the stamp's. damaged is set when H has their signature but fails that check.
std::optional<RowExtras> ReadRowExtras(std::string_view record, bool& damaged);
// Whether a 取引先 code can be kept in field H: printable ASCII, no blank at either end, and short
// enough. Codes are short ASCII nearly always; others go to a row line of the block.
bool CounterpartyFitsRecord(std::string_view code);

// The records that carry a block's text: each record starts with "~" so that none reads as a
// journal entry, and the rest of the last is blank.
std::string BlockRecords(std::string_view block);

// The block's text as pieces in order: the history the file held is hashed and written from where
// the book keeps it rather than copied, and a large book's vouchers are encoded on two threads.
class BlockText {
 public:
  std::size_t size() const;
  std::string Joined() const;
  const std::vector<std::string_view>& Pieces() const { return pieces_; }
  // A string the block keeps, to be filled and then added.
  std::string& Own();
  void AddOwned(std::string& text);
  // Text kept elsewhere, which outlives the block.
  void AddView(std::string_view text);

 private:
  std::vector<std::unique_ptr<std::string>> owned_;
  std::vector<std::string_view> pieces_;
};
BlockText EncodeBlockText(const Book& book);
// The block's records a few megabytes at a time, handed to take in order; false when take refused.
bool ForEachBlockRecords(const BlockText& block, const std::function<bool(std::string_view records)>& take);
// The block text back from its records (length: the block's, from the locator).
std::optional<std::string> BlockFromRecords(std::string records, std::size_t length);

struct Locator {
  std::size_t offset = 0;       // where the block's records start in the file
  std::size_t length = 0;       // the block's text length
  std::string sha256;           // lowercase hex of the block's text
  std::size_t entryCount = 0;   // the entry count when it was written
  std::size_t RecordBytes() const;  // the bytes its records take
};
// Record 2 for a block at offset.
std::string EncodeLocator(const Locator& locator);
Locator LocatorFor(std::string_view block, std::size_t offset, std::size_t entryCount);
Locator LocatorFor(const BlockText& block, std::size_t offset, std::size_t entryCount);
// nullopt when record 2 holds no locator of ours (a plain book, left-over text); damaged is set
// when it has our signature but fails its own check.
std::optional<Locator> ReadLocator(std::string_view record2, bool& damaged);

// After a read: takes the block (or its absence) into the book. Details whose rows another
// program changed are dropped, never attached to other rows; each problem becomes a note in
// book.extension.openNotes. block is nullopt when the locator points at nothing readable.
// When the block's text does not have the SHA-256 the locator names (expectedSha256), only its
// history is taken, so that no later save drops it, and the chain's check names what changed.
// unreadableExtras: the vouchers of rows whose field H held extras that failed their check.
// The book keeps the block's text for the details, read as they are asked for.
void ApplyBlock(Book& book, std::optional<std::string> block, std::string_view expectedSha256,
                bool locatorFound, bool locatorDamaged, std::size_t unstampedRows,
                std::vector<VoucherNumber> unreadableExtras = {});

// Encodes the history's events not yet in savedText, so the next save appends and never
// encodes an event twice.
void SealHistory(HistoryLog& history);
// The SHA-256 of an event's line (core/history.h's EncodeHistoryLine), the chain's link.
std::string EventHash(std::string_view line);

// The hash that ties a voucher's detail to its rows: over the rows' texts, the description left
// out since the second version (a row's stamp covers it).
std::string RowsHash(const JournalList& journal, std::size_t first, std::size_t count, bool withDescription);

}  // namespace tallimo::book_extension

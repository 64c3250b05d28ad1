/*
 * Implements the book's account lookups and the compact journal list. Account names are found by a
 * linear scan, or through an open-addressed hash table built once from the account table that
 * holds views of its names. Each journal row is a small fixed record: its eight texts are packed
 * end to end into one arena block, and the record keeps only the offsets. Copies of a list share
 * the row vector through a shared_ptr, and OwnRows gives a list rows of its own before its first
 * write. Removal, replacement and account changes leave dead text in the arena, which
 * CompactIfWasteful reclaims by rebuilding once the waste grows too large.
 */
#include "core/book.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/large_memory.h"

namespace tallimo {

// Leaves exactly one default record, which keeps the table's rule of never being empty.
void ResetAccountTable(AccountTable& table) {
  table.clear();
  table.emplace_back();
}

void RenumberAccounts(AccountTable& table) {
  // Sets each record's number to its position, cast to int16_t: the third record gets 2.
  for (std::size_t i = 0; i < table.size(); ++i) table[i].number = static_cast<std::int16_t>(i);
}

// On duplicate names the first record wins, which is the same choice AccountNameIndex makes.
std::int16_t FindAccountIndex(const AccountTable& table, std::string_view name) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].name == name) return static_cast<std::int16_t>(i);
  return -1;
}

std::uint64_t AccountNameIndex::Hash(std::string_view name) {
  // Eight bytes at a time: names are a few characters of three bytes each.
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  // Seeding with the length keeps "a" apart from "a" followed by a zero byte, because the tail
  // below is padded with zeros.
  std::uint64_t hash = name.size() * kMultiplier;
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word;
    // Uses memcpy so the read may be unaligned; the bytes take the machine's byte order.
    std::memcpy(&word, name.data() + at, 8);
    // The multiply carries low bits upward, so the top bits that choose the slot depend on every
    // word.
    hash = (std::rotl(hash, 23) ^ word) * kMultiplier;
  }
  // The 0 to 7 leftover bytes are packed into the low bytes of a zeroed word. For a 10-byte name,
  // bytes 0-7 form one full word, and bytes 8 and 9 fill the low 16 bits here.
  if (at < name.size()) {
    std::uint64_t word = 0;
    for (std::size_t k = at; k < name.size(); ++k)
      word |= std::uint64_t{static_cast<unsigned char>(name[k])} << (8 * (k - at));
    hash = (std::rotl(hash, 23) ^ word) * kMultiplier;
  }
  return hash;
}

AccountNameIndex::AccountNameIndex(const AccountTable& table) {
  // Picks the smallest power of two that is at least 16 and at least twice the record count. For
  // 100 accounts the steps are 16, 32, 64, 128, 256, giving 8 bits and a shift of 56. Keeping the
  // table at most half full guarantees an empty slot, so every probe loop ends.
  std::size_t capacity = 16;
  int bits = 4;
  for (; capacity < table.size() * 2; capacity *= 2) ++bits;
  slots_.resize(capacity);
  mask_ = capacity - 1;
  shift_ = 64 - bits;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string_view name = table[i].name;
    const std::uint64_t hash = Hash(name);
    // Linear probing that wraps through mask_, starting from the top `bits` bits of the hash.
    for (std::size_t at = hash >> shift_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.index < 0) {
        slot = Slot{hash, name, static_cast<std::int16_t>(i)};
        break;
      }
      // This also matches FindAccountIndex, which returns the first record.
      if (slot.hash == hash && slot.name == name) break;  // the first record of a name keeps it
    }
  }
}

// Stops at the first empty slot, returning -1. Comparing the stored hash first avoids most string
// comparisons.
std::int16_t AccountNameIndex::Find(std::string_view name) const {
  const std::uint64_t hash = Hash(name);
  for (std::size_t at = hash >> shift_;; at = (at + 1) & mask_) {
    const Slot& slot = slots_[at];
    if (slot.index < 0) return -1;
    if (slot.hash == hash && slot.name == name) return slot.index;
  }
}

namespace {

// Columns are 1-based. Columns 8 and 9 print as decimal numbers, so an unresolved account shows as
// "-1", and any other column number yields an empty string.
std::string ColumnOf(const JournalRow& row, int column) {
  switch (column) {
    case 1:
      return std::string(row.date);
    case 2:
      return std::string(row.debitAccount);
    case 3:
      return std::string(row.debitAmount);
    case 4:
      return std::string(row.creditAccount);
    case 5:
      return std::string(row.creditAmount);
    case 6:
      return std::string(row.description);
    case 7:
      return std::string(row.orderKey);
    case 8:
      return std::to_string(row.debitNo);
    case 9:
      return std::to_string(row.creditNo);
    default:
      return {};
  }
}

}  // namespace

// Builds a temporary view of the entry's own strings, then copies the column out.
std::string JournalEntry::Column(int column) const { return ColumnOf(View(), column); }
std::string JournalRow::Column(int column) const { return ColumnOf(*this, column); }

// Copies every view into an owned string, so the entry stays valid after the list changes or
// compacts.
JournalEntry JournalRow::ToEntry() const {
  return {std::string(date),
          std::string(debitAccount),
          std::string(debitAmount),
          std::string(creditAccount),
          std::string(creditAmount),
          std::string(description),
          std::string(orderKey),
          debitNo,
          creditNo,
          stamp,
          std::string(counterparty),
          debitTax,
          creditTax,
          category};
}

std::shared_ptr<JournalList::RowVector> JournalList::NoRows() {
  // Always held here too, so never changed in place: a list's first change takes rows of its own.
  static const std::shared_ptr<RowVector> none = std::make_shared<RowVector>();
  return none;
}

// Copy-on-write. A use count above one means another list, or NoRows' static holder, shares the
// vector. The copy keeps the old capacity, so room reserved after opening survives. Only the Row
// records are copied; their text pointers still point into the arena the lists share.
JournalList::RowVector& JournalList::OwnRows() {
  if (rows_.use_count() > 1) {
    auto own = std::make_shared<RowVector>();
    own->reserve(rows_->capacity());
    own->assign(rows_->begin(), rows_->end());
    rows_ = std::move(own);
  } else {
    // The copy that shared the rows, on another thread, let them go: its reads come before our writes.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *rows_;
}

// A copy shares the rows and points into the same texts: a million-entry journal is copied in
// no time, and its rows are copied only when one of the two changes while the other lives.
JournalList::JournalList(const JournalList& other)
    : rows_(other.rows_), text_(other.text_.Share()), liveTextBytes_(other.liveTextBytes_), wideRows_(other.wideRows_) {}

// Builds a full copy first and then moves it in, so *this is never left half assigned.
JournalList& JournalList::operator=(const JournalList& other) {
  if (this != &other) {
    JournalList copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// The moved-from list gets the shared empty rows and zero counters; descriptionsFromFile_ is
// copied, not reset.
JournalList::JournalList(JournalList&& other) noexcept
    : rows_(std::exchange(other.rows_, NoRows())),
      text_(std::move(other.text_)),
      liveTextBytes_(std::exchange(other.liveTextBytes_, 0)),
      wideRows_(std::exchange(other.wideRows_, 0)),
      descriptionsFromFile_(other.descriptionsFromFile_) {}

JournalList& JournalList::operator=(JournalList&& other) noexcept {
  if (this != &other) {
    rows_ = std::exchange(other.rows_, NoRows());
    text_ = std::move(other.text_);
    liveTextBytes_ = std::exchange(other.liveTextBytes_, 0);
    wideRows_ = std::exchange(other.wideRows_, 0);
    descriptionsFromFile_ = other.descriptionsFromFile_;
  }
  return *this;
}

// Goes through OwnRows, so even a reservation gives a shared list rows of its own.
void JournalList::reserve(std::size_t n) {
  OwnRows().reserve(n);
  // A row's texts take some eighty bytes in most books.
  text_.Expect(n * 80);
}

void JournalList::clear() {
  rows_ = NoRows();
  text_ = TextArena();
  liveTextBytes_ = 0;
  wideRows_ = 0;
}

// Fields 0 to 6 are the seven text columns in order; field 7 is the counterparty.
JournalRow JournalList::ViewOf(const Row& row) {
  return {Text(row, 0),     Text(row, 1),  Text(row, 2),   Text(row, 3),
          Text(row, 4),     Text(row, 5),  Text(row, 6),   row.debitNo,
          row.creditNo,     row.stamp,     Text(row, kCounterpartyField), row.debitTax,
          row.creditTax,    row.category};
}

// Every row counts as fitting when the reader has declared its descriptions come from the file, so
// no row has to be measured.
JournalList::Row JournalList::Store(const JournalRow& view) {
  return Store(view, descriptionsFromFile_ || FitsPlainDescription(view.description));
}

JournalList::Row JournalList::Store(const JournalRow& view, bool descriptionFits) {
  // Packs the eight texts into one reserved block, and ends[i] records cumulative offsets. With
  // lengths 10, 6 and 4, ends starts 10, 16, 20, and Text(row, 1) is bytes 10 to 16.
  const std::string_view texts[kTextFields] = {view.date,          view.debitAccount, view.debitAmount,
                                               view.creditAccount, view.creditAmount, view.description,
                                               view.orderKey,      view.counterparty};
  std::size_t total = 0;
  for (std::string_view t : texts) total += t.size();
  Row row;
  char* out = text_.Reserve(total);
  std::uint32_t end = 0;
  for (int i = 0; i < kTextFields; ++i) {
    // Skips empty texts, whose data pointer may be null, which memcpy must not receive.
    if (!texts[i].empty()) std::memcpy(out + end, texts[i].data(), texts[i].size());
    end += static_cast<std::uint32_t>(texts[i].size());
    row.ends[i] = end;
  }
  text_.Commit(total);
  // ends[kTextFields - 1] equals this total, which is what removal and replacement subtract later.
  liveTextBytes_ += total;
  row.text = out;
  row.debitNo = view.debitNo;
  row.creditNo = view.creditNo;
  row.stamp = view.stamp;
  row.debitTax = view.debitTax;
  row.creditTax = view.creditTax;
  row.category = view.category;
  row.descriptionFits = descriptionFits;
  // wideRows_ counts the rows whose description the file's field cannot hold; every path that
  // removes a row decrements it.
  if (!descriptionFits) ++wideRows_;
  return row;
}

void JournalList::CompactIfWasteful() {
  // Compacts only when the arena holds more than twice the live text plus 4 MiB. With 1,000,000
  // live bytes the threshold is 6,194,304 held bytes.
  constexpr std::size_t kSlack = std::size_t{4} << 20;
  if (text_.BytesHeld() <= 2 * liveTextBytes_ + kSlack) return;
  JournalList compact;
  RowVector& rows = compact.OwnRows();
  rows.reserve(rows_->capacity());
  compact.descriptionsFromFile_ = descriptionsFromFile_;
  // Keeps each row's descriptionFits instead of asking again. Rows and texts move, so every
  // JournalRow view taken earlier becomes invalid.
  for (const Row& row : *rows_) rows.push_back(compact.Store(ViewOf(row), row.descriptionFits));
  *this = std::move(compact);
}

// Upper-bound search, so equal keys land after existing ones. With keys a, b, b, c, a new b gets
// index 3.
std::size_t JournalList::InsertionIndex(std::string_view orderKey) const {
  std::size_t low = 0;
  const RowVector& rows = *rows_;
  std::size_t high = rows.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (orderKey < Text(rows[middle], kOrderKeyField))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

std::size_t JournalList::Insert(const JournalRow& row) {
  // The index is taken before Store and OwnRows, neither of which reorders the rows, so it stays
  // correct.
  const std::size_t index = InsertionIndex(row.orderKey);
  const Row stored = Store(row);
  RowVector& rows = OwnRows();
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(index), stored);
  return index;
}

std::size_t JournalList::Append(const JournalRow& row) {
  // A key equal to the last one still appends, which is where Insert would have put it.
  if (!rows_->empty() && row.orderKey < Text(rows_->back(), kOrderKeyField)) return Insert(row);
  RowVector& rows = OwnRows();
  rows.push_back(Store(row));
  return rows.size() - 1;
}

bool JournalList::AppendUnsorted(const JournalRow& row) {
  RowVector& rows = OwnRows();
  // A false result tells the reader that SortByKey is needed once reading ends.
  const bool inOrder = rows.empty() || !(row.orderKey < Text(rows.back(), kOrderKeyField));
  rows.push_back(Store(row));
  return inOrder;
}

// The moved rows point into other's arena; adopting that arena keeps the pointers valid. Other is
// left empty, but its descriptionsFromFile_ is untouched.
void JournalList::AppendAll(JournalList&& other) {
  RowVector& rows = OwnRows();
  rows.insert(rows.end(), other.rows_->begin(), other.rows_->end());
  text_.Adopt(std::move(other.text_));
  liveTextBytes_ += other.liveTextBytes_;
  wideRows_ += other.wideRows_;
  other.wideRows_ = 0;
  other.rows_ = NoRows();
  other.liveTextBytes_ = 0;
}

void JournalList::SortByKey(std::vector<std::size_t>* formerPlaces) {
  if (formerPlaces == nullptr) {
    RowVector& rows = OwnRows();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return Text(a, kOrderKeyField) < Text(b, kOrderKeyField); });
    return;
  }
  // places[i] becomes the old index of the row that ends up at i.
  std::vector<std::size_t>& places = *formerPlaces;
  const RowVector& rows = *rows_;
  places.resize(rows.size());
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
  std::stable_sort(places.begin(), places.end(), [&rows](std::size_t a, std::size_t b) {
    return Text(rows[a], kOrderKeyField) < Text(rows[b], kOrderKeyField);
  });
  // Gathers the rows into a new vector instead of sorting in place, so any copy sharing the old
  // vector keeps its order.
  auto sorted = std::make_shared<RowVector>();
  sorted->reserve(rows.capacity());
  for (std::size_t i : places) sorted->push_back(rows[i]);
  rows_ = std::move(sorted);
}

bool JournalList::RemoveAt(std::size_t position) {
  // Position 0 and positions past the end return false.
  if (position < 1 || position > rows_->size()) return false;
  RowVector& rows = OwnRows();
  const Row& row = rows[position - 1];
  // The removed row's text stays in the arena as waste until compaction.
  liveTextBytes_ -= row.ends[kTextFields - 1];
  if (!row.descriptionFits) --wideRows_;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position - 1));
  CompactIfWasteful();
  return true;
}

std::size_t JournalList::InsertAt(std::size_t index, const JournalEntry& entry) {
  // Clamps an index past the end to the end.
  index = std::min(index, rows_->size());
  const Row stored = Store(entry.View());
  RowVector& rows = OwnRows();
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(index), stored);
  return index;
}

void JournalList::Replace(std::size_t index, const JournalEntry& entry) {
  // The new texts are appended to the arena, and the old ones become waste.
  Row& row = OwnRows()[index];
  liveTextBytes_ -= row.ends[kTextFields - 1];
  if (!row.descriptionFits) --wideRows_;
  row = Store(entry.View());
  CompactIfWasteful();
}

void JournalList::Replace(std::size_t index, const JournalEntry& entry, bool descriptionFits) {
  Row& row = OwnRows()[index];
  liveTextBytes_ -= row.ends[kTextFields - 1];
  if (!row.descriptionFits) --wideRows_;
  row = Store(entry.View(), descriptionFits);
  CompactIfWasteful();
}

void JournalList::SetAccounts(std::size_t index, std::string_view debitAccount, std::string_view creditAccount,
                              std::int16_t debitNo, std::int16_t creditNo) {
  Row& row = OwnRows()[index];
  JournalRow view = ViewOf(row);
  // Re-stores the texts only when a name changed; the numbers are always set.
  if (view.debitAccount != debitAccount || view.creditAccount != creditAccount) {
    // The new texts go to the arena's end; the views of the old row stay readable until then.
    view.debitAccount = debitAccount;
    view.creditAccount = creditAccount;
    liveTextBytes_ -= row.ends[kTextFields - 1];
    if (!row.descriptionFits) --wideRows_;
    row = Store(view, row.descriptionFits);
  }
  row.debitNo = debitNo;
  row.creditNo = creditNo;
  CompactIfWasteful();
}

// Compares only the nine columns; SameStamps covers the rest.
bool operator==(const JournalList& a, const JournalList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

// Accesses rows directly so the counterparty text is compared without building full views.
bool SameStamps(const JournalList& a, const JournalList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
  {
    const JournalList::Row& x = (*a.rows_)[i];
    const JournalList::Row& y = (*b.rows_)[i];
    if (!(x.stamp == y.stamp) || x.debitTax != y.debitTax || x.creditTax != y.creditTax || x.category != y.category ||
        JournalList::Text(x, JournalList::kCounterpartyField) != JournalList::Text(y, JournalList::kCounterpartyField))
      return false;
  }
  return true;
}

// Only the journal and voucher state are reset; accounts, info and original bytes stay. Numbering
// restarts at 1.
void ClearJournal(Book& book) {
  book.journal.clear();
  book.extension.details.Clear();
  book.extension.nextVoucher = 1;
  book.extension.openNotes.clear();
  book.extension.closedThrough.clear();
  book.extension.history = {};
}

// Builds the index once, so each lookup costs a few probes rather than a scan of the table. A name
// that is not found sets the number to -1.
void RecomputeAccountNumbers(Book& book) {
  const AccountNameIndex index(book.accounts);
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    const JournalRow row = book.journal[i];
    // SetAccountNumbers changes only numbers, never texts, so the views in row stay valid. The
    // index reads book.accounts, which this loop does not change.
    book.journal.SetAccountNumbers(i, index.Find(row.debitAccount), index.Find(row.creditAccount));
  }
}

}  // namespace tallimo

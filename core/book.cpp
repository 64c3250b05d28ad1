#include "core/book.h"

#include <algorithm>

namespace tallimo {

void ResetAccountTable(AccountTable& table) {
  table.clear();
  table.emplace_back();
}

void RenumberAccounts(AccountTable& table) {
  for (std::size_t i = 0; i < table.size(); ++i) table[i].number = static_cast<std::int16_t>(i);
}

std::int16_t FindAccountIndex(const AccountTable& table, std::string_view name) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].name == name) return static_cast<std::int16_t>(i);
  return -1;
}

AccountNameIndex::AccountNameIndex(const AccountTable& table) {
  map_.reserve(table.size() * 2);
  for (std::size_t i = 0; i < table.size(); ++i) map_.try_emplace(table[i].name, static_cast<std::int16_t>(i));
}

std::int16_t AccountNameIndex::Find(std::string_view name) const {
  auto it = map_.find(name);
  return it == map_.end() ? -1 : it->second;
}

std::string JournalEntry::Column(int column) const {
  switch (column) {
    case 1: return date;
    case 2: return debitAccount;
    case 3: return debitAmount;
    case 4: return creditAccount;
    case 5: return creditAmount;
    case 6: return description;
    case 7: return orderKey;
    case 8: return std::to_string(debitNo);
    case 9: return std::to_string(creditNo);
    default: return {};
  }
}

JournalList::JournalList(const JournalList& other) {
  rows_.reserve(other.rows_.size());
  for (const auto& row : other.rows_) rows_.push_back(std::make_unique<JournalEntry>(*row));
}

JournalList& JournalList::operator=(const JournalList& other) {
  if (this != &other) {
    JournalList copy(other);
    *this = std::move(copy);
  }
  return *this;
}

std::size_t JournalList::InsertionIndex(const std::string& orderKey) const {
  auto pos = std::upper_bound(rows_.begin(), rows_.end(), orderKey,
                              [](const std::string& key, const std::unique_ptr<JournalEntry>& row) { return key < row->orderKey; });
  return static_cast<std::size_t>(pos - rows_.begin());
}

std::size_t JournalList::Insert(JournalEntry entry) {
  const std::size_t index = InsertionIndex(entry.orderKey);
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), std::make_unique<JournalEntry>(std::move(entry)));
  return index;
}

std::size_t JournalList::Append(JournalEntry entry) {
  if (!rows_.empty() && entry.orderKey < rows_.back()->orderKey) return Insert(std::move(entry));
  rows_.push_back(std::make_unique<JournalEntry>(std::move(entry)));
  return rows_.size() - 1;
}

bool JournalList::RemoveAt(std::size_t position) {
  if (position < 1 || position > rows_.size()) return false;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position - 1));
  return true;
}

std::size_t JournalList::InsertAt(std::size_t index, JournalEntry entry) {
  index = std::min(index, rows_.size());
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), std::make_unique<JournalEntry>(std::move(entry)));
  return index;
}

bool operator==(const JournalList& a, const JournalList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

void RecomputeAccountNumbers(Book& book) {
  const AccountNameIndex index(book.accounts);
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    JournalEntry& e = book.journal[i];
    e.debitNo = index.Find(e.debitAccount);
    e.creditNo = index.Find(e.creditAccount);
  }
}

}  // namespace tallimo

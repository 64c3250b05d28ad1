// The one path by which journal entries are added, corrected and deleted, and the date step.
// Validation is pure and collects every message; the caller shows them.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/book.h"
#include "core/messages.h"
#include "core/session.h"

namespace tallimo {

// The six texts of the entry panel, in panel order.
struct EntryTexts {
  std::string date;
  std::string debitAccount;
  std::string debitAmount;
  std::string creditAccount;
  std::string creditAmount;
  std::string description;
};

// What validation answers: the ready row (date normalised, order key, account numbers), or
// every message in check order. The caller decides how to show them.
struct EntryCheck {
  std::optional<JournalEntry> entry;
  std::vector<std::string> messages;
  bool ok() const { return entry.has_value(); }
};

// Parses the date and looks up both accounts once; the row is built from what they gave.
EntryCheck ValidateJournalEntry(const AccountTable& accounts, const EntryTexts& texts);

struct InsertResult {
  bool stored = false;
  std::size_t index = 0;  // 0-based index of the stored row when stored
};

// replacePosition: 1-based row to replace, 0 for none. When the check failed nothing changes
// and the caller shows check.messages.
// The journal places the row; index says where it went.
InsertResult InsertJournalEntry(Book& book, std::size_t replacePosition, const EntryCheck& check);

// Removes the row at a 1-based position; false when there is none.
bool DeleteJournalEntry(Book& book, std::size_t position);

// The date boxes' step: a date text moved by days, written "yyyy/mm/dd"; other text unchanged.
std::string StepDateText(const std::string& text, int days);

}  // namespace tallimo

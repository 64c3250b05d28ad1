// The one path by which journal entries are added, corrected and deleted, and the date step.
// Validation is pure and collects every message; the caller shows them.
#pragma once
#include <cstddef>
#include <string>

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

struct EntryCheck {
  bool ok = true;
  std::string messages;  // each followed by "\r\n", in check order
  std::string keyCode;   // the debit account's code
};

EntryCheck ValidateJournalEntry(const AccountTable& accounts, const EntryTexts& texts);

// Builds the stored row for validated texts (date normalised, key, account numbers).
JournalEntry MakeJournalEntry(const AccountTable& accounts, const EntryTexts& texts, const std::string& keyCode);

struct InsertResult {
  bool stored = false;
  std::size_t index = 0;  // 0-based index of the stored row when stored
};

// replacePosition: 1-based row to replace, 0 for none. Sets "Henkou" in every case;
// when check.ok is false nothing else changes and the caller shows check.messages.
InsertResult InsertJournalEntry(Book& book, SessionSettings& session, std::size_t replacePosition,
                                const EntryTexts& texts, const EntryCheck& check);

// Removes the row at a 1-based position and sets "Henkou".
bool DeleteJournalEntry(Book& book, SessionSettings& session, std::size_t position);

// The date boxes' step: a date text moved by days, written "yyyy/mm/dd"; other text unchanged.
std::string StepDateText(const std::string& text, int days);

}  // namespace tallimo

/*
 * Checks the entry panel's six texts, turns them into a journal row, and stores, replaces or
 * removes such rows in a book's journal. ValidateJournalEntry gathers every failing message before
 * it returns, so one call reports every problem at once. Only when there are none does it build
 * the row: the date is rewritten as slash text, and the order key is the compact date plus the
 * debit code's first three characters. InsertJournalEntry does nothing unless it is given a
 * passing check.
 */
#include "core/journal_entry.h"

#include "core/date.h"
#include "core/money.h"
#include "core/order_key.h"

namespace tallimo {
namespace {

// The first n characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t n) {
  std::size_t i = 0, count = 0;
  while (i < text.size() && count < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
    // three, else four. For example, with three 3-byte characters and n 3, i stops at 9.
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++count;
  }
  // A cut-off last sequence can push i past the end, so i is clipped to the text's size.
  return text.substr(0, i < text.size() ? i : text.size());
}

}  // namespace

std::string EntryOrderKey(std::string_view compactDate, const std::string& debitCode) {
  return std::string(compactDate) + FirstCharacters(debitCode, 3);
}

EntryCheck ValidateJournalEntry(const AccountTable& accounts, const EntryTexts& t) {
  EntryCheck check;
  std::vector<std::string>& messages = check.messages;
  if (t.date.empty() || t.debitAccount.empty() || t.debitAmount.empty() || t.creditAccount.empty() ||
      t.creditAmount.empty() || t.description.empty())
    messages.emplace_back(msg::kFillAll);
  const std::optional<Date> date = ParseDate(t.date);
  if (!date) messages.emplace_back(msg::kBadDate);
  const std::int16_t debit = FindAccountIndex(accounts, t.debitAccount);
  if (debit < 0) messages.push_back(std::string(msg::kNotInChartPrefix) + t.debitAccount + msg::kNotInChartSuffix);
  const std::int16_t credit = FindAccountIndex(accounts, t.creditAccount);
  if (credit < 0) messages.push_back(std::string(msg::kNotInChartPrefix) + t.creditAccount + msg::kNotInChartSuffix);
  // A well-formed number beyond what an amount can hold is told apart from one that is not a number.
  const bool debitTooLarge = IsTooLargeNumberText(t.debitAmount);
  const bool creditTooLarge = IsTooLargeNumberText(t.creditAmount);
  if ((!IsNumberText(t.debitAmount) && !debitTooLarge) || (!IsNumberText(t.creditAmount) && !creditTooLarge))
    messages.emplace_back(msg::kHalfWidthAmount);
  if (debitTooLarge || creditTooLarge) messages.emplace_back(msg::kAmountTooLarge);
  // Compared as texts on purpose: 1,000 and 1000 differ until the boxes reformat them.
  if (t.debitAmount != t.creditAmount) messages.emplace_back(msg::kAmountsDiffer);
  // Any message stops here with entry left empty, so ok() is false. Past this point, the date
  // parsed and both account indexes are non-negative.
  if (!messages.empty()) return check;

  JournalEntry& e = check.entry.emplace();
  e.date = date->ToSlashText();
  e.debitAccount = t.debitAccount;
  e.debitAmount = t.debitAmount;
  e.creditAccount = t.creditAccount;
  e.creditAmount = t.creditAmount;
  e.description = t.description;
  // debit was checked to be non-negative above, so the cast indexes a real account.
  e.orderKey = EntryOrderKey(date->ToCompactText(), accounts[static_cast<std::size_t>(debit)].code);
  e.debitNo = debit;
  e.creditNo = credit;
  return check;
}

InsertResult InsertJournalEntry(Book& book, std::size_t replacePosition, const EntryCheck& check) {
  InsertResult result;
  if (!check.ok()) return result;
  // Position 0 means no replacement. If removal fails, the book is unchanged and stored stays
  // false. The old row is removed first, so the journal places the new row itself instead of the
  // new row taking the old slot.
  if (replacePosition != 0 && !book.journal.RemoveAt(replacePosition)) return result;
  result.index = book.journal.Insert(*check.entry);
  result.stored = true;
  return result;
}

bool DeleteJournalEntry(Book& book, std::size_t position) { return book.journal.RemoveAt(position); }

std::string StepDateText(const std::string& text, int days) {
  const std::optional<Date> date = ParseDate(text);
  if (!date) return text;
  const Date stepped = date->AddDays(days);
  // Stay inside the range the parser accepts, so the box never holds a date it would refuse.
  if (stepped < OpenStartDate() || stepped > OpenEndDate()) return text;
  return stepped.ToSlashText();
}

}  // namespace tallimo

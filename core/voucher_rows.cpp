/*
 * Converts between vouchers and the journal rows that keep them. ValidateVoucher turns typed texts
 * into a checked Voucher, and VoucherRows splits a balanced voucher into one row per pair from
 * PairVoucherLines. All of those rows share the voucher's stamp and one order key. Reading back,
 * VoucherRowsAt finds the adjacent rows with one number, and VoucherAt rebuilds the lines from the
 * book's detail when one is kept. Without a detail it rebuilds one debit and one credit line per
 * row.
 */
#include "core/voucher_rows.h"

#include <algorithm>

#include "core/date.h"
#include "core/messages.h"
#include "core/order_key.h"

namespace tallimo {
namespace {

constexpr const char* kPairNeedsDescription = "摘要を入力してください。";

}  // namespace

// Scans outward while neighbours share the number, which relies on a voucher's rows being
// adjacent. For numbers 5,7,7,7,8 and index 2, the result is first 1 and count 3.
VoucherSpan VoucherRowsAt(const JournalList& journal, std::size_t index) {
  const VoucherNumber number = journal.Voucher(index);
  if (number == 0) return {index, 1};
  std::size_t first = index, last = index;
  while (first > 0 && journal.Voucher(first - 1) == number) --first;
  while (last + 1 < journal.size() && journal.Voucher(last + 1) == number) ++last;
  return {first, last - first + 1};
}

// A row holds one description, 取引先 and 事業区分, so both lines get the same ones.
VoucherDetail LinesOfRow(const JournalRow& row) {
  VoucherDetail lines;
  lines.debit.push_back({std::string(row.debitAccount), MoneyOrZero(row.debitAmount), std::string(row.description),
                         std::string(row.counterparty), row.debitTax, row.category});
  lines.credit.push_back({std::string(row.creditAccount), MoneyOrZero(row.creditAmount), std::string(row.description),
                          std::string(row.counterparty), row.creditTax, row.category});
  return lines;
}

Voucher VoucherAt(const Book& book, VoucherSpan span) {
  Voucher voucher;
  const JournalRow first = book.journal[span.first];
  voucher.date = std::string(first.date);
  voucher.stamp = book.journal.Stamp(span.first);
  // A number of 0 never looks up a detail. A found detail replaces the rows entirely, and only the
  // date and stamp come from the first row.
  if (voucher.stamp.voucher != 0) {
    if (std::optional<VoucherDetail> found = book.extension.details.Find(voucher.stamp.voucher)) {
      voucher.lines = std::move(*found);
      return voucher;
    }
  }
  for (std::size_t i = span.first; i < span.first + span.count; ++i) {
    VoucherDetail row = LinesOfRow(book.journal[i]);
    voucher.lines.debit.push_back(std::move(row.debit[0]));
    voucher.lines.credit.push_back(std::move(row.credit[0]));
  }
  return voucher;
}

std::string AmountText(Money amount) {
  // Amounts that are a whole multiple of kMoneyScale get the grouped format; any other amount uses
  // the plain text, which keeps its decimals.
  return amount % kMoneyScale == 0 ? FormatMoney(amount) : MoneyToPlainText(amount);
}

std::vector<JournalEntry> VoucherRows(const Voucher& voucher, const AccountTable& accounts) {
  std::vector<JournalEntry> rows;
  const std::vector<VoucherPair> pairs = PairVoucherLines(voucher.lines);
  // An unbalanced or unpairable voucher gives no rows at all.
  if (pairs.empty()) return rows;
  const AccountNameIndex index(accounts);
  const std::int16_t firstDebit = index.Find(voucher.lines.debit[0].account);
  const std::optional<Date> date = ParseDate(voucher.date);
  // The key is built once from the date and the first debit account's code so all rows sort to one
  // place. An unreadable date or an unknown account leaves that part empty.
  const std::string key = EntryOrderKey(date ? date->ToCompactText() : std::string(),
                                        firstDebit >= 0 ? accounts[static_cast<std::size_t>(firstDebit)].code : std::string());
  rows.reserve(pairs.size());
  for (const VoucherPair& p : pairs) {
    const VoucherLine& d = voucher.lines.debit[p.debitLine];
    const VoucherLine& c = voucher.lines.credit[p.creditLine];
    JournalEntry& e = rows.emplace_back();
    e.date = voucher.date;
    e.debitAccount = d.account;
    e.creditAccount = c.account;
    // A pair carries one amount, so both sides get the same text.
    e.debitAmount = e.creditAmount = AmountText(p.amount);
    e.description = d.description.empty() ? c.description : d.description;
    e.orderKey = key;
    e.debitNo = index.Find(d.account);
    e.creditNo = index.Find(c.account);
    e.stamp = voucher.stamp;
    e.counterparty = d.counterparty.empty() ? c.counterparty : d.counterparty;
    e.debitTax = d.tax;
    e.creditTax = c.tax;
    e.category = d.category != 0 ? d.category : c.category;
  }
  return rows;
}

VoucherCheck ValidateVoucher(const AccountTable& accounts, const BookExtension& extension, const VoucherTexts& t) {
  VoucherCheck check;
  std::vector<std::string>& messages = check.messages;
  // Each distinct message is kept once, in the order the checks first raise it.
  auto note = [&](std::string message) {
    if (std::find(messages.begin(), messages.end(), message) == messages.end()) messages.push_back(std::move(message));
  };
  const std::optional<Date> date = ParseDate(t.date);
  if (!date) note(msg::kBadDate);
  const AccountNameIndex index(accounts);
  Voucher voucher;
  Money totals[2] = {0, 0};
  bool allRead = true;  // the difference means something only when every amount reads
  const std::vector<VoucherLineTexts>* sides[2] = {&t.debit, &t.credit};
  std::vector<VoucherLine>* out[2] = {&voucher.lines.debit, &voucher.lines.credit};
  for (int side = 0; side < 2; ++side) {
    for (const VoucherLineTexts& line : *sides[side]) {
      // A line with nothing typed in any field is skipped rather than reported.
      if (line.account.empty() && line.amount.empty() && line.description.empty() && line.counterparty.empty())
        continue;
      if (line.account.empty() || line.amount.empty()) note(msg::kVoucherLineIncomplete);
      if (!line.account.empty() && index.Find(line.account) < 0)
        note(std::string(msg::kNotInChartPrefix) + line.account + msg::kNotInChartSuffix);
      bool tooLarge = false;
      const std::optional<Money> amount = ParseMoney(line.amount, tooLarge);  // an empty amount is noted above
      if (!line.amount.empty() && !amount) note(tooLarge ? msg::kAmountTooLarge : msg::kHalfWidthAmount);
      if (CharacterCount(line.description) > kMaxDescriptionCharacters) note(msg::kDescriptionOver64);
      if (!line.counterparty.empty() && !extension.FindCounterparty(line.counterparty))
        note(std::string(msg::kUnknownCounterpartyPrefix) + line.counterparty + msg::kUnknownCounterpartySuffix);
      // An unreadable amount counts as 0 so the totals can still be summed. allRead then stops a
      // misleading imbalance message; for example, debit "abc" against credit 1000 reports only
      // the amount.
      const Money value = amount.value_or(0);
      totals[side] += value;
      allRead = allRead && amount.has_value();
      out[side]->push_back({line.account, value, line.description, line.counterparty});
    }
  }
  if (voucher.lines.debit.empty() || voucher.lines.credit.empty()) note(msg::kVoucherNeedsBothSides);
  check.difference = totals[0] - totals[1];
  // An imbalance is only meaningful once both sides have lines; a missing side is already noted
  // above.
  if (allRead && check.difference != 0 && !voucher.lines.debit.empty() && !voucher.lines.credit.empty())
    note(std::string(msg::kVoucherUnbalancedPrefix) + AmountText(check.difference < 0 ? -check.difference : check.difference) +
         msg::kVoucherUnbalancedSuffix);
  // Pairing runs only on an otherwise clean voucher. No pairs here means the voucher balances but
  // has several lines on both sides with one of them not above 0.
  if (messages.empty()) {
    const std::vector<VoucherPair> pairs = PairVoucherLines(voucher.lines);
    if (pairs.empty()) note(msg::kVoucherNotPositive);
    // Every row the journal keeps has a 摘要, as every entry of the panel has.
    for (const VoucherPair& p : pairs)
      if (voucher.lines.debit[p.debitLine].description.empty() && voucher.lines.credit[p.creditLine].description.empty())
        note(kPairNeedsDescription);
  }
  if (!messages.empty()) return check;
  // No message means the date parsed, since a bad date always notes kBadDate, so date holds a
  // value here.
  voucher.date = date->ToSlashText();
  check.voucher = std::move(voucher);
  return check;
}

bool IsCompound(const VoucherDetail& lines) { return lines.debit.size() > 1 || lines.credit.size() > 1; }

// Any kept detail, any 取引先 in the master, or any row with a full description turns the voucher
// columns on.
bool UsesVoucherFeatures(const Book& book) {
  return !book.extension.details.empty() || !book.extension.counterparties.empty() ||
         book.journal.RowsWithFullDescriptions() > 0;
}

}  // namespace tallimo

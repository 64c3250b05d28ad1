// Vouchers (振替伝票): a date, one or more debit lines and one or more credit lines that balance,
// each line with its own 摘要 and 取引先. The journal keeps every voucher as balanced debit/credit
// pairs, as the plain book format holds entries, each row with its full 摘要, its 取引先 and its
// lines' 税区分; what the rows cannot say (the lines as entered) is the voucher's detail.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/history.h"
#include "core/money.h"
#include "core/tax_class.h"
#include "core/voucher_details.h"

namespace tallimo {

// A 取引先: 登録番号 is the invoice registration number ("T" and 13 digits), or empty.
struct Counterparty {
  std::string code;
  std::string name;
  std::string kana;
  std::string registration;
  friend bool operator==(const Counterparty&, const Counterparty&) = default;
};

inline constexpr std::size_t kMaxDescriptionCharacters = 64;
// The bytes a journal record keeps of a description, in code page 932.
inline constexpr std::size_t kPlainDescriptionBytes = 30;

// Everything the plain book format has no room for.
struct BookExtension {
  // The number the next voucher gets; never goes back, so no number is used twice.
  VoucherNumber nextVoucher = 1;
  std::vector<Counterparty> counterparties;
  // The detail of every voucher whose pairs do not say it all, by number.
  VoucherDetails details;
  // What the open found wrong with the extension, for the window and the book check (Japanese).
  std::vector<std::string> openNotes;
  TaxSettings tax;
  // 税区分 of accounts whose lines do not take the default of their class and name, by code.
  std::map<std::string, TaxClass> accountTax;
  // 締め日: vouchers dated on or before it can be neither added, corrected nor deleted.
  // "yyyy/mm/dd", or empty while no period is closed.
  std::string closedThrough;
  // Every change saved, never rewritten. Not part of the book's content when books are compared.
  HistoryLog history;

  const Counterparty* FindCounterparty(std::string_view code) const;
  friend bool operator==(const BookExtension& a, const BookExtension& b) {
    return a.nextVoucher == b.nextVoucher && a.counterparties == b.counterparties && a.details == b.details &&
           a.tax == b.tax && a.accountTax == b.accountTax && a.closedThrough == b.closedThrough;
  }
};

// The plain field's description: what fits in 30 bytes of code page 932, with 〓 for any character
// the code page lacks, cut between characters.
std::string PlainDescription(std::string_view full);
// True when the plain field holds the description as it is.
bool FitsPlainDescription(std::string_view description);
std::size_t CharacterCount(std::string_view utf8);

// "T" followed by 13 digits.
bool IsRegistrationNumber(std::string_view text);

// One debit/credit pair of a voucher as the journal keeps it: indexes of its lines and its amount.
struct VoucherPair {
  std::size_t debitLine;
  std::size_t creditLine;
  Money amount;
};

// The pairs a balanced voucher is kept as: each debit line is matched with the credit lines in
// order, an amount split where the lines do not meet, so a voucher of n debit and m credit lines
// takes at most n + m - 1 pairs, and one line against many takes one pair per line, whatever
// the amounts' signs. Empty when the sides do not balance, or when both sides have several lines
// and one of them is not above 0 (such a voucher cannot be split into pairs).
std::vector<VoucherPair> PairVoucherLines(const VoucherDetail& lines);

// True when the voucher's single row cannot say it: more than one line on a side, or lines whose
// 摘要, 取引先 or 事業区分 differ (a row holds one of each for both its lines).
bool NeedsDetail(const VoucherDetail& lines);

}  // namespace tallimo

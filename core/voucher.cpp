/*
 * Voucher helpers. They measure and cut UTF-8 descriptions to what the plain format holds in code
 * page 932, check a registration number's form, and split a voucher's lines into balanced
 * debit–credit pairs. They also tell when those pairs alone cannot give a voucher's lines back.
 * Character boundaries are found from each lead byte alone, without checking the bytes that follow
 * it.
 */
#include "core/voucher.h"

#include <algorithm>

#include "core/cp932.h"

namespace tallimo {
namespace {

std::size_t CharacterLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

constexpr std::string_view kGeta = "〓";  // stands for a character code page 932 lacks

}  // namespace

const Counterparty* BookExtension::FindCounterparty(std::string_view code) const {
  for (const Counterparty& c : counterparties)
    if (c.code == code) return &c;
  return nullptr;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  // Moves a whole sequence at a time from each lead byte; a truncated last sequence still counts
  // as one character.
  for (std::size_t i = 0; i < utf8.size(); ++count) i += CharacterLength(static_cast<unsigned char>(utf8[i]));
  return count;
}

bool FitsPlainDescription(std::string_view description) { return FitsCp932(description, kPlainDescriptionBytes); }

std::string PlainDescription(std::string_view full) {
  std::string out;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < full.size();) {
    // Clamped so that a truncated last sequence is taken as it stands, instead of reading past the
    // end.
    const std::size_t length = std::min(CharacterLength(static_cast<unsigned char>(full[i])), full.size() - i);
    std::string_view character = full.substr(i, length);
    i += length;
    std::optional<std::size_t> width = Cp932Length(character);
    if (!width) {
      character = kGeta;
      width = 2;
    }
    // Stops at the first character that would pass the limit, so no later, narrower character
    // slips in after it. For example, "a" plus 14 two-byte characters use 29 bytes; the 15th would
    // reach 31 and is dropped.
    if (bytes + *width > kPlainDescriptionBytes) break;
    bytes += *width;
    out += character;
  }
  return out;
}

bool IsRegistrationNumber(std::string_view text) {
  return text.size() == 14 && text[0] == 'T' &&
         std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<VoucherPair> PairVoucherLines(const VoucherDetail& lines) {
  std::vector<VoucherPair> pairs;
  const std::size_t n = lines.debit.size(), m = lines.credit.size();
  // An empty side, or totals that differ, give no pairs at all.
  if (n == 0 || m == 0) return pairs;
  Money debitTotal = 0, creditTotal = 0;
  for (const VoucherLine& l : lines.debit) debitTotal += l.amount;
  for (const VoucherLine& l : lines.credit) creditTotal += l.amount;
  if (debitTotal != creditTotal) return pairs;
  // With a single line on one side, each line on the other side pairs whole with it, negative
  // amounts included.
  if (m == 1) {
    for (std::size_t d = 0; d < n; ++d) pairs.push_back({d, 0, lines.debit[d].amount});
    return pairs;
  }
  if (n == 1) {
    for (std::size_t c = 0; c < m; ++c) pairs.push_back({0, c, lines.credit[c].amount});
    return pairs;
  }
  auto positive = [](const VoucherLine& l) { return l.amount > 0; };
  if (!std::all_of(lines.debit.begin(), lines.debit.end(), positive) ||
      !std::all_of(lines.credit.begin(), lines.credit.end(), positive))
    return pairs;
  // Several lines on both sides: the sides are walked together, each pair taking the smaller of
  // what is left on the current lines. For example, 700, 300 against 400, 600 gives 400, 300 and
  // 300. Equal totals make both sides run out together.
  std::size_t d = 0, c = 0;
  Money debitLeft = lines.debit[0].amount, creditLeft = lines.credit[0].amount;
  while (d < n && c < m) {
    const Money amount = std::min(debitLeft, creditLeft);
    pairs.push_back({d, c, amount});
    debitLeft -= amount;
    creditLeft -= amount;
    if (debitLeft == 0 && ++d < n) debitLeft = lines.debit[d].amount;
    if (creditLeft == 0 && ++c < m) creditLeft = lines.credit[c].amount;
  }
  return pairs;
}

// Several lines on either side always need the detail. One line against one needs it when the
// descriptions or counterparties differ, or when both categories are non-zero and differ, since a
// single row cannot hold both.
bool NeedsDetail(const VoucherDetail& lines) {
  if (lines.debit.size() != 1 || lines.credit.size() != 1) return true;
  const VoucherLine& d = lines.debit[0];
  const VoucherLine& c = lines.credit[0];
  return d.description != c.description || d.counterparty != c.counterparty ||
         (d.category != 0 && c.category != 0 && d.category != c.category);
}

}  // namespace tallimo

/*
 * Decides which debit and credit lines of a voucher print on the same row, and gives a
 * counterparty's display name. LayLinesInRows walks both sides with one cursor each and pairs the
 * current lines when LinesShareRow allows it.
 */
#include "core/journal_lines.h"

namespace tallimo {

bool LinesShareRow(const VoucherLine& debit, const VoucherLine& credit) {
  return debit.description == credit.description && debit.counterparty == credit.counterparty;
}

std::vector<LineRow> LayLinesInRows(const VoucherDetail& lines) {
  std::vector<LineRow> rows;
  const std::size_t n = lines.debit.size(), m = lines.credit.size();
  std::size_t d = 0, c = 0;
  while (d < n) {
    // Only the current heads are compared. Debits (A,x),(B,y) with credit (B,y) give rows {0,none}
    // and {1,0}.
    if (c < m && LinesShareRow(lines.debit[d], lines.credit[c])) {
      rows.push_back({d++, c++});
    } else {
      rows.push_back({d++, std::nullopt});
    }
  }
  while (c < m) rows.push_back({std::nullopt, c++});
  return rows;
}

std::string CounterpartyName(const BookExtension& extension, const std::string& code) {
  if (code.empty()) return {};
  const Counterparty* found = extension.FindCounterparty(code);
  return found != nullptr ? found->name : code;
}

}  // namespace tallimo

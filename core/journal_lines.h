// How a voucher's lines sit in rows side by side, as the journal report prints them and the CSV
// writes them: a debit line and a credit line share a row only when the row can say both (the
// same 摘要 and 取引先), so every line keeps its own texts and the rows read back as the lines.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/voucher.h"

namespace tallimo {

// One row: the index of a debit line, of a credit line, or of both.
struct LineRow {
  std::optional<std::size_t> debit;
  std::optional<std::size_t> credit;
  friend bool operator==(const LineRow&, const LineRow&) = default;
};

// Both sides' lines in their order: the next debit line with the next credit line when they may
// share a row, else the debit line alone; the credit lines left over alone at the end.
std::vector<LineRow> LayLinesInRows(const VoucherDetail& lines);

// True when a debit line and a credit line can share a row.
bool LinesShareRow(const VoucherLine& debit, const VoucherLine& credit);

// A counterparty code as reports and files show it: the 取引先's name, or the code itself when
// the master lacks it.
std::string CounterpartyName(const BookExtension& extension, const std::string& code);

}  // namespace tallimo

// A voucher as the history keeps it: one line per voucher line, tab-separated (side, account,
// amount, 摘要, 取引先 code, 税区分, 事業区分), and the one-line summary the history's lists show.
#pragma once
#include <string>
#include <string_view>

#include "core/voucher_rows.h"

namespace tallimo {

std::string VoucherContent(const Voucher& voucher);
// 「借方 給料手当 300,000 給料4月分 ／ 貸方 預り金 30,000 …」 for the lines of a content.
std::string ContentSummary(std::string_view content);

}  // namespace tallimo

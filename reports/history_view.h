// The history's rows as report views, so the 操作履歴 window's list, its before and after panes
// and its printed pages all read the one shape the screen and the page engine already know.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/history.h"
#include "core/voucher.h"
#include "reports/history_list.h"
#include "reports/report_view.h"

namespace tallimo {

// One row per event: 連番, 日時, 種別, 伝票番号, 日付, 内容.
ReportView HistoryListView(const std::vector<HistoryListRow>& rows, std::string caption);

// The same rows for paper: an event's content a voucher line to a row (前:/後: before the lines
// of a correction), the lines after its first with the other cells empty, so no cell holds more
// than one line's worth of text.
ReportView HistoryPrintView(const std::vector<HistoryListRow>& rows, std::string caption);

// Whether an event of this kind holds voucher lines (side, account, amount, 摘要, 取引先, 税区分,
// 事業区分), as additions, corrections, deletions and imports do.
bool HoldsVoucherLines(HistoryKind kind);

// One side of an event, a text line to a row. Voucher lines get the columns 借方/貸方, 科目, 金額,
// 摘要, 取引先 (code and name), 税区分, 事業区分; any other content its tab-separated fields as they
// come, under 項目 and 内容.
ReportView HistoryContentView(std::string_view content, bool voucherLines,
                              const std::vector<Counterparty>& counterparties);

}  // namespace tallimo

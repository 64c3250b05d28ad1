// The book's history as a list: the events a query asks for, each as the history window and
// `tallimo-cli history` show it (連番, 日時, 種別, 伝票番号, 日付, 内容).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/book.h"
#include "core/date.h"
#include "core/history.h"

namespace tallimo {

struct HistoryQuery {
  std::optional<std::uint32_t> voucher;  // 伝票番号
  std::optional<Date> from;              // events made on or after this day (local time)
  std::optional<Date> to;                // … on or before this day
  std::optional<HistoryKind> kind;
  std::string counterparty;  // a 取引先 code, or part of its name or kana, named on a line before or after
  // Additions (追加, 取込) made more than this many days after the voucher's date.
  std::optional<int> lateDays;
};

struct HistoryListRow {
  HistoryEvent event;
  std::string time;     // "yyyy/mm/dd hh:mm:ss", local time
  std::string kind;     // 追加, 訂正 …
  std::string voucher;  // empty for none
  std::string summary;  // the content in one line: after for additions, before for deletions, both for the rest
};

inline constexpr const char* kHistoryTsvHeader = "連番\t日時\t種別\t伝票番号\t日付\t内容";

std::vector<HistoryListRow> ListHistory(const Book& book, const HistoryQuery& query);
// When the event was made, as the list shows it.
std::string HistoryTimeText(std::uint32_t at);
// The list's rows as TSV lines (without the header), tabs and line feeds in texts made spaces.
std::string HistoryTsv(const std::vector<HistoryListRow>& rows);

}  // namespace tallimo

// The book's history of changes (操作履歴): every change that reaches a saved book is appended as
// an event, and no function removes or rewrites one. Each saved event carries the SHA-256 of the
// one before it, so a changed, removed or reordered event shows; the book layer keeps and checks
// that chain.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace tallimo {

enum class HistoryKind : std::uint8_t {
  Add,             // 追加: a voucher added; after holds it
  Correct,         // 訂正: before and after
  Delete,          // 削除: before holds the whole voucher
  Import,          // 取込: after holds the vouchers added
  Chart,           // 勘定科目: the chart of accounts changed
  Counterparties,  // 取引先: the counterparty master changed
  Company,         // 会社情報: the company details or tax settings changed
  Close,           // 締め: a period closed through date
  Reopen,          // 締め解除: the closing date moved back to date
  Origin,          // 開始: the first event of a book made from another (the new year)
};

struct HistoryEvent {
  std::uint64_t sequence = 0;  // 連番, from 1
  std::uint32_t at = 0;        // when, seconds since 1970 UTC
  HistoryKind kind = HistoryKind::Add;
  std::uint32_t voucher = 0;  // 伝票番号, 0 when the event concerns none
  std::string date;           // the voucher's date, or the closing date ("yyyy/mm/dd"), or empty
  std::string before;         // the content before the change, as text lines
  std::string after;          // the content after the change
  friend bool operator==(const HistoryEvent&, const HistoryEvent&) = default;
};

struct HistoryLog {
  std::vector<HistoryEvent> events;
  // How many of events the book file already holds; those are written back as they were read.
  std::size_t saved = 0;
  // The saved events as the file holds them, so a save appends rather than encodes again.
  std::string savedText;
  // The chain's last hash as the file's block holds it (lowercase hex), empty for none.
  std::string lastHash;
};

// 追加, 訂正, 削除 …: as the history window and the command line's 種別 column write them.
const char* HistoryKindName(HistoryKind kind);
// add, correct, delete, import, chart, counterparty, company, close, reopen, origin: as the book
// file and the command line's --kind write them.
const char* HistoryKindCode(HistoryKind kind);
std::optional<HistoryKind> HistoryKindByCode(std::string_view code);

}  // namespace tallimo

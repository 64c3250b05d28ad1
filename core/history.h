// The book's history of changes (操作履歴): every change that reaches a saved book is appended as
// an event, and no function removes or rewrites one. Each saved event carries the SHA-256 of the
// one before it, so a changed, removed or reordered event shows; the book layer keeps and checks
// that chain.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The history as a book holds it. The events its file held stay as the file's lines until they
// are asked for: a book with hundreds of thousands of events opens without decoding them.
class HistoryLog {
 public:
  std::size_t size() const { return saved_ + added_.size(); }
  bool empty() const { return size() == 0; }
  // The event at a 0-based index; one the file held but whose line does not read is a blank event
  // (the chain's check names it).
  HistoryEvent At(std::size_t index) const;
  // Every event, in order.
  std::vector<HistoryEvent> Events() const;
  // A change not yet saved; its sequence number is the caller's (size() + 1).
  void Append(HistoryEvent event) { added_.push_back(std::move(event)); }

  // For the book file. The saved events as the file holds them, each line ending in a line feed,
  // so a save appends rather than encodes again; Seal moves the added events there, encoded by
  // encode(event, previous hash) -> line, hashed by hash(line).
  // In two pieces: the lines read, kept in the text the book was read from, and those sealed since.
  std::array<std::string_view, 2> SavedText() const { return {fileLines_, sealed_}; }
  // Adopts the lines a file held (lines, within owner's text: each line ending in a line feed;
  // starts: where each begins) and the last hash its block states.
  void AdoptSaved(std::shared_ptr<const std::string> owner, std::string_view lines, std::vector<std::size_t> starts,
                  std::string lastHash);
  // The added events as the lines a save appends, each carrying the hash of the line before it;
  // last gets the chain's last hash after them.
  template <class Encode, class Hash>
  std::string AddedLines(Encode encode, Hash hash, std::string& last) const {
    last = lastHash_;
    std::string lines;
    for (const HistoryEvent& event : added_) {
      const std::string line = encode(event, last);
      last = hash(line);
      lines += line;
      lines += '\n';
    }
    return lines;
  }
  template <class Encode, class Hash>
  void Seal(Encode encode, Hash hash) {
    std::string last;
    const std::string lines = AddedLines(encode, hash, last);
    const std::size_t before = fileLines_.size() + sealed_.size();
    for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) starts_.push_back(before + at);
    sealed_ += lines;
    saved_ += added_.size();
    added_.clear();
    lastHash_ = std::move(last);
  }
  // The chain's last hash as the file's block holds it (lowercase hex), empty for none.
  const std::string& LastHash() const { return lastHash_; }

 private:
  std::string_view SavedLine(std::size_t index) const;

  std::shared_ptr<const std::string> fileText_;
  std::string_view fileLines_;  // in fileText_
  std::string sealed_;
  std::vector<std::size_t> starts_;  // where each saved event's line begins, fileLines_ then sealed_
  std::size_t saved_ = 0;
  std::vector<HistoryEvent> added_;
  std::string lastHash_;
};

// One event's line of the book file, without its line feed: "event", 連番, time, kind code,
// 伝票番号, date, before, after and the previous line's hash, tab-separated, with \, tab, line
// feed and carriage return escaped. Decode gives nullopt for a line that does not read.
std::string EncodeHistoryLine(const HistoryEvent& event, std::string_view previousHash);
std::optional<HistoryEvent> DecodeHistoryLine(std::string_view line);

// 追加, 訂正, 削除 …: as the history window and the command line's 種別 column write them.
const char* HistoryKindName(HistoryKind kind);
// add, correct, delete, import, chart, counterparty, company, close, reopen, origin: as the book
// file and the command line's --kind write them.
const char* HistoryKindCode(HistoryKind kind);
std::optional<HistoryKind> HistoryKindByCode(std::string_view code);

}  // namespace tallimo

/*
 * Turns history events into tab-separated lines and back, maps each kind to its display name and
 * file code, and serves a HistoryLog's events by index. Saved events stay as raw lines, either in
 * the text the book was read from or in sealed_, and are decoded by At only when asked for. Added
 * events are kept decoded. AdoptSaved resets the log to a file's lines, and Seal then appends
 * encoded lines to sealed_ and starts_.
 */
#include "core/history.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>

#include "core/escaped_text.h"

namespace tallimo {
namespace {

struct KindNames {
  HistoryKind kind;
  const char* name;
  const char* code;
};
// HistoryKindName and HistoryKindCode index this table by the enum's value, so its rows must stay
// in HistoryKind's declaration order.
constexpr std::array<KindNames, 10> kKinds = {{
    {HistoryKind::Add, "追加", "add"},
    {HistoryKind::Correct, "訂正", "correct"},
    {HistoryKind::Delete, "削除", "delete"},
    {HistoryKind::Import, "取込", "import"},
    {HistoryKind::Chart, "勘定科目", "chart"},
    {HistoryKind::Counterparties, "取引先", "counterparty"},
    {HistoryKind::Company, "会社情報", "company"},
    {HistoryKind::Close, "締め", "close"},
    {HistoryKind::Reopen, "締め解除", "reopen"},
    {HistoryKind::Origin, "開始", "origin"},
}};

// The whole text must be digits: empty text, a sign, trailing characters or a value past 64 bits
// give nullopt.
std::optional<std::uint64_t> Number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// The four numbers are written bare and the four texts escaped, with the previous hash as the
// ninth field.
std::string EncodeHistoryLine(const HistoryEvent& event, std::string_view previousHash) {
  std::string line = "event";
  for (const std::string& field : {std::to_string(event.sequence), std::to_string(event.at),
                                   std::string(HistoryKindCode(event.kind)), std::to_string(event.voucher)}) {
    line += '\t';
    line += field;
  }
  for (std::string_view field : {std::string_view(event.date), std::string_view(event.before),
                                 std::string_view(event.after), previousHash}) {
    line += '\t';
    AppendEscaped(line, field);
  }
  return line;
}

std::optional<HistoryEvent> DecodeHistoryLine(std::string_view line) {
  std::string_view fields[9];
  std::size_t count = 0;
  // At most nine fields are taken, and anything after a ninth tab is ignored; unfilled slots stay
  // empty, so Number rejects them below.
  for (std::size_t start = 0; count < 9;) {
    const std::size_t tab = line.find('\t', start);
    fields[count++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  const auto sequence = Number(fields[1]);
  const auto at = Number(fields[2]);
  const auto kind = HistoryKindByCode(fields[3]);
  const auto voucher = Number(fields[4]);
  if (count < 9 || fields[0] != "event" || !sequence || !at || !kind || !voucher) return std::nullopt;
  HistoryEvent event;
  event.sequence = *sequence;
  // Out-of-range values are clamped to UINT32_MAX rather than wrapped. The ninth field, the hash,
  // is not kept in the event.
  event.at = static_cast<std::uint32_t>(std::min<std::uint64_t>(*at, UINT32_MAX));
  event.kind = *kind;
  event.voucher = static_cast<std::uint32_t>(std::min<std::uint64_t>(*voucher, UINT32_MAX));
  event.date = Unescaped(fields[5]);
  event.before = Unescaped(fields[6]);
  event.after = Unescaped(fields[7]);
  return event;
}

// Any sealed lines and unsaved events are dropped, and every start counts as a saved event.
void HistoryLog::AdoptSaved(std::shared_ptr<const std::string> owner, std::string_view lines,
                            std::vector<std::size_t> starts, std::string lastHash) {
  fileText_ = std::move(owner);
  fileLines_ = lines;
  sealed_.clear();
  starts_ = std::move(starts);
  saved_ = starts_.size();
  added_.clear();
  lastHash_ = std::move(lastHash);
}

std::string_view HistoryLog::SavedLine(std::size_t index) const {
  const std::size_t begin = starts_[index];
  // The last line ends where both pieces end. For lines "a\nbb\n" with starts {0,2}, index 1 gives
  // end 5 and substr(2,2) "bb".
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : fileLines_.size() + sealed_.size();
  // Without its line feed. A line lies wholly in one piece: the lines read end in one.
  if (begin < fileLines_.size()) return fileLines_.substr(begin, end - begin - 1);
  return std::string_view(sealed_).substr(begin - fileLines_.size(), end - begin - 1);
}

HistoryEvent HistoryLog::At(std::size_t index) const {
  // Indices from saved_ on are the added events, kept decoded.
  if (index >= saved_) return added_[index - saved_];
  return DecodeHistoryLine(SavedLine(index)).value_or(HistoryEvent{});
}

std::vector<HistoryEvent> HistoryLog::Events() const {
  std::vector<HistoryEvent> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.push_back(At(i));
  return out;
}

const char* HistoryKindName(HistoryKind kind) { return kKinds[static_cast<std::size_t>(kind)].name; }
const char* HistoryKindCode(HistoryKind kind) { return kKinds[static_cast<std::size_t>(kind)].code; }

std::optional<HistoryKind> HistoryKindByCode(std::string_view code) {
  for (const KindNames& k : kKinds)
    if (code == k.code) return k.kind;
  return std::nullopt;
}

}  // namespace tallimo

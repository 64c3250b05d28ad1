/*
 * Filters the book's change history by voucher, kind, the local day of the change, how late an
 * added or imported entry was recorded, and counterparty. Each kept event becomes a display row
 * with its time, kind name, voucher and a before/after summary, which HistoryTsv flattens into
 * tab-separated lines. Change times are Unix seconds read through the local time zone, so the day
 * an event falls on depends on the machine's zone.
 */
#include "reports/history_list.h"

#include <ctime>

#include "core/history_text.h"
#include "reports/search_fold.h"

namespace tallimo {
namespace {

// Empty when localtime_r fails. The day is the local calendar day of the change, not the entry's
// own date.
std::optional<Date> LocalDay(std::uint32_t at) {
  const std::time_t t = static_cast<std::time_t>(at);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return std::nullopt;
  return Date::FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// The 取引先 codes the lines of a content name (their fifth field).
bool NamesCounterparty(std::string_view content, const std::vector<std::string>& codes) {
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    // Four tab skips leave the fifth field. A line with fewer fields ends empty and never matches.
    for (int field = 0; field < 4 && !line.empty(); ++field) {
      const std::size_t tab = line.find('\t');
      line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    }
    const std::string_view code = line.substr(0, line.find('\t'));
    // An empty code never matches, so lines without a counterparty never satisfy the query.
    for (const std::string& c : codes)
      if (!code.empty() && code == c) return true;
  }
  return false;
}

// Tabs and line ends become spaces so that a field cannot break a TSV row.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::string HistoryTimeText(std::uint32_t at) {
  const std::time_t t = static_cast<std::time_t>(at);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

std::vector<HistoryListRow> ListHistory(const Book& book, const HistoryQuery& query) {
  // The 取引先 a query names: its code, or those whose name or kana hold the text.
  std::vector<std::string> codes;
  // The raw query also counts as a code. Each counterparty whose folded name or kana contains the
  // folded query adds its code as well.
  if (!query.counterparty.empty()) {
    const auto fold = [](std::string_view text) { return FoldForSearch(text); };
    const std::string wanted = fold(query.counterparty);
    codes.push_back(query.counterparty);
    for (const Counterparty& c : book.extension.counterparties)
      if (fold(c.name).find(wanted) != std::string::npos || fold(c.kana).find(wanted) != std::string::npos)
        codes.push_back(c.code);
  }
  std::vector<HistoryListRow> rows;
  const HistoryLog& history = book.extension.history;
  for (std::size_t i = 0; i < history.size(); ++i) {
    HistoryEvent event = history.At(i);
    if (query.voucher && event.voucher != *query.voucher) continue;
    if (query.kind && event.kind != *query.kind) continue;
    if (query.from || query.to || query.lateDays) {
      const std::optional<Date> day = LocalDay(event.at);
      if (!day || (query.from && *day < *query.from) || (query.to && *query.to < *day)) continue;
      // Keeps only Add and Import events recorded more than lateDays days after the entry date
      // they carry. With lateDays 30 and an entry date of serial 100, a change on day 131 is kept
      // and one on day 130 is not.
      if (query.lateDays) {
        const std::optional<Date> date = ParseDate(event.date);
        if ((event.kind != HistoryKind::Add && event.kind != HistoryKind::Import) || !date ||
            day->Serial() - date->Serial() <= *query.lateDays)
          continue;
      }
    }
    if (!codes.empty() && !NamesCounterparty(event.before, codes) && !NamesCounterparty(event.after, codes)) continue;
    HistoryListRow row{{}, HistoryTimeText(event.at), HistoryKindName(event.kind),
                       event.voucher == 0 ? std::string() : std::to_string(event.voucher), {}};
    if (event.before.empty())
      row.summary = ContentSummary(event.after);
    else if (event.after.empty())
      row.summary = ContentSummary(event.before);
    else
      row.summary = "前: " + ContentSummary(event.before) + " → 後: " + ContentSummary(event.after);
    row.event = std::move(event);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string HistoryTsv(const std::vector<HistoryListRow>& rows) {
  std::string out;
  for (const HistoryListRow& row : rows) {
    out += std::to_string(row.event.sequence) + "\t" + row.time + "\t" + row.kind + "\t" + row.voucher + "\t" +
           OneLine(row.event.date) + "\t" + OneLine(row.summary) + "\n";
  }
  return out;
}

}  // namespace tallimo

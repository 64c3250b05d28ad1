/*
 * Turns history rows and event contents into report views for the history window's list, its
 * printed pages and its before and after panes. HistoryListView and HistoryPrintView share the
 * same six columns and the same row-filling helper. The list puts each event's one-line summary in
 * 内容. The print view instead splits the before and after content into one row per text line, and
 * the extra rows fill only 内容. HistoryContentView lays out one side of an event, either as voucher
 * lines under fixed columns with 取引先 names added, or as items whose width is set by the widest
 * line.
 */
#include "reports/history_view.h"

#include <algorithm>

#include "core/history_text.h"

namespace tallimo {
namespace {

// Splits at every separator and keeps empty parts, so it always returns at least one part:
// "a\t\tb" gives "a", "", "b", and "" gives one empty part. The parts view the caller's text, so
// that text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parts;
}

// Empty content has no lines rather than one empty line, so an empty side adds no row; a trailing
// line feed still gives a last empty line.
std::vector<std::string_view> Lines(std::string_view content) {
  if (content.empty()) return {};
  return Split(content, '\n');
}

void AddListColumns(ReportView& view) {
  view.AddColumn("連番", Align::Right, 900);
  view.AddColumn("日時", Align::Left, 2700);
  view.AddColumn("種別", Align::Left, 1100);
  view.AddColumn("伝票番号", Align::Right, 1300);
  view.AddColumn("日付", Align::Left, 1500);
  view.AddColumn("内容", Align::Left, 9000);
}

// AddRow puts the sequence in column 0 and returns the row's index, which callers use to fill
// further cells.
std::size_t AddEventRow(ReportView& view, const HistoryListRow& row, std::string_view content) {
  const std::size_t r = view.AddRow(std::to_string(row.event.sequence));
  view.SetCell(r, 1, row.time);
  view.SetCell(r, 2, row.kind);
  view.SetCell(r, 3, row.voucher);
  view.SetCell(r, 4, row.event.date);
  view.SetCell(r, 5, content);
  return r;
}

}  // namespace

ReportView HistoryListView(const std::vector<HistoryListRow>& rows, std::string caption) {
  ReportView view;
  AddListColumns(view);
  view.SetCaption(std::move(caption));
  view.ReserveRows(rows.size());
  for (const HistoryListRow& row : rows) AddEventRow(view, row, row.summary);
  return view;
}

ReportView HistoryPrintView(const std::vector<HistoryListRow>& rows, std::string caption) {
  ReportView view;
  AddListColumns(view);
  view.SetCaption(std::move(caption));
  for (const HistoryListRow& row : rows) {
    const HistoryEvent& e = row.event;
    std::vector<std::string> texts;
    // The 前:/後: labels appear only when both sides hold content, as in a correction; an addition
    // with only an after side shows its lines bare.
    const bool both = !e.before.empty() && !e.after.empty();
    for (const auto& [label, content] : {std::pair{"前: ", &e.before}, std::pair{"後: ", &e.after}}) {
      for (const std::string_view line : Lines(*content)) texts.push_back((both ? label : "") + ContentSummary(line));
    }
    // The first text shares the row with the event's other cells; an event with no content still
    // gets one row with 内容 empty.
    AddEventRow(view, row, texts.empty() ? std::string() : texts.front());
    for (std::size_t i = 1; i < texts.size(); ++i) {
      const std::size_t r = view.AddRow("");
      view.SetCell(r, 5, texts[i]);
    }
  }
  return view;
}

bool HoldsVoucherLines(HistoryKind kind) {
  return kind == HistoryKind::Add || kind == HistoryKind::Correct || kind == HistoryKind::Delete ||
         kind == HistoryKind::Import;
}

ReportView HistoryContentView(std::string_view content, bool voucherLines,
                              const std::vector<Counterparty>& counterparties) {
  ReportView view;
  if (voucherLines) {
    view.AddColumn("借方/貸方", Align::Left, 1000);
    view.AddColumn("科目", Align::Left, 1800);
    view.AddColumn("金額", Align::Right, 1500);
    view.AddColumn("摘要", Align::Left, 3600);
    view.AddColumn("取引先", Align::Left, 2400);
    view.AddColumn("税区分", Align::Left, 1800);
    view.AddColumn("事業区分", Align::Right, 1000);
    for (const std::string_view line : Lines(content)) {
      const std::vector<std::string_view> fields = Split(line, '\t');
      // fields[0] always exists because Split returns at least one part; fields past the seventh
      // are dropped by the i < 7 bound.
      const std::size_t r = view.AddRow(fields[0]);
      for (std::size_t i = 1; i < fields.size() && i < 7; ++i) {
        std::string text(fields[i]);
        // Field 4 is the 取引先 code. When it equals a counterparty's code and that counterparty has
        // a name, the cell becomes "code name"; otherwise the code stands alone.
        if (i == 4 && !text.empty()) {
          const auto found = std::find_if(counterparties.begin(), counterparties.end(),
                                           [&](const Counterparty& c) { return c.code == text; });
          if (found != counterparties.end() && !found->name.empty()) text += " " + found->name;
        }
        view.SetCell(r, i, text);
      }
    }
    return view;
  }
  // Chart, 取引先 master, company details and the like: a line per item, its fields as written.
  std::size_t width = 2;
  // Width starts at 2, so 項目 and 内容 exist even when every line has a single field; lines of 1 and
  // 4 fields give four columns, the last two unnamed.
  for (const std::string_view line : Lines(content)) width = std::max(width, Split(line, '\t').size());
  view.AddColumn("項目", Align::Left, 1800);
  for (std::size_t i = 1; i < width; ++i) view.AddColumn(i == 1 ? "内容" : "", Align::Left, 2400);
  for (const std::string_view line : Lines(content)) {
    const std::vector<std::string_view> fields = Split(line, '\t');
    const std::size_t r = view.AddRow(fields[0]);
    for (std::size_t i = 1; i < fields.size(); ++i) view.SetCell(r, i, fields[i]);
  }
  return view;
}

}  // namespace tallimo

#include "excel/worksheet_writers.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "core/date.h"
#include "core/money.h"
#include "excel/excel_messages.h"
#include "reports/report_runner.h"

namespace tallimo {
namespace {

OutputResult SessionResult(const SpreadsheetSession& session) {
  return session.Ok() ? OutputResult{} : OutputResult::Failed(session.Failure());
}

int SheetRow(std::size_t reportRow) { return static_cast<int>(reportRow) + kFirstReportRow - 1; }

// The whole written width of every report row, in one rectangle.
CellRange DataRange(std::size_t rowCount, int lastColumn) {
  return {kFirstReportRow, 1, SheetRow(rowCount), lastColumn};
}

// Fills rows 1..rowCount through makeRow, block by block; after each block, blockDone gets
// the last report row written. Stops at the first failure.
OutputResult WriteRows(SpreadsheetSession& session, std::size_t rowCount,
                       const std::function<bool(std::size_t row, CellRow& cells, std::string& failure)>& makeRow,
                       const std::function<void(std::size_t lastRow)>& blockDone) {
  std::vector<CellRow> block;
  for (std::size_t first = 1; first <= rowCount; first += kRowsPerBlock) {
    const std::size_t last = std::min(rowCount, first + kRowsPerBlock - 1);
    block.assign(last - first + 1, CellRow{});
    for (std::size_t row = first; row <= last; ++row) {
      std::string failure;
      if (!makeRow(row, block[row - first], failure)) return OutputResult::Failed(failure);
    }
    if (!session.SetValues(SheetRow(first), 1, block)) return SessionResult(session);
    blockDone(last);
  }
  return {};
}

// Month and day of a report date as the numbers the sheet shows.
bool MonthAndDay(const std::string& text, CellRow& cells, std::string& failure) {
  const std::optional<Date> date = ParseStoredDate(text);
  if (!date) {
    failure = msg::DateUnreadable(text);
    return false;
  }
  cells.emplace_back(std::in_place_type<double>, date->Month());
  cells.emplace_back(std::in_place_type<double>, date->Day());
  return true;
}

// Bar maximum by the row count; an empty list shows a full bar.
void StartBar(ProgressReporter& progress, std::size_t rowCount) {
  if (rowCount == 0) {
    progress.SetMaximum(1);
    progress.SetValue(1);
  } else {
    progress.SetMaximum(static_cast<int>(rowCount));
  }
}

bool IsLedgerTotalRow(const ReportView& view, std::size_t row) {
  return view.Kind(row) == RowKind::MonthTotal || view.Kind(row) == RowKind::PeriodTotal;
}

// Amounts go in as numbers shown "#,##0", so the workbook can sum them. The money type's whole
// yen never pass 15 digits, which a spreadsheet number holds exactly.
// Copies view columns first..last of a row to the sheet row, which gives view column first the
// sheet column firstSheetColumn; notes the sheet columns that got an amount.
void AppendCells(const ReportView& view, std::size_t row, std::size_t first, std::size_t last, int firstSheetColumn,
                 CellRow& cells, std::set<int>& amountColumns) {
  for (std::size_t column = first; column <= last; ++column) {
    const std::optional<Money> value = view.CellValue(row, column);
    if (value) {
      cells.emplace_back(std::in_place_type<double>, static_cast<double>(*value) / kMoneyScale);
      amountColumns.insert(firstSheetColumn + static_cast<int>(column - first));
    } else {
      cells.emplace_back(view.Cell(row, column));
    }
  }
}

// The amount display over the written rows of each column that holds an amount.
void FormatAmountColumns(SpreadsheetSession& session, std::size_t rowCount, const std::set<int>& amountColumns) {
  if (amountColumns.empty()) return;
  std::vector<CellRange> ranges;
  for (const int column : amountColumns) ranges.push_back({kFirstReportRow, column, SheetRow(rowCount), column});
  session.SetNumberFormat(ranges, kAmountFormat);
}

// The leading characters of text that take at most units UTF-16 code units, as spreadsheets count.
std::string CutToUnits(const std::string& text, std::size_t units) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t needs = length == 4 ? 2 : 1;
    if (used + needs > units) break;
    used += needs;
    i += length;
  }
  return text.substr(0, std::min(i, text.size()));
}

// A book with vouchers: 伝票番号 and 取引先 after the template's columns, from firstColumn, their
// headings in row 5 framed as the template frames its own.
void WriteVoucherHeadings(SpreadsheetSession& session, int firstColumn) {
  session.SetValues(5, firstColumn, {CellRow{std::string("伝票番号"), std::string("取引先")}});
  session.SetBorders({RowSpan(5, firstColumn, firstColumn + 1)}, BorderRule::HairlineFrame);
}

// A note's width in half-width characters that the two columns of the return's sheet show.
constexpr std::size_t kNoteLineUnits = 84;

// A text cut into lines of at most units half-widths (a wide character counts two), after a 。
// or 、 where one falls in the line's last quarter: a cell shows one line, so a long note is
// written over several rows.
std::vector<std::string> CutIntoLines(const std::string& text, std::size_t units) {
  std::vector<std::string> lines;
  std::size_t start = 0, used = 0, lastBreak = std::string::npos, i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t width = lead < 0x80 ? 1 : 2;
    if (used + width > units) {
      const std::size_t cut = lastBreak != std::string::npos ? lastBreak : i;
      lines.push_back(text.substr(start, cut - start));
      start = cut;
      used = 0;
      lastBreak = std::string::npos;
      i = start;
      continue;
    }
    used += width;
    i += length;
    const std::string_view character(text.data() + i - length, length);
    if ((character == "。" || character == "、") && used * 4 >= units * 3) lastBreak = i;
  }
  if (start < text.size() || lines.empty()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

std::string SheetNameFor(const std::string& accountName, const std::set<std::string>& taken) {
  std::string name = CutToUnits(accountName, kSheetNameLength);
  for (int n = 2; taken.count(name) > 0; ++n) {
    const std::string suffix = "(" + std::to_string(n) + ")";
    name = CutToUnits(accountName, kSheetNameLength - suffix.size()) + suffix;
  }
  return name;
}

OutputResult WriteIncomeStatementSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                       ProgressReporter& progress) {
  session.SetValue(4, 1, book.info.companyName);
  session.SetShrinkToFit({CellAt(4, 1)});
  session.SetValue(4, 3, view.Caption());
  if (!session.Ok()) return SessionResult(session);

  const std::size_t rows = view.RowCount();
  StartBar(progress, rows);
  progress.SetDetailText(msg::kWritingExcel);
  std::set<int> amountColumns;
  const OutputResult written = WriteRows(
      session, rows,
      [&](std::size_t row, CellRow& cells, std::string&) {
        AppendCells(view, row, 0, 3, 1, cells, amountColumns);
        return true;
      },
      [&](std::size_t last) { progress.SetValue(static_cast<int>(last)); });
  if (!written.ok) return written;
  FormatAmountColumns(session, rows, amountColumns);
  if (rows > 0) session.SetBorders({DataRange(rows, 4)}, BorderRule::HairlineFrame);
  return SessionResult(session);
}

OutputResult WriteBalanceSheetSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                    ProgressReporter& progress) {
  session.SetValue(4, 1, book.info.companyName);
  session.SetShrinkToFit({CellAt(4, 1)});
  session.SetValue(4, 4, view.Caption());
  if (!session.Ok()) return SessionResult(session);

  const std::size_t rows = view.RowCount();
  StartBar(progress, rows);
  progress.SetDetailText(msg::kWritingExcel);
  std::vector<std::size_t> headings;
  std::set<int> amountColumns;
  const OutputResult written = WriteRows(
      session, rows,
      [&](std::size_t row, CellRow& cells, std::string&) {
        if (view.Kind(row) == RowKind::Heading) {
          // A section heading: its own text across the row, the rest of the row empty.
          headings.push_back(row);
          cells.assign(5, std::string());
          cells[0] = view.Cell(row, 0);
        } else {
          AppendCells(view, row, 1, 5, 1, cells, amountColumns);
        }
        return true;
      },
      [&](std::size_t last) { progress.SetValue(static_cast<int>(last)); });
  if (!written.ok) return written;
  FormatAmountColumns(session, rows, amountColumns);
  for (const std::size_t row : headings) {
    const CellRange heading = RowSpan(SheetRow(row), 1, 5);
    session.Merge(heading);
    session.SetAlignment(heading, HorizontalAlign::Centre, false, false);
  }
  if (rows > 0) session.SetBorders({DataRange(rows, 5)}, BorderRule::HairlineFrame);
  return SessionResult(session);
}

OutputResult WriteJournalSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                               ProgressReporter& progress) {
  session.SetValue(4, 1, book.info.companyName);
  session.SetShrinkToFit({CellAt(4, 1)});
  if (!session.Ok()) return SessionResult(session);

  const std::size_t rows = view.RowCount();
  // The six columns of the template, or eight with 伝票番号 and 取引先.
  const bool vouchers = view.ColumnCount() > 6;
  const std::size_t columns = vouchers ? 8 : 6;
  StartBar(progress, rows);
  if (rows > 0) progress.SetDetailText(msg::kWritingExcel);
  std::set<int> amountColumns;
  const OutputResult written = WriteRows(
      session, rows,
      [&](std::size_t row, CellRow& cells, std::string& failure) {
        if (!MonthAndDay(view.Cell(row, 0), cells, failure)) return false;
        AppendCells(view, row, 1, columns - 1, 3, cells, amountColumns);
        return true;
      },
      [&](std::size_t last) { progress.SetValue(static_cast<int>(last) - 1); });
  if (!written.ok) return written;
  FormatAmountColumns(session, rows, amountColumns);
  if (vouchers) WriteVoucherHeadings(session, 8);
  if (rows > 0) session.SetBorders({DataRange(rows, static_cast<int>(columns) + 1)}, BorderRule::HairlineFrame);
  return SessionResult(session);
}

OutputResult WriteLedgerSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                              const std::string& accountName, bool insideAllLedgers, ProgressReporter& progress) {
  const std::int16_t index = FindAccountIndex(book.accounts, accountName);
  const std::string code = index >= 0 ? book.accounts[static_cast<std::size_t>(index)].code : std::string();
  session.SetValue(4, 1, book.info.companyName);
  session.SetValue(4, 4, code);
  session.SetValue(4, 5, accountName);
  session.SetValue(5, 1, book.info.fiscalYear);
  session.SetShrinkToFit({CellAt(4, 1), CellAt(4, 4), CellAt(5, 1)});
  session.SetAlignment(CellAt(4, 5), HorizontalAlign::Distributed, true, true);
  if (!session.Ok()) return SessionResult(session);

  const std::size_t rows = view.RowCount();
  // The six columns of the template, or eight with 伝票番号 and 取引先.
  const bool vouchers = view.ColumnCount() > 6;
  const std::size_t columns = vouchers ? 8 : 6;
  if (vouchers) WriteVoucherHeadings(session, 8);
  if (!insideAllLedgers) {
    StartBar(progress, rows);
    if (rows > 0) progress.SetDetailText(msg::kWritingExcel);
  }
  std::vector<CellRange> totalMiddles, totalBottoms;
  std::set<int> amountColumns;
  const OutputResult written = WriteRows(
      session, rows,
      [&](std::size_t row, CellRow& cells, std::string& failure) {
        const std::string& date = view.Cell(row, 0);
        if (date.empty()) {
          cells.assign(2, std::string());
        } else if (!MonthAndDay(date, cells, failure)) {
          return false;
        }
        AppendCells(view, row, 1, columns - 1, 3, cells, amountColumns);
        if (IsLedgerTotalRow(view, row)) {
          totalMiddles.push_back(RowSpan(SheetRow(row), 5, 6));
          totalBottoms.push_back(RowSpan(SheetRow(row), 5, 7));
          totalBottoms.push_back(RowSpan(SheetRow(row), 1, 2));
        }
        return true;
      },
      [&](std::size_t last) {
        if (!insideAllLedgers) progress.SetValue(static_cast<int>(last));
      });
  if (!written.ok) return written;
  FormatAmountColumns(session, rows, amountColumns);
  if (rows > 0) {
    session.SetAlignment({kFirstReportRow, 3, SheetRow(rows), 3}, HorizontalAlign::Distributed, true, true);
    session.SetBorders({DataRange(rows, static_cast<int>(columns) + 1)}, BorderRule::HairlineFrame);
    // The closing rules of total rows go over the hairline frame.
    session.SetBorders(totalMiddles, BorderRule::TopThin);
    session.SetBorders(totalBottoms, BorderRule::BottomDouble);
  }
  return SessionResult(session);
}

namespace {

// The statements' rows from row 6, framed, after the header cells of row 4.
OutputResult WriteAmountTable(SpreadsheetSession& session, const Book& book, const ReportView& view, int periodColumn,
                              ProgressReporter& progress) {
  session.SetValue(4, 1, book.info.companyName);
  session.SetShrinkToFit({CellAt(4, 1)});
  session.SetValue(4, periodColumn, view.Caption());
  if (!session.Ok()) return SessionResult(session);

  const std::size_t rows = view.RowCount();
  const std::size_t columns = view.ColumnCount();
  StartBar(progress, rows);
  progress.SetDetailText(msg::kWritingExcel);
  std::set<int> amountColumns;
  std::optional<std::size_t> firstClosing;
  const OutputResult written = WriteRows(
      session, rows,
      [&](std::size_t row, CellRow& cells, std::string&) {
        if (columns > 0) AppendCells(view, row, 0, columns - 1, 1, cells, amountColumns);
        const RowKind kind = view.Kind(row);
        if (!firstClosing && (kind == RowKind::Total || kind == RowKind::Profit)) firstClosing = row;
        return true;
      },
      [&](std::size_t last) { progress.SetValue(static_cast<int>(last)); });
  if (!written.ok) return written;
  FormatAmountColumns(session, rows, amountColumns);
  if (rows > 0) session.SetBorders({DataRange(rows, static_cast<int>(columns))}, BorderRule::HairlineFrame);
  // The rows that close the report (合計, the staged profits) get the total rule above them.
  if (firstClosing) {
    session.SetBorders({RowSpan(SheetRow(*firstClosing), 1, static_cast<int>(columns))}, BorderRule::TopThin);
  }
  return SessionResult(session);
}

}  // namespace

OutputResult WriteTrialBalanceSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                    ProgressReporter& progress) {
  return WriteAmountTable(session, book, view, 4, progress);
}

OutputResult WriteMonthlyTrendSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                    ProgressReporter& progress) {
  CellRow headings;
  for (const ReportColumn& column : view.Columns()) headings.emplace_back(column.header);
  session.SetValues(5, 1, {headings});
  // The template frames a year of months; a longer period's headings get the same frame.
  session.SetBorders({RowSpan(5, 1, static_cast<int>(headings.size()))}, BorderRule::HairlineFrame);
  return WriteAmountTable(session, book, view, 9, progress);
}

OutputResult WriteTaxSummarySheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                  ProgressReporter& progress) {
  const OutputResult written = WriteAmountTable(session, book, view, 4, progress);
  if (!written.ok) return written;
  // Every subtotal closes its 税区分, so each gets the rule the first closing row has.
  std::vector<CellRange> closing;
  for (std::size_t row = 1; row <= view.RowCount(); ++row) {
    if (view.Kind(row) == RowKind::Total) closing.push_back(RowSpan(SheetRow(row), 1, 6));
  }
  if (!closing.empty()) session.SetBorders(closing, BorderRule::TopThin);
  return SessionResult(session);
}

OutputResult WriteConsumptionTaxSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                      ProgressReporter& progress) {
  session.SetValue(4, 1, book.info.companyName);
  session.SetValue(4, 2, view.Caption());
  session.SetShrinkToFit({CellAt(4, 1), CellAt(4, 2)});
  if (!session.Ok()) return SessionResult(session);

  // The figures first, framed, then each note in pieces as wide as the two columns.
  ReportView laid;
  laid.AddColumn("", Align::Left);
  laid.AddColumn("", Align::Right);
  for (std::size_t row = 1; row <= view.RowCount(); ++row) {
    if (const std::optional<Money> value = view.CellValue(row, 1)) {
      const std::size_t at = laid.AddRow(view.Cell(row, 0), view.Kind(row));
      laid.SetCell(at, 1, view.Cell(row, 1), value);
      continue;
    }
    for (const std::string& piece : CutIntoLines(view.Cell(row, 0), kNoteLineUnits)) laid.AddRow(piece, RowKind::Blank);
  }
  const std::size_t rows = laid.RowCount();
  StartBar(progress, rows);
  progress.SetDetailText(msg::kWritingExcel);
  std::set<int> amountColumns;
  std::size_t figures = 0;
  const OutputResult written = WriteRows(
      session, rows,
      [&](std::size_t row, CellRow& cells, std::string&) {
        cells.emplace_back(laid.Cell(row, 0));
        if (const std::optional<Money> value = laid.CellValue(row, 1)) {
          cells.emplace_back(std::in_place_type<double>, static_cast<double>(*value) / kMoneyScale);
          amountColumns.insert(2);
          figures = row;
        } else {
          cells.emplace_back(std::string());
        }
        return true;
      },
      [&](std::size_t last) { progress.SetValue(static_cast<int>(last)); });
  if (!written.ok) return written;
  FormatAmountColumns(session, figures, amountColumns);
  if (figures > 0) session.SetBorders({DataRange(figures, 2)}, BorderRule::HairlineFrame);
  return SessionResult(session);
}

OutputResult WriteAllLedgerSheets(SpreadsheetSession& session, const Book& book, const ReportRequest& request,
                                  ProgressReporter& progress) {
  const std::size_t highest = book.accounts.empty() ? 0 : book.accounts.size() - 1;
  if (highest > 0) {
    progress.SetMaximum(static_cast<int>(highest));
  } else {
    progress.SetMaximum(1);
    progress.SetValue(1);
  }

  // Sheet made + 2 is always the unfilled ledger sheet; it moves right as ledgers are added.
  int made = 0;
  std::set<std::string> sheetNames;
  for (int n = 1; n <= session.SheetCount(); ++n) sheetNames.insert(session.SheetName(n));
  OutputResult result;
  const ReportOutcome walked = WalkAllLedgers(book, request, [&](const LedgerVisit& visit) {
    if (visit.toOutput) {
      const std::string& name = visit.account->name;
      progress.SetDetailText(msg::MakingSheet(name));
      session.CopySheetAfter(made + 2, session.CurrentSheet());
      session.SelectSheet(made + 2);
      result = WriteLedgerSheet(session, book, *visit.view, name, true, progress);
      if (!result.ok) return false;
      const std::string sheetName = SheetNameFor(name, sheetNames);
      if (!session.SetSheetName(made + 2, sheetName)) {
        result = SessionResult(session);
        return false;
      }
      sheetNames.insert(sheetName);
      ++made;
    }
    progress.SetValue(static_cast<int>(visit.accountIndex));
    progress.SetPercentText(msg::ProgressPercent(visit.accountIndex + 1, highest + 1));
    return true;
  });
  if (!walked.error.empty()) return OutputResult::Failed(walked.error);
  if (!result.ok) return result;

  progress.SetDetailText(msg::kRemovingTemplateSheet);
  session.RemoveSheet(made + 2);
  progress.SetDetailText(msg::kMakingContents);
  session.SelectSheet(1);
  const int sheets = session.SheetCount();
  for (int n = 2; n <= sheets && session.Ok(); ++n) {
    session.AddSheetLink(n + 2, 1, session.SheetName(n));
  }
  session.SetValue(1, 1, book.info.companyName);
  return SessionResult(session);
}

}  // namespace tallimo

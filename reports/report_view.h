// The report request that carries a run's parameters, and the report view that every
// builder fills and every reader (screen, printers, spreadsheets, command line) reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/money.h"
#include "core/tax_class.h"

namespace tallimo {

enum class ReportKind : std::uint8_t {
  AccountLedger = 0,
  IncomeStatement = 1,
  BalanceSheet = 2,
  Journal = 3,
  AllLedgers = 4,
  TrialBalance = 5,
  MonthlyTrend = 6,
  TaxSummary = 7,
  ConsumptionTax = 8,
};
enum class OutputMode : std::uint8_t { ExcelPrint = 0, ExcelSave = 1, Display = 2, DirectPrint = 3 };
enum class PeriodKind : std::uint8_t { FromFiscalStart = 0, AnyPeriod = 1, AllDates = 2 };

struct ReportRequest {
  ReportKind kind = ReportKind::AccountLedger;
  OutputMode outputMode = OutputMode::ExcelPrint;
  std::string item;
  PeriodKind periodKind = PeriodKind::FromFiscalStart;
  Date fromDate;
  Date toDate;
  bool carryForward = false;  // the ledgers close the period with 次期繰越
  bool printEmpty = false;    // the ledgers of accounts without postings are output too
  std::optional<TaxMethod> taxMethod;  // 消費税の計算: the 課税方式 asked for; nullopt: the book's
  friend bool operator==(const ReportRequest&, const ReportRequest&) = default;
};

// The two requests that live for the whole run, both all zero at first. The report dialog
// replaces LastRequest at every run; ShownRequest describes what the view shows, so the
// print and export buttons under the list act on it. Owned by the window, passed by reference.
struct ReportRequests {
  ReportRequest LastRequest;
  ReportRequest ShownRequest;
  // After a run: an all-accounts ledger leaves the view empty, so the shown report stays as it was.
  void RecordRun() {
    if (LastRequest.kind != ReportKind::AllLedgers) ShownRequest = LastRequest;
  }
};

enum class Align : std::uint8_t { Left, Right, Centre };

struct ReportColumn {
  std::string header;
  Align align = Align::Left;
  std::optional<int> widthTwips;  // nullopt: the list's default width
  friend bool operator==(const ReportColumn&, const ReportColumn&) = default;
};

// What a row of a report is, so that printers and spreadsheet writers draw rules and merges by
// meaning rather than by which cells happen to be empty.
enum class RowKind : std::uint8_t {
  Detail,          // one journal entry, one posting, one account's figure
  Heading,         // a section title across the row: 資産の部, 売上高
  Group,           // a class line inside a section: 流動資産, 当期未処分利益
  OpeningBalance,  // the ledger's first line: 期首繰越 or 繰越 into the period
  BroughtForward,  // 前月繰越
  MonthClosing,    // 次月繰越
  MonthTotal,      // the two equal sums under 次月繰越
  PeriodClosing,   // 次期繰越
  PeriodTotal,     // the two equal sums that close the period
  Profit,          // a staged profit of the income statement: 売上総利益 … 当期純利益
  Total,           // a class total of the balance sheet: 資産合計, 負債および資本合計
  Blank,           // an empty spacer row
};

// A cell: the text every reader shows and, for an amount, the figure it shows.
struct ReportCell {
  std::string text;
  std::optional<Money> value;
  friend bool operator==(const ReportCell&, const ReportCell&) = default;
};

class ReportView {
 public:
  ReportView() = default;
  // A copy holds the rows, not the room kept for reuse.
  ReportView(const ReportView& other);
  ReportView& operator=(const ReportView& other);
  ReportView(ReportView&&) noexcept = default;
  ReportView& operator=(ReportView&&) noexcept = default;

  // Columns and rows; the caption stays. The rows' room is kept, so a view cleared and filled
  // again (a ledger for each account) reuses its texts' memory.
  void Clear();
  // The rows only: columns and caption stay, and so does the rows' room. A report written a
  // block of rows at a time (reports/report_stream.h) clears its view after every block.
  void ClearRows() { kinds_.clear(); }
  void AddColumn(std::string header, Align align, std::optional<int> widthTwips = std::nullopt);
  // Adds a row with its first-column text; returns its 1-based row number.
  std::size_t AddRow(std::string_view text, RowKind kind = RowKind::Detail);
  // Room for this many rows in all, when a builder knows it beforehand.
  void ReserveRows(std::size_t count);
  // Sets SubItems(subItem) (1-based further column) of a 1-based row; value is the figure of an amount.
  void SetCell(std::size_t row, std::size_t subItem, std::string_view text, std::optional<Money> value = std::nullopt);
  // An amount cell: the "#,##0" text and the figure.
  void SetAmount(std::size_t row, std::size_t subItem, Money value);

  std::size_t ColumnCount() const { return columns_.size(); }
  std::size_t RowCount() const { return kinds_.size(); }
  const ReportColumn& Column(std::size_t index0) const { return columns_[index0]; }
  const std::vector<ReportColumn>& Columns() const { return columns_; }
  // Cell text by 1-based row and 0-based column (0 is Text).
  const std::string& Cell(std::size_t row, std::size_t column) const;
  // The figure of an amount cell; nullopt for text cells and cells out of range.
  std::optional<Money> CellValue(std::size_t row, std::size_t column) const;
  // The kind of a 1-based row; Detail out of range.
  RowKind Kind(std::size_t row) const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }

 private:
  // The cell of a 1-based row and a 0-based column; nullptr out of range.
  ReportCell* CellAt(std::size_t row, std::size_t column);
  const ReportCell* CellAt(std::size_t row, std::size_t column) const;
  // Lays the rows out again with room for the columns there are now.
  void Widen();

  std::vector<ReportColumn> columns_;
  std::vector<RowKind> kinds_;  // one per row
  // Row after row, width_ cells each: max(1, ColumnCount()). Cells past the last row are room
  // kept from before a Clear, their texts' memory with them.
  std::vector<ReportCell> cells_;
  std::size_t width_ = 1;
  std::string caption_;
};

}  // namespace tallimo

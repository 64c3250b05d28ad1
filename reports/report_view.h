// The report request that carries a run's parameters, and the report view that every
// builder fills and every reader (screen, printers, spreadsheets, command line) reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/date.h"

namespace tallimo {

enum class ReportKind : std::uint8_t { AccountLedger = 0, IncomeStatement = 1, BalanceSheet = 2, Journal = 3, AllLedgers = 4 };
enum class OutputMode : std::uint8_t { ExcelPrint = 0, ExcelSave = 1, Display = 2, DirectPrint = 3 };
enum class PeriodKind : std::uint8_t { FromFiscalStart = 0, AnyPeriod = 1, AllDates = 2 };

struct ReportRequest {
  ReportKind kind = ReportKind::AccountLedger;
  OutputMode outputMode = OutputMode::ExcelPrint;
  std::string item;
  PeriodKind periodKind = PeriodKind::FromFiscalStart;
  Date fromDate;
  Date toDate;
  std::uint8_t carryForward = 0;
  std::uint8_t printEmpty = 0;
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

class ReportView {
 public:
  void Clear();  // columns and rows; the caption stays
  void AddColumn(std::string header, Align align, std::optional<int> widthTwips = std::nullopt);
  // Adds a row with its first-column text; returns its 1-based row number.
  std::size_t AddRow(std::string text);
  // Sets SubItems(subItem) (1-based further column) of a 1-based row.
  void SetCell(std::size_t row, std::size_t subItem, std::string text);

  std::size_t ColumnCount() const { return columns_.size(); }
  std::size_t RowCount() const { return rows_.size(); }
  const ReportColumn& Column(std::size_t index0) const { return columns_[index0]; }
  const std::vector<ReportColumn>& Columns() const { return columns_; }
  // Cell text by 1-based row and 0-based column (0 is Text).
  const std::string& Cell(std::size_t row, std::size_t column) const;
  const std::vector<std::string>& Row(std::size_t row) const { return rows_[row - 1]; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }

 private:
  std::vector<ReportColumn> columns_;
  std::vector<std::vector<std::string>> rows_;  // each row has ColumnCount() cells
  std::string caption_;
};

}  // namespace tallimo

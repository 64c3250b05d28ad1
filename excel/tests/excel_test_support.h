// Helpers shared by the spreadsheet tests: a progress window that remembers what it was told,
// small books and views made in code, and reading a written sheet back as text.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/book.h"
#include "core/progress.h"
#include "excel/spreadsheet_session.h"
#include "reports/report_view.h"

namespace tallimo::testing {

class RecordingProgress final : public ProgressReporter {
 public:
  std::string caption;
  std::string headline;
  std::vector<std::string> details;
  std::vector<std::string> percents;
  std::vector<int> maxima;
  std::vector<int> values;
  bool okEnabled = true;
  int opened = 0;

  void Open() override { ++opened; }

  void SetCaption(const std::string& text) override { caption = text; }
  void SetHeadline(const std::string& text) override { headline = text; }
  void SetDetailText(const std::string& text) override { details.push_back(text); }
  void SetPercentText(const std::string& text) override { percents.push_back(text); }
  void SetMaximum(double maximum) override { maxima.push_back(static_cast<int>(maximum)); }
  void SetValue(double value) override { values.push_back(static_cast<int>(value)); }
  void SetOkEnabled(bool enabled) override { okEnabled = enabled; }
};

struct TestAccount {
  std::string name;
  std::string class1;
  std::string class2;
  std::string code;
  long long openingYen = 0;
};
struct TestEntry {
  std::string date;  // yyyy/mm/dd
  std::string debit;
  std::string credit;
  std::string amount;  // as typed, both sides
  std::string description;
};
Book MakeTestBook(const std::vector<TestAccount>& accounts, const std::vector<TestEntry>& entries);

// The sample company year: examples/sample.tlmo when it is there, else the same book made in code.
Book SampleBook();

// A view with the given columns count and rows (first text is Text, then SubItems), as a
// builder makes it: rows of the given kinds (details when none are given), and every further
// cell whose text reads as an amount carrying that figure.
ReportView MakeView(std::size_t columns, const std::vector<std::vector<std::string>>& rows,
                    const std::string& caption = "", const std::vector<RowKind>& kinds = {});

// What a sheet cell written from a view cell reads back as: a figure as its plain number, else the text.
std::string SheetText(const ReportView& view, std::size_t row, std::size_t column);

// A cell as text: numbers as their shortest decimal ("4", "12"), texts as they are.
std::string Text(const std::optional<CellValue>& value);
std::string CellText(SpreadsheetSession& session, int row, int column);
bool IsNumber(const std::optional<CellValue>& value);

// The sheet a link leads to, from "#'Name'.A1", "#Name.A1" or "#Name!A1"; empty when not a sheet link.
std::string LinkedSheet(const CellLink& link);

}  // namespace tallimo::testing

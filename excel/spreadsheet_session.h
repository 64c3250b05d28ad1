// The spreadsheet session: the spreadsheet application as the worksheet writers and the output
// driver see it, one workbook opened from a template, its worksheets, cells, looks, links, printing and saving.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tallimo {

// A rectangle of cells, 1-based like the worksheet itself (row 1, column 1 is A1).
struct CellRange {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;
  friend bool operator==(const CellRange&, const CellRange&) = default;
};
inline CellRange CellAt(int row, int column) { return {row, column, row, column}; }
inline CellRange RowSpan(int row, int firstColumn, int lastColumn) { return {row, firstColumn, row, lastColumn}; }

// A text or a number; the empty text leaves the cell empty.
using CellValue = std::variant<std::string, double>;
using CellRow = std::vector<CellValue>;

// The workbook file types the program saves: Excel 97, Excel 2007 and later, OpenDocument.
enum class WorkbookFormat { Xls, Xlsx, Ods };

enum class HorizontalAlign { Standard, Left, Centre, Right, Distributed, Other };

// The three rules the writers draw.
enum class BorderRule {
  HairlineFrame,  // every edge of every cell in the range, inner ones included
  TopThin,        // the range's top edge only
  BottomDouble,   // the range's bottom edge only
};

enum class LineKind { None, Hairline, Thin, Double, Other };

// How one cell looks, as read back.
struct CellLook {
  HorizontalAlign horizontal = HorizontalAlign::Standard;
  bool verticalCentre = false;
  bool indented = false;
  bool shrinkToFit = false;
  std::string numberFormat;  // the display code, e.g. "#,##0"; empty for the general one
  LineKind top = LineKind::None;
  LineKind bottom = LineKind::None;
  LineKind left = LineKind::None;
  LineKind right = LineKind::None;
};

// A link inside a cell: what it shows and where it leads ("#Sheet.A1" for a place in the workbook).
struct CellLink {
  std::string text;
  std::string target;
};

// One open workbook in the spreadsheet application. Every operation answers false (or an
// empty value) once anything has failed: the first failure is kept as a message for the
// user, later calls do nothing, and the caller checks Ok() where it matters. Nothing throws.
// Sheets are numbered from 1; cell operations work on the current sheet.
class SpreadsheetSession {
 public:
  virtual ~SpreadsheetSession() = default;

  bool Ok() const { return failure_.empty(); }
  const std::string& Failure() const { return failure_; }

  // Opens a workbook as an untitled copy, hidden, with macros never run; the file itself
  // is not changed. The first sheet becomes the current one.
  virtual bool OpenTemplate(const std::string& path) = 0;

  virtual int SheetCount() = 0;  // 0 after a failure
  virtual bool SelectSheet(int index) = 0;
  virtual int CurrentSheet() const = 0;

  virtual bool SetValue(int row, int column, const CellValue& value) = 0;
  // Writes rows of equal length with their first cell at (top, left), in one call.
  virtual bool SetValues(int top, int left, const std::vector<CellRow>& rows) = 0;

  virtual bool SetAlignment(const CellRange& range, HorizontalAlign horizontal, bool verticalCentre, bool indent) = 0;
  virtual bool SetShrinkToFit(const std::vector<CellRange>& ranges) = 0;
  // The display code of numbers in the ranges, e.g. "#,##0".
  virtual bool SetNumberFormat(const std::vector<CellRange>& ranges, const std::string& format) = 0;
  virtual bool Merge(const CellRange& range) = 0;
  // Draws one rule on each range, leaving the range's other edges as they are.
  virtual bool SetBorders(const std::vector<CellRange>& ranges, BorderRule rule) = 0;

  // Copies sheet source to the place right after sheet after; the copy has a name of its own.
  virtual bool CopySheetAfter(int source, int after) = 0;
  // Names a sheet and reads the name back: a name the application refuses is a failure.
  virtual bool SetSheetName(int index, const std::string& name) = 0;
  virtual std::string SheetName(int index) = 0;
  virtual bool RemoveSheet(int index) = 0;
  // Puts a link to cell A1 of the named sheet into a cell of the current sheet, showing the name.
  virtual bool AddSheetLink(int row, int column, const std::string& sheetName) = 0;

  // Prints one sheet on the named printer (the application's default when empty) and waits
  // until the job has been handed over.
  virtual bool PrintSheet(int index, const std::string& printerName) = 0;
  // Saves the whole workbook in the given format: written beside path under a temporary
  // name first and renamed over path only when complete.
  virtual bool SaveAs(const std::string& path, WorkbookFormat format) = 0;
  bool SaveAs(const std::string& path) { return SaveAs(path, WorkbookFormat::Xls); }
  // Ends the application without saving. Also done by the destructor; safe to repeat.
  virtual void Quit() = 0;

  // Reading back, for checks of written workbooks.
  virtual std::optional<CellValue> ValueAt(int row, int column) = 0;
  // A rectangle's values in one call, row by row; empty cells read as empty texts.
  virtual std::optional<std::vector<CellRow>> ValuesIn(const CellRange& range) = 0;
  virtual std::optional<bool> IsEmpty(int row, int column) = 0;
  virtual std::optional<CellLook> LookAt(int row, int column) = 0;
  // The merged area that holds the cell, or the cell itself when it is not merged.
  virtual std::optional<CellRange> MergedArea(int row, int column) = 0;
  virtual std::vector<CellLink> LinksAt(int row, int column) = 0;

 protected:
  // Keeps the first failure; later ones are consequences of it. Always answers false.
  bool Fail(std::string message) {
    if (failure_.empty()) failure_ = std::move(message);
    return false;
  }

 private:
  std::string failure_;
};

}  // namespace tallimo

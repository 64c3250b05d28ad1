/*
 * Provides a fake office for spreadsheet tests: RecordingSession carries out the
 * SpreadsheetSession calls on a shared FakeOffice, which keeps the opened template, the sheets
 * with their values, looks, merges and links, the saves and prints, and the names of the calls
 * made. Each call but Quit passes through Enter, which logs it and can make the operation named by
 * failOn fail. Sessions from RecordingSessionFactory share one office, so its record spans all of
 * them. OpenTemplate comes first: it fills the sheets and selects sheet 1.
 */
#include "testsupport/spreadsheet_fake.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "excel/excel_messages.h"
#include "reports/report_catalogue.h"

namespace tallimo::testing {

void FakeOffice::AddEveryTemplate() {
  for (const ReportEntry& report : ReportCatalogue()) {
    // A report whose templateSheet is 2 gets a template with two named sheets, any other a single
    // Sheet1; OpenTemplate looks these up by the file name of its path.
    templates[report.templateFile] =
        report.templateSheet == 2 ? std::vector<std::string>{"目次", "元帳"} : std::vector<std::string>{"Sheet1"};
  }
}

SpreadsheetSessionFactory RecordingSessionFactory(const std::shared_ptr<FakeOffice>& office) {
  return [office]() -> std::unique_ptr<SpreadsheetSession> { return std::make_unique<RecordingSession>(office); };
}

int FakeOffice::Calls(const std::string& operation) const {
  // Counts exact names, failed calls included.
  return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

const FakeOffice::Sheet& FakeOffice::SheetNamed(const std::string& name) const {
  // An absent name yields a reference to this static empty sheet, so tests can inspect it without
  // checking first.
  static const Sheet none;
  for (const Sheet& sheet : sheets) {
    if (sheet.name == name) return sheet;
  }
  return none;
}

std::vector<std::string> FakeOffice::SheetNames() const {
  std::vector<std::string> names;
  for (const Sheet& sheet : sheets) names.push_back(sheet.name);
  return names;
}

bool RecordingSession::Enter(const std::string& operation) {
  // The call is logged before Ok is checked, so calls after a failure still appear; a failOn match
  // fails with the text from failureTexts or a default naming the operation.
  office_->calls.push_back(operation);
  if (!Ok()) return false;
  if (operation == office_->failOn) {
    const auto text = office_->failureTexts.find(operation);
    return Fail(text != office_->failureTexts.end() ? text->second : "fake failure: " + operation);
  }
  return true;
}

template <typename Change>
void RecordingSession::ForEachCell(const CellRange& range, Change&& change) {
  for (int row = range.top; row <= range.bottom; ++row) {
    // Both bounds are inclusive and operator[] creates a default look for each cell not yet
    // touched; with top greater than bottom nothing is visited.
    for (int column = range.left; column <= range.right; ++column) change(row, column, Current().looks[{row, column}]);
  }
}

bool RecordingSession::OpenTemplate(const std::string& path) {
  if (!Enter("OpenTemplate")) return false;
  // Only the file name is matched, so the folder in path is ignored.
  const auto found = office_->templates.find(std::filesystem::path(path).filename().string());
  if (found == office_->templates.end()) return Fail("fake: no template " + path);
  office_->openedPath = path;
  // Opening resets the workbook to the template's empty sheets and selects sheet 1.
  office_->sheets.clear();
  for (const std::string& name : found->second) office_->sheets.push_back(FakeOffice::Sheet{name, {}, {}, {}, {}});
  current_ = 1;
  return true;
}

int RecordingSession::SheetCount() {
  if (!Enter("SheetCount")) return 0;
  return static_cast<int>(office_->sheets.size());
}

bool RecordingSession::SelectSheet(int index) {
  if (!Enter("SelectSheet")) return false;
  if (!ValidSheet(index)) return Fail("fake: no sheet " + std::to_string(index));
  current_ = index;
  return true;
}

bool RecordingSession::SetValue(int row, int column, const CellValue& value) {
  if (!Enter("SetValue")) return false;
  Current().values[{row, column}] = value;
  return true;
}

bool RecordingSession::SetValues(int top, int left, const std::vector<CellRow>& rows) {
  if (!Enter("SetValues")) return false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Each row is compared with the first; rows before a ragged one are already written when it
    // fails, and an empty list writes nothing.
    if (rows[r].size() != rows.front().size()) return Fail("fake: ragged rows");
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      Current().values[{top + static_cast<int>(r), left + static_cast<int>(c)}] = rows[r][c];
    }
  }
  return true;
}

bool RecordingSession::SetAlignment(const CellRange& range, HorizontalAlign horizontal, bool verticalCentre,
                                    bool indent) {
  if (!Enter("SetAlignment")) return false;
  // The horizontal alignment is always replaced, while vertical centring and indent are only
  // switched on, never off.
  ForEachCell(range, [&](int, int, CellLook& look) {
    look.horizontal = horizontal;
    if (verticalCentre) look.verticalCentre = true;
    if (indent) look.indented = true;
  });
  return true;
}

bool RecordingSession::SetShrinkToFit(const std::vector<CellRange>& ranges) {
  if (!Enter("SetShrinkToFit")) return false;
  for (const CellRange& range : ranges) ForEachCell(range, [](int, int, CellLook& look) { look.shrinkToFit = true; });
  return true;
}

bool RecordingSession::SetNumberFormat(const std::vector<CellRange>& ranges, const std::string& format) {
  if (!Enter("SetNumberFormat")) return false;
  for (const CellRange& range : ranges)
    ForEachCell(range, [&](int, int, CellLook& look) { look.numberFormat = format; });
  return true;
}

bool RecordingSession::Merge(const CellRange& range) {
  if (!Enter("Merge")) return false;
  Current().merges.push_back(range);
  return true;
}

bool RecordingSession::SetBorders(const std::vector<CellRange>& ranges, BorderRule rule) {
  if (!Enter("SetBorders")) return false;
  for (const CellRange& range : ranges) {
    // HairlineFrame sets all four sides of every cell in the range; TopThin touches only the top
    // row's top edge and BottomDouble only the bottom row's bottom edge.
    ForEachCell(range, [&](int row, int, CellLook& look) {
      switch (rule) {
        case BorderRule::HairlineFrame:
          look.top = look.bottom = look.left = look.right = LineKind::Hairline;
          break;
        case BorderRule::TopThin:
          if (row == range.top) look.top = LineKind::Thin;
          break;
        case BorderRule::BottomDouble:
          if (row == range.bottom) look.bottom = LineKind::Double;
          break;
      }
    });
  }
  return true;
}

bool RecordingSession::CopySheetAfter(int source, int after) {
  if (!Enter("CopySheetAfter")) return false;
  if (!ValidSheet(source) || !ValidSheet(after)) return Fail("fake: no sheet to copy");
  // Indexes are 1-based; inserting at begin() + after puts the copy right after sheet after. With
  // sheets A B and current 2, CopySheetAfter(1, 1) gives A, copy 1, B and current 3, still B.
  FakeOffice::Sheet copy = office_->sheets[static_cast<std::size_t>(source - 1)];
  copy.name = "copy " + std::to_string(++copies_);
  office_->sheets.insert(office_->sheets.begin() + after, copy);
  if (current_ > after) ++current_;
  return true;
}

bool RecordingSession::SetSheetName(int index, const std::string& name) {
  if (!Enter("SetSheetName")) return false;
  if (!ValidSheet(index)) return Fail("fake: no sheet to name");
  // The office's rules: not empty, none of []*?:/\, no quote at either end, unique.
  bool refused = name.empty() || name.find_first_of("[]*?:/\\") != std::string::npos || name.front() == '\'' ||
                 name.back() == '\'';
  // Renaming a sheet to its own name is allowed; only another sheet with that exact name refuses
  // it.
  for (int other = 1; other <= static_cast<int>(office_->sheets.size()); ++other) {
    if (other != index && office_->sheets[static_cast<std::size_t>(other - 1)].name == name) refused = true;
  }
  if (refused) return Fail("fake: refused sheet name " + name);
  office_->sheets[static_cast<std::size_t>(index - 1)].name = name;
  return true;
}

std::string RecordingSession::SheetName(int index) {
  // An invalid index returns an empty name without calling Fail.
  if (!Enter("SheetName") || !ValidSheet(index)) return {};
  return office_->sheets[static_cast<std::size_t>(index - 1)].name;
}

bool RecordingSession::RemoveSheet(int index) {
  if (!Enter("RemoveSheet")) return false;
  if (!ValidSheet(index)) return Fail("fake: no sheet to remove");
  office_->sheets.erase(office_->sheets.begin() + (index - 1));
  // With A B C and current 3, removing 2 gives current 2 (C); removing 3 gives 2 since 3 exceeds
  // the new size; removing 1 with current 1 leaves 1, now B.
  if (current_ > index || current_ > static_cast<int>(office_->sheets.size())) --current_;
  return true;
}

bool RecordingSession::AddSheetLink(int row, int column, const std::string& sheetName) {
  if (!Enter("AddSheetLink")) return false;
  Current().values[{row, column}] = sheetName;
  // The cell shows the sheet name and gets a link to #'name'.A1; repeated calls add more links to
  // the same cell.
  Current().links[{row, column}].push_back(CellLink{sheetName, "#'" + sheetName + "'.A1"});
  return true;
}

bool RecordingSession::PrintSheet(int index, const std::string& printerName) {
  if (!Enter("PrintSheet")) return false;
  if (!ValidSheet(index)) return Fail("fake: no sheet to print");
  office_->printed.push_back(FakeOffice::Print{office_->sheets[static_cast<std::size_t>(index - 1)].name, printerName});
  return true;
}

bool RecordingSession::SaveAs(const std::string& path, WorkbookFormat format) {
  if (!Enter("SaveAs")) return false;
  // Path and format are recorded before the write, so a test sees them even when the save fails;
  // with writesSavedFile an empty file is created at path.
  office_->savedAs = path;
  office_->savedFormat = format;
  if (office_->writesSavedFile && !std::ofstream(path, std::ios::binary | std::ios::trunc))
    return Fail(msg::SaveFailed(path));
  return true;
}

void RecordingSession::Quit() {
  // Quit skips Enter: it is logged even after a failure and can never be made to fail.
  office_->calls.push_back("Quit");
  office_->quit = true;
}

std::optional<CellValue> RecordingSession::ValueAt(int row, int column) {
  if (!Enter("ValueAt")) return std::nullopt;
  const auto found = Current().values.find({row, column});
  // A cell never set reads as an empty string; nullopt only means Enter failed.
  return found == Current().values.end() ? CellValue(std::string()) : found->second;
}

std::optional<std::vector<CellRow>> RecordingSession::ValuesIn(const CellRange& range) {
  if (!Enter("ValuesIn")) return std::nullopt;
  std::vector<CellRow> rows;
  for (int row = range.top; row <= range.bottom; ++row) {
    CellRow& cells = rows.emplace_back();
    for (int column = range.left; column <= range.right; ++column) {
      const auto found = Current().values.find({row, column});
      cells.push_back(found == Current().values.end() ? CellValue(std::string()) : found->second);
    }
  }
  return rows;
}

std::optional<bool> RecordingSession::IsEmpty(int row, int column) {
  if (!Enter("IsEmpty")) return std::nullopt;
  const auto found = Current().values.find({row, column});
  // A cell set to an empty string counts as empty just like one never set.
  return found == Current().values.end() || found->second == CellValue(std::string());
}

std::optional<CellLook> RecordingSession::LookAt(int row, int column) {
  if (!Enter("LookAt")) return std::nullopt;
  const auto found = Current().looks.find({row, column});
  return found == Current().looks.end() ? CellLook{} : found->second;
}

std::optional<CellRange> RecordingSession::MergedArea(int row, int column) {
  if (!Enter("MergedArea")) return std::nullopt;
  for (const CellRange& area : Current().merges) {
    // The first recorded merge containing the cell wins; otherwise the answer comes from CellAt.
    if (row >= area.top && row <= area.bottom && column >= area.left && column <= area.right) return area;
  }
  return CellAt(row, column);
}

std::vector<CellLink> RecordingSession::LinksAt(int row, int column) {
  if (!Enter("LinksAt")) return {};
  const auto found = Current().links.find({row, column});
  return found == Current().links.end() ? std::vector<CellLink>{} : found->second;
}

}  // namespace tallimo::testing

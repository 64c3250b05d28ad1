// The one fake of the spreadsheet application every test folder uses: a SpreadsheetSession that
// keeps the workbook in memory and logs every call, so the writers, the driver and the report
// dialog are checked in microseconds; it refuses sheet names the way the office does.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "excel/libreoffice_session.h"
#include "excel/spreadsheet_session.h"

namespace tallimo::testing {

// The world the fake works in, shared with the test so that it outlives the session.
struct FakeOffice {
  struct Sheet {
    std::string name;
    std::map<std::pair<int, int>, CellValue> values;
    std::map<std::pair<int, int>, CellLook> looks;
    std::vector<CellRange> merges;
    std::map<std::pair<int, int>, std::vector<CellLink>> links;
  };
  struct Print {
    std::string sheet;
    std::string printer;
  };

  // What the fake can open: template file name (without directory) -> its sheet names.
  std::map<std::string, std::vector<std::string>> templates;
  // The name of an operation that is to fail (as logged, e.g. "SaveAs"), empty for none.
  std::string failOn;
  // What a failing operation says, by operation; "fake failure: <operation>" when not given.
  std::map<std::string, std::string> failureTexts;
  // SaveAs writes an (empty) file at the path, and fails as the office does where it cannot.
  bool writesSavedFile = false;

  // What happened.
  int sessions = 0;
  std::vector<std::string> calls;
  std::vector<Sheet> sheets;
  std::vector<Print> printed;
  std::string openedPath;
  std::string savedAs;
  WorkbookFormat savedFormat = WorkbookFormat::Xls;
  bool quit = false;

  // Forgets what happened, keeping the templates and how it behaves; the next failure is failOn.
  void Restart(std::string nextFailOn = "") {
    FakeOffice fresh;
    fresh.templates = std::move(templates);
    fresh.failureTexts = std::move(failureTexts);
    fresh.writesSavedFile = writesSavedFile;
    fresh.failOn = std::move(nextFailOn);
    *this = std::move(fresh);
  }

  // Every template of the report catalogue: the ledger one with its contents and ledger sheets
  // ("目次", "元帳"), the others with one sheet.
  void AddEveryTemplate();

  int Calls(const std::string& operation) const;
  const Sheet& SheetNamed(const std::string& name) const;
  std::vector<std::string> SheetNames() const;
};

class RecordingSession final : public SpreadsheetSession {
 public:
  explicit RecordingSession(std::shared_ptr<FakeOffice> office = std::make_shared<FakeOffice>())
      : office_(std::move(office)) {
    ++office_->sessions;
  }
  FakeOffice& Office() { return *office_; }

  bool OpenTemplate(const std::string& path) override;
  int SheetCount() override;
  bool SelectSheet(int index) override;
  int CurrentSheet() const override { return current_; }
  bool SetValue(int row, int column, const CellValue& value) override;
  bool SetValues(int top, int left, const std::vector<CellRow>& rows) override;
  bool SetAlignment(const CellRange& range, HorizontalAlign horizontal, bool verticalCentre, bool indent) override;
  bool SetShrinkToFit(const std::vector<CellRange>& ranges) override;
  bool SetNumberFormat(const std::vector<CellRange>& ranges, const std::string& format) override;
  bool Merge(const CellRange& range) override;
  bool SetBorders(const std::vector<CellRange>& ranges, BorderRule rule) override;
  bool CopySheetAfter(int source, int after) override;
  bool SetSheetName(int index, const std::string& name) override;
  std::string SheetName(int index) override;
  bool RemoveSheet(int index) override;
  bool AddSheetLink(int row, int column, const std::string& sheetName) override;
  bool PrintSheet(int index, const std::string& printerName) override;
  using SpreadsheetSession::SaveAs;
  bool SaveAs(const std::string& path, WorkbookFormat format) override;
  void Quit() override;

  std::optional<CellValue> ValueAt(int row, int column) override;
  std::optional<std::vector<CellRow>> ValuesIn(const CellRange& range) override;
  std::optional<bool> IsEmpty(int row, int column) override;
  std::optional<CellLook> LookAt(int row, int column) override;
  std::optional<CellRange> MergedArea(int row, int column) override;
  std::vector<CellLink> LinksAt(int row, int column) override;

 private:
  // Logs the call and answers whether it may go ahead.
  bool Enter(const std::string& operation);
  bool ValidSheet(int index) const { return index >= 1 && index <= static_cast<int>(office_->sheets.size()); }
  FakeOffice::Sheet& Current() { return office_->sheets[static_cast<std::size_t>(current_ - 1)]; }
  template <typename Change>
  void ForEachCell(const CellRange& range, Change&& change);

  std::shared_ptr<FakeOffice> office_;
  int current_ = 0;
  int copies_ = 0;
};

// A factory of sessions that all work in office.
SpreadsheetSessionFactory RecordingSessionFactory(const std::shared_ptr<FakeOffice>& office);

}  // namespace tallimo::testing

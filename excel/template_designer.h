// The few extra operations that make the template workbooks from scratch (titles, headings,
// widths, fonts, A4 set-up); only the template generator uses them, never the program.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "excel/libreoffice_session.h"
#include "excel/spreadsheet_session.h"

namespace tallimo {

struct PageLayout {
  bool landscape = false;
  int marginMm = 15;
  int firstRepeatedRow = 1;  // rows repeated at the top of every printed page
  int lastRepeatedRow = 5;
  bool fitWidth = true;     // scale so that every column fits one page's width
  bool pageNumbers = true;  // page number centred in the footer
};

class TemplateDesigner : public SpreadsheetSession {
 public:
  // A new workbook with one sheet, made current.
  virtual bool NewWorkbook() = 0;
  // Adds an empty sheet at the end.
  virtual bool AppendSheet(const std::string& name) = 0;
  // Font of the workbook's default cell style, which every cell inherits.
  virtual bool SetDefaultFont(const std::string& fontName, double points) = 0;
  virtual bool SetFont(const CellRange& range, double points, bool bold) = 0;
  virtual bool SetColumnWidths(const std::vector<int>& widthsMm100) = 0;  // from column A
  virtual bool SetRowHeight(int row, int heightMm100) = 0;
  virtual bool SetPageLayout(const PageLayout& layout) = 0;  // current sheet
};

std::unique_ptr<TemplateDesigner> StartTemplateDesigner(const LibreOfficeOptions& options = {});

}  // namespace tallimo

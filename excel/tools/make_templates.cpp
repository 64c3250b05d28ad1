// make-templates: writes the template workbooks (tlmoprintfile.xls, plfile.xls, bsfile.xls,
// siwake.xls, tbfile.xls, mtfile.xls, taxsummary.xls, taxreturn.xls) into the directory given, through the same office layer as the program.
// Run by hand when their design changes; the files are committed and users may edit them.
#include <iostream>
#include <string>
#include <vector>

#include "excel/spreadsheet_output.h"
#include "excel/template_designer.h"

namespace {

using namespace tallimo;

constexpr const char* kFont = "IPAゴシック";
constexpr double kFontPoints = 10;
constexpr int kLastFormattedRow = 65536;  // the last row an Excel 97 sheet has

struct Column {
  const char* heading;  // in row 5; nullptr where a merged heading covers it
  int widthMm100;
  HorizontalAlign align;  // of the report rows below
};

void Title(TemplateDesigner& d, const char* title, int lastColumn) {
  d.SetValue(1, 1, std::string(title));
  d.Merge(RowSpan(1, 1, lastColumn));
  d.SetAlignment(RowSpan(1, 1, lastColumn), HorizontalAlign::Centre, true, false);
  d.SetFont(RowSpan(1, 1, lastColumn), 16, true);
  d.SetRowHeight(1, 1000);
}

// Column widths, the looks of the report rows, and the headings over row 6.
void Columns(TemplateDesigner& d, const std::vector<Column>& columns) {
  std::vector<int> widths;
  CellRow headings;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int column = static_cast<int>(i) + 1;
    widths.push_back(columns[i].widthMm100);
    headings.emplace_back(std::string(columns[i].heading ? columns[i].heading : ""));
    d.SetAlignment({6, column, kLastFormattedRow, column}, columns[i].align, true, false);
  }
  d.SetColumnWidths(widths);
  const int last = static_cast<int>(columns.size());
  d.SetValues(5, 1, {headings});
  d.SetAlignment(RowSpan(5, 1, last), HorizontalAlign::Centre, true, false);
  d.SetFont(RowSpan(5, 1, last), kFontPoints, true);
  d.SetBorders({RowSpan(5, 1, last)}, BorderRule::HairlineFrame);
  d.SetRowHeight(5, 600);
}

// The header cells of row 4 that the program fills: a merged area per value, slightly larger type.
void HeaderCell(TemplateDesigner& d, const CellRange& area, HorizontalAlign align) {
  if (area.left != area.right) d.Merge(area);
  d.SetAlignment(area, align, true, false);
  d.SetFont(area, 11, false);
}

void Setup(TemplateDesigner& d, const char* sheetName) {
  d.NewWorkbook();
  d.SetDefaultFont(kFont, kFontPoints);
  d.SetSheetName(1, sheetName);
}

void Layout(TemplateDesigner& d, bool repeatHeadings) {
  PageLayout layout;
  if (!repeatHeadings) layout.firstRepeatedRow = layout.lastRepeatedRow = 0;
  d.SetPageLayout(layout);
}

void MakeLedger(TemplateDesigner& d) {
  Setup(d, "目次");
  // Sheet 1, the contents: company name in A1, one link per ledger sheet from A4.
  d.SetColumnWidths({8000});
  d.SetFont(CellAt(1, 1), 14, true);
  d.SetValue(2, 1, std::string("総勘定元帳　目次"));
  d.SetFont(CellAt(2, 1), 12, false);
  Layout(d, false);

  // Sheet 2, the ledger that is filled or copied once per account.
  d.AppendSheet("元帳");
  d.SelectSheet(2);
  Title(d, "総　勘　定　元　帳", 7);
  Columns(d, {{nullptr, 900, HorizontalAlign::Centre},
              {nullptr, 900, HorizontalAlign::Centre},
              {"相手科目", 3000, HorizontalAlign::Distributed},
              {"適　　用", 5500, HorizontalAlign::Left},
              {"借　方", 2600, HorizontalAlign::Right},
              {"貸　方", 2600, HorizontalAlign::Right},
              {"残　高", 2600, HorizontalAlign::Right}});
  HeaderCell(d, RowSpan(4, 1, 3), HorizontalAlign::Left);         // company name
  HeaderCell(d, CellAt(4, 4), HorizontalAlign::Centre);           // account code
  HeaderCell(d, RowSpan(4, 5, 6), HorizontalAlign::Distributed);  // account name
  d.SetBorders({RowSpan(4, 5, 6)}, BorderRule::BottomDouble);
  // The fiscal year stands over the month and day columns, as in a hand-kept ledger.
  d.Merge(RowSpan(5, 1, 2));
  Layout(d, true);
  d.SelectSheet(1);
}

void MakeIncomeStatement(TemplateDesigner& d) {
  Setup(d, kIncomeStatementTitle);
  Title(d, "損　益　計　算　書", 4);
  Columns(d, {{"項　　目", 5000, HorizontalAlign::Left},
              {"科　　目", 5000, HorizontalAlign::Left},
              {"金　額", 3500, HorizontalAlign::Right},
              {"合　計", 3500, HorizontalAlign::Right}});
  HeaderCell(d, RowSpan(4, 1, 2), HorizontalAlign::Left);   // company name
  HeaderCell(d, RowSpan(4, 3, 4), HorizontalAlign::Right);  // period
  Layout(d, true);
}

void MakeBalanceSheet(TemplateDesigner& d) {
  Setup(d, kBalanceSheetTitle);
  Title(d, "貸　借　対　照　表", 5);
  Columns(d, {{"項　　目", 3200, HorizontalAlign::Left},
              {nullptr, 3600, HorizontalAlign::Left},
              {"科　　目", 4400, HorizontalAlign::Left},
              {"金　額", 3200, HorizontalAlign::Right},
              {"合　計", 3200, HorizontalAlign::Right}});
  d.Merge(RowSpan(5, 1, 2));
  HeaderCell(d, RowSpan(4, 1, 3), HorizontalAlign::Left);   // company name
  HeaderCell(d, RowSpan(4, 4, 5), HorizontalAlign::Right);  // period
  Layout(d, true);
}

void MakeJournal(TemplateDesigner& d) {
  Setup(d, kJournalTitle);
  Title(d, "仕　訳　帳", 7);
  Columns(d, {{"月", 900, HorizontalAlign::Centre},
              {"日", 900, HorizontalAlign::Centre},
              {"借　方", 3000, HorizontalAlign::Centre},
              {"借方金額", 2500, HorizontalAlign::Right},
              {"貸　方", 3000, HorizontalAlign::Centre},
              {"貸方金額", 2500, HorizontalAlign::Right},
              {"適　　用", 5200, HorizontalAlign::Left}});
  HeaderCell(d, RowSpan(4, 1, 4), HorizontalAlign::Left);  // company name
  Layout(d, true);
}

void MakeTrialBalance(TemplateDesigner& d) {
  Setup(d, kTrialBalanceTitle);
  Title(d, "合　計　残　高　試　算　表", 6);
  Columns(d, {{"コード", 1600, HorizontalAlign::Centre},
              {"勘定科目", 4400, HorizontalAlign::Left},
              {"前期繰越", 3000, HorizontalAlign::Right},
              {"借方合計", 3000, HorizontalAlign::Right},
              {"貸方合計", 3000, HorizontalAlign::Right},
              {"残　高", 3000, HorizontalAlign::Right}});
  HeaderCell(d, RowSpan(4, 1, 3), HorizontalAlign::Left);   // company name
  HeaderCell(d, RowSpan(4, 4, 6), HorizontalAlign::Right);  // period
  Layout(d, true);
}

// The months are as many as the period has: the program writes their headings into row 5.
// Columns C to O are laid out for a year of months and the total; a longer period runs on.
constexpr int kTrendAmountColumns = 13;

void MakeMonthlyTrend(TemplateDesigner& d) {
  Setup(d, kMonthlyTrendTitle);
  Title(d, "月　次　推　移　表", 15);
  std::vector<Column> columns{{"コード", 1600, HorizontalAlign::Centre}, {"勘定科目", 4000, HorizontalAlign::Left}};
  for (int i = 0; i < kTrendAmountColumns; ++i) columns.push_back({nullptr, 2500, HorizontalAlign::Right});
  Columns(d, columns);
  HeaderCell(d, RowSpan(4, 1, 3), HorizontalAlign::Left);    // company name
  HeaderCell(d, RowSpan(4, 9, 15), HorizontalAlign::Right);  // period
  PageLayout layout;
  layout.landscape = true;
  d.SetPageLayout(layout);
}

void MakeTaxSummary(TemplateDesigner& d) {
  Setup(d, kTaxSummaryTitle);
  Title(d, "消　費　税　集　計　表", 6);
  Columns(d, {{"コード", 1600, HorizontalAlign::Centre},
              {"勘定科目", 4000, HorizontalAlign::Left},
              {"税区分", 5000, HorizontalAlign::Left},
              {"税込金額", 3000, HorizontalAlign::Right},
              {"税抜金額", 3000, HorizontalAlign::Right},
              {"消費税額", 3000, HorizontalAlign::Right}});
  HeaderCell(d, RowSpan(4, 1, 3), HorizontalAlign::Left);   // company name
  HeaderCell(d, RowSpan(4, 4, 6), HorizontalAlign::Right);  // period
  Layout(d, true);
}

void MakeConsumptionTax(TemplateDesigner& d) {
  Setup(d, kConsumptionTaxTitle);
  Title(d, "消　費　税　の　計　算", 2);
  Columns(d, {{"項　　目", 11000, HorizontalAlign::Left}, {"金　額", 4500, HorizontalAlign::Right}});
  HeaderCell(d, CellAt(4, 1), HorizontalAlign::Left);   // company name
  HeaderCell(d, CellAt(4, 2), HorizontalAlign::Right);  // period and method
  Layout(d, true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-templates OUTPUT_DIRECTORY\n";
    return 2;
  }
  const std::string directory = argv[1];
  const std::unique_ptr<TemplateDesigner> designer = StartTemplateDesigner();
  struct Made {
    const char* file;
    void (*make)(TemplateDesigner&);
  };
  for (const Made& made :
       {Made{kLedgerTemplate, MakeLedger}, Made{kIncomeStatementTemplate, MakeIncomeStatement},
        Made{kBalanceSheetTemplate, MakeBalanceSheet}, Made{kJournalTemplate, MakeJournal},
        Made{kTrialBalanceTemplate, MakeTrialBalance}, Made{kMonthlyTrendTemplate, MakeMonthlyTrend},
        Made{kTaxSummaryTemplate, MakeTaxSummary}, Made{kConsumptionTaxTemplate, MakeConsumptionTax}}) {
    made.make(*designer);
    designer->SaveAs(directory + "/" + made.file);
    if (!designer->Ok()) break;
    std::cout << directory << "/" << made.file << "\n";
  }
  designer->Quit();
  if (!designer->Ok()) {
    std::cerr << "make-templates: " << designer->Failure() << "\n";
    return 1;
  }
  return 0;
}

// The journal, ledger and statement printers on the page frame: each has its column table, header
// lines, body cells and rules; every text comes from the ReportView as it is, and rules follow the
// row kinds.
#include "print/report_printers.h"

#include <vector>

#include "core/voucher_rows.h"
#include "print/page_engine.h"
#include "reports/journal_report.h"
#include "reports/ledger_report.h"
#include "reports/report_runner.h"

namespace tallimo {

namespace {

// Width units are given per column. Digit columns are counted in digits and Kanji columns in
// full-width characters, so a column's share of the page follows the kind of text it holds.
constexpr auto kDigit = WidthUnit::Digit;
constexpr auto kKanji = WidthUnit::Kanji;

// Each report's printed columns, left to right; the page engine fits the font to their sum.
constexpr ColumnWidth kJournalColumns[] = {{4, kDigit}, {4, kDigit},  {8, kKanji}, {15, kDigit},
                                           {8, kKanji}, {15, kDigit}, {16, kKanji}};
// The ledger has seven columns, so the plain ledger's rules reach x[7] as its right edge. The two
// date columns come first and share one heading cell, which holds the fiscal year.
constexpr ColumnWidth kLedgerColumns[] = {{4, kDigit},  {4, kDigit},  {8, kKanji}, {16, kKanji},
                                          {12, kDigit}, {12, kDigit}, {12, kDigit}};
// A book with vouchers: 伝票番号 after the date, 取引先 after 適用, and the ledger's 取引先 after 適用.
constexpr ColumnWidth kVoucherJournalColumns[] = {{4, kDigit}, {4, kDigit},  {6, kDigit},  {8, kKanji}, {13, kDigit},
                                                  {8, kKanji}, {13, kDigit}, {16, kKanji}, {10, kKanji}};
// The voucher ledger has nine columns, so its right edge is x[9]. The 適用 column is the one whose
// text is wrapped, and the 取引先 column follows it.
constexpr ColumnWidth kVoucherLedgerColumns[] = {{4, kDigit},  {4, kDigit},  {6, kDigit},  {8, kKanji}, {14, kKanji},
                                                 {10, kKanji}, {12, kDigit}, {12, kDigit}, {12, kDigit}};
// The balance sheet has five columns. A heading row is drawn as one cell across all five, from
// x[0] to x[5].
constexpr ColumnWidth kBalanceSheetColumns[] = {{10, kKanji}, {10, kKanji}, {10, kKanji}, {18, kDigit}, {18, kDigit}};
// The income statement has four columns, which are two text columns and two amount columns, with
// x[4] as the right edge.
constexpr ColumnWidth kIncomeStatementColumns[] = {{12, kKanji}, {11, kKanji}, {21, kDigit}, {21, kDigit}};

// In both ledger layouts, month and period totals are the rows that get the solid total line and
// the dash-dot closing line.
bool IsLedgerTotal(RowKind kind) { return kind == RowKind::MonthTotal || kind == RowKind::PeriodTotal; }

// The header step of the journal and the statements: one line of the report font, rounded, plus a row.
double LineAndRow(PageEngine& engine) { return RoundHalfEven(engine.TextHeight("あ")) + engine.RowHeight(); }

}  // namespace

// pages is the difference from pagesBefore, so a surface that had already sent pages counts only
// this run's pages. A cancellation wins over an error. With neither, the status follows the count:
// sent 12 before and 15 after gives 3 pages and Printed, while 12 and 12 gives NothingPrinted.
PrintResult PrintResultOf(const PrinterSurface& surface, int pagesBefore) {
  PrintResult result;
  result.pages = surface.PagesSent() - pagesBefore;
  if (surface.Cancelled()) {
    result.status = PrintStatus::Cancelled;
  } else if (!surface.Error().empty()) {
    result.status = PrintStatus::Failed;
    result.message = surface.Error();
    result.reason = surface.ErrorReason();
  } else {
    result.status = result.pages > 0 ? PrintStatus::Printed : PrintStatus::NothingPrinted;
  }
  return result;
}

std::string LedgerDocumentTitle(std::string_view accountName) {
  // The report title and the account name are joined by " ・ ", and the account name is used as
  // given.
  return std::string(kLedgerTitle) + " ・ " + std::string(accountName);
}

// A text cut into the pieces that each fit width at size, between characters: a full description
// in a narrow column goes on over the rows below rather than shrinking out of sight.
std::vector<std::string> WrapToWidth(PageEngine& engine, std::string_view text, double width, double size) {
  // The list starts with one empty piece, so pieces.back() always exists. An empty text comes back
  // as a single empty piece, and the printers still draw it as pieces.front(). The font is set to
  // size before any width is measured.
  std::vector<std::string> pieces(1);
  engine.Surface().SetFontSize(size);
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The byte length of a UTF-8 character comes from its lead byte: below 0x80 gives 1, below
    // 0xE0 gives 2, below 0xF0 gives 3, and anything else gives 4. For example, あ starts with 0xE3
    // and takes 3 bytes. The length is capped at the bytes left, so a cut-off last character ends
    // the text rather than reading past it.
    const std::size_t length = std::min<std::size_t>(lead < 0x80   ? 1
                                                     : lead < 0xE0 ? 2
                                                     : lead < 0xF0 ? 3
                                                                   : 4,
                                                     text.size() - i);
    const std::string_view character = text.substr(i, length);
    i += length;
    // The character is first tried on the end of the current piece. It starts a new piece only
    // when that piece already holds text and the longer string would be too wide. A single
    // character wider than width therefore still lands in a piece, on its own. Example: with room
    // for three characters, ABCDE gives ABC and DE.
    std::string longer = pieces.back();
    longer.append(character);
    if (!pieces.back().empty() && engine.TextWidth(longer) > width)
      pieces.emplace_back(character);
    else
      pieces.back() = std::move(longer);
  }
  return pieces;
}

PrintResult PrintJournal(const PrintJob& job, const ReportView& view) {
  // The whole view is handed over as one block, so the single-view journal and the streamed
  // journal draw through the same code.
  return PrintJournalBlocks(job, [&](const BlockSink& emit) { emit(view); });
}

namespace {

// The journal of a book with vouchers (a view of eight columns): 伝票番号 and 取引先 printed too,
// and a description wider than its column continued on the rows below.
PrintResult PrintVoucherJournalBlocks(const PrintJob& job, const RowBlocks& blocks) {
  // The surface's page count is read before anything is drawn, so the result counts only the pages
  // this journal adds.
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  s.SetDocumentTitle(kJournalTitle);
  PageEngine e(s, ReadPrintSettings(job.options), kVoucherJournalColumns);
  const double size = e.Settings().fontSize;
  const double rh = e.RowHeight();
  const double pad = e.CellPad();
  // Nine columns give ten edges, x[0] to x[9]. bodyTop is set by headerLines on each page and read
  // by pageEnd for that page's vertical rules.
  const std::vector<double> x = e.ColumnEdges(kVoucherJournalColumns);
  const double right = x[9];
  double bodyTop = 0;

  PageFrame frame;
  frame.title = kJournalTitle;
  frame.edges = x;
  frame.rowsToFit = 1;
  frame.headerStep = [&] { return LineAndRow(e); };
  // The company name takes its own line across the full width. The heading row follows, with the
  // fiscal year spread over the month and day columns.
  frame.headerLines = [&](double& y) {
    e.DrawCellText(x[0], y, right - x[0], rh, job.book.info.companyName, size, CellAlign::Left, pad);
    y += rh;
    e.DrawCellText(x[0], y, x[2] - x[0], rh, job.book.info.fiscalYear, size, CellAlign::Spread, 0);
    e.DrawCellText(x[2], y, x[3] - x[2], rh, "伝票番号", size, CellAlign::Spread, 0);
    e.DrawCellText(x[3], y, x[4] - x[3], rh, "借方", size, CellAlign::Spread, 0);
    e.DrawCellText(x[4], y, x[5] - x[4], rh, "借方金額", size, CellAlign::Spread, 0);
    e.DrawCellText(x[5], y, x[6] - x[5], rh, "貸方", size, CellAlign::Spread, 0);
    e.DrawCellText(x[6], y, x[7] - x[6], rh, "貸方金額", size, CellAlign::Spread, 0);
    e.DrawCellText(x[7], y, x[8] - x[7], rh, "適用", size, CellAlign::Spread, 0);
    e.DrawCellText(x[8], y, x[9] - x[8], rh, "取引先", size, CellAlign::Spread, 0);
    s.Line(x[0], y, right, y);
    // The edge at j == 1 is skipped in the heading row, because the month and day columns share
    // the fiscal-year cell there.
    for (std::size_t j = 0; j < x.size(); ++j) {
      if (j != 1) s.Line(x[j], y, x[j], y + rh);
    }
    y += rh;
    bodyTop = y;
  };
  // The frame calls drawRow with only a row number and a y. These pointers tell it which block's
  // view to read and whether the line is a continuation. rows is valid only while that block's
  // sink call runs.
  const ReportView* rows = nullptr;    // the block at hand
  const std::string* piece = nullptr;  // a continued description's next piece, else nullptr
  std::vector<std::string> pieces;
  frame.drawRow = [&](std::size_t row, double y) {
    // A continuation line draws only the next description piece. It gets no top rule, so it reads
    // as part of the entry above.
    if (piece != nullptr) {
      e.DrawCellText(x[7], y, x[8] - x[7], rh, *piece, size, CellAlign::Left, pad);
      return;
    }
    const ReportView& view = *rows;
    const std::string& date = view.Cell(row, 0);
    e.DrawCellText(x[0], y, x[1] - x[0], rh, MonthText(date), size, CellAlign::Right, pad);
    e.DrawCellText(x[1], y, x[2] - x[1], rh, DayText(date), size, CellAlign::Right, pad);
    e.DrawCellText(x[2], y, x[3] - x[2], rh, view.Cell(row, kVoucherNumberColumn), size, CellAlign::Right, pad);
    e.DrawCellText(x[3], y, x[4] - x[3], rh, view.Cell(row, 1), size, CellAlign::Spread, pad);
    e.DrawCellText(x[4], y, x[5] - x[4], rh, view.Cell(row, 2), size, CellAlign::Right, pad);
    e.DrawCellText(x[5], y, x[6] - x[5], rh, view.Cell(row, 3), size, CellAlign::Spread, pad);
    e.DrawCellText(x[6], y, x[7] - x[6], rh, view.Cell(row, 4), size, CellAlign::Right, pad);
    // An entry's first line shows only the first piece of its description. The other pieces follow
    // on continuation lines.
    e.DrawCellText(x[7], y, x[8] - x[7], rh, pieces.front(), size, CellAlign::Left, pad);
    e.DrawCellText(x[8], y, x[9] - x[8], rh, view.Cell(row, kCounterpartyColumn), size, CellAlign::Left, pad);
    // Each entry draws the rule at its top. The last line of a page is closed by pageEnd.
    s.Line(x[0], y, right, y);
  };
  frame.pageEnd = [&](double y) {
    s.Line(x[0], y, right, y);
    // pageEnd draws the bottom rule and every column edge from bodyTop down to the page's last
    // line.
    for (const double edge : x) s.Line(edge, bodyTop, edge, y);
  };
  PageFrameRun run(e, frame);
  blocks([&](const ReportView& block) {
    rows = &block;
    // View rows are numbered from 1. Each entry's description (column 5) is wrapped to the 適用
    // column's width less the padding on both sides. The entry is fed once, then once more for
    // each further piece with piece pointing at it. Three pieces means three run.Row calls with
    // the same row number.
    for (std::size_t row = 1; row <= block.RowCount(); ++row) {
      pieces = WrapToWidth(e, block.Cell(row, 5), x[8] - x[7] - 2 * pad, size);
      piece = nullptr;
      // A false from run.Row makes the sink return false, so no further blocks are read.
      if (!run.Row(row)) return false;
      for (std::size_t p = 1; p < pieces.size(); ++p) {
        piece = &pieces[p];
        if (!run.Row(row)) return false;
      }
    }
    return true;
  });
  // Finish and EndDoc run even when the rows stopped early. The result still counts the pages that
  // were sent.
  run.Finish();
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

}  // namespace

PrintResult PrintJournalBlocks(const PrintJob& job, const RowBlocks& blocks) {
  // A book using voucher features gets the nine-column layout. Otherwise the seven-column layout
  // below is used, whose descriptions are not wrapped.
  if (UsesVoucherFeatures(job.book)) return PrintVoucherJournalBlocks(job, blocks);
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  s.SetDocumentTitle(kJournalTitle);
  PageEngine e(s, ReadPrintSettings(job.options), kJournalColumns);
  const double size = e.Settings().fontSize;
  const double rh = e.RowHeight();
  const double pad = e.CellPad();
  const std::vector<double> x = e.ColumnEdges(kJournalColumns);
  double bodyTop = 0;

  PageFrame frame;
  frame.title = kJournalTitle;
  frame.edges = x;
  frame.rowsToFit = 1;
  frame.headerStep = [&] { return LineAndRow(e); };
  frame.headerLines = [&](double& y) {
    // Here the company name spans the seven columns up to x[7].
    e.DrawCellText(x[0], y, x[7] - x[0], rh, job.book.info.companyName, size, CellAlign::Left, pad);
    y += rh;
    e.DrawCellText(x[0], y, x[2] - x[0], rh, job.book.info.fiscalYear, size, CellAlign::Spread, 0);
    e.DrawCellText(x[2], y, x[3] - x[2], rh, "借方", size, CellAlign::Spread, 0);
    e.DrawCellText(x[3], y, x[4] - x[3], rh, "借方金額", size, CellAlign::Spread, 0);
    e.DrawCellText(x[4], y, x[5] - x[4], rh, "貸方", size, CellAlign::Spread, 0);
    e.DrawCellText(x[5], y, x[6] - x[5], rh, "貸方金額", size, CellAlign::Spread, 0);
    e.DrawCellText(x[6], y, x[7] - x[6], rh, "適用", size, CellAlign::Spread, 0);
    s.Line(x[0], y, x[7], y);
    for (std::size_t j = 0; j < x.size(); ++j) {
      if (j != 1) s.Line(x[j], y, x[j], y + rh);
    }
    y += rh;
    bodyTop = y;
  };
  const ReportView* rows = nullptr;  // the block at hand
  frame.drawRow = [&](std::size_t row, double y) {
    const ReportView& view = *rows;
    const std::string& date = view.Cell(row, 0);
    e.DrawCellText(x[0], y, x[1] - x[0], rh, MonthText(date), size, CellAlign::Right, pad);
    e.DrawCellText(x[1], y, x[2] - x[1], rh, DayText(date), size, CellAlign::Right, pad);
    e.DrawCellText(x[2], y, x[3] - x[2], rh, view.Cell(row, 1), size, CellAlign::Spread, pad);
    e.DrawCellText(x[3], y, x[4] - x[3], rh, view.Cell(row, 2), size, CellAlign::Right, pad);
    e.DrawCellText(x[4], y, x[5] - x[4], rh, view.Cell(row, 3), size, CellAlign::Spread, pad);
    e.DrawCellText(x[5], y, x[6] - x[5], rh, view.Cell(row, 4), size, CellAlign::Right, pad);
    e.DrawCellText(x[6], y, x[7] - x[6], rh, view.Cell(row, 5), size, CellAlign::Left, pad);
    // As in the voucher journal, each row draws its own top rule and pageEnd draws the last one.
    s.Line(x[0], y, x[7], y);
  };
  frame.pageEnd = [&](double y) {
    s.Line(x[0], y, x[7], y);
    for (const double edge : x) s.Line(edge, bodyTop, edge, y);
  };
  PageFrameRun run(e, frame);
  blocks([&](const ReportView& block) {
    rows = &block;
    for (std::size_t row = 1; row <= block.RowCount(); ++row) {
      // Each row is a single line, so run.Row is called once per row number.
      if (!run.Row(row)) return false;
    }
    return true;
  });
  run.Finish();
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

namespace {

// One account's ledger of a book with vouchers (a view of eight columns): 伝票番号 after the date,
// 取引先 after 適用, the description continued on the rows below when it is wider than its column.
void PrintVoucherLedgerPages(const PrintJob& job, const ReportView& view, const AccountRecord& account) {
  // This function neither sets a document title nor ends the document. PrintAccountLedger does
  // both, and only when it is not inside PrintAllLedgers.
  PrinterSurface& s = job.surface;
  PageEngine e(s, ReadPrintSettings(job.options), kVoucherLedgerColumns);
  const PrintSettings& settings = e.Settings();
  const double size = settings.fontSize;
  const double rh = e.RowHeight();
  const double pad = e.CellPad();
  const std::vector<double> x = e.ColumnEdges(kVoucherLedgerColumns);
  const double right = x[9];
  double bodyTop = 0;

  PageFrame frame;
  frame.title = kLedgerTitle;
  frame.edges = x;
  frame.rowsToFit = 1;
  // Both header lines of the ledger are one row high. The company line here does not use the
  // text-height step of LineAndRow.
  frame.headerStep = [&] { return 2 * rh; };
  frame.headerLines = [&](double& y) {
    // The company name spans up to the 適用 column. The account code is right-aligned in 適用, and the
    // account name spreads over 取引先 and 借方.
    e.DrawCellText(x[0], y, x[4] - x[0], rh, job.book.info.companyName, size, CellAlign::Left, pad);
    e.DrawCellText(x[4], y, x[5] - x[4], rh, account.code, size, CellAlign::Right, pad);
    e.DrawCellText(x[5], y, x[7] - x[5], rh, account.name, size, CellAlign::Spread, pad);
    y += rh;
    e.DrawCellText(x[0], y, x[2] - x[0], rh, job.book.info.fiscalYear, size, CellAlign::Spread, 0);
    e.DrawCellText(x[2], y, x[3] - x[2], rh, "伝票番号", size, CellAlign::Spread, 0);
    e.DrawCellText(x[3], y, x[4] - x[3], rh, "相手科目", size, CellAlign::Spread, 0);
    e.DrawCellText(x[4], y, x[5] - x[4], rh, "適用", size, CellAlign::Spread, 0);
    e.DrawCellText(x[5], y, x[6] - x[5], rh, "取引先", size, CellAlign::Spread, 0);
    e.DrawCellText(x[6], y, x[7] - x[6], rh, "借方", size, CellAlign::Spread, 0);
    e.DrawCellText(x[7], y, x[8] - x[7], rh, "貸方", size, CellAlign::Spread, 0);
    e.DrawCellText(x[8], y, x[9] - x[8], rh, "残高", size, CellAlign::Spread, 0);
    s.Line(x[0], y, right, y);
    for (std::size_t j = 0; j < x.size(); ++j) {
      if (j != 1) s.Line(x[j], y, x[j], y + rh);
    }
    y += rh;
    // In the ledger the rule under the heading row is drawn here. Body rows then rule at their
    // foot, not at their top.
    s.Line(x[0], y, right, y);
    bodyTop = y;
  };
  const std::string* piece = nullptr;  // a continued description's next piece, else nullptr
  std::vector<std::string> pieces;
  frame.drawRow = [&](std::size_t row, double y) {
    if (piece != nullptr) {
      // The rule under the row moves down to the continuation's foot.
      e.DrawCellText(x[4], y, x[5] - x[4], rh, *piece, size, CellAlign::Left, pad);
      // The last continuation is found by comparing the pointer with &pieces.back().
      if (piece == &pieces.back()) s.Line(x[0], y + rh, right, y + rh);
      return;
    }
    const std::string& date = view.Cell(row, 0);
    // A row with an empty date cell prints no month or day.
    if (!date.empty()) {
      e.DrawCellText(x[0], y, x[1] - x[0], rh, MonthText(date), size, CellAlign::Right, pad);
      e.DrawCellText(x[1], y, x[2] - x[1], rh, DayText(date), size, CellAlign::Right, pad);
    }
    e.DrawCellText(x[2], y, x[3] - x[2], rh, view.Cell(row, kLedgerVoucherNumberColumn), size, CellAlign::Right, pad);
    e.DrawCellText(x[3], y, x[4] - x[3], rh, view.Cell(row, 1), size, CellAlign::Spread, pad);
    e.DrawCellText(x[4], y, x[5] - x[4], rh, pieces.front(), size, CellAlign::Left, pad);
    e.DrawCellText(x[5], y, x[6] - x[5], rh, view.Cell(row, kLedgerCounterpartyColumn), size, CellAlign::Left, pad);
    e.DrawCellText(x[6], y, x[7] - x[6], rh, view.Cell(row, 3), size, CellAlign::Right, pad);
    e.DrawCellText(x[7], y, x[8] - x[7], rh, view.Cell(row, 4), size, CellAlign::Right, pad);
    e.DrawCellText(x[8], y, x[9] - x[8], rh, view.Cell(row, 5), size, CellAlign::Right, pad);
    // Only a one-line entry rules its foot here. An entry with continuations leaves that rule to
    // its last piece.
    if (pieces.size() == 1) s.Line(x[0], y + rh, right, y + rh);
    // On a total row a solid total line is drawn over 借方 and 貸方 at the row's top. The dash-dot
    // closing line is drawn half a unit above the foot, over 借方 to 残高 and over the date columns.
    // With rh 20 it sits at y + 19.5, just above the foot rule at y + 20.
    if (IsLedgerTotal(view.Kind(row))) {
      s.SetDrawStyle(kDrawSolid);
      s.SetDrawWidth(settings.totalDots);
      s.Line(x[6], y, x[8], y);
      s.SetDrawStyle(kDrawDashDot);
      s.SetDrawWidth(settings.closingDots);
      const double closeY = y + rh - 0.5;
      s.Line(x[6], closeY, right, closeY);
      s.Line(x[0], closeY, x[2], closeY);
      s.SetDrawStyle(kDrawDashDot);
      s.SetDrawWidth(settings.solidDots);
    }
  };
  frame.pageEnd = [&](double y) {
    for (const double edge : x) s.Line(edge, bodyTop, edge, y);
  };
  PageFrameRun run(e, frame);
  for (std::size_t row = 1; row <= view.RowCount(); ++row) {
    // The description in column 2 is wrapped to the 適用 column less its padding on both sides. The
    // entry is then fed once per piece, as in the voucher journal.
    pieces = WrapToWidth(e, view.Cell(row, 2), x[5] - x[4] - 2 * pad, size);
    piece = nullptr;
    // A false from run.Row returns at once, so run.Finish is not reached for this account.
    if (!run.Row(row)) return;
    for (std::size_t p = 1; p < pieces.size(); ++p) {
      piece = &pieces[p];
      if (!run.Row(row)) return;
    }
  }
  run.Finish();
}

}  // namespace

PrintResult PrintAccountLedger(const PrintJob& job, const ReportView& view, std::string_view accountName,
                               bool insideAllLedgers) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  // A name that matches no account gives a negative index. The result then has the default
  // NothingPrinted status, no pages and the message to show. Nothing is drawn and no title is set.
  const std::int16_t index = FindAccountIndex(job.book.accounts, accountName);
  if (index < 0) {
    PrintResult result;
    result.message = msg::kNoSuchAccount;
    return result;
  }
  const AccountRecord& account = job.book.accounts[static_cast<std::size_t>(index)];
  // Inside PrintAllLedgers the title and EndDoc are left to that function, so every account goes
  // into one document.
  if (!insideAllLedgers) s.SetDocumentTitle(LedgerDocumentTitle(account.name));
  // The layout is chosen by the view's column count, not by the book. A view with the
  // voucher-number column gets the nine-column pages.
  if (view.ColumnCount() > kLedgerVoucherNumberColumn) {
    PrintVoucherLedgerPages(job, view, account);
    if (!insideAllLedgers) s.EndDoc();
    return PrintResultOf(s, pagesBefore);
  }

  PageEngine e(s, ReadPrintSettings(job.options), kLedgerColumns);
  const PrintSettings& settings = e.Settings();
  const double size = settings.fontSize;
  const double rh = e.RowHeight();
  const double pad = e.CellPad();
  const std::vector<double> x = e.ColumnEdges(kLedgerColumns);
  double bodyTop = 0;

  PageFrame frame;
  frame.title = kLedgerTitle;
  frame.edges = x;
  frame.rowsToFit = 1;
  frame.headerStep = [&] { return 2 * rh; };
  frame.headerLines = [&](double& y) {
    e.DrawCellText(x[0], y, x[3] - x[0], rh, job.book.info.companyName, size, CellAlign::Left, pad);
    e.DrawCellText(x[3], y, x[4] - x[3], rh, account.code, size, CellAlign::Right, pad);
    e.DrawCellText(x[4], y, x[6] - x[4], rh, account.name, size, CellAlign::Spread, pad);
    y += rh;
    e.DrawCellText(x[0], y, x[2] - x[0], rh, job.book.info.fiscalYear, size, CellAlign::Spread, 0);
    e.DrawCellText(x[2], y, x[3] - x[2], rh, "相手科目", size, CellAlign::Spread, 0);
    e.DrawCellText(x[3], y, x[4] - x[3], rh, "適用", size, CellAlign::Spread, 0);
    e.DrawCellText(x[4], y, x[5] - x[4], rh, "借方", size, CellAlign::Spread, 0);
    e.DrawCellText(x[5], y, x[6] - x[5], rh, "貸方", size, CellAlign::Spread, 0);
    e.DrawCellText(x[6], y, x[7] - x[6], rh, "残高", size, CellAlign::Spread, 0);
    s.Line(x[0], y, x[7], y);
    for (std::size_t j = 0; j < x.size(); ++j) {
      if (j != 1) s.Line(x[j], y, x[j], y + rh);
    }
    y += rh;
    s.Line(x[0], y, x[7], y);
    bodyTop = y;
  };
  frame.drawRow = [&](std::size_t row, double y) {
    const std::string& date = view.Cell(row, 0);
    if (!date.empty()) {
      e.DrawCellText(x[0], y, x[1] - x[0], rh, MonthText(date), size, CellAlign::Right, pad);
      e.DrawCellText(x[1], y, x[2] - x[1], rh, DayText(date), size, CellAlign::Right, pad);
    }
    e.DrawCellText(x[2], y, x[3] - x[2], rh, view.Cell(row, 1), size, CellAlign::Spread, pad);
    // In the plain ledger 適用 is not wrapped and is drawn in its cell as it is.
    e.DrawCellText(x[3], y, x[4] - x[3], rh, view.Cell(row, 2), size, CellAlign::Left, pad);
    e.DrawCellText(x[4], y, x[5] - x[4], rh, view.Cell(row, 3), size, CellAlign::Right, pad);
    e.DrawCellText(x[5], y, x[6] - x[5], rh, view.Cell(row, 4), size, CellAlign::Right, pad);
    e.DrawCellText(x[6], y, x[7] - x[6], rh, view.Cell(row, 5), size, CellAlign::Right, pad);
    // Each row rules its own foot. pageEnd only adds the column edges.
    s.Line(x[0], y + rh, x[7], y + rh);
    // A month or period total: the total line over debit and credit, the closing line just
    // above the row's rule.
    if (IsLedgerTotal(view.Kind(row))) {
      s.SetDrawStyle(kDrawSolid);
      s.SetDrawWidth(settings.totalDots);
      // Here the total line covers x[4] to x[6] (借方 and 貸方). The closing line covers 借方 to 残高 and
      // the date columns.
      s.Line(x[4], y, x[6], y);
      s.SetDrawStyle(kDrawDashDot);
      s.SetDrawWidth(settings.closingDots);
      const double closeY = y + rh - 0.5;
      s.Line(x[4], closeY, x[7], closeY);
      s.Line(x[0], closeY, x[2], closeY);
      s.SetDrawStyle(kDrawDashDot);
      s.SetDrawWidth(settings.solidDots);
    }
  };
  frame.pageEnd = [&](double y) {
    for (const double edge : x) s.Line(edge, bodyTop, edge, y);
  };
  // The whole view is passed at once. The ledger is not streamed in blocks.
  RunPageFrame(e, view, frame);
  if (!insideAllLedgers) s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

PrintResult PrintAllLedgers(const PrintJob& job, const ReportRequest& request, ReportView& view,
                            ProgressReporter* progress) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  s.SetDocumentTitle(kLedgerTitle);
  // The progress maximum is the last account index. With one account or none, n is 0 or less, so
  // the bar is set full at once.
  const int n = static_cast<int>(job.book.accounts.size()) - 1;
  if (progress) {
    progress->Open();
    if (n <= 0) {
      progress->SetMaximum(1);
      progress->SetValue(1);
    } else {
      progress->SetMaximum(n);
    }
  }
  int printed = 0;
  // The walk calls back once per account. An account that is not to be output still moves the bar.
  // A printed ledger is followed by NewPage, so the next account starts on a fresh page.
  const ReportOutcome walked = WalkAllLedgers(job.book, request, [&](const LedgerVisit& visit) {
    const int i = static_cast<int>(visit.accountIndex);
    if (visit.toOutput) {
      const std::string& name = visit.account->name;
      if (progress) progress->SetDetailText(msg::kSheetDetailPrefix + name + msg::kSheetDetailSuffix);
      // The ledger's own result is not kept. A failure shows through the surface's Cancelled and
      // Error, which the callback checks below.
      PrintAccountLedger(job, *visit.view, name, true);
      s.NewPage();
      ++printed;
    }
    if (progress) {
      progress->SetValue(i);
      // The value is the account index, and the percent text is built from index + 1 of n + 1.
      // With 5 accounts, index 2 sets 2 and passes 3 and 5.
      progress->SetPercentText(msg::ProgressPercent(static_cast<std::size_t>(i + 1), static_cast<std::size_t>(n + 1)));
    }
    // A device that failed or a file name the user declined ends the walk: nothing more can print.
    return !s.Cancelled() && s.Error().empty();
  });
  // view is cleared whether or not the walk succeeded, so the caller always finds it empty.
  view.Clear();
  // A sum out of range is found before any page: nothing was printed, the caller shows why.
  if (!walked.error.empty()) return PrintResult{PrintStatus::Failed, 0, walked.error, {}};
  if (progress) progress->SetDetailText(msg::kTallyDone);
  // EndDoc runs only when at least one ledger was printed. The status then comes from the
  // surface's page count and error state.
  if (printed > 0) s.EndDoc();
  const PrintResult result = PrintResultOf(s, pagesBefore);
  if (progress) {
    // The sent-to-printer text is shown only for Printed. FinishProgress runs for every status.
    if (result.status == PrintStatus::Printed) progress->SetDetailText(msg::kSentToPrinter);
    FinishProgress(*progress);
  }
  return result;
}

PrintResult PrintBalanceSheet(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  s.SetDocumentTitle(kBalanceSheetTitle);
  PageEngine e(s, ReadPrintSettings(job.options), kBalanceSheetColumns);
  const double size = e.Settings().fontSize;
  const double rh = e.RowHeight();
  const double pad = e.CellPad();
  const std::vector<double> x = e.ColumnEdges(kBalanceSheetColumns);

  PageFrame frame;
  frame.title = kBalanceSheetTitle;
  frame.edges = x;
  // The company name is drawn at the left and the caption centred over the two amount columns. The
  // header then moves down two rows, leaving one blank row before the body.
  frame.rowsToFit = 2;
  frame.headerStep = [&] { return LineAndRow(e); };
  frame.headerLines = [&](double& y) {
    e.DrawCellText(x[0], y, x[3] - x[0], rh, job.book.info.companyName, size, CellAlign::Left, pad);
    e.DrawCellText(x[3], y, x[5] - x[3], rh, view.Caption(), size, CellAlign::Centre, 0);
    y += 2 * rh;
  };
  frame.drawRow = [&](std::size_t row, double y) {
    // A heading row is drawn as one centred cell from column 0, with only the outer edges ruled.
    // Other rows draw columns 1 to 5 with all six edges ruled. That is why this printer needs no
    // bodyTop.
    if (view.Kind(row) == RowKind::Heading) {
      e.DrawCellText(x[0], y, x[5] - x[0], rh, view.Cell(row, 0), size, CellAlign::Centre, 0);
      s.Line(x[0], y, x[0], y + rh);
      s.Line(x[5], y, x[5], y + rh);
    } else {
      e.DrawCellText(x[0], y, x[1] - x[0], rh, view.Cell(row, 1), size, CellAlign::Left, pad);
      e.DrawCellText(x[1], y, x[2] - x[1], rh, view.Cell(row, 2), size, CellAlign::Left, pad);
      e.DrawCellText(x[2], y, x[3] - x[2], rh, view.Cell(row, 3), size, CellAlign::Left, pad);
      e.DrawCellText(x[3], y, x[4] - x[3], rh, view.Cell(row, 4), size, CellAlign::Right, pad);
      e.DrawCellText(x[4], y, x[5] - x[4], rh, view.Cell(row, 5), size, CellAlign::Right, pad);
      for (const double edge : x) s.Line(edge, y, edge, y + rh);
    }
    // Every row rules its top, and pageEnd adds the bottom rule of the last row on the page.
    s.Line(x[0], y, x[5], y);
  };
  frame.pageEnd = [&](double y) { s.Line(x[0], y, x[5], y); };
  RunPageFrame(e, view, frame);
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

PrintResult PrintIncomeStatement(const PrintJob& job, const ReportView& view) {
  PrinterSurface& s = job.surface;
  const int pagesBefore = s.PagesSent();
  s.SetDocumentTitle(kIncomeStatementTitle);
  PageEngine e(s, ReadPrintSettings(job.options), kIncomeStatementColumns);
  const double size = e.Settings().fontSize;
  const double rh = e.RowHeight();
  const double pad = e.CellPad();
  const std::vector<double> x = e.ColumnEdges(kIncomeStatementColumns);
  double bodyTop = 0;

  PageFrame frame;
  frame.title = kIncomeStatementTitle;
  frame.edges = x;
  frame.rowsToFit = 1;
  frame.headerStep = [&] { return LineAndRow(e); };
  // The income statement has no column-heading row. bodyTop is set after the two-row step, so the
  // page's vertical rules start at the first body row.
  frame.headerLines = [&](double& y) {
    e.DrawCellText(x[0], y, x[2] - x[0], rh, job.book.info.companyName, size, CellAlign::Left, pad);
    e.DrawCellText(x[2], y, x[4] - x[2], rh, view.Caption(), size, CellAlign::Centre, 0);
    y += 2 * rh;
    bodyTop = y;
  };
  frame.drawRow = [&](std::size_t row, double y) {
    e.DrawCellText(x[0], y, x[1] - x[0], rh, view.Cell(row, 0), size, CellAlign::Left, pad);
    e.DrawCellText(x[1], y, x[2] - x[1], rh, view.Cell(row, 1), size, CellAlign::Left, pad);
    e.DrawCellText(x[2], y, x[3] - x[2], rh, view.Cell(row, 2), size, CellAlign::Right, pad);
    e.DrawCellText(x[3], y, x[4] - x[3], rh, view.Cell(row, 3), size, CellAlign::Right, pad);
    // Rows rule only their top. pageEnd draws the bottom rule and all five edges for the page.
    s.Line(x[0], y, x[4], y);
  };
  frame.pageEnd = [&](double y) {
    s.Line(x[0], y, x[4], y);
    for (const double edge : x) s.Line(edge, bodyTop, edge, y);
  };
  RunPageFrame(e, view, frame);
  s.EndDoc();
  return PrintResultOf(s, pagesBefore);
}

}  // namespace tallimo

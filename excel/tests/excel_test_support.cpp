/*
 * Builds test books and report views in code and turns read-back cells and links into text the
 * tests can compare. MakeTestBook fills a Book from plain account and entry tuples, then runs
 * RenumberAccounts and RecomputeAccountNumbers over it. MakeView fills a ReportView row by row.
 * Text, SheetText and LinkedSheet reduce workbook values, view cells and link targets to plain
 * strings.
 */
#include "excel/tests/excel_test_support.h"

#include <cmath>
#include <filesystem>

#include "book/book_file.h"
#include "core/date.h"
#include "core/money.h"
#include "tools/book_generator.h"

namespace tallimo::testing {

Book MakeTestBook(const std::vector<TestAccount>& accounts, const std::vector<TestEntry>& entries) {
  Book book;
  book.info.companyName = "テスト商店株式会社";
  book.info.fiscalYear = "2024年度";
  book.info.fiscalPeriod = "3月";
  book.accounts.clear();
  for (const TestAccount& a : accounts) {
    // Opening balances are given in whole yen and stored multiplied by kMoneyScale.
    book.accounts.push_back(AccountRecord{a.name, a.class1, a.class2, "", a.code, a.openingYen * kMoneyScale, 0});
  }
  // An empty account list gets one default record, so the book never has zero accounts.
  if (book.accounts.empty()) book.accounts.emplace_back();
  RenumberAccounts(book.accounts);
  for (const TestEntry& e : entries) {
    JournalEntry entry;
    entry.date = e.date;
    entry.debitAccount = e.debit;
    entry.debitAmount = e.amount;
    entry.creditAccount = e.credit;
    entry.creditAmount = e.amount;
    entry.description = e.description;
    const std::int16_t debit = FindAccountIndex(book.accounts, e.debit);
    const std::string code = debit >= 0 ? book.accounts[static_cast<std::size_t>(debit)].code : "";
    // The order key is the date's compact text plus the first three characters of the debit
    // account's code, or no code when the debit account is not found. The date must parse, since
    // its result is dereferenced.
    entry.orderKey = ParseStoredDate(e.date)->ToCompactText() + code.substr(0, 3);
    book.journal.Insert(std::move(entry));
  }
  RecomputeAccountNumbers(book);
  return book;
}

Book SampleBook() {
  Book book;
  // The sample file is used only when it exists and reads without error; otherwise the same book
  // is built in code.
  if (std::filesystem::exists(TALLIMO_SAMPLE_BOOK) && ReadBookFile(TALLIMO_SAMPLE_BOOK, book).ok) return book;
  return MakeSampleBook();
}

ReportView MakeView(std::size_t columns, const std::vector<std::vector<std::string>>& rows, const std::string& caption,
                    const std::vector<RowKind>& kinds) {
  ReportView view;
  for (std::size_t c = 0; c < columns; ++c) view.AddColumn("c" + std::to_string(c), Align::Left);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& cells = rows[r];
    const std::size_t row =
        view.AddRow(cells.empty() ? std::string() : cells[0], r < kinds.size() ? kinds[r] : RowKind::Detail);
    // Cells from index 1 on carry ParseMoney's result alongside their text; the first cell went
    // into the row's own text above.
    for (std::size_t c = 1; c < cells.size(); ++c) view.SetCell(row, c, cells[c], ParseMoney(cells[c]));
  }
  view.SetCaption(caption);
  return view;
}

std::string SheetText(const ReportView& view, std::size_t row, std::size_t column) {
  const std::optional<Money> value = view.CellValue(row, column);
  // A cell with a figure reads as the plain number text; other cells read as their text.
  return value ? MoneyToPlainText(*value) : view.Cell(row, column);
}

std::string Text(const std::optional<CellValue>& value) {
  if (!value) return "<failed>";
  if (const double* number = std::get_if<double>(&*value)) {
    // Whole numbers go through long long so 4.0 reads "4"; others keep to_string's six decimals,
    // so 12.5 reads "12.500000".
    if (*number == std::floor(*number)) return std::to_string(static_cast<long long>(*number));
    return std::to_string(*number);
  }
  return std::get<std::string>(*value);
}

std::string CellText(SpreadsheetSession& session, int row, int column) { return Text(session.ValueAt(row, column)); }

bool IsNumber(const std::optional<CellValue>& value) { return value && std::holds_alternative<double>(*value); }

std::string LinkedSheet(const CellLink& link) {
  std::string target = link.target;
  // Only targets starting with '#' point inside the workbook.
  if (target.empty() || target[0] != '#') return {};
  target.erase(0, 1);
  std::string name;
  // Example: "#'A''B'.A1" gives the name A'B and leaves ".A1" once the closing quote is erased.
  if (!target.empty() && target[0] == '\'') {
    // Quoted: '' stands for one quote.
    std::size_t i = 1;
    for (; i < target.size(); ++i) {
      if (target[i] == '\'') {
        if (i + 1 < target.size() && target[i + 1] == '\'') {
          name += '\'';
          ++i;
        } else {
          break;
        }
      } else {
        name += target[i];
      }
    }
    target.erase(0, i + 1);
  } else {
    // The last '.' or '!' splits name from cell, so "#x.y.A1" gives the name "x.y".
    const std::size_t separator = target.find_last_of(".!");
    if (separator == std::string::npos) return {};
    name = target.substr(0, separator);
    target.erase(0, separator);
  }
  // Only links to A1, written relative or absolute with either separator, count as sheet links.
  return target == ".A1" || target == "!A1" || target == ".$A$1" || target == "!$A$1" ? name : std::string();
}

}  // namespace tallimo::testing

/*
 * Builds the fixed books, entries, accounts and print options the printing tests share, and drives
 * poppler's pdfinfo and pdftotext to read back the pages of a printed PDF. TempDir gives each test
 * its own output directory, which is removed when the object goes. JournalPageCount repeats the
 * page frame's layout arithmetic, so a test can predict a journal's page count without printing
 * it.
 */
#include "test_books.h"

namespace tallimo::testing {

PrintOptions TenPointOptions() {
  PrintOptions options = DefaultPrintOptions("");
  options.fontPoints = "10";
  return options;
}

JournalEntry Entry(const std::string& date, const std::string& debit, const std::string& debitAmount,
                   const std::string& credit, const std::string& creditAmount, const std::string& description) {
  JournalEntry e;
  e.date = date;
  e.debitAccount = debit;
  e.debitAmount = debitAmount;
  e.creditAccount = credit;
  e.creditAmount = creditAmount;
  e.description = description;
  // Dates must be in YYYY/MM/DD form: "2024/01/10" gives the key "20240110", which sorts the same
  // way as the dates.
  e.orderKey = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
  return e;
}

AccountRecord Account(const std::string& code, const std::string& name, const std::string& class1,
                      const std::string& class2, const std::string& class3, Money opening) {
  AccountRecord a;
  a.code = code;
  a.name = name;
  a.class1 = class1;
  a.class2 = class2;
  a.class3 = class3;
  a.openingBalance = opening;
  return a;
}

Book SmallBook() {
  Book book;
  book.info = BasicInfo{"テスト商事", "3月", "令和6年度"};
  book.accounts = {
      Account("111", "現金", "資産", "流動資産", "", 1000000 * kMoneyScale),
      Account("311", "資本金", "資本", "資本金", "", 1000000 * kMoneyScale),
      Account("411", "売上", "収益", "売上高", "", 0),
      Account("511", "仕入", "費用", "売上原価", "", 0),
  };
  RenumberAccounts(book.accounts);
  book.journal.Append(Entry("2024/01/10", "現金", "300,000", "売上", "300,000", "商品売上"));
  book.journal.Append(Entry("2024/01/20", "仕入", "120,000", "現金", "120,000", "商品仕入"));
  book.journal.Append(Entry("2024/03/05", "現金", "50,000", "売上", "50,000", "商品売上"));
  book.journal.Append(Entry("2024/04/01", "仕入", "20,000", "現金", "20,000", "商品仕入"));
  RecomputeAccountNumbers(book);
  return book;
}

}  // namespace tallimo::testing

#include <cmath>
#include <cstdio>

#include "print/page_engine.h"
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tallimo::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tallimo-print-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the created path; a test
  // cannot run without the directory, so failure aborts.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when the directory is already gone.
  std::filesystem::remove_all(path_, ignored);
}

int PdfPageCount(const std::string& pdfPath) {
  int code = 0;
  const std::string info = RunCommand("pdfinfo '" + pdfPath + "' 2>/dev/null", &code);
  if (code != 0) return -1;
  const std::size_t at = info.find("Pages:");
  if (at == std::string::npos) return -1;
  // atoi skips the blanks after "Pages:", whose length is 6.
  return std::atoi(info.c_str() + at + 6);
}

std::string PdfText(const std::string& pdfPath, int page) {
  // A page of 0 or less adds no range, so the whole file is converted.
  const std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return RunCommand("pdftotext -layout -enc UTF-8" + range + " '" + pdfPath + "' - 2>/dev/null");
}

int JournalPageCount(PrinterSurface& surface, const PrintOptions& options, int rows) {
  PageEngine engine(surface, ReadPrintSettings(options));
  const PrintSettings& s = engine.Settings();
  const double rh = engine.RowHeight();
  // With the header's 10-point values and top margin 10, this is 10 + 4.5 + 8.5 + 9 = 32 mm.
  const double bodyTop = s.topMargin + rh + (RoundHalfEven(engine.TextHeight("あ")) + rh) + 2 * rh;
  const int perPage =
      static_cast<int>(std::floor((surface.ScaleHeight() - s.bottomMargin - 1 - rh - bodyTop) / rh)) + 1;
  // Rounds up, so 0 rows give 0 pages and perPage + 1 rows give 2.
  return (rows + perPage - 1) / perPage;
}

std::vector<std::string> PdfPageTexts(const std::string& pdfPath) {
  const std::string all = PdfText(pdfPath);
  std::vector<std::string> pages;
  std::size_t start = 0;
  // Each page ends with a form feed, so only text after the last one is left out.
  for (std::size_t at = all.find('\f'); at != std::string::npos; at = all.find('\f', start)) {
    pages.push_back(all.substr(start, at - start));
    start = at + 1;
  }
  return pages;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // The check is per byte, so multibyte characters such as the full-width space are kept.
    if (c != ' ' && c != '\n' && c != '\t' && c != '\f' && c != '\r') out += c;
  }
  return out;
}

}  // namespace tallimo::testing

// The journal CSV with each line's 税区分 and the row's 事業区分: written by name after 取引先,
// read back to the same lines, the older headers still read with the accounts' defaults, and a
// class or category the program does not know refused with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/journal_csv.h"
#include "testsupport/tax_books.h"

namespace tallimo {
namespace {

using testing::MixedTaxBook;
using testing::PutPair;
using testing::TLine;

// Every UTF-8 export begins with this prefix, and the import inputs below start with it too.
constexpr const char* kBom = "\xEF\xBB\xBF";
// The current eleven-column header: the two line classes and the row's category follow 取引先.
constexpr const char* kHeader11 =
    "日付,借方科目,借方金額,貸方科目,貸方金額,摘要,伝票番号,取引先,借方税区分,貸方税区分,事業区分";

// The mixed tax book switched to the simplified method, with a sale pair and a two-line voucher
// added. Their category numbers 2, 3 and 4 are expected as 第2種, 第3種 and 第4種 in the export below,
// and one voucher line carries its own class.
Book CategoryBook() {
  Book book = MixedTaxBook();
  book.extension.tax.method = TaxMethod::Simplified;
  PutPair(book, "2026/12/10", TLine("売掛金", 220000), TLine("売上高", 220000, std::nullopt, 2, "卸売"));
  testing::PutVoucher(book, Voucher{"2026/12/20",
                                    {{TLine("現金", 33000, std::nullopt, 0, "小売と食品")},
                                     {TLine("売上高", 22000, std::nullopt, 3, "小売と食品"),
                                      TLine("売上高", 11000, TaxClass::Sales8Reduced, 4, "食品")}},
                                    {}});
  return book;
}

TEST(TaxCsvExport, TheHeaderHasTheThreeColumnsAfterTheCounterparty) {
  EXPECT_STREQ(kCsvHeader, kHeader11);
  const CsvExport out = ExportJournalCsv(MixedTaxBook(), CsvEncoding::Utf8);
  ASSERT_TRUE(out.ok) << out.message;
  // The +2 covers the CRLF that ends the header line.
  EXPECT_EQ(out.bytes.substr(0, std::string(kBom).size() + std::string(kHeader11).size() + 2),
            std::string(kBom) + kHeader11 + "\r\n");
}

// Each line's class by name: its own, else the account's; the row's 事業区分 as 第N種 or empty.
TEST(TaxCsvExport, WritesEachLinesClassAndTheRowsCategory) {
  // Each expected row only has to appear somewhere in the output, so row order is not checked
  // here. A line without a class of its own shows its account's class; category 0 leaves the last
  // column empty.
  const std::string bytes = ExportJournalCsv(CategoryBook(), CsvEncoding::Utf8).bytes;
  for (const char* row : {
           "2026/04/10,売掛金,1100000,売上高,1100000,売上,1,,対象外,課税売上10%,\r\n",
           "2026/04/15,現金,540000,売上高,540000,食品売上,2,,対象外,課税売上8%(軽),\r\n",
           "2026/05/01,売上高,110000,売掛金,110000,返品,3,,課税売上10%,対象外,\r\n",
           "2026/09/15,消耗品費,55000,現金,55000,事務用品,6,,課対仕入10%(経過),対象外,\r\n",
           "2026/11/30,普通預金,1200,受取利息,1200,利息,8,,対象外,非課税売上,\r\n",
           "2026/11/30,給料手当,250000,普通預金,250000,給与,9,,対象外,対象外,\r\n",
           "2026/12/10,売掛金,220000,売上高,220000,卸売,11,,対象外,課税売上10%,第2種\r\n",
           // A voucher of several lines, line by line, each with its class and category.
           "2026/12/20,現金,33000,売上高,22000,小売と食品,12,,対象外,課税売上10%,第3種\r\n",
           "2026/12/20,,,売上高,11000,食品,12,,,課税売上8%(軽),第4種\r\n",
       }) {
    EXPECT_NE(bytes.find(row), std::string::npos) << row << "\n" << bytes;
  }
}

// Export, import into a fresh empty book of the same method, then export again; the two files must
// be identical. Each row's stored line classes and category must also match the originals field by
// field.
TEST(TaxCsvRoundTrip, ExportImportExportGivesTheSameFileAndTheSameLines) {
  const Book book = CategoryBook();
  const CsvExport first = ExportJournalCsv(book, CsvEncoding::Utf8);
  // Read against the same chart and extension, so account defaults are the same ones the export
  // used.
  const CsvImport in = ReadJournalCsv(book.accounts, book.extension, first.bytes);
  ASSERT_TRUE(in.ok()) << in.errors.front().Text();

  Book again = testing::EmptyTaxBook(TaxMethod::Simplified);
  for (const Voucher& v : in.vouchers) testing::PutVoucher(again, v);
  EXPECT_EQ(ExportJournalCsv(again, CsvEncoding::Utf8).bytes, first.bytes);
  // A class the account gives anyway is left to the account; another is the line's own.
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    EXPECT_EQ(again.journal[i].debitTax, book.journal[i].debitTax) << i;
    EXPECT_EQ(again.journal[i].creditTax, book.journal[i].creditTax) << i;
    EXPECT_EQ(again.journal[i].category, book.journal[i].category) << i;
  }
}

// Both the six-column header and the eight-column one are still read. The eight-column case
// appends two empty fields for 伝票番号 and 取引先. Either way no line class is set and the category is
// 0, leaving everything to the accounts.
TEST(TaxCsvImport, OlderHeadersReadWithTheAccountsDefaults) {
  const Book book = testing::EmptyTaxBook(TaxMethod::General);
  for (const auto& [header, rest] :
       {std::pair<std::string, std::string>{"日付,借方科目,借方金額,貸方科目,貸方金額,摘要", ""},
        std::pair<std::string, std::string>{"日付,借方科目,借方金額,貸方科目,貸方金額,摘要,伝票番号,取引先", ",,"}}) {
    const CsvImport in = ReadJournalCsv(book.accounts, book.extension,
                                        kBom + header + "\r\n2026/06/01,仕入高,1000,現金,1000,a" + rest + "\r\n");
    ASSERT_TRUE(in.ok()) << header << ": " << in.errors.front().Text();
    ASSERT_EQ(in.entries.size(), 1u);
    EXPECT_EQ(in.entries[0].debitTax, std::nullopt) << header;
    EXPECT_EQ(in.entries[0].creditTax, std::nullopt) << header;
    EXPECT_EQ(in.entries[0].category, 0) << header;
  }
}

TEST(TaxCsvImport, ClassesAndCategoriesAreTakenAndEmptyOnesAreTheDefaults) {
  const Book book = testing::EmptyTaxBook(TaxMethod::Simplified);
  // Row a sets only a debit class; row b sets a credit class and 第1種, read as category 1; row c
  // writes out the classes its accounts give anyway.
  const CsvImport in = ReadJournalCsv(book.accounts, book.extension,
                                      std::string(kBom) + kHeader11 +
                                          "\r\n2026/06/01,消耗品費,1100,現金,1100,a,,,課対仕入10%(経過),,\r\n"
                                          "2026/06/02,現金,1080,売上高,1080,b,,,,課税売上8%(軽),第1種\r\n"
                                          "2026/06/03,現金,1100,売上高,1100,c,,,対象外,課税売上10%,\r\n");
  ASSERT_TRUE(in.ok()) << in.errors.front().Text();
  ASSERT_EQ(in.entries.size(), 3u);
  EXPECT_EQ(in.entries[0].debitTax, TaxClass::Purchase10Transitional);
  EXPECT_EQ(in.entries[0].creditTax, std::nullopt);
  EXPECT_EQ(in.entries[1].creditTax, TaxClass::Sales8Reduced);
  EXPECT_EQ(in.entries[1].category, 1);
  // The accounts' own classes, written out, are left to the accounts.
  EXPECT_EQ(in.entries[2].debitTax, std::nullopt);
  EXPECT_EQ(in.entries[2].creditTax, std::nullopt);
}

TEST(TaxCsvImport, AnUnknownClassOrCategoryIsRefusedNamingTheLine) {
  const Book book = testing::EmptyTaxBook(TaxMethod::General);
  struct Case {
    const char* row;
    const char* text;
  };
  for (const Case& c : {Case{"2026/06/01,仕入高,1000,現金,1000,a,,,課税仕入10%,,", "課税仕入10%"},
                        Case{"2026/06/01,仕入高,1000,現金,1000,a,,,,対象外 ,", "対象外 "},
                        Case{"2026/06/01,現金,1000,売上高,1000,a,,,,,第7種", "第7種"},
                        Case{"2026/06/01,現金,1000,売上高,1000,a,,,,,5", "5"}}) {
    const CsvImport in =
        ReadJournalCsv(book.accounts, book.extension,
                       std::string(kBom) + kHeader11 + "\r\n2026/05/01,現金,1,売上高,1,ok,,,,,\r\n" + c.row + "\r\n");
    SCOPED_TRACE(c.row);
    ASSERT_EQ(in.errors.size(), 1u);
    EXPECT_EQ(in.errors[0].line, 3u);
    EXPECT_NE(in.errors[0].message.find(c.text), std::string::npos) << in.errors[0].message;
    EXPECT_TRUE(in.entries.empty()) << "all or nothing";
  }
}

TEST(TaxCsvImport, ALineOfTheWrongFieldCountUnderTheNewHeaderSaysEleven) {
  const Book book = testing::EmptyTaxBook(TaxMethod::General);
  // Nine fields under the eleven-column header; the error must name 11 as the count wanted.
  const CsvImport in = ReadJournalCsv(book.accounts, book.extension,
                                      std::string(kBom) + kHeader11 + "\r\n2026/06/01,仕入高,1000,現金,1000,a,,,x\r\n");
  ASSERT_EQ(in.errors.size(), 1u);
  EXPECT_NE(in.errors[0].message.find("11"), std::string::npos) << in.errors[0].message;
}

}  // namespace
}  // namespace tallimo

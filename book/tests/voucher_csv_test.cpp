// The journal CSV of a book with vouchers: a row per line (or per debit and credit line that
// share their 摘要 and 取引先) under the voucher's 伝票番号, read back as the same vouchers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/journal_csv.h"
#include "core/cp932.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::kLongSaleDescription;
using testing::VLine;
using testing::VoucherFixtureBook;

// Prefix of every UTF-8 export; the CP932 comparison below drops these three bytes.
constexpr const char* kBom = "\xEF\xBB\xBF";

// Builds a whole import file: prefix, current header, CRLF, then the rows, each of which must end
// with its own CRLF.
std::string File(const std::string& rows) { return kBom + std::string(kCsvHeader) + "\r\n" + rows; }

// Eight-field rows, without the tax columns: seven rows making five vouchers. Voucher 3 has one
// debit of 300000 against credits of 30000 and 270000; voucher 4 has debits of 109340 and 660
// against one credit of 110000. A row with empty account and amount fields carries a line on one
// side only.
const std::string kFixtureRows = std::string(
                                     "2026/04/01,普通預金,200000,現金,200000,現金預け入れ,1,\r\n"
                                     "2026/04/10,売掛金,110000,売上高,110000,") +
                                 kLongSaleDescription +
                                 ",2,株式会社サンプル商事\r\n"
                                 "2026/04/25,給料手当,300000,預り金,30000,4月分給与,3,\r\n"
                                 "2026/04/25,,,普通預金,270000,4月分給与,3,\r\n"
                                 "2026/05/20,普通預金,109340,売掛金,110000,サンプル商事 入金,4,株式会社サンプル商事\r\n"
                                 "2026/05/20,支払手数料,660,,,振込手数料,4,\r\n"
                                 "2026/05/31,現金,5000,普通預金,5000,小口入金,5,\r\n";

// The same rows as the export writes them: each line's 税区分 (here its account's) after 取引先.
const std::string kExportedFixtureRows =
    std::string(
        "2026/04/01,普通預金,200000,現金,200000,現金預け入れ,1,,対象外,対象外,\r\n"
        "2026/04/10,売掛金,110000,売上高,110000,") +
    kLongSaleDescription +
    ",2,株式会社サンプル商事,対象外,課税売上10%,\r\n"
    "2026/04/25,給料手当,300000,預り金,30000,4月分給与,3,,対象外,対象外,\r\n"
    "2026/04/25,,,普通預金,270000,4月分給与,3,,,対象外,\r\n"
    "2026/05/20,普通預金,109340,売掛金,110000,サンプル商事 入金,4,株式会社サンプル商事,対象外,対象外,\r\n"
    "2026/05/20,支払手数料,660,,,振込手数料,4,,課対仕入10%,,\r\n"
    "2026/05/31,現金,5000,普通預金,5000,小口入金,5,,対象外,対象外,\r\n";

// The UTF-8 export must equal the fixture exactly, class columns included; a side with no line
// leaves its class empty too. The CP932 export, decoded, must equal the UTF-8 text without its
// prefix, so the CP932 file carries no prefix.
TEST(VoucherCsvExport, WritesEachVoucherLineByLineUnderItsNumber) {
  const CsvExport out = ExportJournalCsv(VoucherFixtureBook(), CsvEncoding::Utf8);
  ASSERT_TRUE(out.ok) << out.message;
  EXPECT_EQ(out.bytes, File(kExportedFixtureRows));
  EXPECT_EQ(out.vouchers, 5u);
  const CsvExport cp932 = ExportJournalCsv(VoucherFixtureBook(), CsvEncoding::Cp932);
  ASSERT_TRUE(cp932.ok) << cp932.message;
  EXPECT_EQ(Cp932ToUtf8(cp932.bytes), out.bytes.substr(3));
}

TEST(VoucherCsvExport, AFullDescriptionTheCodePageLacksIsRefusedInCp932Only) {
  Book book = VoucherFixtureBook();
  // The first voucher's debit line gets a description with an emoji, a character CP932 cannot
  // hold. Only the CP932 export fails; UTF-8 still succeeds.
  const VoucherNumber first = book.extension.details.Numbers().front();
  VoucherDetail detail = *book.extension.details.Find(first);
  detail.debit[0].description = "寿司🍣";
  book.extension.details.Set(first, detail);
  EXPECT_FALSE(ExportJournalCsv(book, CsvEncoding::Cp932).ok);
  EXPECT_TRUE(ExportJournalCsv(book, CsvEncoding::Utf8).ok);
}

TEST(VoucherCsvExport, UnnumberedRowsGetTheNumbersTheNextSaveGives) {
  Book book = VoucherFixtureBook();
  // Rows from before numbering, the book's next number already past the numbered ones.
  book.journal.SetStamp(0, RowStamp{});
  // Rows 0 and 6 lose their stamps and so count as unnumbered. With the book's next number at 20,
  // they take 20 and 21 in row order, past the numbered vouchers.
  book.journal.SetStamp(6, RowStamp{});
  book.extension.nextVoucher = 20;
  const std::string bytes = ExportJournalCsv(book, CsvEncoding::Utf8).bytes;
  EXPECT_NE(bytes.find("現金預け入れ,20,"), std::string::npos);
  EXPECT_NE(bytes.find("小口入金,21,"), std::string::npos);
}

TEST(VoucherCsvExport, ACounterpartyWhoseNameIsNotUniqueGoesOutByCode) {
  Book book = VoucherFixtureBook();
  // A second counterparty with the same name makes the name ambiguous, so the export writes the
  // code C001 instead.
  book.extension.counterparties.push_back({"C003", "株式会社サンプル商事", "", ""});
  const std::string bytes = ExportJournalCsv(book, CsvEncoding::Utf8).bytes;
  EXPECT_NE(bytes.find("サンプル商事 入金,4,C001,"), std::string::npos);
}

// --- Import --------------------------------------------------------------------------------

TEST(VoucherCsvImport, LinesWithOneNumberAndDateAreOneVoucher) {
  // The fixture book already knows the counterparty, so no new one is made.
  const Book book = VoucherFixtureBook();
  const CsvImport in = ReadJournalCsv(book.accounts, book.extension, File(kFixtureRows));
  ASSERT_TRUE(in.ok()) << in.errors.front().Text();
  ASSERT_EQ(in.vouchers.size(), 5u);
  EXPECT_TRUE(in.newCounterparties.empty());
  const std::vector<Voucher> expected = testing::FixtureVouchers();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(in.vouchers[i].date, expected[i].date) << i;
    EXPECT_EQ(in.vouchers[i].lines, expected[i].lines) << i;
  }
  EXPECT_EQ(in.voucherLines[2], (std::vector<std::size_t>{4, 5}));
  EXPECT_EQ(in.entries.size(), 7u);  // the pairs the vouchers are kept as
  // Imported amounts are stored with thousands separators: 30000 becomes "30,000".
  EXPECT_EQ(in.entries[2].debitAmount, "30,000");
}

TEST(VoucherCsvImport, TheExportedRowsWithTheirClassesReadAsTheSameVouchers) {
  // Reading the rows with class columns must give the same vouchers as reading the plain
  // eight-field rows.
  const Book book = VoucherFixtureBook();
  const CsvImport plain = ReadJournalCsv(book.accounts, book.extension, File(kFixtureRows));
  const CsvImport exported = ReadJournalCsv(book.accounts, book.extension, File(kExportedFixtureRows));
  ASSERT_TRUE(exported.ok()) << exported.errors.front().Text();
  EXPECT_EQ(exported.vouchers, plain.vouchers);
}

TEST(VoucherCsvImport, UnknownCounterpartiesAreAddedOnceUnderNewCodes) {
  Book book = VoucherFixtureBook();
  // Only code 0001 exists, so the unknown name, used twice, is added once under the next code,
  // 0002. A row naming 0001 by code and a row naming it by name both resolve to 0001. Each row is
  // its own voucher, whether numbered (7) or not, and the checks look at both debit and credit
  // lines.
  book.extension.counterparties = {{"0001", "既存", "", ""}};
  const CsvImport in = ReadJournalCsv(book.accounts, book.extension,
                                      File("2026/06/01,売掛金,1000,売上高,1000,a,7,新しい商店\r\n"
                                           "2026/06/02,売掛金,2000,売上高,2000,b,,新しい商店\r\n"
                                           "2026/06/03,売掛金,3000,売上高,3000,c,,0001\r\n"
                                           "2026/06/04,売掛金,4000,売上高,4000,d,,既存\r\n"));
  ASSERT_TRUE(in.ok()) << in.errors.front().Text();
  ASSERT_EQ(in.newCounterparties.size(), 1u);
  EXPECT_EQ(in.newCounterparties[0], (Counterparty{"0002", "新しい商店", "", ""}));
  ASSERT_EQ(in.vouchers.size(), 4u);
  EXPECT_EQ(in.vouchers[0].lines.debit[0].counterparty, "0002");
  EXPECT_EQ(in.vouchers[1].lines.credit[0].counterparty, "0002");
  EXPECT_EQ(in.vouchers[2].lines.debit[0].counterparty, "0001");
  EXPECT_EQ(in.vouchers[3].lines.debit[0].counterparty, "0001");
}

TEST(VoucherCsvImport, ALineOfSixFieldsUnderTheLongHeaderIsAVoucherOfItsOwn) {
  const Book book = VoucherFixtureBook();
  // A six-field row under the eleven-column header is taken as a voucher of its own; the missing
  // fields are read as empty.
  const CsvImport in = ReadJournalCsv(book.accounts, book.extension, File("2026/06/01,現金,1000,売上高,1000,a\r\n"));
  ASSERT_TRUE(in.ok()) << in.errors.front().Text();
  ASSERT_EQ(in.vouchers.size(), 1u);
  EXPECT_EQ(in.vouchers[0].lines.credit[0].account, "売上高");
}

TEST(VoucherCsvImport, ASixColumnFileStillReadsAVoucherPerLine) {
  const Book book = VoucherFixtureBook();
  // Under the six-column header, rows sharing a date and description still stay separate vouchers;
  // amounts are reformatted, 2000 as "2,000".
  const CsvImport in = ReadJournalCsv(book.accounts, book.extension,
                                      std::string(kBom) +
                                          "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\r\n"
                                          "2026/06/01,現金,1000,売上高,1000,a\r\n"
                                          "2026/06/01,現金,2000,売上高,2000,a\r\n");
  ASSERT_TRUE(in.ok());
  ASSERT_EQ(in.vouchers.size(), 2u);
  EXPECT_EQ(in.vouchers[1].lines.debit[0].amount, testing::VoucherYen(2000));
  EXPECT_EQ(in.entries[1].debitAmount, "2,000");
}

// Expected error texts, in the order they must be reported.
struct BadVoucherCase {
  const char* name;
  std::string rows;  // from line 2
  std::vector<std::string> errors;
};

TEST(VoucherCsvImport, BadVouchersAreRefusedNamingTheirLines) {
  const std::vector<BadVoucherCase> cases = {
      {"a voucher split across dates",
       "2026/06/01,給料手当,300000,預り金,30000,給与,9,\r\n"
       "2026/06/01,現金,1,売上高,1,ok,,\r\n"
       "2026/06/02,,,普通預金,270000,給与,9,\r\n",
       {"2行目: 伝票番号「9」の行の日付が異なります（2行目・4行目）。1つの伝票は同じ日付にしてください。"}},
      {"a voucher that does not balance",
       "2026/06/01,給料手当,300000,預り金,30000,給与,9,\r\n"
       "2026/06/01,,,普通預金,260000,給与,9,\r\n",
       {"2行目: 貸借が一致しません（差額 10,000 円）。（伝票番号「9」: 2行目・3行目）"}},
      {"a line with one side and no number",
       "2026/06/01,現金,1000,,,a,,\r\n",
       {"2行目: 借方と貸方にそれぞれ1行以上入力してください。"}},
      {"a line with neither side",
       "2026/06/01,,,,,a,3,\r\n",
       {"2行目: 借方か貸方の勘定科目と金額を入力してください。"}},
      {"an account not in the chart",
       "2026/06/01,小口現金,1000,売上高,1000,a,,\r\n",
       {"2行目: 「小口現金」は勘定科目のリストにありません。"}},
      {"a description over 64 characters",
       "2026/06/01,現金,1000,売上高,1000," + std::string(65, 'x') + ",,\r\n",
       {"2行目: 摘要は64文字までで入力してください。"}},
      {"an amount longer than the journal's field",
       "2026/06/01,現金,100000000000000.0001,売上高,100000000000000.0001,a,,\r\n",
       {"2行目: 金額は半角20文字までで入力してください。"}},
      {"a pair without a description on either line",
       "2026/06/01,給料手当,300000,,,,9,\r\n"
       "2026/06/01,,,預り金,30000,給与,9,\r\n"
       "2026/06/01,,,普通預金,270000,,9,\r\n"
       "2026/06/02,現金,1,売上高,1,,,\r\n",
       {"2行目: 摘要を入力してください。（伝票番号「9」: 2行目・3行目・4行目）", "5行目: 摘要を入力してください。"}},
      {"seven fields", "2026/06/01,現金,1000,売上高,1000,a,\r\n", {"2行目: 項目は11個にしてください（この行は7つ）。"}},
      {"errors of lines and vouchers in line order",
       "2026/06/01,現金,1000,売上高,999,a,,\r\n"
       "2026/06/01,現金,\t1,売上高,1,a,,\r\n",
       {"2行目: 貸借が一致しません（差額 1 円）。", "3行目: 改行やタブなどの制御文字は入力できません。"}},
  };
  const Book book = VoucherFixtureBook();
  // Errors are compared as their full text and in order. Any error at all leaves both vouchers and
  // entries empty.
  for (const BadVoucherCase& c : cases) {
    const CsvImport in = ReadJournalCsv(book.accounts, book.extension, File(c.rows));
    std::vector<std::string> errors;
    for (const CsvLineError& e : in.errors) errors.push_back(e.Text());
    EXPECT_EQ(errors, c.errors) << c.name;
    EXPECT_TRUE(in.vouchers.empty()) << c.name;
    EXPECT_TRUE(in.entries.empty()) << c.name;
  }
}

TEST(VoucherCsvImport, DuplicatesAreWholeVouchersTheJournalHolds) {
  const Book book = VoucherFixtureBook();
  CsvImport in =
      ReadJournalCsv(book.accounts, book.extension, File(kFixtureRows + "2026/06/01,現金,1,売上高,1,new,,新顔\r\n"));
  ASSERT_TRUE(in.ok());
  const std::vector<bool> duplicate = FindDuplicateVouchers(book.journal, in);
  // The five fixture vouchers are duplicates; LinesOf counts their seven lines.
  EXPECT_EQ(duplicate, (std::vector<bool>{true, true, true, true, true, false}));
  EXPECT_EQ(LinesOf(in, duplicate), 7u);
  ASSERT_EQ(in.newCounterparties.size(), 1u);
  // Dropping the duplicates leaves the one new voucher; its counterparty stays because that
  // voucher still uses it. Dropping that last voucher too removes the counterparty.
  DropVouchers(in, duplicate);
  ASSERT_EQ(in.vouchers.size(), 1u);
  EXPECT_EQ(in.entries.size(), 1u);
  EXPECT_EQ(in.voucherLines[0], std::vector<std::size_t>{9});
  EXPECT_EQ(in.newCounterparties.size(), 1u);
  DropVouchers(in, {true});
  EXPECT_TRUE(in.newCounterparties.empty());
}

}  // namespace
}  // namespace tallimo

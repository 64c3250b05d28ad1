// The journal CSV as a door that must not let harm through: texts a spreadsheet would run as
// formulas leave guarded and come back exact, control characters and absurd lines stay out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/journal_csv.h"
#include "core/journal_entry.h"

namespace tallimo {
namespace {

using namespace std::string_literals;

constexpr const char* kBomAndHeader = "\xEF\xBB\xBF日付,借方科目,借方金額,貸方科目,貸方金額,摘要\r\n";
constexpr const char* kBomAndExportHeader =
    "\xEF\xBB\xBF日付,借方科目,借方金額,貸方科目,貸方金額,摘要,伝票番号,取引先,借方税区分,貸方税区分,事業区分\r\n";

AccountTable Chart() {
  AccountTable accounts(2);
  accounts[0].name = "現金";
  accounts[0].class1 = "資産";
  accounts[0].code = "100";
  accounts[1].name = "売上高";
  accounts[1].class1 = "収益";
  accounts[1].code = "500";
  RenumberAccounts(accounts);
  return accounts;
}

Book BookWithDescriptions(const std::vector<std::string>& descriptions) {
  Book book;
  book.accounts = Chart();
  for (const std::string& description : descriptions) {
    const EntryCheck check =
        ValidateJournalEntry(book.accounts, {"2024/04/01", "現金", "1,000", "売上高", "1,000", description});
    EXPECT_TRUE(check.ok()) << description;
    InsertJournalEntry(book, 0, check);
  }
  return book;
}

struct GuardCase {
  std::string description;
  std::string exported;  // the description's field as the file holds it
};

// Descriptions such as =1+1 or =cmd|'/C x'!A1 went out as they were, and a spreadsheet opened
// them as formulas. Each leaves with a ' in front and comes back exactly as it was.
TEST(CsvFormulaGuard, TextsThatStartAFormulaLeaveGuardedAndComeBackExact) {
  const std::vector<GuardCase> cases = {
      {"=1+1", "'=1+1"},
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"=cmd|'/C x'!A1", "'=cmd|'/C x'!A1"},
      {"+81 電話", "'+81 電話"},
      {"-2", "'-2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"'=already", "''=already"},
      {"'quoted", "'quoted"},
      {"ふつうの摘要", "ふつうの摘要"},
      {"a=b", "a=b"},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.description);
    const Book book = BookWithDescriptions({c.description});
    const CsvExport out = ExportJournalCsv(book.journal, CsvEncoding::Utf8);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.bytes,
              kBomAndExportHeader + std::string("2024/04/01,現金,1000,売上高,1000,") + c.exported + ",1,,,,\r\n");
    const CsvImport back = ReadJournalCsv(book.accounts, out.bytes);
    ASSERT_TRUE(back.ok()) << back.errors.front().Text();
    ASSERT_EQ(back.entries.size(), 1U);
    EXPECT_EQ(back.entries[0].description, c.description);
  }
}

// Negative amounts are numbers and stay numbers: only texts are guarded.
TEST(CsvFormulaGuard, NegativeAmountsLeaveAsNumbers) {
  Book book;
  book.accounts = Chart();
  InsertJournalEntry(book, 0,
                     ValidateJournalEntry(book.accounts, {"2024/04/01", "現金", "-2,500", "売上高", "-2,500", "戻し"}));
  EXPECT_EQ(ExportJournalCsv(book.journal, CsvEncoding::Utf8).bytes,
            kBomAndExportHeader + std::string("2024/04/01,現金,-2500,売上高,-2500,戻し,1,,,,\r\n"));
}

struct RefusedCase {
  const char* name;
  std::string rows;
  std::string error;
};

// A NUL or a quoted CR LF in a description was stored, and the list showed only its first line;
// a line of 52 million commas took 15 s and 2 GB to give "0 entries" and exit 0.
TEST(CsvImportRefuses, ControlCharactersAndOverlongLinesWithTheLine) {
  const std::vector<RefusedCase> cases = {
      {"NUL", "2024/04/01,現金,1,売上高,1,a\0b\r\n"s, "2行目: 改行やタブなどの制御文字は入力できません。"},
      {"quoted CR LF", "2024/04/01,現金,1,売上高,1,ok\r\n2024/04/01,現金,1,売上高,1,\"two\r\nlines\"\r\n",
       "3行目: 改行やタブなどの制御文字は入力できません。"},
      {"tab", "2024/04/01,現金,1,売上高,1,a\tb\r\n", "2行目: 改行やタブなどの制御文字は入力できません。"},
      {"escape in an account", "2024/04/01,現\x1b金,1,売上高,1,a\r\n",
       "2行目: 改行やタブなどの制御文字は入力できません。"},
      {"overlong line", "2024/04/01,現金,1,売上高,1,a\r\n" + std::string(70'000, ',') + "\r\n",
       "3行目: 行が長すぎます（65536バイトまで）。"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvImport in = ReadJournalCsv(Chart(), kBomAndHeader + c.rows);
    EXPECT_TRUE(in.entries.empty());
    ASSERT_EQ(in.errors.size(), 1U);
    EXPECT_EQ(in.errors[0].Text(), c.error);
  }
}

}  // namespace
}  // namespace tallimo

/*
 * Tests the journal CSV: the record reader and writer, export as UTF-8 with a mark or as code page
 * 932, and an import that checks each row as the entry panel does. Import reports one error per
 * bad line with its file line. AddImportedEntries places rows and returns their indexes, and
 * RemoveImportedEntries takes those rows out again. The round trip ties these together: export,
 * import into an empty journal over the same chart, export again, and the bytes must match.
 */
#include "book/journal_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/csv_records.h"
#include "core/cp932.h"
#include "core/journal_entry.h"
#include "tools/book_generator.h"

namespace tallimo {
namespace {

// The UTF-8 mark and the six-column header an import accepts; an export writes kCsvHeader instead,
// which has more columns.
constexpr const char* kBom = "\xEF\xBB\xBF";
constexpr const char* kHeader = "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\r\n";

// --- The record reader and writer ---------------------------------------------------------

struct ReadCase {
  const char* name;
  std::string text;
  std::vector<CsvRecord> expected;
};

// The third member marks a record whose quote never closed before the end of the text.
CsvRecord Rec(std::size_t line, std::vector<std::string> fields, bool unclosed = false) {
  return CsvRecord{line, std::move(fields), unclosed};
}

TEST(CsvRecords, ReadsWhatSpreadsheetProgramsWrite) {
  const std::vector<ReadCase> cases = {
      {"nothing", "", {}},
      {"one line without an end", "a,b", {Rec(1, {"a", "b"})}},
      {"crlf, lf and cr all end lines",
       "a\r\nb\nc\rd\r\n",
       {Rec(1, {"a"}), Rec(2, {"b"}), Rec(3, {"c"}), Rec(4, {"d"})}},
      {"empty fields and a trailing comma", ",x,,\r\n", {Rec(1, {"", "x", "", ""})}},
      {"an empty line is one empty field", "a\r\n\r\nb\r\n", {Rec(1, {"a"}), Rec(2, {""}), Rec(3, {"b"})}},
      {"quoted comma and doubled quote", "\"a,b\",\"say \"\"hi\"\"\"\r\n", {Rec(1, {"a,b", "say \"hi\""})}},
      {"quoted line ends count as lines",
       "\"x\r\ny\",1\r\n\"p\nq\rr\",2\r\nlast\r\n",
       {Rec(1, {"x\r\ny", "1"}), Rec(3, {"p\nq\rr", "2"}), Rec(6, {"last"})}},
      {"empty quoted field", "\"\",a\r\n", {Rec(1, {"", "a"})}},
      {"text after a closing quote is kept", "\"ab\"cd,e\r\n", {Rec(1, {"abcd", "e"})}},
      {"a quote inside an unquoted field is kept", "ab\"c,d\r\n", {Rec(1, {"ab\"c", "d"})}},
      {"unclosed quote runs to the end", "a\r\n\"b,c\r\nd", {Rec(1, {"a"}), Rec(2, {"b,c\r\nd"}, true)}},
      {"multi-byte text passes through", "現金,\"売上,高\"\r\n", {Rec(1, {"現金", "売上,高"})}},
  };
  for (const ReadCase& c : cases) {
    CsvReader reader(c.text);
    std::vector<CsvRecord> got;
    CsvRecord record;
    while (reader.Next(record)) got.push_back(record);
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].line, c.expected[i].line) << c.name << " record " << i;
      EXPECT_EQ(got[i].fields, c.expected[i].fields) << c.name << " record " << i;
      EXPECT_EQ(got[i].unclosedQuote, c.expected[i].unclosedQuote) << c.name << " record " << i;
    }
  }
}

// Quotes go around fields holding a comma, a quote or a line end, with inner quotes doubled.
// Plain, blank-padded and empty fields go bare, every line ends with CR LF, and each output reads
// back to the same fields.
TEST(CsvRecords, QuotesOnlyWhatNeedsIt) {
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"a", "b c", ""}, "a,b c,\r\n"},           {{"a,b"}, "\"a,b\"\r\n"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"}, {{"two\r\nlines", "x\ry"}, "\"two\r\nlines\",\"x\ry\"\r\n"},
      {{" spaces kept "}, " spaces kept \r\n"},
  };
  for (const auto& [fields, expected] : cases) {
    std::string out;
    AppendCsvRecord(out, fields);
    EXPECT_EQ(out, expected);
    CsvReader reader(out);
    CsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.fields, std::vector<std::string>(fields.begin(), fields.end()));
  }
}

// --- Export --------------------------------------------------------------------------------

AccountRecord Account(const char* name, const char* class1, const char* code) {
  AccountRecord a;
  a.name = name;
  a.class1 = class1;
  a.code = code;
  return a;
}

// Three entries dated 04/01, 04/02 and 05/10, with grouped, fractional and negative amounts and
// descriptions that need quoting; the export lists them in that order, numbered 1 to 3.
Book SmallBook() {
  Book book;
  book.info.companyName = "株式会社テスト";
  book.accounts = {Account("現金", "資産", "100"), Account("普通預金", "資産", "110"), Account("売上高", "収益", "500"),
                   Account("仕入高", "費用", "600")};
  RenumberAccounts(book.accounts);
  auto add = [&](EntryTexts t) {
    const EntryCheck check = ValidateJournalEntry(book.accounts, t);
    // An ASSERT inside a lambda returning void stops only that call, not SmallBook.
    ASSERT_TRUE(check.ok()) << ::testing::PrintToString(check.messages);
    InsertJournalEntry(book, 0, check);
  };
  add({"2024/04/01", "現金", "1,500,000", "売上高", "1,500,000", "店頭売上, 4月"});
  add({"2024/04/02", "仕入高", "1,234.5", "現金", "1,234.5", "端数 \"税込\""});
  add({"2024/05/10", "現金", "-2,500", "普通預金", "-2,500", "戻し"});
  return book;
}

std::string Utf8File(const std::string& rows) { return kBom + std::string(kHeader) + rows; }
// What an export writes: the header with 伝票番号 and 取引先.
std::string ExportedFile(const std::string& rows) { return kBom + std::string(kCsvHeader) + "\r\n" + rows; }

TEST(JournalCsvExport, WritesStoredTextsAndPlainAmounts) {
  const CsvExport out = ExportJournalCsv(SmallBook().journal, CsvEncoding::Utf8);
  ASSERT_TRUE(out.ok) << out.message;
  // Amounts lose their grouping commas, and the description with a comma is quoted with its quotes
  // doubled. The seventh column carries the entry's number, 1 to 3, and the last four columns stay
  // empty.
  EXPECT_EQ(out.bytes, ExportedFile("2024/04/01,現金,1500000,売上高,1500000,\"店頭売上, 4月\",1,,,,\r\n"
                                    "2024/04/02,仕入高,1234.5,現金,1234.5,\"端数 \"\"税込\"\"\",2,,,,\r\n"
                                    "2024/05/10,現金,-2500,普通預金,-2500,戻し,3,,,,\r\n"));
}

TEST(JournalCsvExport, Cp932IsTheSameTextWithoutMark) {
  const JournalList journal = SmallBook().journal;
  const CsvExport utf8 = ExportJournalCsv(journal, CsvEncoding::Utf8);
  const CsvExport cp932 = ExportJournalCsv(journal, CsvEncoding::Cp932);
  ASSERT_TRUE(cp932.ok) << cp932.message;
  // substr(3) drops the three-byte UTF-8 mark, which the code page 932 file does not carry.
  EXPECT_EQ(Cp932ToUtf8(cp932.bytes), utf8.bytes.substr(3));
}

TEST(JournalCsvExport, Cp932RefusesTextItCannotHoldNamingTheEntry) {
  JournalList journal = SmallBook().journal;
  journal.Change(1, [](JournalEntry& e) { e.description = "絵文字\xF0\x9F\x98\x80"; });
  const CsvExport out = ExportJournalCsv(journal, CsvEncoding::Cp932);
  EXPECT_FALSE(out.ok);
  // The entry is named by its 1-based place, since Change(1, ...) altered the second entry. UTF-8
  // can hold the same text, so only the code page export fails.
  EXPECT_EQ(out.message, "仕訳 2 行目にShift_JISで表せない文字があります。UTF-8で書き出してください。");
  EXPECT_TRUE(ExportJournalCsv(journal, CsvEncoding::Utf8).ok);
}

TEST(JournalCsvExport, PeriodChoosesEntriesAsTheReportsDo) {
  JournalList journal = SmallBook().journal;
  journal.Change(0, [](JournalEntry& e) { e.date = "昔のどこか"; });  // a date that does not convert
  const CsvPeriod april{*Date::FromYmd(2024, 4, 1), *Date::FromYmd(2024, 4, 30)};
  const CsvExport out = ExportJournalCsv(journal, CsvEncoding::Utf8, april);
  // Only 04/02 falls in April: the unconvertible date and the May entry are left out. The kept row
  // still carries its number 2, not 1.
  EXPECT_EQ(out.bytes, ExportedFile("2024/04/02,仕入高,1234.5,現金,1234.5,\"端数 \"\"税込\"\"\",2,,,,\r\n"));
  // Without a period every entry goes out as stored.
  EXPECT_NE(ExportJournalCsv(journal, CsvEncoding::Utf8).bytes.find("昔のどこか"), std::string::npos);
}

// --- Import --------------------------------------------------------------------------------

Book EmptyJournalOf(const Book& book) {
  // Copies the header info and the chart only, so imported rows match the same accounts against an
  // empty journal.
  Book empty;
  empty.info = book.info;
  empty.accounts = book.accounts;
  return empty;
}

// Export, import into the same chart with an empty journal, export again: the same file.
void ExpectRoundTrip(const Book& book, CsvEncoding encoding) {
  const CsvExport first = ExportJournalCsv(book.journal, encoding);
  ASSERT_TRUE(first.ok) << first.message;
  Book copy = EmptyJournalOf(book);
  CsvImport imported = ReadJournalCsv(copy.accounts, first.bytes);
  ASSERT_TRUE(imported.ok()) << imported.errors.front().Text();
  // The import tells the encoding from the bytes alone, and it must be the one the export used.
  EXPECT_EQ(imported.encoding, encoding);
  AddImportedEntries(copy, std::move(imported.entries));
  const CsvExport second = ExportJournalCsv(copy.journal, encoding);
  EXPECT_EQ(second.bytes, first.bytes);
  EXPECT_EQ(copy.journal.size(), book.journal.size());
}

TEST(JournalCsvImport, ExportImportExportGivesTheSameFile) {
  ExpectRoundTrip(SmallBook(), CsvEncoding::Utf8);
  ExpectRoundTrip(SmallBook(), CsvEncoding::Cp932);
  ExpectRoundTrip(MakeSampleBook(), CsvEncoding::Utf8);
  ExpectRoundTrip(MakeSampleBook(), CsvEncoding::Cp932);
}

TEST(JournalCsvImport, BuildsRowsAsTheEntryPanelDoes) {
  const Book book = SmallBook();
  const CsvImport in = ReadJournalCsv(book.accounts, Utf8File("2024/4/3,現金,\"1,000\",売上高,1000,a\r\n"
                                                              "\r\n"
                                                              ",,,,,\r\n"
                                                              "2024-04-04,普通預金,12.3456,現金,+12.3456,\"b\"\r\n"));
  ASSERT_TRUE(in.ok()) << in.errors.front().Text();
  ASSERT_EQ(in.entries.size(), 2u);
  // 2024/4/3 gains its zeros, 1000 gains a grouping comma and +12.3456 loses its sign. The empty
  // line and the row of empty fields are skipped, so four data lines give two entries. The key is
  // the date's digits followed by the debit account's code (20240403 and 100). The two numbers are
  // the debit and credit accounts' places in SmallBook's chart.
  EXPECT_EQ(in.entries[0], (JournalEntry{"2024/04/03", "現金", "1,000", "売上高", "1,000", "a", "20240403100", 0, 2, {}}));
  EXPECT_EQ(in.entries[1],
            (JournalEntry{"2024/04/04", "普通預金", "12.3456", "現金", "12.3456", "b", "20240404110", 1, 0, {}}));
}

TEST(JournalCsvImport, ReadsUtf8WithoutMarkAndCp932) {
  const Book book = SmallBook();
  const std::string text = std::string(kHeader) + "2024/04/03,現金,1000,売上高,1000,ｶﾅ摘要\r\n";
  const CsvImport plain = ReadJournalCsv(book.accounts, text);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.encoding, CsvEncoding::Utf8);
  // The half-width katakana take one byte each in code page 932 and three in UTF-8, yet both
  // readings must give the same entry.
  const CsvImport cp932 = ReadJournalCsv(book.accounts, *Utf8ToCp932(text));
  ASSERT_TRUE(cp932.ok());
  EXPECT_EQ(cp932.encoding, CsvEncoding::Cp932);
  ASSERT_EQ(cp932.entries.size(), 1u);
  EXPECT_EQ(cp932.entries[0], plain.entries[0]);
}

struct BadLineCase {
  const char* name;
  std::string line;  // written as line 2, after the header
  std::string message;
};

TEST(JournalCsvImport, EachBadLineIsReportedWithThePanelsMessages) {
  Book book = SmallBook();
  // A name the chart allows but a journal field cannot hold (32 bytes).
  book.accounts.push_back(Account("とても長い名前の勘定科目です長い名前", "費用", "700"));
  const std::string longName = book.accounts.back().name;
  // Messages for several problems are joined in one fixed order: fill-all, date, half-width
  // amount, amounts differ. An amount with an empty group fails as an amount, and the two sides
  // then also differ.
  const std::vector<BadLineCase> cases = {
      {"empty description", "2024/04/01,現金,100,売上高,100,", msg::kFillAll},
      {"date that does not convert", "2024/02/30,現金,100,売上高,100,a", msg::kBadDate},
      {"unknown debit account", "2024/04/01,小口現金,100,売上高,100,a", "「小口現金」は勘定科目のリストにありません。"},
      {"unknown credit account with a blank", "2024/04/01,現金,100,売上高 ,100,a",
       "「売上高 」は勘定科目のリストにありません。"},
      {"full-width amount", "2024/04/01,現金,１００,売上高,１００,a", msg::kHalfWidthAmount},
      {"grouping with an empty group", "2024/04/01,現金,\"1,,000\",売上高,1000,a",
       std::string(msg::kHalfWidthAmount) + msg::kAmountsDiffer},
      {"amounts differ in value", "2024/04/01,現金,100,売上高,100.01,a", msg::kAmountsDiffer},
      {"several problems at once", "2024/13/01,現金,x,売上高,100,",
       std::string(msg::kFillAll) + msg::kBadDate + msg::kHalfWidthAmount + msg::kAmountsDiffer},
      {"too few fields", "2024/04/01,現金,100,売上高,100", "項目は6つにしてください（この行は5つ）。"},
      {"too many fields", "2024/04/01,現金,100,売上高,100,a,b", "項目は6つにしてください（この行は7つ）。"},
      {"description longer than its field", "2024/04/01,現金,100,売上高,100,あいうえおかきくけこさしすせそた",
       msg::kDescriptionTooLong},
      {"character code page 932 lacks", "2024/04/01,現金,100,売上高,100,\xF0\x9F\x98\x80", msg::kUnsupportedCharacter},
      {"amount longer than its field", "2024/04/01,現金,100000000000000.0001,売上高,100000000000000.0001,a",
       "金額は半角20文字までで入力してください。"},
      {"account name longer than a journal field", "2024/04/01," + longName + ",100,売上高,100,a",
       "「" + longName + "」は仕訳に保存できる長さ（全角15文字・半角30文字）を超えています。"},
      {"unclosed quote", "2024/04/01,現金,100,売上高,100,\"a", "「\"」で始まる項目が閉じられていません。"},
  };
  for (const BadLineCase& c : cases) {
    const CsvImport in =
        ReadJournalCsv(book.accounts, Utf8File("2024/04/01,現金,1,売上高,1,good\r\n" + c.line + "\r\n"));
    ASSERT_EQ(in.errors.size(), 1u) << c.name;
    EXPECT_EQ(in.errors[0].Text(), "3行目: " + c.message) << c.name;
    EXPECT_TRUE(in.entries.empty()) << c.name;
  }
}

TEST(JournalCsvImport, FileProblemsAreReportedByLine) {
  const Book book = SmallBook();
  auto errors = [&](const std::string& bytes) {
    std::vector<std::string> texts;
    for (const CsvLineError& e : ReadJournalCsv(book.accounts, bytes).errors) texts.push_back(e.Text());
    return texts;
  };
  const std::string badHeader = "1行目: 1行目は見出し「日付,借方科目,借方金額,貸方科目,貸方金額,摘要」にしてください。";
  EXPECT_EQ(errors(""), std::vector<std::string>{badHeader});
  EXPECT_EQ(errors("2024/04/01,現金,1,売上高,1,a\r\n"), std::vector<std::string>{badHeader});
  // Neither UTF-8 nor code page 932: the line of the first byte that is not UTF-8.
  EXPECT_EQ(errors(std::string(kHeader) + "a\r\nb\xFF\xFF\r\n"),
            std::vector<std::string>{"3行目: 文字コードを読み取れません。UTF-8かShift_JISで保存してください。"});
  // Lines are lines of the file: a quoted line end moves the next record down (and is itself
  // refused, as the entry panel's one-line boxes refuse it).
  EXPECT_EQ(
      errors(Utf8File("2024/04/01,現金,1,売上高,1,\"two\r\nlines\"\r\n"
                      "2024/04/01,現金,1,売上高,2,a\r\n"
                      "2024/04/01,x,1,売上高,1,a\r\n")),
      (std::vector<std::string>{"2行目: 改行やタブなどの制御文字は入力できません。", "4行目: 貸借の金額が異なります。",
                                "5行目: 「x」は勘定科目のリストにありません。"}));
}

// --- Adding the rows -------------------------------------------------------------------------

TEST(JournalCsvImport, RowsGoWhereAddingThemOneByOneWouldPutThem) {
  // Rows land where Insert would put them one at a time, with equal keys placed after those
  // already there, in file order. Here 03/31 goes first (0), the two 04/01 rows follow the
  // existing 04/01 (2 and 3), and the 05/10 row follows the existing one (6).
  Book book = SmallBook();
  const CsvImport in = ReadJournalCsv(book.accounts, Utf8File("2024/05/10,現金,1,売上高,1,after existing\r\n"
                                                              "2024/04/01,現金,2,売上高,2,first equal key\r\n"
                                                              "2024/03/31,仕入高,3,現金,3,earliest\r\n"
                                                              "2024/04/01,現金,4,売上高,4,second equal key\r\n"));
  ASSERT_TRUE(in.ok());
  Book oneByOne = book;
  for (const JournalEntry& e : in.entries) oneByOne.journal.Insert(e);
  const JournalList before = book.journal;
  const std::vector<std::size_t> indexes = AddImportedEntries(book, in.entries);
  EXPECT_TRUE(book.journal == oneByOne.journal);
  // The indexes come in journal order, not file order, and RemoveImportedEntries takes exactly
  // those rows back out.
  EXPECT_EQ(indexes, (std::vector<std::size_t>{0, 2, 3, 6}));
  std::vector<std::string> added;
  for (std::size_t i : indexes) added.emplace_back(book.journal[i].description);
  EXPECT_EQ(added, (std::vector<std::string>{"earliest", "first equal key", "second equal key", "after existing"}));
  RemoveImportedEntries(book, indexes);
  EXPECT_TRUE(book.journal == before);
}

}  // namespace
}  // namespace tallimo

/*
 * Tests the fixed-record book file: writing and reading byte layouts, refusing damaged files, and
 * refusing books that cannot be saved. Most tests start from the fixture's bytes, patch one field
 * with SetField, and check what ReadBookBytes makes of it. Record 1 is the header; accounts fill
 * records 11 to 1000, and entries start at record 1001. Failed opens must leave the caller's Book
 * untouched. Failed saves must leave the old file intact, with no extra files in the folder.
 */
#include "book/book_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "book_test_support.h"
#include "core/cp932.h"
#include "testsupport/finishes_within.h"

namespace tallimo {
namespace {

using testing::FinishesWithin;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// TALLIMO_BOOK_TEST_DATA must be defined at build time as the folder holding the fixture; the
// fixture is read directly from that folder, not copied.
const std::string kFixturePath = std::string(TALLIMO_BOOK_TEST_DATA) + "/fixture.tlmo";

// Builds the record in aggregate order. The balance is already in Money units, so a whole amount
// must be multiplied by kMoneyScale.
AccountRecord Account(const char* name, const char* class1, const char* class2, const char* class3, const char* code,
                      Money balance, std::int16_t number) {
  return AccountRecord{name, class1, class2, class3, code, balance, number};
}

JournalEntry Entry(const char* date, const char* debit, const char* amount, const char* credit, const char* description,
                   const char* key, std::int16_t debitNo, std::int16_t creditNo) {
  // The one amount fills both the debit and the credit amount fields, so every fixture entry
  // balances. The final member is left value-initialised.
  return JournalEntry{date, debit, amount, credit, amount, description, key, debitNo, creditNo, {}};
}

// The book that book/tests/data/fixture.tlmo holds (made by make_fixture.py from the layout alone).
Book FixtureBook() {
  // A default Book already holds the one empty account record that the empty-book tests rely on,
  // and accounts is overwritten here.
  Book book;
  book.info = BasicInfo{"株式会社テスト", "3月期末", "2024年度"};
  // The leading blank of " 売掛金" checks that names keep their leading blanks. The -25'005'000
  // balance is written as "-2500.5", and the four-account chart is what the header's count field
  // shows.
  book.accounts = {
      Account("現金", "資産", "流動資産", "", "100", 1'500'000 * kMoneyScale, 0),
      Account(" 売掛金", "資産", "流動資産", "", "120", -25'005'000, 1),
      Account("備品", "資産", "固定資産", "有形固定資産", "210", 1234, 2),
      Account("売上高", "収益", "売上高", "", "500", 0, 3),
  };
  // Each key is the date digits followed by the debit account's code, such as 20240401 and 100.
  // The last two arguments are the chart indexes of the debit and credit accounts.
  book.journal.Append(Entry("2024/04/01", "現金", "1,200,000", "売上高", "店頭売上 4月分", "20240401100", 0, 3));
  book.journal.Append(Entry("2024/04/02", " 売掛金", "2,500", "売上高", "ABC商事", "20240402120", 1, 3));
  book.journal.Append(Entry("2024/04/03", "備品", "0", "現金", "x", "20240403210", 2, 0));
  return book;
}

void ExpectSameBook(const Book& actual, const Book& expected) {
  // Each part is compared on its own, so a failure shows which part of the book differs.
  EXPECT_EQ(actual.info, expected.info);
  EXPECT_EQ(actual.accounts, expected.accounts);
  EXPECT_TRUE(actual.journal == expected.journal);
}

// Puts text into field (offset, width) of a 1-based record, padded with spaces.
void SetField(std::string& bytes, std::size_t record, std::size_t offset, std::size_t width, const std::string& text) {
  // A text longer than the width is cut, and a shorter one is padded with spaces. The bytes must
  // already reach the end of the record. For example, record 11 at offset 152 starts at byte 10 ×
  // kRecordSize + 152.
  std::string field = text;
  field.resize(width, ' ');
  bytes.replace((record - 1) * kRecordSize + offset, width, field);
}

std::string FieldText(const std::string& bytes, std::size_t record, std::size_t offset, std::size_t width) {
  // Returns the raw bytes, padding included, so expected values must spell out the trailing
  // spaces.
  return bytes.substr((record - 1) * kRecordSize + offset, width);
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// ---- The layout, byte for byte ----

TEST(BookFileLayout, WritesTheFixtureByteForByte) {
  std::string bytes;
  ASSERT_EQ(WriteBookBytes(FixtureBook(), bytes).result, SaveResult::Saved);
  const std::string fixture = ReadBytes(kFixturePath);
  // The size check comes first so that a missing or cut fixture fails with its path, not as a bare
  // byte mismatch. Three entries after record 1000 give 1003 records.
  ASSERT_EQ(fixture.size(), 1003 * kRecordSize) << "missing or damaged fixture " << kFixturePath;
  EXPECT_TRUE(bytes == fixture);
}

TEST(BookFileLayout, ReadsTheFixtureIntoTheBookItHolds) {
  Book book;
  const OpenOutcome outcome = ReadBookFile(kFixturePath, book);
  ASSERT_TRUE(outcome.ok) << outcome.message;
  ExpectSameBook(book, FixtureBook());
}

TEST(BookFileLayout, WritesCountsAndBalancesAsPlainText) {
  std::string bytes;
  ASSERT_EQ(WriteBookBytes(FixtureBook(), bytes).result, SaveResult::Saved);
  // The expected field values are given in full to check that numbers are written left-aligned and
  // padded on the right with blanks.
  EXPECT_EQ(FieldText(bytes, 1, 91, 20), "4                   ");     // E: accountCount
  EXPECT_EQ(FieldText(bytes, 1, 141, 11), "3          ");             // G: entryCount
  EXPECT_EQ(FieldText(bytes, 12, 41, 20), "-2500.5             ");    // C: a negative balance keeps its sign
  EXPECT_EQ(FieldText(bytes, 14, 41, 20), "0                   ");    // a zero balance is "0"
  EXPECT_EQ(FieldText(bytes, 1001, 41, 20), "1,200,000           ");  // amounts keep their separators
}

// Saving, reopening and saving again must produce identical files. This shows that reading loses
// nothing the writer puts in the layout.
TEST(BookFileLayout, RoundTripThroughSaveAndOpenGivesTheSameBytes) {
  ScratchDir dir;
  const std::string first = dir.File("first.tlmo");
  const std::string second = dir.File("second.tlmo");
  ASSERT_EQ(WriteBookFile(FixtureBook(), first).result, SaveResult::Saved);
  Book reopened;
  ASSERT_TRUE(ReadBookFile(first, reopened).ok);
  ExpectSameBook(reopened, FixtureBook());
  ASSERT_EQ(WriteBookFile(reopened, second).result, SaveResult::Saved);
  EXPECT_TRUE(ReadBytes(first) == ReadBytes(second));
}

TEST(BookFileLayout, BookWithoutAccountsOrEntriesIsOneEmptyAccountRecord) {
  ScratchDir dir;
  Book empty;  // the one empty account record, no entries
  ASSERT_EQ(WriteBookFile(empty, dir.File("empty.tlmo")).result, SaveResult::Saved);
  const std::string bytes = ReadBytes(dir.File("empty.tlmo"));
  // An empty book has no entries, so the file stops after the one account record at record 11: ten
  // leading records plus that one make 11.
  ASSERT_EQ(bytes.size(), 11 * kRecordSize);
  EXPECT_EQ(FieldText(bytes, 1, 91, 20), "1" + std::string(19, ' '));
  EXPECT_EQ(FieldText(bytes, 11, 41, 20), "0" + std::string(19, ' '));

  Book reopened;
  ASSERT_TRUE(ReadBookFile(dir.File("empty.tlmo"), reopened).ok);
  EXPECT_EQ(reopened.accounts, AccountTable{AccountRecord{}});
  EXPECT_TRUE(reopened.journal.empty());
}

// 990 accounts fill records 11 to 1000 exactly. Since there are no entries, the file ends at
// record 1000.
TEST(BookFileLayout, NineHundredNinetyAccountsEndAtRecordOneThousand) {
  Book book;
  book.accounts.clear();
  for (int i = 0; i < 990; ++i)
    book.accounts.push_back(Account("", "資産", "流動資産", "", "", 0, static_cast<std::int16_t>(i)));
  book.accounts.back().name = "最後";
  std::string bytes;
  ASSERT_EQ(WriteBookBytes(book, bytes).result, SaveResult::Saved);
  ASSERT_EQ(bytes.size(), 1000 * kRecordSize);
  // The last account's name lands at record 1000. Its two double-byte characters take the first 4
  // bytes of the 100-byte name field.
  EXPECT_EQ(FieldText(bytes, 1000, 152, 4), *Utf8ToCp932("最後"));

  Book reopened;
  ASSERT_TRUE(ReadBookBytes(bytes, reopened).ok);
  EXPECT_EQ(reopened.accounts, book.accounts);
}

TEST(BookFileLayout, FiftyDoubleByteCharactersFillTheNameField) {
  Book book = FixtureBook();
  book.accounts[0].name = Repeat("勘", 50);
  std::string bytes;
  ASSERT_EQ(WriteBookBytes(book, bytes).result, SaveResult::Saved);
  // Fifty two-byte characters use all 100 bytes of the name field, so no padding is left to trim
  // on reading.
  EXPECT_EQ(FieldText(bytes, 11, 152, 100), Repeat("\x8a\xa8", 50));  // no padding left
  Book reopened;
  ASSERT_TRUE(ReadBookBytes(bytes, reopened).ok);
  EXPECT_EQ(reopened.accounts[0].name, book.accounts[0].name);
}

TEST(BookFileLayout, ReadingKeepsLeadingBlanksAndDropsTrailingOnes) {
  std::string bytes = ReadBytes(kFixturePath);
  // Blanks before the text must survive reading. Only the padding after it is trimmed.
  SetField(bytes, 11, 152, 100, "  cash");
  SetField(bytes, 1001, 111, 30, " note");
  Book book;
  ASSERT_TRUE(ReadBookBytes(bytes, book).ok);
  EXPECT_EQ(book.accounts[0].name, "  cash");
  EXPECT_EQ(book.journal[0].description, " note");
}

TEST(BookFileLayout, FieldsARecordKindDoesNotUseAreIgnored) {
  std::string bytes = ReadBytes(kFixturePath);
  // Each write goes to a field or record that holds none of the book's data. The book read back
  // must still equal the fixture's.
  SetField(bytes, 1, 0, 11, "left over");             // header A
  SetField(bytes, 1, 41, 20, std::string(20, '\0'));  // header C, zero bytes
  SetField(bytes, 5, 0, 252, std::string(252, 'x'));  // an unused record
  SetField(bytes, 11, 91, 20, "junk");                // account E
  SetField(bytes, 1001, 152, 100, "old name");        // entry H
  Book book;
  ASSERT_TRUE(ReadBookBytes(bytes, book).ok);
  ExpectSameBook(book, FixtureBook());
}

TEST(BookFileLayout, OnlyTheCountedEntriesAreRead) {
  std::string bytes = ReadBytes(kFixturePath);
  // The header count alone decides how many entry records are read. Records 1002 and 1003 stay in
  // the file but are skipped.
  SetField(bytes, 1, 141, 11, "1");  // two old entry records stay behind it
  Book book;
  ASSERT_TRUE(ReadBookBytes(bytes, book).ok);
  ASSERT_EQ(book.journal.size(), 1U);
  EXPECT_EQ(book.journal[0], FixtureBook().journal[0]);
}

TEST(BookFileLayout, SavingASmallerBookOverALargerOneShowsOnlyTheNewEntries) {
  ScratchDir dir;
  const std::string path = dir.File("book.tlmo");
  // The larger book is saved to the path first, so the second save writes over a file that holds
  // more entry records.
  ASSERT_EQ(WriteBookFile(FixtureBook(), path).result, SaveResult::Saved);
  Book smaller = FixtureBook();
  smaller.journal.RemoveAt(3);
  smaller.journal.RemoveAt(2);
  ASSERT_EQ(WriteBookFile(smaller, path).result, SaveResult::Saved);
  Book reopened;
  ASSERT_TRUE(ReadBookFile(path, reopened).ok);
  ExpectSameBook(reopened, smaller);
}

TEST(BookFileLayout, AccountNumbersOfEntriesComeFromTheChart) {
  std::string bytes = ReadBytes(kFixturePath);
  // Offset 61 of an entry record holds the credit account name. A name missing from the chart
  // gives the number -1.
  SetField(bytes, 1001, 61, 30, "雑収入");  // not in the chart
  // Record 14 is the fourth account. After this change the chart holds 現金 twice, and 売上高 no longer
  // appears.
  SetField(bytes, 14, 152, 100, "現金");    // a second 現金 after the first
  Book book;
  ASSERT_TRUE(ReadBookBytes(bytes, book).ok);
  EXPECT_EQ(book.journal[0].debitNo, 0);  // the first of two equal names wins
  EXPECT_EQ(book.journal[0].creditNo, -1);
  EXPECT_EQ(book.journal[2].creditNo, 0);
}

TEST(BookFileLayout, AHalfCharacterLeftAtTheEndOfAFieldIsDropped) {
  std::string bytes = ReadBytes(kFixturePath);
  // 14 double-byte characters and the lead byte of a fifteenth fill the 30-byte field.
  SetField(bytes, 1001, 111, 30, Repeat("\x8a\xa8", 14) + "a\x8a");
  Book book;
  ASSERT_TRUE(ReadBookBytes(bytes, book).ok);
  EXPECT_EQ(book.journal[0].description, Repeat("勘", 14) + "a");
}

TEST(BookFileLayout, EntriesOutOfOrderInTheFileAreReadIntoOrderKeepingTiesInFileOrder) {
  std::string bytes = ReadBytes(kFixturePath);
  // Entries 1 and 3 get the same later key, while entry 2 keeps the earlier key 20240402120. A
  // stable sort by key then gives the order 2, 1, 3.
  SetField(bytes, 1001, 141, 11, "20240409100");
  SetField(bytes, 1003, 141, 11, "20240409100");
  Book book;
  ASSERT_TRUE(ReadBookBytes(bytes, book).ok);
  ASSERT_EQ(book.journal.size(), 3U);
  EXPECT_EQ(book.journal[0].date, "2024/04/02");
  EXPECT_EQ(book.journal[1].date, "2024/04/01");  // first of the two equal keys in the file
  EXPECT_EQ(book.journal[2].date, "2024/04/03");
}

// ---- Opening what cannot be read ----

struct BadFileCase {
  // The name is used as the test name, so it must be a valid gtest identifier.
  const char* name;
  // Breaks the fixture's bytes in place before they are read.
  std::function<void(std::string&)> damage;
  const char* reason;  // what is wrong, inside "Tallimoの帳簿ファイルではないか、壊れています（…）。"
};

class BookFileRefusesToOpen : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BookFileRefusesToOpen, LeavesTheBookAsItWasAndSaysWhatIsWrong) {
  std::string bytes = ReadBytes(kFixturePath);
  ASSERT_FALSE(bytes.empty());
  GetParam().damage(bytes);
  Book book;
  // Distinct values that no file holds, so ExpectSameBook can show that a failed read wrote
  // nothing into the book.
  book.info.companyName = "開いていた会社";
  book.accounts[0].name = "開いていた科目";
  const Book before = book;

  const OpenOutcome outcome = ReadBookBytes(bytes, book);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(outcome.missing);
  // The short message is the same for every damaged file. Only the reason line says what is wrong.
  EXPECT_EQ(outcome.message, msg::kCannotOpen);
  EXPECT_EQ(outcome.reason,
            std::string("Tallimoの帳簿ファイルではないか、壊れています（") + GetParam().reason + "）。");
  ExpectSameBook(book, before);
}

// Each case breaks one thing. The expected reason quotes the field text as it was read, so blanks
// and signs must match.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookFileRefusesToOpen,
    ::testing::Values(
        BadFileCase{"EmptyFile", [](std::string& b) { b.clear(); }, "ファイルが空です"},
        BadFileCase{"ShorterThanOneRecord", [](std::string& b) { b.resize(kRecordSize - 1); },
                    "251 バイトしかなく、見出しの 252 バイトに足りません"},
        BadFileCase{"AccountCountNotANumber", [](std::string& b) { SetField(b, 1, 91, 20, "four"); },
                    "見出しの勘定科目数「four」が件数として読めません"},
        BadFileCase{"AccountCountEmpty", [](std::string& b) { SetField(b, 1, 91, 20, ""); },
                    "見出しの勘定科目数が空です"},
        BadFileCase{"AccountCountNegative", [](std::string& b) { SetField(b, 1, 91, 20, "-1"); },
                    "見出しの勘定科目数「-1」が件数として読めません"},
        BadFileCase{"AccountCountWithDecimals", [](std::string& b) { SetField(b, 1, 91, 20, "4.5"); },
                    "見出しの勘定科目数「4.5」が件数として読めません"},
        BadFileCase{"AccountCountAbove990", [](std::string& b) { SetField(b, 1, 91, 20, "991"); },
                    "見出しの勘定科目数 991 が上限の 990 を超えています"},
        BadFileCase{"EntryCountNotANumber", [](std::string& b) { SetField(b, 1, 141, 11, "3x"); },
                    "見出しの仕訳数「3x」が件数として読めません"},
        BadFileCase{"EntryCountNegative", [](std::string& b) { SetField(b, 1, 141, 11, "-3"); },
                    "見出しの仕訳数「-3」が件数として読めません"},
        BadFileCase{"EntryCountBeyondAnyFile", [](std::string& b) { SetField(b, 1, 141, 11, "99999999999"); },
                    "見出しでは仕訳が 99999999999 件ですが、ファイルには 3 件分しかありません"},
        BadFileCase{"MoreEntriesThanTheFileHolds", [](std::string& b) { SetField(b, 1, 141, 11, "4"); },
                    "見出しでは仕訳が 4 件ですが、ファイルには 3 件分しかありません"},
        BadFileCase{"LastEntryRecordCutShort", [](std::string& b) { b.resize(b.size() - 1); },
                    "見出しでは仕訳が 3 件ですが、ファイルには 2 件分しかなく、最後のレコードは途中で切れています"},
        BadFileCase{"EntriesButNoEntryRecords", [](std::string& b) { b.resize(15 * kRecordSize); },
                    "見出しでは仕訳が 3 件ですが、ファイルには仕訳のレコードがありません"},
        BadFileCase{"MoreAccountsThanTheFileHolds",
                    [](std::string& b) {
                      // The entry count is set to zero so that only the account shortfall is wrong
                      // with the file.
                      SetField(b, 1, 141, 11, "0");
                      // Records 11 to 14 hold four accounts: 14 − 10 = 4.
                      b.resize(14 * kRecordSize);  // room for four accounts, not five
                      SetField(b, 1, 91, 20, "5");
                    },
                    "見出しでは勘定科目が 5 件ですが、ファイルには 4 件分しかありません"},
        BadFileCase{"BalanceNotANumber", [](std::string& b) { SetField(b, 12, 41, 20, "12abc"); },
                    "勘定科目 2 行目の期首残高「12abc」が金額として読めません"},
        BadFileCase{"BalanceEmpty", [](std::string& b) { SetField(b, 13, 41, 20, ""); },
                    "勘定科目 3 行目の期首残高が空です"},
        BadFileCase{"BalanceInFullWidthDigits", [](std::string& b) { SetField(b, 11, 41, 20, *Utf8ToCp932("１００")); },
                    "勘定科目 1 行目の期首残高「１００」が金額として読めません"},
        BadFileCase{"BalanceOutOfRange", [](std::string& b) { SetField(b, 11, 41, 20, "99999999999999999999"); },
                    "勘定科目 1 行目の期首残高「99999999999999999999」が金額として読めません"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

TEST(BookFileOpen, CountsMayCarryBlanksAroundThem) {
  std::string bytes = ReadBytes(kFixturePath);
  // Blanks before and after a count are skipped when it is parsed.
  SetField(bytes, 1, 91, 20, " 4");
  SetField(bytes, 1, 141, 11, "  3 ");
  Book book;
  ASSERT_TRUE(ReadBookBytes(bytes, book).ok);
  ExpectSameBook(book, FixtureBook());
}

TEST(BookFileOpen, AccountCountZeroGivesTheOneEmptyRecord) {
  std::string bytes = ReadBytes(kFixturePath);
  SetField(bytes, 1, 91, 20, "0");
  // Reading with a count of 0 must replace the old four-account chart with one empty record, not
  // keep it.
  Book book = FixtureBook();  // accounts from an earlier book must not survive
  ASSERT_TRUE(ReadBookBytes(bytes, book).ok);
  EXPECT_EQ(book.accounts, AccountTable{AccountRecord{}});
  ASSERT_EQ(book.journal.size(), 3U);
  // With only an empty account in the chart, 現金 cannot be found, so the debit number is -1.
  EXPECT_EQ(book.journal[0].debitNo, -1);
}

TEST(BookFileOpen, MissingFileSaysSoAndChangesNothing) {
  ScratchDir dir;
  Book book = FixtureBook();
  const OpenOutcome outcome = ReadBookFile(dir.File("nowhere.tlmo"), book);
  EXPECT_FALSE(outcome.ok);
  // A missing file gets its own flag and message, so the caller can tell it apart from a damaged
  // one.
  EXPECT_TRUE(outcome.missing);
  EXPECT_EQ(outcome.message, msg::kFileMissing);
  ExpectSameBook(book, FixtureBook());
}

// Opens path as a user without root's right to read anything: as the tests' own user, or,
// when the tests run as root, as user nobody in a child process that reports the outcome.
OpenOutcome OpenAsOrdinaryUser(const std::string& path) {
  Book book;
  // Root can read files whatever their permission bits, so only a non-root process sees the
  // permission errors.
  if (::geteuid() != 0) return ReadBookFile(path, book);
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) {
    ADD_FAILURE() << "no user nobody to open as";
    return {};
  }
  int channel[2];
  // If no pipe can be made, a default outcome is returned and no child process is started.
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // The group is changed before the user, because once the user is no longer root the process
    // can no longer change its group. Exit code 3 marks that either change failed.
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(3);
    const OpenOutcome outcome = ReadBookFile(path, book);
    // Report format: one flag character for ok, one for missing, then the message, a NUL byte and
    // the reason. The message must not contain a NUL, or the split below would cut it short.
    const std::string report =
        std::string(outcome.ok ? "1" : "0") + (outcome.missing ? "1" : "0") + outcome.message + '\0' + outcome.reason;
    (void)!::write(channel[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[512];
  // The parent closed its write end above, so this loop ends at end-of-file once the child has
  // written its report and exited.
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  OpenOutcome outcome;
  const std::size_t split = report.find('\0');
  // The report must come from a child that exited with 0, be at least the two flag characters
  // long, and contain the NUL separator.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.size() < 2 || split == std::string::npos) {
    ADD_FAILURE() << "the child could not open as nobody";
    return outcome;
  }
  outcome.ok = report[0] == '1';
  outcome.missing = report[1] == '1';
  outcome.message = report.substr(2, split - 2);
  outcome.reason = report.substr(split + 1);
  return outcome;
}

std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
  // Replaces every occurrence of placeholder. If the value itself contains the placeholder, the
  // loop never ends.
  for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) text.replace(at, placeholder.size(), value);
  return text;
}

// Issue 11: a book that did not open said only "ファイルを開けませんでした。", never why.
TEST(BookFileOpen, EachFileThatIsNoBookSaysWhyOnTheReasonLine) {
  struct Case {
    const char* name;
    std::function<std::string(const ScratchDir&)> make;  // puts the file in place, gives its path
    bool missing;
    const char* reason;  // {path} stands for the file's path
  };
  const std::string fixture = ReadBytes(kFixturePath);
  // Each case builds its own file in a fresh folder. The path it returns is placed into the
  // expected reason wherever {path} appears.
  const Case cases[] = {
      {"missing file", [](const ScratchDir& d) { return d.File("nowhere.tlmo"); }, true, ""},
      {"a folder",
       [](const ScratchDir& d) {
         ::mkdir(d.File("folder.tlmo").c_str(), 0755);
         return d.File("folder.tlmo");
       },
       false, "「{path}」はフォルダーのため帳簿として開けません。"},
      {"no read permission",
       [](const ScratchDir& d) {
         WriteBytes(d.File("locked.tlmo"), ReadBytes(kFixturePath));
         ::chmod(d.File("locked.tlmo").c_str(), 0000);
         return d.File("locked.tlmo");
       },
       false, "「{path}」を読み込めませんでした（読み込む権限がありません）。"},
      {"inside a folder that may not be entered",
       [](const ScratchDir& d) {
         ::mkdir(d.File("closed").c_str(), 0700);
         WriteBytes(d.File("closed/book.tlmo"), ReadBytes(kFixturePath));
         ::chmod(d.File("closed").c_str(), 0000);
         return d.File("closed/book.tlmo");
       },
       false, "「{path}」を読み込めませんでした（読み込む権限がありません）。"},
      {"a file of 100 bytes",
       [](const ScratchDir& d) {
         WriteBytes(d.File("small.tlmo"), std::string(100, 'x'));
         return d.File("small.tlmo");
       },
       false,
       "「{path}」はTallimoの帳簿ファイルではないか、壊れています（100 バイトしかなく、見出しの 252 バイトに足りません）。"},
      {"a truncated book",
       [&fixture](const ScratchDir& d) {
         // Cut 100 bytes into record 1002, this leaves one whole entry and part of a second.
         WriteBytes(d.File("cut.tlmo"), fixture.substr(0, 1001 * kRecordSize + 100));
         return d.File("cut.tlmo");
       },
       false,
       "「{path}」はTallimoの帳簿ファイルではないか、壊れています（見出しでは仕訳が 3 件ですが、ファイルには 1 件分しかなく、"
       "最後のレコードは途中で切れています）。"},
      {"a damaged header count",
       [&fixture](const ScratchDir& d) {
         std::string bytes = fixture;
         SetField(bytes, 1, 141, 11, "3x");
         WriteBytes(d.File("header.tlmo"), bytes);
         return d.File("header.tlmo");
       },
       false,
       "「{path}」はTallimoの帳簿ファイルではないか、壊れています（見出しの仕訳数「3x」が件数として読めません）。"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    ::chmod(dir.File("").c_str(), 0755);  // open for the user the permission cases run as
    // Each case builds its file as the test process's user before the open runs as the ordinary
    // user.
    const std::string path = c.make(dir);
    const OpenOutcome outcome = OpenAsOrdinaryUser(path);
    EXPECT_FALSE(outcome.ok) << c.name;
    EXPECT_EQ(outcome.missing, c.missing) << c.name;
    EXPECT_EQ(outcome.message, c.missing ? msg::kFileMissing : msg::kCannotOpen) << c.name;
    // The expected reason starts with the quoted path, unlike the bare reasons in
    // BookFileRefusesToOpen.
    EXPECT_EQ(outcome.reason, Replaced(c.reason, "{path}", path)) << c.name;
    ::chmod(dir.File("closed").c_str(), 0700);  // so the scratch folder can be removed
  }
}

// Issue 12: a named pipe given as the book waited forever for a writer.
TEST(BookFileOpen, ANamedPipeIsRefusedAtOnce) {
  ScratchDir dir;
  const std::string pipe = dir.File("pipe.tlmo");
  // A FIFO with no writer would block an ordinary open for reading. FinishesWithin bounds the wait
  // at five seconds.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_TRUE(FinishesWithin(std::chrono::seconds(5), [&] {
    Book book = FixtureBook();
    const OpenOutcome outcome = ReadBookFile(pipe, book);
    // A pipe gets a reason of its own, separate from both the folder and the damaged-file reasons.
    return !outcome.ok && !outcome.missing && outcome.message == msg::kCannotOpen &&
           outcome.reason == "「" + pipe + "」は通常のファイルではないため帳簿として開けません。";
  }));
}

// ---- Saving what cannot be written ----

struct UnsavableCase {
  const char* name;
  std::function<void(Book&)> change;
  // A piece of text the failure reason must contain, usually the label of the field that could not
  // be saved.
  const char* reasonMentions;
};

class BookFileRefusesToSave : public ::testing::TestWithParam<UnsavableCase> {};

TEST_P(BookFileRefusesToSave, GivesAReasonAndLeavesTheOldFileWhole) {
  ScratchDir dir;
  const std::string path = dir.File("book.tlmo");
  // A good file is saved first, so the test can show that a failed save keeps its bytes.
  ASSERT_EQ(WriteBookFile(FixtureBook(), path).result, SaveResult::Saved);
  const std::string before = ReadBytes(path);

  Book book = FixtureBook();
  GetParam().change(book);
  const SaveOutcome outcome = WriteBookFile(book, path);
  EXPECT_EQ(outcome.result, SaveResult::Failed);
  // tooManyAccounts is kept for the over-990 case alone, so it must stay false for text problems.
  EXPECT_FALSE(outcome.tooManyAccounts);
  EXPECT_NE(outcome.reason.find(GetParam().reasonMentions), std::string::npos) << outcome.reason;
  EXPECT_TRUE(ReadBytes(path) == before);
  // Any leftover temporary file from the failed save would show up here as a second name.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.tlmo"});  // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookFileRefusesToSave,
    ::testing::Values(
        UnsavableCase{"DescriptionLongerThanItsField",
                      [](Book& b) { b.journal.Change(1, [](JournalEntry& e) { e.description = Repeat("摘", 20); }); },
                      "適用"},
        UnsavableCase{"NameNotInCodePage932", [](Book& b) { b.accounts[2].name = "Café"; }, "Café"},
        UnsavableCase{
            "EmojiInDescription",
            [](Book& b) { b.journal.Change(0, [](JournalEntry& e) { e.description = "売上\xF0\x9F\x98\x80"; }); },
            "仕訳 1 行目"},
        UnsavableCase{"CompanyNameOfFiftyOneCharacters", [](Book& b) { b.info.companyName = Repeat("社", 51); },
                      "会社名"},
        UnsavableCase{"FiscalYearTooLong", [](Book& b) { b.info.fiscalYear = Repeat("年", 16); }, "年度"},
        UnsavableCase{"CodeTooLong", [](Book& b) { b.accounts[0].code = "123456789012"; }, "コード"},
        UnsavableCase{
            "AmountTextTooLong",
            [](Book& b) { b.journal.Change(2, [](JournalEntry& e) { e.creditAmount = std::string(21, '1'); }); },
            "貸方金額"},
        UnsavableCase{"BalanceTooLongAsText", [](Book& b) { b.accounts[1].openingBalance = INT64_MIN; }, "期首残高"}),
    [](const ::testing::TestParamInfo<UnsavableCase>& info) { return info.param.name; });

TEST(BookFileSave, MoreThan990AccountsAreRefusedAndNothingIsWritten) {
  ScratchDir dir;
  Book book;
  // One over the 990 records between record 11 and record 1000. The check stops the save before
  // any file is created.
  book.accounts.resize(991);
  const SaveOutcome outcome = WriteBookFile(book, dir.File("book.tlmo"));
  EXPECT_EQ(outcome.result, SaveResult::Failed);
  EXPECT_TRUE(outcome.tooManyAccounts);
  EXPECT_TRUE(dir.Names().empty());
}

TEST(BookFileSave, AMissingDirectoryFailsWithAReason) {
  ScratchDir dir;
  // Three missing folder levels. The save fails, and nothing is created inside the scratch folder.
  const SaveOutcome outcome = WriteBookFile(FixtureBook(), dir.File("no/such/dir/book.tlmo"));
  EXPECT_EQ(outcome.result, SaveResult::Failed);
  EXPECT_FALSE(outcome.reason.empty());
  EXPECT_TRUE(dir.Names().empty());
}

TEST(BookFileSave, ATextThatCannotBeSavedIsNamedBeforeAFolderThatIsNotThere) {
  ScratchDir dir;
  Book book = FixtureBook();
  // Index 1 is reported as "仕訳 2 行目". The text is checked before the path, so this reason wins
  // over the missing folder.
  book.journal.Change(1, [](JournalEntry& e) { e.description = "売上\xF0\x9F\x98\x80"; });
  const SaveOutcome outcome = WriteBookFile(book, dir.File("no/such/dir/book.tlmo"));
  EXPECT_EQ(outcome.result, SaveResult::Failed);
  EXPECT_NE(outcome.reason.find("仕訳 2 行目の適用"), std::string::npos) << outcome.reason;
  EXPECT_TRUE(dir.Names().empty());
}

TEST(BookFileSave, ReplacesTheFileALinkPointsToAndKeepsItsPermissions) {
  ScratchDir dir;
  const std::string target = dir.File("real.tlmo");
  const std::string link = dir.File("link.tlmo");
  WriteBytes(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // The save goes through the link, so the target file gets the new bytes.
  std::filesystem::create_symlink(target, link);

  ASSERT_EQ(WriteBookFile(FixtureBook(), link).result, SaveResult::Saved);
  // The link must stay a link, not be replaced by a plain file.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(ReadBytes(target) == ReadBytes(kFixturePath));
  // The target's mode 0640 is kept after the save: owner read and write, group read.
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

}  // namespace
}  // namespace tallimo

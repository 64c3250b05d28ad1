// Issue 12: damaged entries vanished from every report without a word. The book check names
// each problem with its record; here a table of books damaged byte by byte, the sound sample
// and a large generated book, and the check command from outside.
#include "reports/book_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "book/book_file.h"
#include "core/cp932.h"
#include "reports/tests/fixture_books.h"
#include "testsupport/scratch_dir.h"
#include "tools/book_generator.h"

// Declared here so that posix_spawn in RunCli can hand the test's own environment to the spawned
// command.
extern char** environ;

namespace tallimo {
namespace {

using Found = std::vector<std::pair<std::size_t, BookProblemKind>>;

// The byte offset and width of one field inside a fixed 252-byte record; the widest, kName, ends
// exactly at 152 + 100 = 252.
struct FieldAt {
  std::size_t offset;
  std::size_t width;
};
// Some spans repeat because the same bytes mean different fields in different records: offset 61
// width 30 is kClass2 on an account record (12) and kCredit on an entry (1001), and offset 141
// width 11 is kCode on an account and kEntryCount on record 1.
constexpr FieldAt kDate{0, 11}, kDebit{11, 30}, kDebitAmount{41, 20}, kClass2{61, 30}, kCredit{61, 30},
    kCreditAmount{91, 20}, kDescription{111, 30}, kCode{141, 11}, kName{152, 100}, kEntryCount{141, 11};

// Overwrites a field of a record with bytes, filled with blanks as the writer fills it.
void Put(std::string& bytes, std::size_t record, FieldAt field, const std::string& raw) {
  // resize both pads with blanks and cuts anything longer than the field, so the replace never
  // shifts the bytes of later fields or records.
  std::string padded = raw;
  padded.resize(field.width, ' ');
  // Records count from 1: the date of record 1002 starts at 1001 * 252 = 252252.
  bytes.replace((record - 1) * 252 + field.offset, field.width, padded);
}
// Names and classes are put into the file as code page 932 bytes, so Japanese test text is
// converted before it is written.
std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// A copy of one whole record, taken before a replace overwrites it.
std::string RecordBytes(const std::string& bytes, std::size_t record) { return bytes.substr((record - 1) * 252, 252); }

// Four accounts and three sound entries: records 11-14 and 1001-1003.
Book SoundBook() {
  // Cash and capital both open at 100,000, so the opening sides agree; the UnknownClass case
  // relies on this when it expects a Totals problem.
  return testing::MakeBook({{"現金", "資産", "流動資産", "", "111", 100000},
                            {"普通預金", "資産", "流動資産", "", "112", 0},
                            {"資本金", "資本", "資本金", "", "311", 100000},
                            {"売上", "収益", "売上高", "", "411", 0}},
                           {{"2024/04/01", "現金", "1,000", "売上", "1,000", "売上1"},
                            {"2024/04/02", "普通預金", "2,000", "売上", "2,000", "売上2"},
                            {"2024/04/03", "現金", "3,000", "売上", "3,000", "売上3"}});
}

// Two of these leave the money range (922,337,203,685,477.5807); one fits with room to spare.
constexpr const char* kHalfTheRange = "500000000000000";

// name becomes the test's name through the last lambda of the suite; damage edits the bytes of the
// saved sound book in place; expected lists (record, kind) pairs in the order the check reports
// them.
struct DamageCase {
  const char* name;
  std::function<void(std::string& bytes)> damage;
  Found expected;
};

// Each damaged book goes through the file reader and the check exactly as the command would take
// it.
Found Check(const std::string& bytes) {
  Book book;
  const BookFileFacts facts = BookBytesFacts(bytes);
  BookFileFacts readFacts;
  const bool opened = ReadBookBytes(bytes, book, &readFacts).ok;
  // The open hands over the same facts as the check's own pass over the file.
  if (opened) {
    EXPECT_TRUE(readFacts == facts);
  }
  Found found;
  // A book that does not open can still be judged on its counts from the separate pass; every
  // other problem needs the records read into a Book.
  const std::vector<BookProblem> problems = opened ? CheckBook(book, &facts) : CheckFileCounts(facts);
  for (const BookProblem& p : problems) found.emplace_back(p.record, p.kind);
  return found;
}

class DamagedBook : public ::testing::TestWithParam<DamageCase> {};

// The sound book is checked first so that every expected problem can only come from the damage.
TEST_P(DamagedBook, TheCheckNamesEveryProblemWithItsRecord) {
  std::string bytes;
  ASSERT_EQ(WriteBookBytes(SoundBook(), bytes).result, SaveResult::Saved);
  ASSERT_EQ(Check(bytes), Found{}) << "the book before the damage is sound";
  GetParam().damage(bytes);
  EXPECT_EQ(Check(bytes), GetParam().expected);
}

using K = BookProblemKind;

// Some cases show how problems spread: in DuplicateName record 12 renamed 現金 removes 普通預金, so
// entry 1002, which debits it, also turns up as UnknownName; SameValueWrittenDifferently compares
// 3,000 and 3000 by value, so nothing is found.
INSTANTIATE_TEST_SUITE_P(
    Issue12, DamagedBook,
    ::testing::Values(
        DamageCase{"MonthThirteen", [](std::string& b) { Put(b, 1002, kDate, "2024/13/45"); }, {{1002, K::Date}}},
        DamageCase{"DateOfLetters", [](std::string& b) { Put(b, 1002, kDate, "abc"); }, {{1002, K::Date}}},
        DamageCase{"EmptyDate", [](std::string& b) { Put(b, 1002, kDate, ""); }, {{1002, K::Date}}},
        DamageCase{"Before1900", [](std::string& b) { Put(b, 1001, kDate, "1899/12/31"); }, {{1001, K::Date}}},
        DamageCase{"After9999", [](std::string& b) { Put(b, 1003, kDate, "10000/01/01"); }, {{1003, K::Date}}},
        DamageCase{"AmountNoNumber", [](std::string& b) { Put(b, 1002, kDebitAmount, "2,000円"); }, {{1002, K::Amount}}},
        DamageCase{"TwentyDigitAmounts",
                   [](std::string& b) {
                     // Neither twenty-digit amount fits, and each side is reported on its own, so
                     // record 1002 appears twice.
                     Put(b, 1002, kDebitAmount, "99999999999999999999");
                     Put(b, 1002, kCreditAmount, "99999999999999999999");
                   },
                   {{1002, K::Amount}, {1002, K::Amount}}},
        DamageCase{"DebitAndCreditDiffer", [](std::string& b) { Put(b, 1003, kCreditAmount, "3,001"); },
                   {{1003, K::AmountsDiffer}}},
        DamageCase{"SameValueWrittenDifferently", [](std::string& b) { Put(b, 1003, kCreditAmount, "3000"); }, {}},
        DamageCase{"NameMissingFromTheChart", [](std::string& b) { Put(b, 1001, kDebit, Sjis("幽霊")); },
                   {{1001, K::UnknownName}}},
        DamageCase{"DuplicateName", [](std::string& b) { Put(b, 12, kName, Sjis("現金")); },
                   {{12, K::DuplicateName}, {1002, K::UnknownName}}},
        DamageCase{"DuplicateCode", [](std::string& b) { Put(b, 14, kCode, "111"); }, {{14, K::DuplicateCode}}},
        // The account then stands on no line of the balance sheet, whose totals no longer agree.
        DamageCase{"UnknownClass", [](std::string& b) { Put(b, 12, kClass2, Sjis("謎の資産")); },
                   {{12, K::UnknownClass}, {0, K::Totals}}},
        DamageCase{"NotCodePage932", [](std::string& b) { Put(b, 1003, kDescription, "\x85\x40\xFD"); },
                   {{1003, K::Encoding}}},
        DamageCase{"CountsAskForMoreThanTheFileHolds", [](std::string& b) { Put(b, 1, kEntryCount, "4"); },
                   {{1, K::Counts}}},
        DamageCase{"BytesAfterTheLastRecord", [](std::string& b) { b += std::string(100, ' '); }, {{1, K::Counts}}},
        // 現金 and 売上 both leave the range at the third entry.
        DamageCase{"BalancesLeaveTheRange",
                   [](std::string& b) {
                     // One amount of 500,000,000,000,000 fits, but 現金 and 売上 each take it twice,
                     // and 1,000,000,000,000,000 is past 922,337,203,685,477.
                     for (std::size_t r : {1001, 1003}) {
                       Put(b, r, kDebitAmount, kHalfTheRange);
                       Put(b, r, kCreditAmount, kHalfTheRange);
                     }
                   },
                   {{1003, K::SumRange}, {1003, K::SumRange}}},
        DamageCase{"ClassTotalLeavesTheRange",
                   [](std::string& b) {
                     // Moving 1001's credit to 資本金 gives 現金 and 普通預金 half the range each, so each
                     // account fits; both belong to 流動資産, whose total does not, and a problem with
                     // no single record carries record 0.
                     for (std::size_t r : {1001, 1002}) {
                       Put(b, r, kDebitAmount, kHalfTheRange);
                       Put(b, r, kCreditAmount, kHalfTheRange);
                     }
                     Put(b, 1001, kCredit, Sjis("資本金"));
                   },
                   {{0, K::SumRange}}},
        // The reader puts entries into key order; problems keep the file's record numbers.
        DamageCase{"EntriesWrittenOutOfOrder",
                   [](std::string& b) {
                     // Records 1001 and 1003 swap places (1000 * 252 and 1002 * 252 are their
                     // starts), so the record damaged as 1003 is the entry dated 04/01, which the
                     // reader places first.
                     const std::string first = RecordBytes(b, 1001);
                     b.replace(1000 * 252, 252, RecordBytes(b, 1003));
                     b.replace(1002 * 252, 252, first);
                     Put(b, 1003, kDebitAmount, "x");
                   },
                   {{1003, K::Amount}}}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// Both the read and the facts pass must succeed before the check's result means anything.
TEST(BookCheck, TheSampleBookIsSound) {
  Book book;
  ASSERT_TRUE(ReadBookFile(TALLIMO_SAMPLE_BOOK, book).ok);
  const std::optional<BookFileFacts> facts = ReadBookFileFacts(TALLIMO_SAMPLE_BOOK);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(CheckBook(book, &*facts), std::vector<BookProblem>{});
}

// Checks a large generated book end to end through save, read and the check; the size is compared
// with 0, so a failure shows only how many problems appeared.
TEST(BookCheck, AGeneratedBookOfOneHundredThousandEntriesIsSound) {
  std::string bytes;
  ASSERT_EQ(WriteBookBytes(MakeLargeBook(300, 100000, 7), bytes).result, SaveResult::Saved);
  Book book;
  ASSERT_TRUE(ReadBookBytes(bytes, book).ok);
  const BookFileFacts facts = BookBytesFacts(bytes);
  EXPECT_EQ(CheckBook(book, &facts).size(), 0u);
}

// A line is the record, the kind's label and the detail, separated by tabs; record 0 prints as
// "-".
TEST(BookCheck, ProblemLinesGiveRecordKindAndDetail) {
  EXPECT_EQ(BookProblemLine(BookProblem{1002, K::Date, "x"}), "レコード 1002\t日付\tx");
  EXPECT_EQ(BookProblemLine(BookProblem{0, K::SumRange, "y"}), "-\t合計\ty");
}

// ---- The command ----

struct CliRun {
  // Stays -1 when the spawn fails, which no exit status can equal.
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// stdin reads /dev/null so the command never waits for input; stdout and stderr are truncated on
// every run, so each CliRun holds only its own output.
CliRun RunCli(const testing::ScratchDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), TALLIMO_CLI_PATH);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  CliRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal is reported as 128 plus the signal number, as a shell reports it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

// The files build on one another: damaged.tlmo carries two problems, and short.tlmo adds an entry
// count of 9 on top of those.
TEST(CheckCommand, SoundDamagedAndUnreadableBooksGiveTheirStatus) {
  testing::ScratchDir dir;
  std::string bytes;
  ASSERT_EQ(WriteBookBytes(SoundBook(), bytes).result, SaveResult::Saved);
  std::ofstream(dir.File("sound.tlmo"), std::ios::binary) << bytes;
  Put(bytes, 1002, kDate, "2024/13/45");
  Put(bytes, 1003, kCreditAmount, "3,001");
  std::ofstream(dir.File("damaged.tlmo"), std::ios::binary) << bytes;
  Put(bytes, 1, kEntryCount, "9");
  std::ofstream(dir.File("short.tlmo"), std::ios::binary) << bytes;
  std::ofstream(dir.File("garbage.tlmo"), std::ios::binary) << "no book";
  // A FIFO exists but holds no book; with no writer, reading it would wait, so the command has to
  // turn it away like the garbage and missing files.
  ASSERT_EQ(::mkfifo(dir.File("pipe.tlmo").c_str(), 0600), 0);

  const CliRun sound = RunCli(dir, {"check", dir.File("sound.tlmo")});
  EXPECT_EQ(sound.status, 0);
  EXPECT_EQ(sound.out, "問題は見つかりませんでした。\n");

  const CliRun damaged = RunCli(dir, {"check", dir.File("damaged.tlmo")});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(
      damaged.out,
      "レコード 1002\t日付\t日付「2024/13/45」は1900/01/01から9999/12/31までの日付として読めず、どの帳票にも載りません。\n"
      "レコード 1003\t貸借不一致\t借方金額「3,000」と貸方金額「3,001」が異なります。\n");
  // Problems found are the command's output, not errors, so stderr stays empty with status 1.
  EXPECT_EQ(damaged.err, "");

  const CliRun shortBook = RunCli(dir, {"check", dir.File("short.tlmo")});
  EXPECT_EQ(shortBook.status, 1);
  // Only the start of the line is checked; the wording of the count detail is left free.
  EXPECT_NE(shortBook.out.find("レコード 1\t件数\t"), std::string::npos) << shortBook.out;

  // An unreadable book gives status 2, no output and a message on stderr.
  for (const char* unreadable : {"garbage.tlmo", "pipe.tlmo", "missing.tlmo"}) {
    const CliRun run = RunCli(dir, {"check", dir.File(unreadable)});
    EXPECT_EQ(run.status, 2) << unreadable;
    EXPECT_EQ(run.out, "") << unreadable;
    EXPECT_NE(run.err, "") << unreadable;
  }
  // A missing path and an extra argument are both command-line mistakes with status 2.
  EXPECT_EQ(RunCli(dir, {"check"}).status, 2);
  EXPECT_EQ(RunCli(dir, {"check", dir.File("sound.tlmo"), "extra"}).status, 2);
}

// Figures the statements leave out without a word: a 法人税等 account's entries count as 0 in every
// statement, an opening balance on a revenue account is added to every income statement; and a
// description with a line end shows only its first line. Each is named with its account or entry.
TEST(BookCheckFigures, NamesWhatTheStatementsLeaveOutWithTheAccountAndTheAmount) {
  // Accounts become records 11 to 14 in the order given, so 売上 is 13 and 法人税 is 14; the two
  // entries are 1001 and 1002.
  const Book book = testing::MakeBook({{"現金", "資産", "流動資産", "", "111", 100000},
                                       {"資本金", "資本", "資本金", "", "311", 100000},
                                       {"売上", "収益", "売上高", "", "411", 5000},
                                       {"法人税", "法人税等", "法人税等", "", "711", 0}},
                                      {{"2024/04/01", "法人税", "900", "現金", "900", "中間納付"},
                                       {"2024/04/02", "現金", "100", "売上", "100", "二行\r\nの摘要"}});
  const std::vector<BookProblem> problems = CheckBook(book, nullptr);
  const auto has = [&](std::size_t record, BookProblemKind kind, const std::string& part) {
    for (const BookProblem& p : problems)
      if (p.record == record && p.kind == kind && p.detail.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(13, BookProblemKind::Opening,
                  "「売上」（所属1「収益」）の期首残高 5,000 は、損益計算書のどの期間にも足されます。"));
  EXPECT_TRUE(has(14, BookProblemKind::Uncounted,
                  "「法人税」（所属1「法人税等」）の仕訳は、どの帳票でも0として集計されます。"));
  // 900 is the debit of 900 on 法人税 minus a credit of 0.
  EXPECT_TRUE(has(14, BookProblemKind::Uncounted, "載らない金額（借方−貸方）: 900。"));
  // The description of 1002 holds \r\n, which is reported as a control character.
  EXPECT_TRUE(has(1002, BookProblemKind::Control, "適用に改行やタブなどの制御文字があります。"));
  // The sound book of the other tests says none of these.
  for (const BookProblem& p : CheckBook(SoundBook(), nullptr)) ADD_FAILURE() << BookProblemLine(p);
}

// A header that counts fewer entries than the file holds: the check says how many records past
// the count read as entries, besides the bytes left unread.
TEST(BookCheckFigures, EntryLikeRecordsPastTheCountAreCounted) {
  testing::ScratchDir dir;
  const std::string path = dir.File("short.tlmo");
  ASSERT_EQ(WriteBookFile(SoundBook(), path).result, SaveResult::Saved);
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The sound book holds three entries; a count of 1 leaves records 1002 and 1003 past it, hence
  // the 2 in the expected line.
  Put(bytes, 1, kEntryCount, "1");
  std::ofstream(path, std::ios::binary) << bytes;
  Book book;
  BookFileFacts facts;
  ASSERT_TRUE(ReadBookFile(path, book, &facts).ok);
  const std::vector<BookProblem> problems = CheckBook(book, &facts);
  // Two problems are expected; only the second, the count of entry-like records, is compared word
  // for word.
  ASSERT_EQ(problems.size(), 2U);
  EXPECT_EQ(BookProblemLine(problems[1]),
            "レコード 1\t件数\tファイルの仕訳数より後ろに、仕訳として読めるレコードが 2 件あります。"
            "この帳簿では読まれず、上書き保存すると失われます。");
}

}  // namespace
}  // namespace tallimo

// Large books are read on two threads, each decoding half the entry records, joined in file
// order. Whatever the order of the records, the journal must come out as one pass would make
// it: by key, equal keys in file order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "book/field_codec.h"
#include "book_test_support.h"
#include "core/cp932.h"

namespace tallimo {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

constexpr std::size_t kEntries = 20'000;  // well above the size that takes a second thread
constexpr std::size_t kHalf = kEntries / 2;

void SetField(std::string& bytes, std::size_t entry, std::size_t offset, std::size_t width, const std::string& text) {
  std::string field = text;
  field.resize(width, ' ');
  bytes.replace((1000 + entry) * kRecordSize + offset, width, field);
}

// A book file whose entry i carries description "r<i>" and the key keyOf(i).
std::string BookBytes(const std::function<std::size_t(std::size_t)>& keyOf) {
  Book book;
  book.info = BasicInfo{"株式会社テスト", "3月期末", "2024年度"};
  book.accounts = {AccountRecord{"現金", "資産", "流動資産", "", "100", 0, 0},
                   AccountRecord{"売上高", "収益", "売上高", "", "500", 0, 1}};
  for (std::size_t i = 0; i < kEntries; ++i)
    book.journal.Append(JournalEntry{"2024/04/01", "現金", "1,000", "売上高", "1,000", "", "00000000000", 0, 1, {}});
  std::string bytes;
  EXPECT_EQ(WriteBookBytes(book, bytes).result, SaveResult::Saved);
  for (std::size_t i = 0; i < kEntries; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%011zu", keyOf(i));
    SetField(bytes, i, 111, 30, "r" + std::to_string(i));
    SetField(bytes, i, 141, 11, key);
  }
  return bytes;
}

// Orders of the entries' keys in the file, around the middle where the two threads meet.
struct KeyOrder {
  const char* name;
  std::function<std::size_t(std::size_t)> keyOf;
};
const std::vector<KeyOrder>& KeyOrders() {
  static const std::vector<KeyOrder> orders = {
      {"in_order", [](std::size_t i) { return i; }},
      {"reversed", [](std::size_t i) { return kEntries - i; }},
      {"one_row_after_the_middle_goes_back", [](std::size_t i) { return i == kHalf + 3 ? 5 : i; }},
      {"the_first_row_of_the_second_half_goes_back", [](std::size_t i) { return i == kHalf ? 0 : i + 1; }},
      {"equal_keys_across_the_middle", [](std::size_t i) { return i / 4000; }},
      {"second_half_below_the_first", [](std::size_t i) { return i < kHalf ? i + kEntries : i; }},
      {"first_half_shuffled", [](std::size_t i) { return i < kHalf ? (i * 7919) % kHalf : i; }},
      {"all_equal", [](std::size_t) { return 7; }},
  };
  return orders;
}

TEST(LargeBookReading, TwoThreadsGiveTheOrderOfOnePass) {
  ScratchDir dir;
  for (const KeyOrder& c : KeyOrders()) {
    const std::string path = dir.File(std::string(c.name) + ".tlmo");
    WriteBytes(path, BookBytes(c.keyOf));
    Book read;
    ASSERT_TRUE(ReadBookFile(path, read).ok) << c.name;
    ASSERT_EQ(read.journal.size(), kEntries) << c.name;

    std::vector<std::size_t> expected(kEntries);
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::size_t a, std::size_t b) { return c.keyOf(a) < c.keyOf(b); });
    std::size_t wrong = 0;
    for (std::size_t row = 0; row < kEntries; ++row) {
      if (read.journal[row].description != "r" + std::to_string(expected[row])) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << c.name;
    EXPECT_EQ(read.journal[kEntries - 1].debitNo, 0) << c.name;
    EXPECT_EQ(read.journal[kEntries - 1].creditNo, 1) << c.name;

    // The same bytes read in one pass from memory give the same journal.
    Book fromBytes;
    ASSERT_TRUE(ReadBookBytes(BookBytes(c.keyOf), fromBytes).ok) << c.name;
    EXPECT_TRUE(fromBytes.journal == read.journal) << c.name;
  }
}

TEST(LargeBookReading, ADamagedLargeBookIsStillRefused) {
  ScratchDir dir;
  const std::string whole = BookBytes([](std::size_t i) { return i; });
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut_in_the_second_half", whole.substr(0, whole.size() - 3 * kRecordSize)},
      {"cut_in_the_middle_of_a_record", whole.substr(0, whole.size() - kRecordSize / 2)},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(std::string(c.name) + ".tlmo");
    WriteBytes(path, c.bytes);
    Book book;
    book.info.companyName = "前の帳簿";
    const OpenOutcome outcome = ReadBookFile(path, book);
    EXPECT_FALSE(outcome.ok) << c.name;
    EXPECT_EQ(outcome.message, msg::kCannotOpen) << c.name;
    EXPECT_EQ(book.info.companyName, "前の帳簿") << c.name;
  }
}

// Bytes the code page does not define are kept and written back whichever thread read them;
// the header's own are counted once, not once per thread.
TEST(LargeBookReading, OddBytesInEitherHalfAreReportedOnceAndSavedBack) {
  std::string bytes = BookBytes([](std::size_t i) { return i; });
  const std::string odd("\x81\x00\xA0\xFD", 4);
  SetField(bytes, 10, 111, 30, "a" + odd);          // first half
  SetField(bytes, kHalf + 10, 111, 30, "b" + odd);  // second half
  bytes.replace(152, 4, odd);                       // the company name in the header
  ScratchDir dir;
  const std::string path = dir.File("odd.tlmo");
  WriteBytes(path, bytes);
  Book read;
  const OpenOutcome outcome = ReadBookFile(path, read);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.unfaithfulRecords, (std::vector<std::size_t>{1, 1011, 1001 + kHalf + 10}));
  std::string written;
  ASSERT_EQ(WriteBookBytes(read, written).result, SaveResult::Saved);
  EXPECT_TRUE(written == bytes) << "the odd bytes went back as they were";
}

// The book check needs each row's record and the fields that are no code page 932 at all. The
// open gathers them in its own pass, on both threads, as the check's separate pass over the file does.
TEST(LargeBookReading, TheOpenGathersTheCheckFactsOfItsOwnPass) {
  const std::string odd("\x81\x00\xA0\xFD", 4);
  ScratchDir dir;
  for (const KeyOrder& c : KeyOrders()) {
    std::string bytes = BookBytes(c.keyOf);
    SetField(bytes, 10, 111, 30, "a" + odd);          // first half
    SetField(bytes, kHalf + 10, 0, 11, odd);          // second half, the date
    SetField(bytes, kHalf + 10, 61, 30, "\x85\x40");  // and the credit account, a code left empty
    bytes.replace(152, 4, odd);                       // the company name in the header
    bytes.replace(11 * kRecordSize + 11, 4, odd);     // the first account's class
    const std::string path = dir.File(std::string(c.name) + ".tlmo");
    WriteBytes(path, bytes);

    Book read;
    BookFileFacts facts;
    ASSERT_TRUE(ReadBookFile(path, read, &facts).ok) << c.name;
    const std::optional<BookFileFacts> ownPass = ReadBookFileFacts(path);
    ASSERT_TRUE(ownPass.has_value()) << c.name;
    EXPECT_TRUE(facts == *ownPass) << c.name;
    EXPECT_EQ(facts.undecodable.size(), 5u) << c.name;
    EXPECT_EQ(facts.entryRecords.size(), kEntries) << c.name;
    if (std::string(c.name) == "reversed") {
      EXPECT_EQ(facts.entryRecords.front(), 1000 + kEntries);
    }
    // From memory, in one pass, the same.
    BookFileFacts fromBytes;
    ASSERT_TRUE(ReadBookBytes(bytes, read, &fromBytes).ok) << c.name;
    EXPECT_TRUE(fromBytes == facts) << c.name;
  }
}

// A large journal is encoded on two threads, each half into its own records: the file reads back
// as the book it came from, and a text that cannot be saved is named as one pass finds it, the
// earliest entry first.
TEST(LargeBookWriting, TwoHalvesEncodeAsOnePassWouldAndNameTheFirstRefusal) {
  ScratchDir dir;
  Book book;
  ASSERT_TRUE(ReadBookBytes(BookBytes([](std::size_t i) { return i; }), book).ok);
  for (std::size_t i = 0; i < kEntries; i += 997) {
    book.journal.Change(i, [i](JournalEntry& e) {
      e.description = "摘要ｶﾅ①" + std::to_string(i);
      e.creditAmount = "-1,234.5";
    });
  }
  std::string bytes;
  ASSERT_EQ(WriteBookBytes(book, bytes).result, SaveResult::Saved);
  Book reread;
  ASSERT_TRUE(ReadBookBytes(bytes, reread).ok);
  EXPECT_TRUE(reread.journal == book.journal);

  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::string>> descriptions;  // entry (0-based), text
    const char* reasonMentions;
  };
  const Case cases[] = {
      {"cannot_be_saved_in_the_later_half", {{kHalf + 5, "売上\xF0\x9F\x98\x80"}}, "仕訳 10006 行目の適用"},
      {"too_long_in_the_later_half", {{kEntries - 1, std::string(31, 'x')}}, "仕訳 20000 行目の適用"},
      {"both_halves_the_first_is_named",
       {{3, std::string(40, 'y')}, {kHalf + 5, "売上\xF0\x9F\x98\x80"}},
       "仕訳 4 行目の適用"},
  };
  for (const Case& c : cases) {
    Book changed = book;
    for (const auto& [entry, text] : c.descriptions)
      changed.journal.Change(entry, [&text](JournalEntry& e) { e.description = text; });
    std::string none;
    const SaveOutcome outcome = WriteBookBytes(changed, none);
    EXPECT_EQ(outcome.result, SaveResult::Failed) << c.name;
    EXPECT_NE(outcome.reason.find(c.reasonMentions), std::string::npos) << c.name << ": " << outcome.reason;
    EXPECT_TRUE(none.empty()) << c.name;
    // The file is written in pieces, each made by both threads: the same refusal, and no file.
    const SaveOutcome written = WriteBookFile(changed, dir.File("refused.tlmo"));
    EXPECT_EQ(written.result, SaveResult::Failed) << c.name;
    EXPECT_NE(written.reason.find(c.reasonMentions), std::string::npos) << c.name << ": " << written.reason;
    EXPECT_FALSE(std::filesystem::exists(dir.File("refused.tlmo"))) << c.name;
  }
  ASSERT_EQ(WriteBookFile(book, dir.File("whole.tlmo")).result, SaveResult::Saved);
  Book fromFile;
  ASSERT_TRUE(ReadBookFile(dir.File("whole.tlmo"), fromFile).ok);
  EXPECT_TRUE(fromFile.journal == book.journal);
}

// An entry's account is decoded and looked up once per distinct bytes. Bytes kept beside their
// text must still be kept for every entry that holds them, and a name that is no account must
// stay unknown however often it comes.
TEST(LargeBookReading, RepeatedAccountBytesAreReadAsTheFirstTimeEveryTime) {
  std::string bytes = BookBytes([](std::size_t i) { return i; });
  const std::string odd("\x81\x00\xA0\xFD", 4);
  const std::vector<std::size_t> oddEntries{3, 4, 500, kHalf + 1, kEntries - 1};
  for (std::size_t entry : oddEntries) SetField(bytes, entry, 11, 30, odd);           // the debit account
  for (std::size_t entry : {7u, 8u, 9u}) SetField(bytes, entry, 61, 30, "\x8d\x4b");  // 幸: no account
  Book read;
  const OpenOutcome outcome = ReadBookBytes(bytes, read);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.unfaithfulFields, oddEntries.size());
  for (std::size_t entry : oddEntries) EXPECT_EQ(read.journal[entry].debitNo, -1) << entry;
  for (std::size_t entry : {7u, 8u, 9u}) {
    EXPECT_EQ(read.journal[entry].creditAccount, "幸") << entry;
    EXPECT_EQ(read.journal[entry].creditNo, -1) << entry;
  }
  EXPECT_EQ(read.journal[10].debitNo, 0);
  EXPECT_EQ(read.journal[10].creditNo, 1);
  std::string written;
  ASSERT_EQ(WriteBookBytes(read, written).result, SaveResult::Saved);
  EXPECT_TRUE(written == bytes) << "every kept field went back as it was";
}

// Field texts longer than a book field still decode whole (they take another buffer).
TEST(FieldCodecLongText, DecodesTextsOfAnyLength) {
  FieldCodec codec;
  for (std::size_t characters : {1u, 50u, 106u, 107u, 160u, 1000u}) {
    std::string bytes;
    for (std::size_t i = 0; i < characters; ++i) bytes += (i % 3 == 0) ? "\xB1" : "\x8c\xbb";  // ｱ and 現
    EXPECT_EQ(codec.Decode(bytes), Cp932ToUtf8(bytes).value()) << characters;
  }
}

}  // namespace
}  // namespace tallimo

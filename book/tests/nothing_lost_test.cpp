// Nothing lost, nothing silent: entries a damaged count leaves out are counted, the lock stays
// while any holder has the book, a backup or recovery copy that fails says why, a book in a
// folder we may not write is read-only, recovery copies name their book absolutely.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "book/backups.h"
#include "book/book_file.h"
#include "book/book_guard.h"
#include "book/book_lock.h"
#include "book/book_recovery.h"
#include "book_test_support.h"

namespace tallimo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

constexpr std::size_t kEntryCountOffset = 141;
constexpr std::size_t kEntryCountWidth = 11;

// The sample book with its header's entry count set to count: the records after it stay.
std::string SampleWithEntryCount(std::size_t count) {
  std::string bytes = ReadBytes(TALLIMO_SAMPLE_BOOK);
  std::string field = std::to_string(count);
  field.resize(kEntryCountWidth, ' ');
  bytes.replace(kEntryCountOffset, kEntryCountWidth, field);
  return bytes;
}

std::size_t SampleEntries() { return ReadBytes(TALLIMO_SAMPLE_BOOK).size() / kRecordSize - 1000; }

// ---- Entry-like records beyond the header's count ----

struct BeyondCase {
  const char* name;
  std::function<std::string()> bytes;
  std::function<std::size_t()> expected;
};

class EntriesBeyondCount : public ::testing::TestWithParam<BeyondCase> {};

// A count of 0 read as an empty journal, and the next save dropped every entry without a word:
// the reader, the file facts and the bytes reader all count what lies beyond.
TEST_P(EntriesBeyondCount, AreCountedByEveryReader) {
  const BeyondCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.File("book.tlmo");
  WriteBytes(path, c.bytes());
  const std::size_t expected = c.expected();
  Book fromFile, fromBytes;
  BookFileFacts facts;
  const OpenOutcome opened = ReadBookFile(path, fromFile, &facts);
  ASSERT_TRUE(opened.ok) << opened.reason;
  EXPECT_EQ(opened.entryLikeRecordsBeyond, expected);
  EXPECT_EQ(facts.entryLikeRecordsBeyond, expected);
  EXPECT_EQ(ReadBookBytes(c.bytes(), fromBytes).entryLikeRecordsBeyond, expected);
  EXPECT_EQ(BookBytesFacts(c.bytes()).entryLikeRecordsBeyond, expected);
  ASSERT_TRUE(ReadBookFileFacts(path).has_value());
  EXPECT_EQ(ReadBookFileFacts(path)->entryLikeRecordsBeyond, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Books, EntriesBeyondCount,
    ::testing::Values(
        BeyondCase{"CountSetToZero", [] { return SampleWithEntryCount(0); }, [] { return SampleEntries(); }},
        BeyondCase{"CountThreeShort", [] { return SampleWithEntryCount(SampleEntries() - 3); },
                   [] { return std::size_t{3}; }},
        BeyondCase{"SoundBook", [] { return ReadBytes(TALLIMO_SAMPLE_BOOK); }, [] { return std::size_t{0}; }},
        // Blank records after the count (a program that pads its file) are no entries.
        BeyondCase{"BlankRecordsAfter",
                   [] { return ReadBytes(TALLIMO_SAMPLE_BOOK) + std::string(3 * kRecordSize, ' '); },
                   [] { return std::size_t{0}; }}),
    [](const ::testing::TestParamInfo<BeyondCase>& info) { return std::string(info.param.name); });

// ---- The lock while two windows hold the book ----

// Opened twice (the second let in by the user) and closed once, the book's lock went, and an
// import or a third window went ahead without a word.
TEST(SharedLock, StaysUntilTheLastHolderLetsGo) {
  ScratchDir dir;
  const std::string book = dir.File("book.tlmo");
  WriteBytes(book, ReadBytes(TALLIMO_SAMPLE_BOOK));
  BookLock first, second, third;
  ASSERT_EQ(first.Acquire(book), BookLock::State::Held);
  ASSERT_EQ(second.Acquire(book), BookLock::State::Elsewhere);
  EXPECT_EQ(second.HolderPid(), ::getpid());
  ASSERT_EQ(second.Join(book), BookLock::State::Held);

  first.Release();
  EXPECT_TRUE(fs::exists(LockFilePath(book)));
  EXPECT_EQ(third.Acquire(book), BookLock::State::Elsewhere);

  // The first holder comes back (Save As back to the book) and the second leaves.
  ASSERT_EQ(first.Join(book), BookLock::State::Held);
  second.Release();
  EXPECT_EQ(third.Acquire(book), BookLock::State::Elsewhere);
  first.Release();
  EXPECT_FALSE(fs::exists(LockFilePath(book)));
  EXPECT_EQ(third.Acquire(book), BookLock::State::Held);
}

// ---- Backups and recovery copies that cannot be made ----

// A data folder whose backups or recovery folder cannot be made: a file stands where it goes,
// which keeps out root as well as anyone.
TEST(SafetyCopies, ASaveWithoutItsBackupSucceedsAndSaysWhy) {
  ScratchDir dir;
  const std::string book = dir.File("book.tlmo");
  WriteBytes(book, ReadBytes(TALLIMO_SAMPLE_BOOK));
  const std::string data = dir.File("data");
  fs::create_directories(data);
  WriteBytes(data + "/backups", "not a folder");

  Book opened;
  std::optional<DiskStamp> stamp;
  ASSERT_TRUE(OpenBookFile(book, opened, stamp).ok);
  opened.info.companyName = "変更後";
  const SaveOutcome saved = SaveBookFile(opened, book, GuardedSave{stamp, false, data}, stamp);
  ASSERT_EQ(saved.result, SaveResult::Saved) << saved.reason;
  EXPECT_NE(saved.backupProblem.find(BackupFolderFor(book, data)), std::string::npos) << saved.backupProblem;

  // With the folder there, the same save keeps its backup and says nothing.
  fs::remove(data + "/backups");
  const SaveOutcome again = SaveBookFile(opened, book, GuardedSave{stamp, false, data}, stamp);
  ASSERT_EQ(again.result, SaveResult::Saved);
  EXPECT_EQ(again.backupProblem, "");
}

TEST(SafetyCopies, ARecoveryCopyThatCannotBeWrittenSaysWhy) {
  ScratchDir dir;
  const std::string data = dir.File("data");
  fs::create_directories(data);
  WriteBytes(data + "/recovery", "not a folder");
  Book book;
  ASSERT_TRUE(ReadBookFile(TALLIMO_SAMPLE_BOOK, book).ok);
  std::string reason;
  EXPECT_FALSE(RecoveryStore(data).Write(book, TALLIMO_SAMPLE_BOOK, &reason));
  EXPECT_NE(reason.find(data + "/recovery"), std::string::npos) << reason;
}

// ---- Paths kept absolute ----

// Restored from another folder, a copy that named "books/r1.tlmo" saved into the wrong place.
TEST(RecoveryCopyPath, IsKeptAbsolute) {
  ScratchDir dir;
  const std::string data = dir.File("data");
  fs::create_directories(dir.File("books"));
  Book book;
  ASSERT_TRUE(ReadBookFile(TALLIMO_SAMPLE_BOOK, book).ok);
  const fs::path before = fs::current_path();
  fs::current_path(dir.File(""));
  const bool written = RecoveryStore(data).Write(book, "books/r1.tlmo");
  fs::current_path(before);
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadBytes(data + "/recovery/" + std::to_string(::getpid()) + ".path"),
            fs::path(dir.File("books/r1.tlmo")).lexically_normal().string());
  RecoveryStore(data).RemoveOwn();
}

// ---- A book in a folder we may not write ----

// The 0444 book was read-only at open and its failed save offered Save As; a writable book in
// a 0555 folder was neither. Root may write anything, so as root the check runs as nobody.
TEST(ReadOnlyFolder, MakesTheBookReadOnlyAndItsSaveIsRefusedAsSuch) {
  ScratchDir dir;
  ASSERT_EQ(::chmod(dir.File("").c_str(), 0755), 0);  // nobody passes through to the folder
  const std::string folder = dir.File("locked");
  fs::create_directories(folder);
  const std::string path = folder + "/book.tlmo";
  WriteBytes(path, ReadBytes(TALLIMO_SAMPLE_BOOK));
  const std::string before = ReadBytes(path);
  const bool asRoot = ::geteuid() == 0;
  const passwd* nobody = asRoot ? ::getpwnam("nobody") : nullptr;
  if (asRoot) {
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (asRoot && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) ::_exit(3);
    if (!IsReadOnlyFile(path)) ::_exit(4);
    Book book;
    std::optional<DiskStamp> stamp;
    if (!OpenBookFile(path, book, stamp).ok) ::_exit(5);
    book.info.companyName = "上書き";
    const SaveOutcome outcome = SaveBookFile(book, path, GuardedSave{stamp, false, {}}, stamp);
    if (outcome.problem != SaveProblem::ReadOnly) ::_exit(6);
    if (outcome.reason.find("フォルダに書き込めない") == std::string::npos) ::_exit(7);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
}  // namespace tallimo

// Issue 11, "the book is never lost": one writer per book, a file changed on disk or read-only
// is not replaced silently, bytes the code page does not define survive a save, temporary files
// of killed saves are swept away, backups are kept, recovery copies are found again.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "book/backups.h"
#include "book/book_file.h"
#include "book/book_guard.h"
#include "book/book_lock.h"
#include "book/book_recovery.h"
#include "book_test_support.h"
#include "core/file_replace.h"
#include "tools/book_generator.h"

namespace tallimo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// Checks that a book is never lost while it is opened and saved. A lock file gives each book one
// writer, and a lock whose holder is gone is taken over. A stamp taken at open or save makes the
// next save refuse a file whose bytes changed, and a read-only file is refused too. Bytes outside
// the code page survive a save. Killed or failing saves leave a whole book and no temporary files,
// and backups, streamed encoding, the content hasher and the recovery store are each checked.
// Several tests fork a child, which holds a lock, saves as another user or is killed mid-save, and
// reports back through a pipe or its exit status.
const std::string kFixturePath = std::string(TALLIMO_BOOK_TEST_DATA) + "/fixture.tlmo";

// Overwrites one fixed-width field in a book's raw bytes, padding the text with spaces or cutting
// it to width, so the file's length never changes. Records are numbered from 1, so record 1002 at
// offset 111 begins at byte 1001 * kRecordSize + 111.
void SetField(std::string& bytes, std::size_t record, std::size_t offset, std::size_t width, const std::string& text) {
  std::string field = text;
  field.resize(width, ' ');
  bytes.replace((record - 1) * kRecordSize + offset, width, field);
}

// A pid that surely does not run: a child that has already been reaped.
long DeadPid() {
  // The child leaves with _exit at once, so it runs none of the parent's exit handlers. Reaping it
  // with waitpid means no zombie is left behind, so the pid no longer names any process.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Matches the part anywhere in a name, so a single pattern catches every temporary file that
// carries it.
std::vector<std::string> NamesContaining(const ScratchDir& dir, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& name : dir.Names())
    if (name.find(part) != std::string::npos) found.push_back(name);
  return found;
}

// ---- One writer per book ----

TEST(BookLock, ASecondLockOnAHeldBookIsRefusedAndNamesTheHolder) {
  ScratchDir dir;
  const std::string book = dir.File("会社.tlmo");
  // The first lock takes the book, and the second one is refused even inside the same process, so
  // the lock belongs to the file and not to the pid.
  BookLock first;
  ASSERT_EQ(first.Acquire(book), BookLock::State::Held);
  BookLock second;
  EXPECT_EQ(second.Acquire(book), BookLock::State::Elsewhere);
  // The holder reported is this process's own pid, because the first lock was taken here.
  EXPECT_EQ(second.HolderPid(), ::getpid());
  // Release removes the lock file, and the same object that was refused can then call Acquire
  // again and succeed.
  first.Release();
  EXPECT_FALSE(fs::exists(LockFilePath(book)));
  EXPECT_EQ(second.Acquire(book), BookLock::State::Held);
}

TEST(BookLock, ALockLeftByAProcessThatNoLongerRunsIsTakenOver) {
  ScratchDir dir;
  const std::string book = dir.File("会社.tlmo");
  WriteBytes(LockFilePath(book), std::to_string(DeadPid()) + "\n");
  BookLock lock;
  // Acquire treats that holder as gone and takes the lock over, writing this process's pid in
  // place of the dead one.
  EXPECT_EQ(lock.Acquire(book), BookLock::State::Held);
  EXPECT_EQ(ReadBytes(LockFilePath(book)), std::to_string(::getpid()) + "\n");
}

TEST(BookLock, AKilledHolderFreesTheBook) {
  ScratchDir dir;
  const std::string book = dir.File("会社.tlmo");
  // The pipe carries one byte from the child, 'y' when its Acquire returned Held. The parent
  // blocks on that read, so it looks at the lock only once the child holds it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    BookLock lock;
    // The child never releases the lock. pause keeps it holding the lock until SIGKILL, so neither
    // Release nor a destructor runs.
    const char state = lock.Acquire(book) == BookLock::State::Held ? 'y' : 'n';
    (void)!::write(ready[1], &state, 1);
    ::pause();
    ::_exit(0);
  }
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ASSERT_EQ(state, 'y');
  BookLock lock;
  // Refused while the child is alive, and the holder named is the child's pid.
  EXPECT_EQ(lock.Acquire(book), BookLock::State::Elsewhere);
  EXPECT_EQ(lock.HolderPid(), child);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(lock.Acquire(book), BookLock::State::Held);  // the lock file is still there, but stale
  ::close(ready[0]);
  ::close(ready[1]);
}

// ---- A file changed on disk since it was read ----

// Writes the file's bytes over it again, one byte changed when given (its place from the end), and
// puts its modification time back: what a copy that keeps times does. As a new file (another
// inode) when asked.
void RewriteWithTimePutBack(const std::string& path, std::optional<std::pair<std::size_t, char>> change,
                            bool newFile = false) {
  // The times are read before anything is written so they can be put back afterwards.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::string bytes = ReadBytes(path);
  // The place counts from the end: with first set to 100 in a file of N bytes, byte N - 100 is
  // replaced. The size stays N.
  if (change) bytes[bytes.size() - change->first] = change->second;
  if (newFile) ASSERT_EQ(::unlink(path.c_str()), 0);
  WriteBytes(path, bytes);
  // utimensat takes the access time first and the modification time second. With both put back,
  // size and modification time match the old stamp, so only the content can show the change.
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct DiskChangeCase {
  const char* name;
  std::function<void(const std::string& path)> change;
};

class ChangedOnDisk : public ::testing::TestWithParam<DiskChangeCase> {};

// Opens the book and keeps its stamp, then lets the case change the file. A guarded save must then
// fail and leave the other program's bytes untouched, and only with overwriteChanged set may it
// replace them.
TEST_P(ChangedOnDisk, IsNotReplacedUntilTheUserAgrees) {
  ScratchDir dir;
  const std::string path = dir.File("book.tlmo");
  ASSERT_TRUE(fs::copy_file(kFixturePath, path));
  Book mine;
  std::optional<DiskStamp> stamp;
  ASSERT_TRUE(OpenBookFile(path, mine, stamp).ok);
  ASSERT_TRUE(stamp);
  GetParam().change(path);
  const std::string theirs = ReadBytes(path);

  mine.info.companyName = "私の会社";
  GuardedSave guard{stamp, false, {}};
  std::optional<DiskStamp> after;
  const SaveOutcome refused = SaveBookFile(mine, path, guard, after);
  EXPECT_EQ(refused.result, SaveResult::Failed);
  EXPECT_EQ(refused.problem, SaveProblem::ChangedOnDisk);
  EXPECT_NE(refused.reason.find("変更されています"), std::string::npos) << refused.reason;
  EXPECT_EQ(ReadBytes(path), theirs);

  guard.overwriteChanged = true;
  EXPECT_EQ(SaveBookFile(mine, path, guard, after).result, SaveResult::Saved);
  Book back;
  ASSERT_TRUE(ReadBookFile(path, back).ok);
  EXPECT_EQ(back.info.companyName, "私の会社");
  // The stamp handed back is that of the bytes just written, equal to a fresh stamp read from
  // disk, so it can guard the next save.
  EXPECT_EQ(after, ReadDiskStamp(path));
}

INSTANTIATE_TEST_SUITE_P(Book, ChangedOnDisk,
                         ::testing::Values(DiskChangeCase{"AnotherCopySaved",
                                                          [](const std::string& path) {
                                                            // Another copy of the program removes journal entry
                                                            // 1 and writes the book the usual way.
                                                            Book other;
                                                            ASSERT_TRUE(ReadBookFile(path, other).ok);
                                                            other.journal.RemoveAt(1);
                                                            ASSERT_EQ(WriteBookFile(other, path).result,
                                                                      SaveResult::Saved);
                                                          }},
                                           DiskChangeCase{
                                               "SameSizeAndTimePutBack",
                                               [](const std::string& path) {
                                                 // Puts 'Z' 100 bytes from the end, keeping the size
                                                 // and the time, so only the bytes differ.
                                                 RewriteWithTimePutBack(path, std::pair{std::size_t{100}, 'Z'});
                                               }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChangedOnDisk, AnUnchangedFileIsSavedAgainAndAgain) {
  ScratchDir dir;
  const std::string path = dir.File("book.tlmo");
  ASSERT_TRUE(fs::copy_file(kFixturePath, path));
  Book book;
  std::optional<DiskStamp> stamp;
  ASSERT_TRUE(OpenBookFile(path, book, stamp).ok);
  for (int i = 0; i < 3; ++i) {
    book.info.fiscalYear = std::to_string(2024 + i) + "年度";
    // Each save takes the stamp and hands the new one back into the same variable. If a save kept
    // the old stamp, the next save would see its own write as a change and fail.
    const SaveOutcome saved = SaveBookFile(book, path, GuardedSave{stamp, false, {}}, stamp);
    ASSERT_EQ(saved.result, SaveResult::Saved) << saved.reason;
  }
  // The same bytes copied over it, its time put back: touched, but nothing to lose.
  RewriteWithTimePutBack(path, std::nullopt, true);
  // Saved even though the file is now another inode with its old time, because its bytes are those
  // the stamp was made from.
  EXPECT_EQ(SaveBookFile(book, path, GuardedSave{stamp, false, {}}, stamp).result, SaveResult::Saved);
}

// A large book's stamp is hashed on a thread of its own: a change made while that runs, or before,
// is still found, and the same bytes copied over it after are still nothing to lose.
TEST(ChangedOnDisk, ALargeBookChangedJustAfterItsOpenOrSaveIsNotReplaced) {
  ScratchDir dir;
  const std::string path = dir.File("book.tlmo");
  const Book large = MakeLargeBook(300, 160'000, 5);  // about 40 MB
  ASSERT_EQ(WriteBookFile(large, path).result, SaveResult::Saved);
  const std::size_t middle = std::size_t{20} << 20;
  Book book;
  std::optional<DiskStamp> stamp;
  ASSERT_TRUE(OpenBookFile(path, book, stamp).ok);
  ASSERT_GE(stamp->size, std::uint64_t{32} << 20);
  // The change is made right after the open, while the stamp's hash of the opened file may still
  // be running.
  RewriteWithTimePutBack(path, std::pair{middle, 'Z'});
  std::optional<DiskStamp> after;
  EXPECT_EQ(SaveBookFile(book, path, GuardedSave{stamp, false, {}}, after).problem, SaveProblem::ChangedOnDisk)
      << "changed after the open";

  ASSERT_EQ(SaveBookFile(book, path, GuardedSave{stamp, true, {}}, stamp).result, SaveResult::Saved);
  RewriteWithTimePutBack(path, std::pair{middle, 'Y'});
  EXPECT_EQ(SaveBookFile(book, path, GuardedSave{stamp, false, {}}, after).problem, SaveProblem::ChangedOnDisk)
      << "changed after the save";

  // Saving with overwrite once more gives a stamp from a file that has not been touched since,
  // which the next line checks has a hash.
  ASSERT_EQ(SaveBookFile(book, path, GuardedSave{stamp, true, {}}, stamp).result, SaveResult::Saved);
  ASSERT_TRUE(stamp->Hash().has_value()) << "nothing touched the file while it was hashed";
  RewriteWithTimePutBack(path, std::nullopt, true);
  EXPECT_EQ(SaveBookFile(book, path, GuardedSave{stamp, false, {}}, stamp).result, SaveResult::Saved)
      << "the same bytes copied over it";
}

// ---- Read-only books ----

// Saving over a 0444 book in a writable folder, as its owner. Root may write anything, so when
// the tests run as root the save runs in a child process as user nobody.
TEST(ReadOnlyBook, IsNotReplacedAndTheReasonSaysReadOnly) {
  ScratchDir dir;
  const std::string path = dir.File("book.tlmo");
  ASSERT_TRUE(fs::copy_file(kFixturePath, path));
  const std::string before = ReadBytes(path);
  ::chmod(path.c_str(), 0444);
  const bool asRoot = ::geteuid() == 0;
  const passwd* nobody = asRoot ? ::getpwnam("nobody") : nullptr;
  if (asRoot) {
    ASSERT_NE(nobody, nullptr);
    const std::string folder = fs::path(path).parent_path().string();
    // Giving the folder and the file to nobody makes the child the owner of a writable folder, so
    // the file's own mode is the only thing that stands in the way of the save.
    ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (asRoot && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) ::_exit(3);
    Book book;
    std::optional<DiskStamp> stamp;
    if (!OpenBookFile(path, book, stamp).ok) ::_exit(4);
    book.info.companyName = "上書き";
    const SaveOutcome outcome = SaveBookFile(book, path, GuardedSave{stamp, false, {}}, stamp);
    // The report is one byte, 'r' when IsReadOnlyFile sees a read-only file, followed by the
    // save's reason text. The exit status is 0 only for a failure marked ReadOnly.
    const char verdict = IsReadOnlyFile(path) ? 'r' : 'w';
    (void)!::write(report[1], &verdict, 1);
    (void)!::write(report[1], outcome.reason.data(), outcome.reason.size());
    ::_exit(outcome.result == SaveResult::Failed && outcome.problem == SaveProblem::ReadOnly ? 0 : 1);
  }
  ::close(report[1]);
  std::string said;
  char buffer[512];
  // Reads until end of file, which comes when the child exits, because the parent has closed its
  // own copy of the write end.
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // The child's report is printed with a failed status so the reason can be seen.
  EXPECT_EQ(WEXITSTATUS(status), 0) << said;
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said[0], 'r');
  EXPECT_NE(said.find("読み取り専用"), std::string::npos) << said;
  // The file's bytes are unchanged whatever the child did.
  EXPECT_EQ(ReadBytes(path), before);
}

// ---- Bytes the code page does not define ----

struct OddBytesCase {
  // Which field to overwrite: a record number from 1, a byte offset inside that record, the
  // field's width and the bytes to put there.
  const char* name;
  std::size_t record;
  std::size_t offset;
  std::size_t width;
  std::string bytes;
};

class OddBytes : public ::testing::TestWithParam<OddBytesCase> {};

// Exactly one field is reported as unfaithful, on the record that was changed. Writing the
// unchanged book back must give the file byte for byte, so the odd bytes are kept and not
// re-encoded.
TEST_P(OddBytes, OpenWithOneWarningAndSaveBackTheSameBytes) {
  const OddBytesCase& c = GetParam();
  std::string file = ReadBytes(kFixturePath);
  SetField(file, c.record, c.offset, c.width, c.bytes);
  Book book;
  const OpenOutcome opened = ReadBookBytes(file, book);
  ASSERT_TRUE(opened.ok);
  EXPECT_EQ(opened.unfaithfulFields, 1U);
  EXPECT_EQ(opened.unfaithfulRecords, std::vector<std::size_t>{c.record});

  std::string saved;
  const SaveOutcome outcome = WriteBookBytes(book, saved);
  ASSERT_EQ(outcome.result, SaveResult::Saved) << outcome.reason;
  EXPECT_EQ(saved, file);
}

// The cases place bytes in 30-byte fields at offset 111 of records 1001 to 1003, and in 100-byte
// fields at offset 152 of records 1, 11 and 13. Each case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Book, OddBytes,
                         ::testing::Values(OddBytesCase{"LeadByteThenNul", 1001, 111, 30,
                                                        std::string("\x81\x00", 2) + "abc"},
                                           OddBytesCase{"HalfWidthA0", 1002, 111, 30, "x\xA0y"},
                                           OddBytesCase{"BytesFDtoFF", 1003, 111, 30, "\xFD\xFE\xFF"},
                                           OddBytesCase{"UnassignedRow85", 1001, 111, 30, "\x85\x40"},
                                           OddBytesCase{"UnassignedRowEB", 1, 152, 100, "会社\xEB\x40"},
                                           OddBytesCase{"NecSelectedIbmDuplicate", 13, 152, 100,
                                                        "\xED\x40"},  // 纊, written by the code page as FA5C
                                           OddBytesCase{"InAnAccountNameTheEntriesUse", 11, 152, 100, "\xA0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two records get odd bytes, and then only journal entry 0 is edited. The edited text must read
// back as written, while record 1002's bytes stay as they were.
TEST(OddBytes, AChangedFieldIsEncodedAsUsualAndTheRestKeepTheirBytes) {
  std::string file = ReadBytes(kFixturePath);
  SetField(file, 1001, 111, 30, "\xFD");
  SetField(file, 1002, 111, 30, "\xFE");
  Book book;
  const OpenOutcome opened = ReadBookBytes(file, book);
  ASSERT_TRUE(opened.ok);
  EXPECT_EQ(opened.unfaithfulFields, 2U);
  EXPECT_EQ(opened.unfaithfulRecords, (std::vector<std::size_t>{1001, 1002}));
  book.journal.Change(0, [](JournalEntry& e) { e.description = "修正"; });
  std::string saved;
  ASSERT_EQ(WriteBookBytes(book, saved).result, SaveResult::Saved);
  Book back;
  ASSERT_TRUE(ReadBookBytes(saved, back).ok);
  EXPECT_EQ(back.journal[0].description, "修正");
  EXPECT_EQ(saved.substr(1001 * kRecordSize + 111, 1), "\xFE");
}

TEST(OddBytes, AFaithfulBookReportsNothing) {
  Book book;
  const OpenOutcome opened = ReadBookBytes(ReadBytes(kFixturePath), book);
  ASSERT_TRUE(opened.ok);
  EXPECT_EQ(opened.unfaithfulFields, 0U);
  // When every field was read faithfully, no copy of the file's raw bytes is kept with the book.
  EXPECT_TRUE(book.originalBytes.empty());
}

// ---- Temporary files ----

TEST(TemporaryFiles, ThoseOfDeadProcessesGoAtTheNextOpenAndSave) {
  ScratchDir dir;
  const std::string path = dir.File("book.tlmo");
  ASSERT_TRUE(fs::copy_file(kFixturePath, path));
  const long dead = DeadPid();
  // The four names are the dead process's temporary file, the same under another naming, one of
  // the live parent process, and one of the dead process for another book.
  const std::string deadNew = TemporaryFileName(path, dead, 1);
  const std::string deadOld = path + ".tmp" + std::to_string(dead) + "-3";  // earlier versions' name
  const std::string alive = TemporaryFileName(path, ::getppid(), 1);
  const std::string otherBook = TemporaryFileName(dir.File("other.tlmo"), dead, 1);
  for (const std::string& f : {deadNew, deadOld, alive, otherBook}) WriteBytes(f, "partial");

  Book book;
  std::optional<DiskStamp> stamp;
  // Opening sweeps only this book's files left by processes that are gone. The live process's file
  // and the other book's file stay.
  ASSERT_TRUE(OpenBookFile(path, book, stamp).ok);
  EXPECT_FALSE(fs::exists(deadNew));
  EXPECT_FALSE(fs::exists(deadOld));
  EXPECT_TRUE(fs::exists(alive));  // a save still running elsewhere
  EXPECT_TRUE(fs::exists(otherBook));

  // The same leftover is put back to show that a save sweeps it too, not only an open.
  WriteBytes(deadNew, "partial");
  ASSERT_EQ(SaveBookFile(book, path, GuardedSave{stamp, false, {}}, stamp).result, SaveResult::Saved);
  EXPECT_FALSE(fs::exists(deadNew));
}

// A save killed at any moment leaves the old book or the new one, whole, and the next save
// sweeps away what the killed one left.
TEST(TemporaryFiles, SavesKilledAtRandomMomentsLeaveAWholeBookAndNoLitter) {
  ScratchDir dir;
  ScratchDir data;
  const std::string path = dir.File("large.tlmo");
  // Two books of the same shape but different content, encoded once beforehand, so a round can
  // tell which of them is on disk.
  Book books[2] = {MakeLargeBook(300, 100'000, 1), MakeLargeBook(300, 100'000, 2)};
  std::string bytes[2];
  ASSERT_EQ(WriteBookBytes(books[0], bytes[0]).result, SaveResult::Saved);
  ASSERT_EQ(WriteBookBytes(books[1], bytes[1]).result, SaveResult::Saved);
  WriteBytes(path, bytes[0]);

  // A first save is timed so the kill delays can be spread over the length of one save. It also
  // creates the data folder for backups.
  const auto start = std::chrono::steady_clock::now();
  std::optional<DiskStamp> ignored;
  ASSERT_EQ(SaveBookFile(books[0], path, GuardedSave{{}, false, data.File("d")}, ignored).result, SaveResult::Saved);
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  // A fixed seed makes each run kill the children at the same delays.
  std::mt19937 random(11);
  int onDisk = 0;
  for (int round = 0; round < 20; ++round) {
    // Each round saves the book that is not on disk, so a completed save always changes the file.
    const int next = 1 - onDisk;
    const pid_t child = ::fork();
    if (child == 0) {
      std::optional<DiskStamp> stamp;
      ::_exit(SaveBookFile(books[next], path, GuardedSave{{}, false, data.File("d")}, stamp).result == SaveResult::Saved
                  ? 0
                  : 1);
    }
    // The delay is drawn from 0 to saveTime microseconds inclusive. With a 50,000 µs save,
    // random() % 50,001 spreads the kills from before the save begins to after it ends.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (saveTime.count() + 1)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = ReadBytes(path);
    // Anything other than exactly the old or the new bytes counts as damage, and the round stops
    // there.
    ASSERT_TRUE(now == bytes[0] || now == bytes[1]) << "round " << round << ": a damaged book";
    onDisk = now == bytes[1] ? 1 : 0;
    Book reopened;
    std::optional<DiskStamp> stamp;
    // Reopening sweeps what the killed child left. Neither temporary-name pattern may remain in
    // the book's folder after that.
    ASSERT_TRUE(OpenBookFile(path, reopened, stamp).ok);
    EXPECT_TRUE(NamesContaining(dir, ".saving-").empty()) << "round " << round;
    EXPECT_TRUE(NamesContaining(dir, ".tmp").empty()) << "round " << round;
  }
}

// ---- Backups ----

TEST(Backups, EachSaveKeepsThePreviousFileAndTheLastTenStay) {
  ScratchDir dir;
  ScratchDir data;
  const std::string path = dir.File("会社.tlmo");
  Book book;
  ASSERT_TRUE(ReadBookFile(kFixturePath, book).ok);
  std::optional<DiskStamp> stamp;
  // The first save goes to a path that does not exist yet.
  const GuardedSave first{{}, false, data.File("Tallimo")};
  ASSERT_EQ(SaveBookFile(book, path, first, stamp).result, SaveResult::Saved);
  const std::string folder = BackupFolderFor(path, data.File("Tallimo"));
  EXPECT_FALSE(fs::exists(folder));  // nothing was replaced yet

  std::string previous;
  // Twelve more saves follow, each replacing the file before it. previous holds the bytes in place
  // before the last of them.
  for (int i = 1; i <= 12; ++i) {
    previous = ReadBytes(path);
    book.info.fiscalYear = std::to_string(i);
    ASSERT_EQ(SaveBookFile(book, path, GuardedSave{stamp, false, data.File("Tallimo")}, stamp).result,
              SaveResult::Saved);
  }
  // The backup folder is the data folder, then backups, then the book's name without its
  // extension.
  EXPECT_EQ(folder, data.File("Tallimo") + "/backups/会社");
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder)) kept.push_back(entry.path());
  // Of twelve files replaced, only ten backups stay.
  ASSERT_EQ(kept.size(), 10U);
  std::sort(kept.begin(), kept.end());
  // Sorted by name, the last backup is the file the twelfth save replaced, so the names sort in
  // the order of the saves.
  EXPECT_EQ(ReadBytes(kept.back().string()), previous);
  EXPECT_EQ(kept.back().extension(), ".tlmo");
}

TEST(Backups, DataFolderFollowsXdgDataHome) {
  const char* home = std::getenv("HOME");
  const std::string savedHome = home != nullptr ? home : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(UserDataDirectory(), "/tmp/xdg-test/Tallimo");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(UserDataDirectory(), "/home/someone/.local/share/Tallimo");
  ::setenv("HOME", savedHome.c_str(), 1);
}

// ---- A large book written while it is encoded ----

// The window's save hands the file its bytes a few megabytes at a time: what lands on disk, the
// stamp it keeps and the reason it gives for a text that cannot be saved are those of the whole
// book encoded at once.
TEST(StreamedSave, WritesTheBytesOfTheWholeBookAndStampsThem) {
  Book large = MakeLargeBook(40, 40'000, 3);  // several pieces
  Book withOddBytes;
  {
    std::string bytes;
    ASSERT_EQ(WriteBookBytes(large, bytes).result, SaveResult::Saved);
    // Record 1000 + 37'000 is record 38,000, near the end, so the odd bytes fall in one of the
    // last pieces.
    SetField(bytes, 1000 + 37'000, 111, 30, std::string("\x81\x00\xA0\xFD", 4));  // kept as the file's bytes
    ASSERT_TRUE(ReadBookBytes(bytes, withOddBytes).ok);
    ASSERT_FALSE(withOddBytes.originalBytes.empty());
  }
  Book empty;
  // A book with one account and no journal entries.
  empty.accounts.push_back(AccountRecord{"現金", "資産", "流動資産", "", "111", 0, 0});
  Book withVouchers = large;  // a block after the entries, named by record 2
  AddVoucherFeatures(withVouchers);
  AddHistory(withVouchers, 300);
  struct Case {
    const char* name;
    const Book* book;
  };
  for (const Case& c : {Case{"large", &large}, Case{"odd_bytes_in_a_late_piece", &withOddBytes},
                        Case{"no_entries", &empty}, Case{"vouchers", &withVouchers}}) {
    std::string whole;
    ASSERT_EQ(WriteBookBytes(*c.book, whole).result, SaveResult::Saved) << c.name;
    std::string pieces;
    std::size_t count = 0;
    // The taker returns true to accept every piece. The pieces joined together must equal the book
    // encoded at once.
    ASSERT_EQ(EncodeBookInPieces(*c.book,
                                 [&](std::string_view piece) {
                                   ++count;
                                   pieces += piece;
                                   return true;
                                 })
                  .result,
              SaveResult::Saved)
        << c.name;
    EXPECT_TRUE(pieces == whole) << c.name;
    // The head last: the same bytes once record 2 is put in, and a blank record 2 before.
    std::string headLast;
    HeadRecord head;
    // Given a HeadRecord, the encoder leaves record 2 as spaces in the stream and hands its bytes
    // and offset back to be written in afterwards.
    ASSERT_EQ(EncodeBookInPieces(
                  *c.book,
                  [&](std::string_view piece) {
                    headLast += piece;
                    return true;
                  },
                  &head)
                  .result,
              SaveResult::Saved)
        << c.name;
    // Of these books, only the one with vouchers has a record 2 to hand back.
    EXPECT_EQ(head.bytes.empty(), c.book != &withVouchers) << c.name;
    if (!head.bytes.empty()) {
      // The blank bytes are checked first, then the real head is put in at its offset, and the
      // result must match the whole encoding.
      EXPECT_EQ(headLast.substr(head.offset, head.bytes.size()), std::string(head.bytes.size(), ' ')) << c.name;
      headLast.replace(head.offset, head.bytes.size(), head.bytes);
    }
    EXPECT_TRUE(headLast == whole) << c.name;

    ScratchDir dir;
    const std::string path = dir.File("book.tlmo");
    std::optional<DiskStamp> stamp;
    // With an empty GuardedSave there is no stamp to check against and no data folder.
    ASSERT_EQ(SaveBookFile(*c.book, path, GuardedSave{}, stamp).result, SaveResult::Saved) << c.name;
    EXPECT_TRUE(ReadBytes(path) == whole) << c.name;
    ASSERT_TRUE(stamp.has_value()) << c.name;
    // The stamp's hash is that of all the written bytes, though they were handed over in pieces.
    EXPECT_EQ(stamp->Hash(), ContentHash(whole)) << c.name;
    EXPECT_TRUE(FileUnchanged(path, *stamp)) << c.name;
    // Only the book is left in its folder, with no temporary file beside it.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.tlmo"}) << c.name;
  }
  std::size_t taken = 0;
  // The taker returns true for the first piece (taken becomes 1) and false for the second (taken
  // becomes 2). The encoding then fails, and no third piece is made.
  EXPECT_EQ(EncodeBookInPieces(large, [&](std::string_view) { return ++taken < 2; }).result, SaveResult::Failed);
  EXPECT_EQ(taken, 2u) << "nothing more is made once the taker stops";
}

TEST(StreamedSave, ATextThatCannotBeSavedIsNamedFirstAndNothingIsReplacedOrBackedUp) {
  const Book large = MakeLargeBook(40, 40'000, 3);
  ScratchDir dir;
  ScratchDir data;
  const std::string path = dir.File("book.tlmo");
  std::optional<DiskStamp> stamp;
  ASSERT_EQ(SaveBookFile(large, path, GuardedSave{}, stamp).result, SaveResult::Saved);
  const std::string before = ReadBytes(path);

  Book late = large;  // in the last piece
  // Entry index 39,990, in the last piece, gets a description the save cannot encode.
  late.journal.Change(39'990, [](JournalEntry& e) { e.description = "売上\xF0\x9F\x98\x80"; });
  Book early = late;  // and one in the first
  // Entry index 10, in the first piece, also gets a description that cannot be saved, so two such
  // texts are in the book.
  early.journal.Change(10, [](JournalEntry& e) { e.description = std::string(31, 'x'); });
  struct Case {
    const char* name;
    const Book* book;
    std::string where;  // the book's folder, or one that is not there
    bool readOnly;
    const char* reasonMentions;
  };
  // The reasons count rows from 1: index 39,990 is named as row 39991 and index 10 as row 11. In
  // first_of_two, only the earlier row is named.
  const Case cases[] = {
      {"late_piece", &late, path, false, "仕訳 39991 行目の適用"},
      {"first_of_two", &early, path, false, "仕訳 11 行目の適用"},
      {"before_the_read_only_file", &late, path, true, "仕訳 39991 行目の適用"},
      {"before_a_missing_folder", &late, dir.File("none/book.tlmo"), false, "仕訳 39991 行目の適用"},
  };
  for (const Case& c : cases) {
    if (c.readOnly) {
      // The read-only case makes the file read-only just before its save. The mode is put back
      // right after, whatever the outcome.
      ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }
    std::optional<DiskStamp> after = stamp;
    const SaveOutcome outcome = SaveBookFile(*c.book, c.where, GuardedSave{stamp, false, data.File("d")}, after);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(outcome.result, SaveResult::Failed) << c.name;
    // Even with a read-only file or a missing folder, the reason names the text that cannot be
    // saved, so the encoding is checked before the file or folder is reached.
    EXPECT_NE(outcome.reason.find(c.reasonMentions), std::string::npos) << c.name << ": " << outcome.reason;
    EXPECT_TRUE(ReadBytes(path) == before) << c.name;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.tlmo"}) << c.name << ": no temporary file is left";
    // A failed save leaves no data folder, so no backup was made.
    EXPECT_FALSE(fs::exists(data.File("d"))) << c.name << ": a save that fails keeps no backup";
  }
}

// Pieces of every size, small ones written at once and large ones on the writing thread (past the
// page cache where the file system allows), arrive whole and in order; /dev/shm takes no direct
// writes, so there the page cache serves them all.
TEST(StreamedSave, PiecesOfAnySizeArriveWholeAndInOrder) {
  // Sizes from 1 byte to 9 MiB in a mixed order, some a multiple of 4096 bytes and others not.
  const std::size_t sizes[] = {100, 5000, (2u << 20) + 3, 4096u * 1000, 9u << 20, 1, (3u << 20) + 17, 777, 4u << 20};
  std::string expected;
  std::vector<std::string> pieces;
  for (std::size_t k = 0; k < std::size(sizes); ++k) {
    std::string piece(sizes[k], ' ');
    // Each byte depends on the piece's index and on its position, so a piece written out of order
    // or shifted changes the result.
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + (i * 7 + k) % 26);
    expected += piece;
    pieces.push_back(std::move(piece));
  }
  ScratchDir dir;
  std::vector<std::string> folders{dir.File("")};
  if (fs::is_directory("/dev/shm")) folders.push_back("/dev/shm");
  for (const std::string& folder : folders) {
    // The pid in the name keeps runs in the shared /dev/shm from using the same file.
    const std::string path = folder + "/tallimo-pieces-" + std::to_string(::getpid());
    // ReplaceFileContentsFrom returns 0 on success. The writer returns false to stop, and then the
    // whole write gives up.
    const int error = ReplaceFileContentsFrom(path, [&](const PieceWriter& write) {
      for (const std::string& piece : pieces)
        if (!write(piece)) return false;
      return true;
    });
    EXPECT_EQ(error, 0) << folder;
    EXPECT_TRUE(ReadBytes(path) == expected) << folder;
    fs::remove(path);
  }
}

// A disk that fills part way through a save: the first piece, or a late one written beside the
// making of the next. The file size limit fails writes as a full disk does.
TEST(StreamedSave, AWriteThatFailsPartWayKeepsTheOldBookAndNoBackup) {
  const Book large = MakeLargeBook(40, 40'000, 3);  // about 10 MB, pieces of a few megabytes
  ScratchDir dir;
  ScratchDir data;
  const std::string path = dir.File("book.tlmo");
  std::optional<DiskStamp> stamp;
  // The book saved first is small, so it is the old bytes that must survive.
  ASSERT_EQ(SaveBookFile(MakeLargeBook(40, 100, 4), path, GuardedSave{}, stamp).result, SaveResult::Saved);
  const std::string before = ReadBytes(path);
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // A 100,000-byte limit fails the first piece. A 6,000,000-byte limit lets the first pieces
  // through and fails a later one.
  for (const rlim_t limit : {rlim_t{100'000}, rlim_t{6'000'000}}) {
    rlimit small = saved;
    small.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::optional<DiskStamp> after = stamp;
    const SaveOutcome outcome = SaveBookFile(large, path, GuardedSave{stamp, false, data.File("d")}, after);
    // The limit is restored right after the save, before any assertion can return, so no later
    // step is held to the small limit.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(outcome.result, SaveResult::Failed) << limit;
    // The reason names the book's path.
    EXPECT_NE(outcome.reason.find(path), std::string::npos) << limit << ": " << outcome.reason;
    EXPECT_TRUE(ReadBytes(path) == before) << limit;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.tlmo"}) << limit << ": no temporary file is left";
    EXPECT_FALSE(fs::exists(data.File("d"))) << limit << ": a save that fails keeps no backup";
  }
  ::signal(SIGXFSZ, SIG_DFL);
  std::optional<DiskStamp> after = stamp;
  // With the limit lifted, the same save now works.
  EXPECT_EQ(SaveBookFile(large, path, GuardedSave{stamp, false, data.File("d")}, after).result, SaveResult::Saved)
      << "the disk has room again";
}

TEST(StreamedSave, TheStampHashIsTheSameForBytesGivenInAnyPieces) {
  std::string bytes;
  // 1000 bytes with values from 0 to 250 in a pattern that does not repeat in short runs.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7919 % 251);
  // Each cut is used as the step size, with 0 taken as 1. The steps fall below, at and above 32
  // and 64 bytes.
  for (std::size_t cut : {0u, 1u, 7u, 31u, 32u, 33u, 64u, 100u, 999u}) {
    ContentHasher hasher;
    std::size_t at = 0;
    // With a step of 33, pieces begin at 0, 33, …, 990, and substr cuts the last one to 10 bytes.
    for (std::size_t step = std::max<std::size_t>(cut, 1); at < bytes.size(); at += step)
      hasher.Add(std::string_view(bytes).substr(at, step));
    EXPECT_EQ(hasher.Finish(), ContentHash(bytes)) << cut;
  }
  // A hasher given nothing finishes with the hash of no bytes.
  EXPECT_EQ(ContentHasher().Finish(), ContentHash({}));
  // An empty piece has no data pointer at all (std::string_view()); it adds nothing, and must
  // not be copied from (memcpy from a null pointer is undefined even for no bytes).
  ContentHasher withEmpty;
  withEmpty.Add(std::string_view());
  withEmpty.Add(std::string_view(bytes).substr(0, 5));
  withEmpty.Add(std::string_view());
  withEmpty.Add(std::string_view(bytes).substr(5));
  EXPECT_EQ(withEmpty.Finish(), ContentHash(bytes));
}

// ---- Recovery copies ----

TEST(RecoveryStore, OffersOnlyCopiesOfProcessesThatAreGone) {
  ScratchDir data;
  RecoveryStore store(data.File("Tallimo"));
  Book book;
  ASSERT_TRUE(ReadBookFile(kFixturePath, book).ok);
  ASSERT_TRUE(store.Write(book, "/books/会社.tlmo"));
  EXPECT_TRUE(store.HasOwn());
  EXPECT_TRUE(store.Leftovers().empty());  // our own copy is not a crash

  const long dead = DeadPid();
  // Fakes the copy of a crashed process by copying the book under the dead pid's name, with a
  // .path file naming the book it belongs to.
  const std::string copy = data.File("Tallimo") + "/recovery/" + std::to_string(dead) + ".tlmo";
  fs::copy_file(data.File("Tallimo") + "/recovery/" + std::to_string(::getpid()) + ".tlmo", copy);
  WriteBytes(data.File("Tallimo") + "/recovery/" + std::to_string(dead) + ".path", "/books/会社.tlmo");
  // Only the dead process's copy is offered, and this process's own copy is still not.
  const std::vector<RecoveryCopy> found = store.Leftovers();
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].bookPath, "/books/会社.tlmo");
  EXPECT_EQ(found[0].pid, dead);
  Book restored;
  ASSERT_TRUE(ReadBookFile(found[0].copyPath, restored).ok);
  EXPECT_EQ(restored.info, book.info);

  // Discard removes the offered copy. RemoveOwn then removes this process's own copy, after which
  // HasOwn is false.
  RecoveryStore::Discard(found[0]);
  EXPECT_TRUE(store.Leftovers().empty());
  store.RemoveOwn();
  EXPECT_FALSE(store.HasOwn());
}

}  // namespace
}  // namespace tallimo

// The open book's hold on its file, answered from a script: a book another program holds is
// asked about, a file changed on disk is asked about before it is replaced, a read-only file
// offers another name, the entries a save would drop are asked about, a failed save keeps its
// reason, and a failing backup or recovery copy is told once.
#include "document/book_file_identity.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "book/book_lock.h"
#include "document/book_document.h"
#include "testsupport/scratch_dir.h"

namespace tallimo {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Answers each question as told and writes down what was asked or told, in order.
class ScriptedFileQuestions : public FileQuestions {
 public:
  bool openLocked = false;
  bool overwriteEntriesBeyondCount = false;
  bool replaceChangedOnDisk = false;
  bool saveAsInstead = false;
  std::vector<std::string> asked;

  bool AskOpenLocked() override {
    asked.push_back("open locked");
    return openLocked;
  }
  bool AskOverwriteEntriesBeyondCount(std::size_t count) override {
    asked.push_back("overwrite " + std::to_string(count) + " beyond count");
    return overwriteEntriesBeyondCount;
  }
  bool AskReplaceChangedOnDisk() override {
    asked.push_back("replace changed");
    return replaceChangedOnDisk;
  }
  bool AskSaveAsInstead(const std::string& reason) override {
    asked.push_back("save as: " + reason);
    return saveAsInstead;
  }
  void TellUnfaithfulFields(std::size_t fields, const std::vector<std::size_t>& records) override {
    std::string told = "unfaithful " + std::to_string(fields) + " in";
    for (std::size_t record : records) told += " " + std::to_string(record);
    asked.push_back(told);
  }
  void TellSafetyCopyFailed(const std::string& reason) override { asked.push_back("safety copy: " + reason); }
};

using Step = BookFileIdentity::SaveStep;

// The sample book in a scratch folder, opened through a document as the window opens it.
struct OpenBook {
  ScratchDir dir;
  std::string path = dir.File("book.tlmo");
  BookDocument document;
  ScriptedFileQuestions questions;

  explicit OpenBook(const std::string& bytes = ReadBytes(TALLIMO_SAMPLE_BOOK)) { WriteBytes(path, bytes); }

  OpenOutcome Open() {
    if (!document.File().LockForOpen(path, questions)) return {};
    Book book;
    const OpenOutcome outcome = document.File().Read(path, book);
    if (!outcome.ok) {
      document.File().OpenAbandoned();
      return outcome;
    }
    document.Replace(std::move(book), path);
    document.File().Opened(path, outcome, questions);
    return outcome;
  }
  // Another program's save: the same book under another company name.
  void ChangeOnDisk() {
    Book other = document.Contents();
    other.info.companyName = "ほかのプログラム";
    ASSERT_EQ(WriteBookFile(other, path).result, SaveResult::Saved);
  }
};

// ---- The lock ----

struct LockCase {
  const char* name;
  bool openAnyway;
};

class LockedBook : public ::testing::TestWithParam<LockCase> {};

// Another program holds the book: the user is asked, and only a yes lets the book in; the lock
// then stays while either holds it.
TEST_P(LockedBook, IsAskedAboutAndOnlyAYesOpensIt) {
  OpenBook book;
  BookLock other;
  ASSERT_EQ(other.Acquire(book.path), BookLock::State::Held);
  book.questions.openLocked = GetParam().openAnyway;

  EXPECT_EQ(book.document.File().LockForOpen(book.path, book.questions), GetParam().openAnyway);
  EXPECT_EQ(book.questions.asked, std::vector<std::string>{"open locked"});
  if (!GetParam().openAnyway) {
    book.document.File().OpenAbandoned();
    other.Release();
    BookLock third;
    EXPECT_EQ(third.Acquire(book.path), BookLock::State::Held) << "a refused open left a lock behind";
    return;
  }
  Book read;
  const OpenOutcome outcome = book.document.File().Read(book.path, read);
  ASSERT_TRUE(outcome.ok) << outcome.reason;
  book.document.File().Opened(book.path, outcome, book.questions);
  other.Release();
  BookLock third;
  EXPECT_EQ(third.Acquire(book.path), BookLock::State::Elsewhere) << "the book let in beside another lost its lock";
}

INSTANTIATE_TEST_SUITE_P(Answers, LockedBook,
                         ::testing::Values(LockCase{"Declined", false}, LockCase{"OpenedAnyway", true}),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// Opening the book held already, or saving it, asks nothing; a book forgotten is free for others.
TEST(BookLockHeld, OwnBookIsNeverAskedAboutAndForgetLetsItGo) {
  OpenBook book;
  ASSERT_TRUE(book.Open().ok);
  BookLock other;
  EXPECT_EQ(other.Acquire(book.path), BookLock::State::Elsewhere);
  ASSERT_TRUE(book.document.File().LockForOpen(book.path, book.questions));
  EXPECT_EQ(book.document.Save(book.path, book.questions), Step::Saved);
  EXPECT_TRUE(book.questions.asked.empty());
  book.document.File().Forget();
  EXPECT_EQ(other.Acquire(book.path), BookLock::State::Held);
}

// ---- Saving over the file ----

struct ChangedCase {
  const char* name;
  bool replace;
  Step expected;
};

class ChangedOnDisk : public ::testing::TestWithParam<ChangedCase> {};

// Another program saved the book after we read it: our save asks before replacing its work, and
// a no leaves its file as it is and offers another name.
TEST_P(ChangedOnDisk, IsAskedBeforeItIsReplaced) {
  const ChangedCase& c = GetParam();
  OpenBook book;
  ASSERT_TRUE(book.Open().ok);
  book.ChangeOnDisk();
  const std::string theirs = ReadBytes(book.path);
  book.questions.replaceChangedOnDisk = c.replace;

  EXPECT_EQ(book.document.Save(book.path, book.questions), c.expected);
  EXPECT_EQ(book.questions.asked, std::vector<std::string>{"replace changed"});
  Book onDisk;
  ASSERT_TRUE(ReadBookFile(book.path, onDisk).ok);
  if (c.replace) {
    EXPECT_EQ(onDisk.info.companyName, book.document.Contents().info.companyName);
    EXPECT_FALSE(book.document.HasUnsavedChanges());
    EXPECT_EQ(book.document.File().FailureReason(), "");
  } else {
    EXPECT_EQ(ReadBytes(book.path), theirs);
    EXPECT_NE(book.document.File().FailureReason().find(book.path), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ChangedOnDisk,
                         ::testing::Values(ChangedCase{"KeptForAnotherName", false, Step::OfferSaveAs},
                                           ChangedCase{"Replaced", true, Step::Saved}),
                         [](const ::testing::TestParamInfo<ChangedCase>& info) {
                           return std::string(info.param.name);
                         });

// The stamp follows our own saves, so a second save of ours asks nothing; a new name compares
// nothing either.
TEST(ChangedOnDiskStamp, FollowsOurOwnSaves) {
  OpenBook book;
  ASSERT_TRUE(book.Open().ok);
  EXPECT_EQ(book.document.Save(book.path, book.questions), Step::Saved);
  EXPECT_EQ(book.document.Save(book.path, book.questions), Step::Saved);
  book.ChangeOnDisk();
  const std::string elsewhere = book.dir.File("other.tlmo");
  EXPECT_EQ(book.document.Save(elsewhere, book.questions), Step::Saved);
  EXPECT_EQ(book.document.Path(), elsewhere);
  EXPECT_TRUE(book.questions.asked.empty());
}

// The header's entry count, so that the records after it stay in the file uncounted.
std::string WithEntryCount(std::string bytes, std::size_t count) {
  constexpr std::size_t kEntryCountOffset = 141;
  constexpr std::size_t kEntryCountWidth = 11;
  std::string field = std::to_string(count);
  field.resize(kEntryCountWidth, ' ');
  return bytes.replace(kEntryCountOffset, kEntryCountWidth, field);
}

// Entries past the header's count would go with the old file: asked first, naming how many,
// and a no keeps the file whole. Once saved over, the file holds no such records any more.
TEST(EntriesBeyondCount, AreAskedAboutBeforeASaveDropsThem) {
  const std::string sample = ReadBytes(TALLIMO_SAMPLE_BOOK);
  const std::size_t entries = sample.size() / kRecordSize - 1000;
  OpenBook book(WithEntryCount(sample, entries - 3));
  ASSERT_TRUE(book.Open().ok);
  const std::string before = ReadBytes(book.path);

  EXPECT_EQ(book.document.Save(book.path, book.questions), Step::OfferSaveAs);
  EXPECT_EQ(ReadBytes(book.path), before);
  book.questions.overwriteEntriesBeyondCount = true;
  EXPECT_EQ(book.document.Save(book.path, book.questions), Step::Saved);
  EXPECT_EQ(book.document.Save(book.path, book.questions), Step::Saved);
  EXPECT_EQ(book.questions.asked, (std::vector<std::string>{"overwrite 3 beyond count", "overwrite 3 beyond count"}));
  // Another name holds none of them: nothing to ask.
  OpenBook second(WithEntryCount(sample, entries - 3));
  ASSERT_TRUE(second.Open().ok);
  EXPECT_EQ(second.document.Save(second.dir.File("copy.tlmo"), second.questions), Step::Saved);
  EXPECT_TRUE(second.questions.asked.empty());
}

// A save that fails keeps why, for the line below the failure message; the next save that goes
// through forgets it.
TEST(SaveFailure, KeepsItsReasonUntilASaveGoesThrough) {
  OpenBook book;
  ASSERT_TRUE(book.Open().ok);
  const std::string nowhere = book.dir.File("missing/book.tlmo");
  EXPECT_EQ(book.document.Save(nowhere, book.questions), Step::Failed);
  EXPECT_NE(book.document.File().FailureReason().find(nowhere), std::string::npos)
      << book.document.File().FailureReason();
  EXPECT_EQ(book.document.Path(), book.path);
  EXPECT_EQ(book.document.Save(book.path, book.questions), Step::Saved);
  EXPECT_EQ(book.document.File().FailureReason(), "");
  EXPECT_TRUE(book.questions.asked.empty());
}

// A 0444 book is read-only from its open, and its save asks whether to use another name, with
// the reason: yes offers the save dialog, no cancels. Root may write anything, so as root the
// steps run in a child process as user nobody; the child's exit status names the step that failed.
TEST(ReadOnlyBook, IsSaidAtOpenAndItsSaveOffersAnotherName) {
  ScratchDir dir;
  ASSERT_EQ(::chmod(dir.File("").c_str(), 0755), 0);  // nobody passes through to the folder
  const std::string path = dir.File("book.tlmo");
  WriteBytes(path, ReadBytes(TALLIMO_SAMPLE_BOOK));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string before = ReadBytes(path);
  const bool asRoot = ::geteuid() == 0;
  const passwd* nobody = asRoot ? ::getpwnam("nobody") : nullptr;
  if (asRoot) {
    ASSERT_NE(nobody, nullptr);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (asRoot && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) ::_exit(3);
    BookFileIdentity file;
    ScriptedFileQuestions questions;
    Book book;
    if (!file.LockForOpen(path, questions)) ::_exit(4);
    const OpenOutcome outcome = file.Read(path, book);
    if (!outcome.ok) ::_exit(5);
    file.Opened(path, outcome, questions);
    if (!file.ReadOnly()) ::_exit(6);
    questions.saveAsInstead = true;
    if (file.Save(book, path, questions) != Step::OfferSaveAs) ::_exit(7);
    questions.saveAsInstead = false;
    if (file.Save(book, path, questions) != Step::Cancelled) ::_exit(8);
    const std::string asked = "save as: " + file.FailureReason();
    if (file.FailureReason().find(path) == std::string::npos) ::_exit(9);
    if (questions.asked != std::vector<std::string>{asked, asked}) ::_exit(10);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(path), before);
}

// ---- What is told ----

// A backup or recovery copy that cannot be made is told once, with its reason, however often
// it fails; the save itself goes through.
TEST(SafetyCopyFailure, IsToldOnceWithItsReason) {
  OpenBook book;
  const std::string data = book.dir.File("data");
  fs::create_directories(data);
  WriteBytes(data + "/recovery", "not a folder");  // keeps out root as well as anyone
  WriteBytes(data + "/backups", "not a folder");
  book.document.File().SetDataDirectory(data);
  ASSERT_TRUE(book.Open().ok);

  book.document.File().WriteRecovery(book.document.Contents(), book.path, book.questions);
  book.document.File().WriteRecovery(book.document.Contents(), book.path, book.questions);
  EXPECT_EQ(book.document.Save(book.path, book.questions), Step::Saved);
  ASSERT_EQ(book.questions.asked.size(), 1u);
  EXPECT_NE(book.questions.asked[0].find("safety copy: "), std::string::npos);
  EXPECT_NE(book.questions.asked[0].find(data + "/recovery"), std::string::npos) << book.questions.asked[0];
}

// Fields that cannot be shown faithfully are told at open, with their records; a sound book
// tells nothing.
TEST(UnfaithfulFields, AreToldAtOpenWithTheirRecords) {
  OpenBook book;
  ASSERT_TRUE(book.Open().ok);
  EXPECT_TRUE(book.questions.asked.empty());
  OpenOutcome outcome;
  outcome.ok = true;
  outcome.unfaithfulFields = 3;
  outcome.unfaithfulRecords = {1, 1005};
  book.document.File().Opened(book.path, outcome, book.questions);
  EXPECT_EQ(book.questions.asked, std::vector<std::string>{"unfaithful 3 in 1 1005"});
}

}  // namespace
}  // namespace tallimo

/*
 * The window's guard around each open and save of the book's file: the file lock, the disk stamp a
 * save compares with, the read-only mark, the count of records past the file's count, and the
 * recovery copy. An open runs LockForOpen, then Read, then Opened or OpenAbandoned; the pending
 * lock and pending stamp live only between those calls, and Opened makes them the book's. Save
 * compares the stamp, asks when the disk changed or the file is read-only, and on success moves
 * lock and stamp to the saved path and removes this session's recovery copy.
 */
#include "ui/controllers/book_safeguards.h"

#include <utility>

#include "ui/platform/dialog_parts.h"
#include "ui/platform/failure_text.h"
#include "ui/platform/ui_messages.h"

namespace tallimo {

using dialog::Q;
using dialog::U;

namespace {

// Enough record numbers to find the fields; the rest are counted, not listed.
constexpr std::size_t kRecordsListed = 10;

// Builds the message from the field count and at most kRecordsListed record numbers joined by "、";
// with 12 records, the first ten are listed and " ほか" is added for the other two.
QString UnfaithfulWarning(const OpenOutcome& outcome) {
  QString records;
  for (std::size_t i = 0; i < outcome.unfaithfulRecords.size() && i < kRecordsListed; ++i) {
    if (i > 0) records += QStringLiteral("、");
    records += QString::number(outcome.unfaithfulRecords[i]);
  }
  if (outcome.unfaithfulRecords.size() > kRecordsListed) records += QStringLiteral(" ほか");
  return U(msg::kUnfaithfulFieldsPrefix) + QString::number(outcome.unfaithfulFields) + U(msg::kUnfaithfulFieldsMiddle) +
         records + U(msg::kUnfaithfulFieldsSuffix);
}

}  // namespace

QString WithReason(const char* message, const std::string& reason) {
  return FailureText(Outcome::Failed(message, reason));
}

// recovery_ is built from the member dataDirectory_, not the moved-from parameter; this works
// because dataDirectory_ is declared before recovery_ and so is set first.
BookSafeguards::BookSafeguards(Prompter& prompter, std::string dataDirectory)
    : prompter_(prompter), dataDirectory_(std::move(dataDirectory)), recovery_(dataDirectory_) {}

bool BookSafeguards::LockForOpen(const std::string& path) {
  // The book already ours is not open elsewhere.
  if (lock_.Held() && lock_.BookPath() == path) return true;
  // Any state but Elsewhere lets the open go on; whether pendingLock_ then holds the file is
  // decided later in Opened through Held().
  if (pendingLock_.Acquire(path) != BookLock::State::Elsewhere) return true;
  if (prompter_.Question(U(msg::kBookOpenElsewhere), QuestionButtons::YesNo, Answer::No, MessageIcon::Question) !=
      Answer::Yes)
    return false;
  // Let in beside the other holder: the lock stays while either has the book.
  pendingLock_.Join(path);
  // The joined lock is kept as pending, and Opened takes it over like any other pending lock.
  return true;
}

OpenOutcome BookSafeguards::Read(const std::string& path, Book& out, BookFileFacts* facts) {
  // Cleared first, so a read that sets no stamp leaves none from an earlier open for Opened to
  // take.
  pendingStamp_.reset();
  return OpenBookFile(path, out, pendingStamp_, facts);
}

// A held pending lock replaces the book's lock. Otherwise the old lock is released only when it
// belongs to another path; on a reopen of the same file, LockForOpen returned early and that lock
// stays.
void BookSafeguards::Opened(const std::string& path, const OpenOutcome& outcome) {
  if (pendingLock_.Held())
    lock_ = std::move(pendingLock_);
  else if (lock_.BookPath() != path)
    lock_.Release();
  path_ = path;
  stamp_ = pendingStamp_;
  // Read from the file itself on each open, while Save sets it back to false after a successful
  // write.
  readOnly_ = IsReadOnlyFile(path);
  entriesBeyondCount_ = outcome.entryLikeRecordsBeyond;
  if (outcome.unfaithfulFields > 0) prompter_.Message(UnfaithfulWarning(outcome), MessageIcon::Information);
}

// Only the pending lock goes; lock_ is untouched, so the book shown before keeps its file locked.
void BookSafeguards::OpenAbandoned() { pendingLock_.Release(); }

void BookSafeguards::Forget() {
  lock_.Release();
  pendingLock_.Release();
  path_.clear();
  stamp_.reset();
  readOnly_ = false;
  entriesBeyondCount_ = 0;
}

BookSafeguards::SaveStep BookSafeguards::Save(const Book& book, const std::string& path) {
  // Cleared first, so FailureReason is empty after a save that succeeds or that the user turns
  // aside.
  failureReason_.clear();
  // Records the count leaves out go with the old file: only on the user's word, and not by default.
  if (path == path_ && entriesBeyondCount_ > 0 &&
      prompter_.Question(Q(EntriesBeyondCountText(entriesBeyondCount_)) + QStringLiteral("\r\n") +
                             U(msg::kOverwriteEntriesBeyondCount),
                         QuestionButtons::YesNo, Answer::No, MessageIcon::Question) != Answer::Yes)
    return SaveStep::OfferSaveAs;
  GuardedSave guard;
  // Only a save to the file the stamp belongs to is compared with the disk; saving to another path
  // sets no expected stamp.
  if (path == path_) guard.expected = stamp_;
  guard.dataDirectory = dataDirectory_;
  std::optional<DiskStamp> stamp;
  SaveOutcome outcome = SaveBookFile(book, path, guard, stamp);
  if (outcome.problem == SaveProblem::ChangedOnDisk) {
    if (prompter_.Question(U(msg::kChangedOnDiskQuestion), QuestionButtons::YesNo, Answer::No, MessageIcon::Question) !=
        Answer::Yes)
      return SaveStep::OfferSaveAs;
    // The second try overwrites the changed file and fills the same stamp; if it still fails, the
    // checks below handle that outcome.
    guard.overwriteChanged = true;
    outcome = SaveBookFile(book, path, guard, stamp);
  }
  // The reason is kept even when Save As is offered; Yes is the default here, unlike the other
  // questions.
  if (outcome.problem == SaveProblem::ReadOnly) {
    failureReason_ = outcome.reason;
    const Answer answer =
        prompter_.Question(WithReason(msg::kSaveFailed, outcome.reason) + QStringLiteral("\n") + U(msg::kOfferSaveAs),
                           QuestionButtons::YesNo, Answer::Yes, MessageIcon::Error);
    return answer == Answer::Yes ? SaveStep::OfferSaveAs : SaveStep::Cancelled;
  }
  if (outcome.result != SaveResult::Saved) {
    failureReason_ = outcome.reason;
    return SaveStep::Failed;
  }
  // A backup that could not be made does not fail the save; it is reported once, and the work goes
  // on.
  if (!outcome.backupProblem.empty()) SafetyCopyFailed(outcome.backupProblem);
  // The saved file is now the book's: it takes the lock and the stamp.
  if (!(lock_.Held() && lock_.BookPath() == path)) {
    // A fresh lock is taken on the new path; when it cannot be held, the old file's lock is
    // released anyway, so the book never keeps a lock on a file it no longer uses.
    BookLock moved;
    if (moved.Acquire(path) == BookLock::State::Held)
      lock_ = std::move(moved);
    else
      lock_.Release();
  }
  path_ = path;
  stamp_ = stamp;
  readOnly_ = false;
  entriesBeyondCount_ = 0;
  // The saved file now holds the changes, so this session's recovery copy is removed.
  recovery_.RemoveOwn();
  return SaveStep::Saved;
}

void BookSafeguards::WriteRecovery(const Book& book, const std::string& path) {
  std::string reason;
  if (!recovery_.Write(book, path, &reason)) SafetyCopyFailed(reason);
}

void BookSafeguards::SafetyCopyFailed(const std::string& reason) {
  // The flag is never reset, so only the first failure in the life of this object is shown.
  if (safetyCopyFailureShown_) return;
  safetyCopyFailureShown_ = true;
  prompter_.Message(WithReason(msg::kSafetyCopyFailed, reason), MessageIcon::Error);
}

}  // namespace tallimo

/*
 * Holds one open book's claim on its file: the lock, the disk stamp, the read-only flag and the
 * recovery store. An open runs LockForOpen, then Read, then either Opened or OpenAbandoned. The
 * lock and stamp of the book being opened wait in the pending members until Opened takes them, so
 * a failed open leaves the previous book's lock in place. Save checks the disk against the stamp
 * only when writing over the same file, asks FileQuestions before any risky step, and on success
 * moves the lock, path and stamp to the saved file.
 */
#include "document/book_file_identity.h"

#include <utility>

namespace tallimo {

BookFileIdentity::BookFileIdentity(std::string dataDirectory)
    : dataDirectory_(std::move(dataDirectory)), recovery_(dataDirectory_) {}

void BookFileIdentity::SetDataDirectory(std::string dataDirectory) {
  dataDirectory_ = std::move(dataDirectory);
  // The recovery store is rebuilt so that it writes into the new folder.
  recovery_ = RecoveryStore(dataDirectory_);
}

bool BookFileIdentity::LockForOpen(const std::string& path, FileQuestions& questions) {
  // The book already ours is not open elsewhere.
  if (lock_.Held() && lock_.BookPath() == path) return true;
  // Any state other than Elsewhere counts as locked for the open.
  if (pendingLock_.Acquire(path) != BookLock::State::Elsewhere) return true;
  if (!questions.AskOpenLocked()) return false;
  // Let in beside the other holder: the lock stays while either has the book.
  pendingLock_.Join(path);
  return true;
}

OpenOutcome BookFileIdentity::Read(const std::string& path, Book& out, BookFileFacts* facts) {
  // Cleared first, so a failed read leaves no stamp behind for Opened to take.
  pendingStamp_.reset();
  return OpenBookFile(path, out, pendingStamp_, facts);
}

void BookFileIdentity::Opened(const std::string& path, const OpenOutcome& outcome, FileQuestions& questions) {
  // A freshly acquired lock replaces the old one. When nothing was acquired, because the book's
  // own lock already covers the path, that lock stays. Otherwise the old lock is released.
  if (pendingLock_.Held())
    lock_ = std::move(pendingLock_);
  else if (lock_.BookPath() != path)
    lock_.Release();
  path_ = path;
  stamp_ = pendingStamp_;
  readOnly_ = IsReadOnlyFile(path);
  entriesBeyondCount_ = outcome.entryLikeRecordsBeyond;
  if (outcome.unfaithfulFields > 0) questions.TellUnfaithfulFields(outcome.unfaithfulFields, outcome.unfaithfulRecords);
}

void BookFileIdentity::OpenAbandoned() { pendingLock_.Release(); }

void BookFileIdentity::Forget() {
  lock_.Release();
  pendingLock_.Release();
  path_.clear();
  stamp_.reset();
  readOnly_ = false;
  entriesBeyondCount_ = 0;
}

BookFileIdentity::SaveStep BookFileIdentity::Save(const Book& book, const std::string& path, FileQuestions& questions) {
  // Cleared on every save, so FailureReason is empty after a save that succeeds.
  failureReason_.clear();
  // Records the count leaves out go with the old file: only on the user's word.
  if (path == path_ && entriesBeyondCount_ > 0 && !questions.AskOverwriteEntriesBeyondCount(entriesBeyondCount_))
    return SaveStep::OfferSaveAs;
  GuardedSave guard;
  // A save to another name has no expected stamp, so it is never reported as changed on disk.
  if (path == path_) guard.expected = stamp_;
  guard.dataDirectory = dataDirectory_;
  std::optional<DiskStamp> stamp;
  SaveOutcome outcome = SaveBookFile(book, path, guard, stamp);
  if (outcome.problem == SaveProblem::ChangedOnDisk) {
    if (!questions.AskReplaceChangedOnDisk()) {
      failureReason_ = outcome.reason;
      return SaveStep::OfferSaveAs;
    }
    // One retry is made, told to overwrite the changed file.
    guard.overwriteChanged = true;
    outcome = SaveBookFile(book, path, guard, stamp);
  }
  if (outcome.problem == SaveProblem::ReadOnly) {
    failureReason_ = outcome.reason;
    return questions.AskSaveAsInstead(outcome.reason) ? SaveStep::OfferSaveAs : SaveStep::Cancelled;
  }
  if (outcome.result != SaveResult::Saved) {
    failureReason_ = outcome.reason;
    return SaveStep::Failed;
  }
  if (!outcome.backupProblem.empty()) SafetyCopyFailed(outcome.backupProblem, questions);
  // The saved file is now the book's: it takes the lock and the stamp.
  if (!(lock_.Held() && lock_.BookPath() == path)) {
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
  // The recovery copy is only needed until the book is saved.
  if (!dataDirectory_.empty()) recovery_.RemoveOwn();
  return SaveStep::Saved;
}

void BookFileIdentity::WriteRecovery(const Book& book, const std::string& path, FileQuestions& questions) {
  if (dataDirectory_.empty()) return;
  std::string reason;
  if (!recovery_.Write(book, path, &reason)) SafetyCopyFailed(reason, questions);
}

void BookFileIdentity::SafetyCopyFailed(const std::string& reason, FileQuestions& questions) {
  // The flag is never reset, so the user hears of a failure once for the life of this object.
  if (safetyCopyFailureTold_) return;
  safetyCopyFailureTold_ = true;
  questions.TellSafetyCopyFailed(reason);
}

}  // namespace tallimo

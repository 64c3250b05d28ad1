// The open book's hold on its file: the lock that keeps a second copy of the program out, the
// stamp a save compares the disk with, whether the file is read-only, the entries a save over it
// would drop, the backups and the recovery copy. What needs the user's word is asked through
// FileQuestions, so the window, the command-line tool and tests share these steps.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "book/book_file.h"
#include "book/book_guard.h"
#include "book/book_lock.h"
#include "book/book_recovery.h"
#include "core/book.h"
#include "document/file_questions.h"

namespace tallimo {

class BookFileIdentity {
 public:
  // dataDirectory: the program's data folder, for backups and the recovery copy; empty keeps
  // neither (the command-line tool).
  explicit BookFileIdentity(std::string dataDirectory = {});
  BookFileIdentity(const BookFileIdentity&) = delete;
  BookFileIdentity& operator=(const BookFileIdentity&) = delete;

  void SetDataDirectory(std::string dataDirectory);

  // Before reading path: locks it. When another program has it open, asks whether to open it
  // anyway; false when the user keeps out.
  bool LockForOpen(const std::string& path, FileQuestions& questions);
  // Reads path into out as an open does (stamp, leftover temporary files swept).
  OpenOutcome Read(const std::string& path, Book& out, BookFileFacts* facts = nullptr);
  // The read succeeded and the book is now the one held: keep lock and stamp; tell once about
  // fields that cannot be shown faithfully.
  void Opened(const std::string& path, const OpenOutcome& outcome, FileQuestions& questions);
  // The read failed or was refused: the book held before keeps its lock.
  void OpenAbandoned();
  // The book no longer comes from a file (a new book, the wizard's earlier year): lock and stamp go.
  void Forget();

  enum class SaveStep { Saved, Failed, Cancelled, OfferSaveAs };
  // Saves book to path, asking before dropping entries beyond the count or replacing a file
  // changed on disk. OfferSaveAs: the user would rather not overwrite, or the file is read-only
  // and the user asked for another name; the caller shows the save dialog.
  SaveStep Save(const Book& book, const std::string& path, FileQuestions& questions);
  // Why the last save did not go through, for the line below the failure message; empty after
  // a save that did.
  const std::string& FailureReason() const { return failureReason_; }

  // Writes the recovery copy of book (from path); one that cannot be written is told once.
  void WriteRecovery(const Book& book, const std::string& path, FileQuestions& questions);

  bool ReadOnly() const { return readOnly_; }
  const std::string& DataDirectory() const { return dataDirectory_; }
  RecoveryStore& Recovery() { return recovery_; }

 private:
  // A backup or recovery copy could not be made: told once, however often it fails.
  void SafetyCopyFailed(const std::string& reason, FileQuestions& questions);

  std::string dataDirectory_;
  RecoveryStore recovery_;
  BookLock lock_;
  BookLock pendingLock_;  // the lock of a book being opened, until it is read
  std::string path_;      // the file the stamp belongs to
  std::optional<DiskStamp> stamp_;
  std::optional<DiskStamp> pendingStamp_;
  bool readOnly_ = false;
  std::size_t entriesBeyondCount_ = 0;  // entry-like records the file holds past its count
  std::string failureReason_;
  bool safetyCopyFailureTold_ = false;
};

}  // namespace tallimo

// What the window holds on the book's file while it is open: the lock that keeps a second copy
// of the program out, the stamp a save compares the disk with, whether the file is read-only,
// and the recovery copy. The window's file commands ask it before and after every open and save.
#pragma once
#include <optional>
#include <string>

#include <QString>

#include "book/book_file.h"
#include "book/book_guard.h"
#include "book/book_lock.h"
#include "book/book_recovery.h"
#include "ui/platform/prompter.h"

namespace tallimo {

class BookSafeguards {
 public:
  BookSafeguards(Prompter& prompter, std::string dataDirectory);

  // Before reading path: locks it. When another program has it open, asks whether to open it
  // anyway (cancel is the default); false when the user keeps out.
  bool LockForOpen(const std::string& path);
  // Reads path into out as the open command does (stamp, leftover temporary files swept).
  OpenOutcome Read(const std::string& path, Book& out, BookFileFacts* facts = nullptr);
  // The read succeeded and the book is now the window's: keep lock and stamp; warn once about
  // fields that cannot be shown faithfully.
  void Opened(const std::string& path, const OpenOutcome& outcome);
  // The read failed or was refused: the book held before keeps its lock.
  void OpenAbandoned();
  // The book no longer comes from a file (New, the wizard's earlier year): lock and stamp go.
  void Forget();

  enum class SaveStep { Saved, Failed, Cancelled, OfferSaveAs };
  // Saves to path, asking before replacing a file changed on disk. OfferSaveAs: the user would
  // rather not overwrite, or the file is read-only (said already); the caller shows the save dialog.
  SaveStep Save(const Book& book, const std::string& path);
  // Why the last save failed, for the line below the failure message; empty when it did not.
  const std::string& FailureReason() const { return failureReason_; }

  // Writes the recovery copy of book (from path); one that cannot be written is said once.
  void WriteRecovery(const Book& book, const std::string& path);

  bool ReadOnly() const { return readOnly_; }
  const std::string& DataDirectory() const { return dataDirectory_; }
  RecoveryStore& Recovery() { return recovery_; }

 private:
  Prompter& prompter_;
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
  bool safetyCopyFailureShown_ = false;  // once per session, however often it fails

  // A backup or recovery copy could not be made: said once, the work goes on.
  void SafetyCopyFailed(const std::string& reason);
};

// The failure message with its reason on the line below, as every failed open or save shows it.
QString WithReason(const char* message, const std::string& reason);

}  // namespace tallimo

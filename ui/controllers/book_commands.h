// The main window's book file commands: 新規作成, ファイルを開く, 上書き保存, 名前をつけて保存
// and the exit's offer to save. They keep the file name the file dialogs open on.
#pragma once
#include <string>

#include "book/book_file.h"
#include "book/book_recovery.h"
#include "document/book_file_identity.h"
#include "document/book_observer.h"
#include "ui/controllers/book_check_notice.h"
#include "ui/controllers/prompted_file_questions.h"

namespace tallimo {

class MainWindow;
class RecoveryKeeper;

// How SaveBook finds its file.
enum class SaveMode {
  AskForName,    // always the save dialog
  ToPathIfThere  // the given path when a file is there, otherwise the save dialog
};

class BookCommands : private BookObserver {
 public:
  explicit BookCommands(MainWindow& window);
  ~BookCommands() override;

  void New();
  void Open();
  void Save();
  void SaveAs();
  // The exit: offers to save a modified book when the options say so, then writes the window's
  // settings. False when the window must stay open.
  bool Exit();

  // Saves the book; a name chosen in the dialog replaces path.
  SaveResult SaveBook(SaveMode mode, std::string& path);
  // Replaces the book with the file's, after asking when a book is loaded.
  bool OpenBook(const std::string& path);
  // The book named on the command line, else the one used last when the options say so.
  void OpenAtStartup(const std::string& commandLine);

  // Opens the folder where the backups of the book (or of every book) are kept.
  void OpenBackupsFolder();
  // The start after a crash: offers each recovery copy left behind (restore, discard, later).
  void OfferRecovery();
  // The desktop session is ending: keeps a recovery copy and asks the exit's save question when
  // the session allows; false cancels the logout.
  bool CommitDataAtLogout(bool allowsInteraction);
  // SIGTERM keeps a recovery copy and ends the program without questions.
  void WatchTermination();
  // How often a recovery copy is written, from the settings file (section "Recovery", key "Minutes").
  void ReadRecoverySettings(const std::string& iniFile);
  // The title: the book's file name with "*" while it has unsaved changes, then the program's
  // name and version, and the read-only mark.
  void ShowTitle();

 private:
  void SavedStateChanged() override { ShowTitle(); }
  void ReportSave(SaveResult result);
  // What the open found wrong with the book's voucher data, said once after the open.
  void ShowOpenNotes();
  // facts: what the reading of path found for the book check; without them the check reads the file.
  void ShowBook(Book book, const std::string& path, std::optional<BookFileFacts> facts = std::nullopt);
  bool RestoreRecoveryCopy(const RecoveryCopy& copy);
  void TerminateNow();
  BookFileIdentity& File();

  MainWindow& window_;
  std::string dialogFileName_;  // the file name the file dialogs open on
  PromptedFileQuestions fileQuestions_;
  BookCheckRunner checks_;
  RecoveryKeeper* recoveryKeeper_ = nullptr;
  bool answeredAtLogout_ = false;  // the exit question was asked when the session ended
};

}  // namespace tallimo

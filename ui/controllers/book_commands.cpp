/*
 * Carries out the main window's book file commands on the window's BookDocument: new, open, save,
 * save as, start-up open, exit and logout, and the recovery copies a RecoveryKeeper writes.
 * Opening locks the file, reads it, then ShowBook replaces the document, refills the window and
 * starts the book check, before the open is recorded and the title set. Saving goes through
 * SaveBook, which settles the path, numbers the vouchers and lets the document save, going back to
 * the save dialog when the save offers it. dialogFileName_ remembers the last name chosen in a
 * file dialog for the next one.
 */
#include "ui/controllers/book_commands.h"

#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include "book/backups.h"
#include "core/settings_keys.h"
#include "settings/ini_file.h"
#include "ui/controllers/book_check_notice.h"
#include "ui/platform/dialog_parts.h"
#include "ui/platform/failure_text.h"
#include "ui/controllers/journal_commands.h"
#include "ui/models/journal_model.h"
#include "ui/app/main_window.h"
#include "ui/controllers/recovery_keeper.h"
#include "ui/platform/ui_messages.h"
#include "ui/platform/window_settings.h"
#include "ui/platform/window_state.h"

namespace tallimo {

using dialog::Q;
using dialog::U;

namespace {

// An empty path is false without touching the file system. A file system error fills error instead
// of throwing and counts as no file.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

}  // namespace

// The keeper gets three callbacks: whether there is unsaved work, how to write the copy, and
// TerminateNow. It starts at kDefaultRecoveryMinutes with the window as parent, and this object
// then observes the document until its destructor.
BookCommands::BookCommands(MainWindow& window)
    : window_(window), fileQuestions_(window.Prompts()), checks_(&window, window.Prompts()) {
  File().SetDataDirectory(UserDataDirectory());
  recoveryKeeper_ = new RecoveryKeeper({[this] { return window_.State().document.HasUnsavedChanges(); },
                                        [this] {
                                          BookDocument& document = window_.State().document;
                                          // The copy holds the numbers the saved book would get.
                                          document.NumberVouchers();
                                          File().WriteRecovery(document.Contents(), document.Path(), fileQuestions_);
                                        },
                                        [this] { TerminateNow(); }},
                                       kDefaultRecoveryMinutes, &window_);
  window_.State().document.AddObserver(this);
}

BookCommands::~BookCommands() { window_.State().document.RemoveObserver(this); }

BookFileIdentity& BookCommands::File() { return window_.State().document.File(); }

// Example: ToPathIfThere with an empty path finds no file and turns into AskForName, so the save
// dialog opens. With an existing file it writes there at once. A chosen name is made absolute,
// then written back to path and dialogFileName_.
SaveResult BookCommands::SaveBook(SaveMode mode, std::string& path) {
  AppState& state = window_.State();
  Prompter& prompter = window_.Prompts();
  if (mode == SaveMode::ToPathIfThere && !FileExists(path)) mode = SaveMode::AskForName;
  if (mode == SaveMode::AskForName) {
    // The dialog starts at the open book, its name filled in.
    const std::optional<QString> chosen =
        prompter.SaveFileName(Q(dialogFileName_.empty() ? state.document.Path() : dialogFileName_));
    if (!chosen) return SaveResult::Cancelled;
    path = AbsoluteBookPath(chosen->toStdString());
    dialogFileName_ = path;
  }
  // The account limit is checked after the name is settled but before the vouchers are numbered,
  // so a refused save leaves the book untouched.
  if (state.book.accounts.size() > kMaxAccounts) {
    prompter.Message(U(msg::kTooManyAccounts), MessageIcon::None);
    return SaveResult::Failed;
  }
  // Every voucher has its number in the file, rows from before numbering included.
  state.document.NumberVouchers();
  switch (state.document.Save(path, fileQuestions_)) {  // saved, the title follows
    case BookFileIdentity::SaveStep::Saved:
      break;
    case BookFileIdentity::SaveStep::Failed:
      return SaveResult::Failed;
    case BookFileIdentity::SaveStep::Cancelled:
      return SaveResult::Cancelled;
    case BookFileIdentity::SaveStep::OfferSaveAs:
      // Each further round starts with the save dialog, so the user can always end the loop by
      // cancelling it.
      return SaveBook(SaveMode::AskForName, path);
  }
  // Only a book that was actually written has its path stored in the window's saved settings.
  window_.SavedState().SetBookPath(path);
  return SaveResult::Saved;
}

// Asks first, with No as the default, when a book is loaded or there is unsaved work. A refusal, a
// failed lock or a failed read leaves the current book as it was. A failed read releases the lock
// through OpenAbandoned and names a missing file apart from one that cannot be read.
bool BookCommands::OpenBook(const std::string& given) {
  // One spelling of the book's path everywhere (lock, stamp, title, settings): the absolute one.
  const std::string path = AbsoluteBookPath(given);
  AppState& state = window_.State();
  Prompter& prompter = window_.Prompts();
  // A new book without a company name may hold work too.
  if ((state.book.IsLoaded() || state.document.HasUnsavedChanges()) &&
      prompter.Question(U(msg::kDiscardOpenBook), QuestionButtons::YesNo, Answer::No) != Answer::Yes) {
    return false;
  }
  if (!File().LockForOpen(path, fileQuestions_)) return false;
  Book fresh;
  BookFileFacts facts;  // for the book check, from the same reading
  const OpenOutcome outcome = File().Read(path, fresh, &facts);
  if (!outcome.ok) {
    File().OpenAbandoned();
    prompter.Message(WithReason(outcome.missing ? msg::kFileMissing : msg::kCannotOpen, outcome.reason),
                     MessageIcon::Error);
    return false;
  }
  // The book is shown before the open is recorded and before the title is built, so ShowTitle
  // reads the new path and the new file state.
  ShowBook(std::move(fresh), path, std::move(facts));
  File().Opened(path, outcome, fileQuestions_);
  ShowTitle();
  ShowOpenNotes();
  return true;
}

// History restarts before the document is replaced. Only accounts with both a name and a code
// reach the selectors. The facts go to the checker, which runs at once or, from 50,000 entries on,
// on its own thread.
void BookCommands::ShowBook(Book book, const std::string& path, std::optional<BookFileFacts> facts) {
  AppState& state = window_.State();
  window_.History().Restart();
  state.document.Replace(std::move(book), path);
  window_.ShowBasicInfo();
  std::vector<std::string> names;
  for (const AccountRecord& account : state.book.accounts) {
    if (!account.name.empty() && !account.code.empty()) names.push_back(account.name);
  }
  window_.RefillAccountSelectors(names);
  window_.SavedState().SetBookPath(path);
  checks_.Check(path, state.book, std::move(facts));
}

// All notes go into one information box, one per line; with no notes nothing shows.
void BookCommands::ShowOpenNotes() {
  const std::vector<std::string>& notes = window_.State().book.extension.openNotes;
  if (notes.empty()) return;
  QStringList lines;
  for (const std::string& note : notes) lines << Q(note);
  window_.Prompts().Message(lines.join(u'\n'), MessageIcon::Information);
}

// Example: for the path /books/a.dat with unsaved changes, the title reads "a.dat* - " followed by
// the app name. With no path it is the app name alone, and the read-only text is appended in both
// cases.
void BookCommands::ShowTitle() {
  const BookDocument& document = window_.State().document;
  QString title = Q(window_.State().run.session.appName);
  if (!document.Path().empty()) {
    const QString name = Q(std::filesystem::path(document.Path()).filename().string());
    title = name + (document.HasUnsavedChanges() ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + title;
  }
  if (File().ReadOnly()) title += U(msg::kReadOnlyTitle);
  window_.setWindowTitle(title);
}

// A cancelled save says nothing; a failed one gives the file identity's reason.
void BookCommands::ReportSave(SaveResult result) {
  if (result == SaveResult::Saved) {
    window_.Prompts().Message(U(msg::kSaveSucceeded), MessageIcon::Information);
  } else if (result == SaveResult::Failed) {
    window_.Prompts().Message(WithReason(msg::kSaveFailed, File().FailureReason()), MessageIcon::Error);
  }
}

// With No as the default, anything but Yes leaves the book untouched. The saved book path, the
// remembered dialog name and the file identity are all cleared, and the wizard starts only if its
// hook was installed.
void BookCommands::New() {
  AppState& state = window_.State();
  if (window_.Prompts().Question(U(msg::kDiscardForNew), QuestionButtons::YesNo, Answer::No) != Answer::Yes) return;
  window_.History().Restart();
  // The path stays until the new-book dialog lets it go.
  state.document.Replace(Book{}, state.document.Path());
  window_.RefillAccountSelectors({});
  window_.ShowBasicInfo();
  window_.ClearInquiryResult();
  window_.SavedState().SetBookPath({});
  dialogFileName_.clear();
  File().Forget();
  ShowTitle();
  if (window_.hooks.newBook) window_.hooks.newBook(window_);
}

// The chosen name is remembered even when OpenBook then refuses or fails.
void BookCommands::Open() {
  // The dialog starts in the open book's folder.
  const std::optional<QString> chosen =
      window_.Prompts().OpenFileName(Q(dialogFileName_.empty() ? window_.State().document.Path() : dialogFileName_));
  if (!chosen) return;
  dialogFileName_ = chosen->toStdString();
  OpenBook(dialogFileName_);
}

// The overwrite question comes only when the document has a path, with Yes as the default. The
// path comes from the saved settings, and when no file is there SaveBook falls back to the save
// dialog.
void BookCommands::Save() {
  if (!window_.State().document.Path().empty() &&
      window_.Prompts().Question(U(msg::kConfirmOverwrite), QuestionButtons::YesNo, Answer::Yes) != Answer::Yes) {
    return;
  }
  std::string path = window_.SavedState().BookPath();
  ReportSave(SaveBook(SaveMode::ToPathIfThere, path));
}

// An empty path with AskForName always opens the save dialog.
void BookCommands::SaveAs() {
  std::string path;
  ReportSave(SaveBook(SaveMode::AskForName, path));
}

// A command-line argument is opened only when it ends with the session's extension. Otherwise the
// last book is opened if the ini file exists and the option is on. A stored path whose file is
// gone is named in a message, and an empty one says nothing.
void BookCommands::OpenAtStartup(const std::string& commandLine) {
  const RunState& run = window_.State().run;
  if (!commandLine.empty() && EndsWithExtension(commandLine, run.session.extension)) {
    OpenBook(commandLine);
    return;
  }
  if (IniFileExists(run.session.iniFile) && run.options.openLastBook) {
    const std::string path = ReadIniValue(run.session.iniFile, setting::kLastBook.section, setting::kLastBook.key);
    if (FileExists(path)) {
      OpenBook(path);
    } else if (!path.empty()) {
      window_.Prompts().Message(U(msg::kLastBookMissingPrefix) + Q(path) + U(msg::kLastBookMissingSuffix),
                                MessageIcon::Information);
    }
  }
}

// The save question is skipped when CommitDataAtLogout already had an answer. Any exception from
// the questions, the save or the settings write refuses the exit. Only after success are our own
// recovery copy removed and the file identity forgotten.
bool BookCommands::Exit() {
  RunState& run = window_.State().run;
  Prompter& prompter = window_.Prompts();
  try {
    if (run.options.askToSaveAtExit && window_.State().document.HasUnsavedChanges() && !answeredAtLogout_) {
      const Answer answer = prompter.Question(U(msg::kSaveBeforeExit), QuestionButtons::YesNoCancel, Answer::Yes);
      if (answer == Answer::Cancel) return false;
      if (answer == Answer::Yes) {
        std::string path = window_.State().document.Path();
        const SaveResult saved = SaveBook(SaveMode::ToPathIfThere, path);
        if (saved == SaveResult::Failed) {
          prompter.Message(WithReason(msg::kExitSaveFailed, File().FailureReason()), MessageIcon::None);
          return false;
        }
        if (saved == SaveResult::Cancelled) return false;
      }
    }
    window_.SavedState().Write(run.session.iniFile);
  } catch (const std::exception&) {
    prompter.Message(U(msg::kExitFailed), MessageIcon::None);
    return false;
  }
  // A normal exit: the work was saved or the user let it go.
  File().Recovery().RemoveOwn();
  File().Forget();
  return true;
}

// The book's own backup folder is opened when it exists, otherwise data/backups. Failure to create
// the folder is held in error and not reported.
void BookCommands::OpenBackupsFolder() {
  const std::string& book = window_.State().document.Path();
  const std::string& data = File().DataDirectory();
  std::string folder = data + "/backups";
  std::error_code error;
  if (!book.empty() && std::filesystem::is_directory(BackupFolderFor(book, data), error))
    folder = BackupFolderFor(book, data);
  std::filesystem::create_directories(folder, error);
  // Without a file manager nothing opens: the user still learns where the backups are.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Q(folder))))
    window_.Prompts().Message(U(msg::kBackupsFolderNotOpened) + Q(folder), MessageIcon::Information);
}

// ---- recovery ----

void BookCommands::ReadRecoverySettings(const std::string& iniFile) {
  // The raw ini text goes through RecoveryMinutesSetting before the keeper takes it.
  recoveryKeeper_->SetIntervalMinutes(
      RecoveryMinutesSetting(ReadIniValue(iniFile, setting::kRecoveryMinutes.section, setting::kRecoveryMinutes.key)));
}

void BookCommands::WatchTermination() { recoveryKeeper_->WatchTermination(); }

// For each leftover copy, No discards it, Cancel keeps it for the next start, and Yes restores it
// and stops; a failed restore goes on to the next copy.
void BookCommands::OfferRecovery() {
  for (const RecoveryCopy& copy : File().Recovery().Leftovers()) {
    const QString name = copy.bookPath.empty() ? U(msg::kRecoveryNewBook) : Q(copy.bookPath);
    const Answer answer =
        window_.Prompts().Question(U(msg::kRecoveryQuestionPrefix) + name + U(msg::kRecoveryQuestionSuffix),
                                   QuestionButtons::YesNoCancel, Answer::Yes);
    if (answer == Answer::No) RecoveryStore::Discard(copy);
    if (answer == Answer::Yes && RestoreRecoveryCopy(copy)) return;  // one book at a time
  }
}

// Reads the copy with its facts, forgets the current file, then tries to relock and stamp the
// copy's original. If the lock fails, the book is shown without it. The restored book is marked
// changed, and our own recovery copy is written before the leftover is discarded.
bool BookCommands::RestoreRecoveryCopy(const RecoveryCopy& copy) {
  AppState& state = window_.State();
  Prompter& prompter = window_.Prompts();
  // The book opened at start-up has nothing to lose; only unsaved work is asked about.
  if (state.document.HasUnsavedChanges() &&
      prompter.Question(U(msg::kDiscardOpenBook), QuestionButtons::YesNo, Answer::No) != Answer::Yes) {
    return false;
  }
  Book restored;
  BookFileFacts facts;  // the book check reads the file the book came from: the copy
  if (const OpenOutcome read = ReadBookFile(copy.copyPath, restored, &facts); !read.ok) {
    prompter.Message(WithReason(msg::kCannotOpen, read.reason), MessageIcon::Error);
    return false;
  }
  // The book goes back to its own file, read for its lock and stamp only; the changes stay unsaved.
  File().Forget();
  if (!copy.bookPath.empty() && File().LockForOpen(copy.bookPath, fileQuestions_)) {
    Book onDisk;
    OpenOutcome outcome = File().Read(copy.bookPath, onDisk);
    if (outcome.ok) {
      outcome.unfaithfulFields = 0;  // the restored copy, not the file, is what the window shows
      outcome.unfaithfulRecords.clear();
      File().Opened(copy.bookPath, outcome, fileQuestions_);
    } else {
      File().OpenAbandoned();
    }
  }
  ShowBook(std::move(restored), copy.bookPath, std::move(facts));
  state.document.MarkChangedOutside();  // and the title follows
  ShowOpenNotes();
  // Our own copy first, so the restored work is never without one.
  state.document.NumberVouchers();
  File().Recovery().Write(state.book, copy.bookPath);
  RecoveryStore::Discard(copy);
  return true;
}

// Writes a recovery copy first, whatever follows. It returns true without asking when no
// interaction is allowed, the option is off or nothing is unsaved. A save that does not end as
// Saved refuses the logout. A true return sets answeredAtLogout_, so Exit does not ask again.
bool BookCommands::CommitDataAtLogout(bool allowsInteraction) {
  recoveryKeeper_->WriteNow();
  RunState& run = window_.State().run;
  if (!allowsInteraction || !run.options.askToSaveAtExit || !window_.State().document.HasUnsavedChanges()) return true;
  Prompter& prompter = window_.Prompts();
  const Answer answer = prompter.Question(U(msg::kSaveBeforeExit), QuestionButtons::YesNoCancel, Answer::Yes);
  if (answer == Answer::Cancel) return false;
  if (answer == Answer::Yes) {
    std::string path = window_.State().document.Path();
    const SaveResult saved = SaveBook(SaveMode::ToPathIfThere, path);
    if (saved == SaveResult::Failed)
      prompter.Message(WithReason(msg::kExitSaveFailed, File().FailureReason()), MessageIcon::None);
    if (saved != SaveResult::Saved) return false;
  }
  answeredAtLogout_ = true;
  return true;
}

// A failed settings write is swallowed, so the window still closes and the application quits.
void BookCommands::TerminateNow() {
  // No questions: nobody may be there to answer. The recovery copy stays for the next start.
  try {
    window_.SavedState().Write(window_.State().run.session.iniFile);
  } catch (const std::exception&) {
  }
  window_.CloseWithoutQuestions();
  QApplication::quit();
}

}  // namespace tallimo

/*
 * Carries out the book's file commands for the main window. New, Open, Save, SaveAs, start-up and
 * Exit all funnel into OpenBook and SaveBook, which ask the user through the window's Prompter. On
 * success they record the path in both the saved window state and the session. dialogFileName_
 * keeps the last name picked in a file dialog and seeds the next one.
 */
#include "ui/book_commands.h"

#include <filesystem>
#include <system_error>

#include "settings/ini_file.h"
#include "ui/book_check_notice.h"
#include "ui/dialog_parts.h"
#include "ui/journal_model.h"
#include "ui/main_window.h"
#include "ui/ui_messages.h"
#include "ui/window_settings.h"
#include "ui/window_state.h"

namespace tallimo {

using dialog::Q;
using dialog::U;

namespace {

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

}  // namespace

SaveResult BookCommands::SaveBook(SaveMode mode, std::string& path) {
  AppState& state = window_.State();
  Prompter& prompter = window_.Prompts();
  // A path that is empty or no longer a regular file turns into a request for a name, e.g. a book
  // never saved or since deleted.
  if (mode == SaveMode::ToPathIfThere && !FileExists(path)) mode = SaveMode::AskForName;
  if (mode == SaveMode::AskForName) {
    const std::optional<QString> chosen = prompter.SaveFileName(Q(dialogFileName_));
    if (!chosen) return SaveResult::Cancelled;
    path = chosen->toStdString();
    dialogFileName_ = path;
  }
  // Checked before writing as well as by WriteBookFile, so a book with too many accounts never
  // reaches the file.
  if (state.book.accounts.size() > kMaxAccounts) {
    prompter.Message(U(msg::kTooManyAccounts), MessageIcon::None);
    return SaveResult::Failed;
  }
  const SaveOutcome outcome = WriteBookFile(state.book, path);
  if (outcome.tooManyAccounts) {
    prompter.Message(U(msg::kTooManyAccounts), MessageIcon::None);
    return SaveResult::Failed;
  }
  if (outcome.result != SaveResult::Saved) return SaveResult::Failed;
  window_.SavedState().SetBookPath(path);
  state.run.session.filePath = path;
  return SaveResult::Saved;
}

bool BookCommands::OpenBook(const std::string& path) {
  AppState& state = window_.State();
  Prompter& prompter = window_.Prompts();
  // Only a loaded book prompts; any answer but Yes keeps it and returns false.
  if (state.book.IsLoaded() &&
      prompter.Question(U(msg::kDiscardOpenBook), QuestionButtons::YesNo, Answer::No) != Answer::Yes) {
    return false;
  }
  Book fresh;
  // Read into a separate Book, so a failed read leaves the open book untouched.
  const OpenOutcome outcome = ReadBookFile(path, fresh);
  if (!outcome.ok) {
    prompter.Message(U(outcome.missing ? msg::kFileMissing : msg::kCannotOpen), MessageIcon::Error);
    return false;
  }
  window_.Journal().ResetAround([&] {
    state.book = std::move(fresh);
    // Room to grow, so adding entries never moves the whole list.
    state.book.journal.reserve(state.book.journal.size() + state.book.journal.size() / 2 + 1024);
  });
  window_.ShowBasicInfo();
  std::vector<std::string> names;
  for (const AccountRecord& account : state.book.accounts) {
    // Only accounts with both a name and a code are offered in the selectors.
    if (!account.name.empty() && !account.code.empty()) names.push_back(account.name);
  }
  window_.RefillAccountSelectors(names);
  window_.SavedState().SetBookPath(path);
  state.run.session.filePath = path;
  // The warning comes after the book is in place; the open succeeds whatever it reports.
  WarnAboutBookProblems(prompter, path, state.book);
  return true;
}

void BookCommands::ReportSave(SaveResult result) {
  if (result == SaveResult::Saved) {
    window_.Prompts().Message(U(msg::kSaveSucceeded), MessageIcon::Information);
  } else if (result == SaveResult::Failed) {
    window_.Prompts().Message(U(msg::kSaveFailed), MessageIcon::Error);
  }
}

void BookCommands::New() {
  AppState& state = window_.State();
  if (window_.Prompts().Question(U(msg::kDiscardForNew), QuestionButtons::YesNo, Answer::No) != Answer::Yes) return;
  window_.Journal().ResetAround([&] {
    state.book.journal.clear();
    state.book.info = BasicInfo{};
    ResetAccountTable(state.book.accounts);
  });
  window_.RefillAccountSelectors({});
  window_.ShowBasicInfo();
  window_.ClearInquiryResult();
  window_.SavedState().SetBookPath({});
  dialogFileName_.clear();
  // Runs last, after the empty book is shown, and only when a hook is set.
  if (window_.hooks.newBook) window_.hooks.newBook(window_);
}

void BookCommands::Open() {
  const std::optional<QString> chosen = window_.Prompts().OpenFileName(Q(dialogFileName_));
  if (!chosen) return;
  dialogFileName_ = chosen->toStdString();
  OpenBook(dialogFileName_);
}

void BookCommands::Save() {
  // With a session path already set, answering No saves nothing and shows no message.
  if (!window_.State().run.session.filePath.empty() &&
      window_.Prompts().Question(U(msg::kConfirmOverwrite), QuestionButtons::YesNo, Answer::Yes) != Answer::Yes) {
    return;
  }
  // Writes to the path in the saved window state, not the session path tested above.
  std::string path = window_.SavedState().BookPath();
  ReportSave(SaveBook(SaveMode::ToPathIfThere, path));
}

void BookCommands::SaveAs() {
  std::string path;
  ReportSave(SaveBook(SaveMode::AskForName, path));
}

void BookCommands::OpenAtStartup(const std::string& commandLine) {
  const RunState& run = window_.State().run;
  // A command-line argument opens only when it has the session's extension; otherwise the
  // remembered book is tried.
  if (!commandLine.empty() && EndsWithExtension(commandLine, run.session.extension)) {
    OpenBook(commandLine);
    return;
  }
  // The remembered path is read under Path in kIniSectionAutoLoad and opened only if it names an
  // existing file.
  if (IniFileExists(run.session.iniFile) && run.options.openLastBook) {
    const std::string path = ReadIniValue(run.session.iniFile, kIniSectionAutoLoad, "Path");
    if (FileExists(path)) OpenBook(path);
  }
}

bool BookCommands::Exit() {
  RunState& run = window_.State().run;
  Prompter& prompter = window_.Prompts();
  try {
    // Cancel, a failed save or a cancelled file dialog returns false, so the program keeps
    // running.
    if (run.options.askToSaveAtExit && run.session.modified == 1) {
      const Answer answer = prompter.Question(U(msg::kSaveBeforeExit), QuestionButtons::YesNoCancel, Answer::Yes);
      if (answer == Answer::Cancel) return false;
      if (answer == Answer::Yes) {
        std::string path = run.session.filePath;
        const SaveResult saved = SaveBook(SaveMode::ToPathIfThere, path);
        if (saved == SaveResult::Failed) {
          prompter.Message(U(msg::kExitSaveFailed), MessageIcon::None);
          return false;
        }
        if (saved == SaveResult::Cancelled) return false;
      }
    }
    // Written even after a No; any std::exception here or while saving becomes one message and a
    // false return.
    window_.SavedState().Write(run.session.iniFile);
  } catch (const std::exception&) {
    prompter.Message(U(msg::kExitFailed), MessageIcon::None);
    return false;
  }
  return true;
}

}  // namespace tallimo

// tallimo-cli close BOOK --through DATE
// tallimo-cli close BOOK --reopen [--through DATE]
//
// Closing sets the book's 締め日: vouchers dated on or before it can no longer be added, corrected
// or deleted. A later date closes more; an earlier one is a reopening, asked for with --reopen,
// which moves the 締め日 back to DATE, or without DATE leaves no period closed. The book is held
// and saved as an import holds and saves it, the change made by the same edit the window makes.
// Exit 0 when the book is saved, 1 when the change is refused or the book cannot be read or saved
// (the book then stays as it was), 2 for a command-line mistake.
#include "tools/cli_close.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "core/book_file_facts.h"
#include "core/closed_period.h"
#include "core/date.h"
#include "document/book_document.h"
#include "document/closing_edit.h"
#include "tools/cli_exit.h"
#include "tools/cli_help.h"
#include "tools/cli_messages.h"
#include "tools/terminal_text.h"
#include "tools/unattended_questions.h"

namespace tallimo {
namespace {

int Fail(int status, std::string message) {
  PrintMessageLine(stderr, std::move(message));
  return status;
}

}  // namespace

int RunClose(const std::vector<std::string>& args) {
  if (args.size() < 4) return Fail(kExitUsageError, CliUsageLine("close"));
  const std::string& bookPath = args[2];
  bool reopen = false;
  std::optional<std::string> throughText;
  for (std::size_t i = 3; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "--reopen" && !value) {
      reopen = true;
    } else if (name == "--through") {
      if (!value) {
        if (i + 1 >= args.size()) return Fail(kExitUsageError, name + msg::kCliMissingValueSuffix);
        value = args[++i];
      }
      throughText = *value;
    } else {
      Fail(kExitUsageError, msg::kCliUnknownArgument + args[i]);
      return Fail(kExitUsageError, CliUsageLine("close"));
    }
  }
  if (!reopen && !throughText) return Fail(kExitUsageError, CliUsageLine("close"));
  std::optional<Date> through;
  if (throughText) {
    through = throughText->empty() ? std::nullopt : ParseDate(*throughText);
    if (!through) return Fail(kExitUsageError, "日付の指定が正しくありません: " + *throughText);
  }

  BookDocument document;
  UnattendedFileQuestions questions;
  if (!document.File().LockForOpen(bookPath, questions))
    return Fail(kExitDataError, "「" + bookPath + "」はTallimoで開かれています。閉じてから締めてください。");
  Book book;
  const OpenOutcome opened = document.File().Read(bookPath, book);
  if (!opened.ok) {
    const int status = Fail(kExitDataError, opened.message.empty() ? std::string(msg::kCannotOpen) : opened.message);
    return opened.reason.empty() ? status : Fail(status, opened.reason);
  }
  document.File().Opened(bookPath, opened, questions);
  // Entries the count leaves out would be dropped by the save.
  if (opened.entryLikeRecordsBeyond > 0) {
    Fail(kExitDataError, "「" + bookPath + "」は締められません。");
    return Fail(kExitDataError, EntriesBeyondCountText(opened.entryLikeRecordsBeyond));
  }
  const ClosingChange change = reopen ? Reopen(book, through) : CloseThrough(book, *through);
  if (!change.refusal.empty()) return Fail(kExitDataError, change.refusal);

  document.Replace(std::move(book), bookPath);
  ClosingEdit edit(change.through);
  document.Apply(edit);
  if (document.Save(bookPath, questions) != BookFileIdentity::SaveStep::Saved) {
    const std::string& reason = document.File().FailureReason();
    return Fail(kExitDataError, reason.empty() ? "「" + bookPath + "」に保存できませんでした。" : reason);
  }
  if (change.through.empty()) {
    std::printf("締めを解除しました。\n");
  } else if (reopen) {
    std::printf("締め日を %s に戻しました。\n", change.through.c_str());
  } else {
    std::printf("%s まで締めました。\n", change.through.c_str());
  }
  return kExitSuccess;
}

}  // namespace tallimo

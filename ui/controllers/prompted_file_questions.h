// The open book's file questions as the window asks them: message boxes through the prompter,
// with the program's texts. The steps themselves are the document's (BookFileIdentity).
#pragma once
#include "document/file_questions.h"
#include "ui/platform/prompter.h"

namespace tallimo {

class PromptedFileQuestions : public FileQuestions {
 public:
  explicit PromptedFileQuestions(Prompter& prompter) : prompter_(prompter) {}

  bool AskOpenLocked() override;
  bool AskOverwriteEntriesBeyondCount(std::size_t count) override;
  bool AskReplaceChangedOnDisk() override;
  bool AskSaveAsInstead(const std::string& reason) override;
  void TellUnfaithfulFields(std::size_t fields, const std::vector<std::size_t>& records) override;
  void TellSafetyCopyFailed(const std::string& reason) override;

 private:
  Prompter& prompter_;
};

}  // namespace tallimo

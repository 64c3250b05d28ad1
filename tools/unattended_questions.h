// The book file's questions when nobody is there to answer (the command line): every question
// keeps the file as it is, and the command says the refusal itself.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "document/file_questions.h"

namespace tallimo {

class UnattendedFileQuestions : public FileQuestions {
 public:
  bool AskOpenLocked() override { return false; }
  bool AskOverwriteEntriesBeyondCount(std::size_t) override { return false; }
  bool AskReplaceChangedOnDisk() override { return false; }
  bool AskSaveAsInstead(const std::string&) override { return false; }
  void TellUnfaithfulFields(std::size_t, const std::vector<std::size_t>&) override {}
  void TellSafetyCopyFailed(const std::string&) override {}
};

}  // namespace tallimo

/*
 * Answers the document's file questions with message boxes shown through the prompter, turning the
 * button pressed into a yes or no. Every question defaults to No except the offer to save
 * elsewhere, which defaults to Yes and carries the error icon because it follows a failed save.
 * The two Tell methods only inform the user and return nothing.
 */
#include "ui/controllers/prompted_file_questions.h"

#include "core/book_file_facts.h"
#include "ui/platform/dialog_parts.h"
#include "ui/platform/failure_text.h"
#include "ui/platform/ui_messages.h"

namespace tallimo {

using dialog::Q;
using dialog::U;

namespace {

// Enough record numbers to find the fields; the rest are counted, not listed.
constexpr std::size_t kRecordsListed = 10;

}  // namespace

bool PromptedFileQuestions::AskOpenLocked() {
  return prompter_.Question(U(msg::kBookOpenElsewhere), QuestionButtons::YesNo, Answer::No, MessageIcon::Question) ==
         Answer::Yes;
}

bool PromptedFileQuestions::AskOverwriteEntriesBeyondCount(std::size_t count) {
  // The count's text comes first, then a line break, then the question, so both show in one box.
  return prompter_.Question(
             Q(EntriesBeyondCountText(count)) + QStringLiteral("\r\n") + U(msg::kOverwriteEntriesBeyondCount),
             QuestionButtons::YesNo, Answer::No, MessageIcon::Question) == Answer::Yes;
}

bool PromptedFileQuestions::AskReplaceChangedOnDisk() {
  return prompter_.Question(U(msg::kChangedOnDiskQuestion), QuestionButtons::YesNo, Answer::No,
                            MessageIcon::Question) == Answer::Yes;
}

bool PromptedFileQuestions::AskSaveAsInstead(const std::string& reason) {
  // Default Yes: Enter takes the offer of saving under another name after the save failed.
  return prompter_.Question(WithReason(msg::kSaveFailed, reason) + QStringLiteral("\n") + U(msg::kOfferSaveAs),
                            QuestionButtons::YesNo, Answer::Yes, MessageIcon::Error) == Answer::Yes;
}

// Example: records {4, 9, 15} gives "4、9、15"; twelve records list the first ten joined by "、" and
// end with " ほか"; no records leave the list empty and the message still shows the field count.
void PromptedFileQuestions::TellUnfaithfulFields(std::size_t fields, const std::vector<std::size_t>& records) {
  QString listed;
  for (std::size_t i = 0; i < records.size() && i < kRecordsListed; ++i) {
    if (i > 0) listed += QStringLiteral("、");
    listed += QString::number(records[i]);
  }
  // The suffix appears only when records were cut off, so exactly ten records get none.
  if (records.size() > kRecordsListed) listed += QStringLiteral(" ほか");
  prompter_.Message(U(msg::kUnfaithfulFieldsPrefix) + QString::number(fields) + U(msg::kUnfaithfulFieldsMiddle) +
                        listed + U(msg::kUnfaithfulFieldsSuffix),
                    MessageIcon::Information);
}

void PromptedFileQuestions::TellSafetyCopyFailed(const std::string& reason) {
  prompter_.Message(WithReason(msg::kSafetyCopyFailed, reason), MessageIcon::Error);
}

}  // namespace tallimo

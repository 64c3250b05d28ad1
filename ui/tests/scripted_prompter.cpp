/*
 * Records every prompt it is asked to show into `shown` and answers each one from a queue filled
 * in beforehand. Question takes its answer from `answers`, the file choosers from `files` and
 * ChooseFont from `fonts`, each popping the front entry. When a queue is empty, a question gets
 * its default button and a chooser gets no choice. Texts then lists only message and question
 * texts, so a test can compare what the user was told while leaving file and font prompts out.
 */
#include "ui/tests/scripted_prompter.h"

namespace tallimo {

namespace {

PromptRecord Record(PromptRecord::Kind kind, const QString& text) {
  PromptRecord record;
  record.kind = kind;
  record.text = text;
  return record;
}

}  // namespace

void ScriptedPrompter::Message(const QString& text, MessageIcon icon) {
  PromptRecord record = Record(PromptRecord::Kind::Message, text);
  record.icon = icon;
  shown.push_back(record);
}

Answer ScriptedPrompter::Question(const QString& text, QuestionButtons buttons, Answer defaultButton,
                                  MessageIcon icon) {
  PromptRecord record = Record(PromptRecord::Kind::Question, text);
  record.icon = icon;
  record.buttons = buttons;
  record.defaultButton = defaultButton;
  shown.push_back(record);
  // With no scripted answer left the default is returned, so a test need script only the questions
  // whose answer differs from the default.
  if (answers.empty()) return defaultButton;
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<QString> ScriptedPrompter::OpenFileName(const QString& preset) {
  return ChooseOpenFile(QString::fromUtf8(kBookFileFilter), preset);
}

std::optional<QString> ScriptedPrompter::ChooseOpenFile(const QString& filter, const QString& preset) {
  PromptRecord record = Record(PromptRecord::Kind::OpenFile, preset);
  record.filter = filter;
  shown.push_back(record);
  return NextFile();
}

std::optional<QString> ScriptedPrompter::SaveFileName(const QString& preset) {
  return ChooseSaveFile(QString::fromUtf8(kBookFileFilter), preset);
}

std::optional<QString> ScriptedPrompter::ChooseSaveFile(const QString& filter, const QString& preset) {
  PromptRecord record = Record(PromptRecord::Kind::SaveFile, preset);
  record.filter = filter;
  shown.push_back(record);
  return NextFile();
}

std::optional<FontChoice> ScriptedPrompter::ChooseFont(const FontChoice& preset) {
  PromptRecord record = Record(PromptRecord::Kind::Font, preset.face);
  record.font = preset;
  shown.push_back(record);
  if (fonts.empty()) return std::nullopt;
  const std::optional<FontChoice> chosen = fonts.front();
  fonts.pop_front();
  return chosen;
}

// An empty entry in `files` stands for a cancelled dialog and is popped like a name, so later
// entries keep their order: with {"a", empty}, the calls return "a", then nothing, then nothing
// again once the queue is empty.
std::optional<QString> ScriptedPrompter::NextFile() {
  if (files.empty()) return std::nullopt;
  const bool chosen = files.front().has_value();
  const QString name = chosen ? *files.front() : QString();
  files.pop_front();
  if (!chosen) return std::nullopt;
  return name;
}

QStringList ScriptedPrompter::Texts() const {
  QStringList texts;
  for (const PromptRecord& record : shown) {
    if (record.kind == PromptRecord::Kind::Message || record.kind == PromptRecord::Kind::Question) {
      texts << record.text;
    }
  }
  return texts;
}

}  // namespace tallimo

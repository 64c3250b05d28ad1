#include "ui/tests/scripted_prompter.h"

namespace tallimo {

void ScriptedPrompter::Message(const QString& text, MessageIcon icon) {
  shown.push_back({PromptRecord::Kind::Message, text, icon, QuestionButtons::YesNo, Answer::Ok});
}

Answer ScriptedPrompter::Question(const QString& text, QuestionButtons buttons, Answer defaultButton) {
  shown.push_back({PromptRecord::Kind::Question, text, MessageIcon::Question, buttons, defaultButton});
  if (answers.empty()) return defaultButton;
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<QString> ScriptedPrompter::OpenFileName(const QString& preset) {
  shown.push_back({PromptRecord::Kind::OpenFile, preset});
  return NextFile();
}

std::optional<QString> ScriptedPrompter::SaveFileName(const QString& preset) {
  shown.push_back({PromptRecord::Kind::SaveFile, preset});
  return NextFile();
}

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

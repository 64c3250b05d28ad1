// A prompter that answers from a script instead of a user, and remembers every box and
// dialog the windows asked for, so tests can check texts, icons, buttons and defaults.
#pragma once
#include <deque>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "ui/platform/prompter.h"

namespace tallimo {

struct PromptRecord {
  enum class Kind { Message, Question, OpenFile, SaveFile, Font };
  Kind kind = Kind::Message;
  QString text;     // message text, or the file dialog's preset
  QString filter;   // the file dialog's filter
  FontChoice font;  // what the font chooser opened on
  MessageIcon icon = MessageIcon::None;
  QuestionButtons buttons = QuestionButtons::YesNo;
  Answer defaultButton = Answer::Ok;
};

class ScriptedPrompter : public Prompter {
 public:
  // Answers to questions, in order; an unscripted question gets its default button.
  std::deque<Answer> answers;
  // Names for the file dialogs, in order; nullopt or an empty script is a cancel.
  std::deque<std::optional<QString>> files;
  // Fonts for the font chooser, in order; nullopt or an empty script is a cancel.
  std::deque<std::optional<FontChoice>> fonts;
  std::vector<PromptRecord> shown;

  void Message(const QString& text, MessageIcon icon) override;
  Answer Question(const QString& text, QuestionButtons buttons, Answer defaultButton,
                  MessageIcon icon = MessageIcon::Question) override;
  std::optional<QString> OpenFileName(const QString& preset) override;
  std::optional<QString> SaveFileName(const QString& preset) override;
  std::optional<QString> ChooseSaveFile(const QString& filter, const QString& preset) override;
  std::optional<QString> ChooseOpenFile(const QString& filter, const QString& preset) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& preset) override;

  // The texts of the message and question boxes, in order.
  QStringList Texts() const;
  void Forget() { shown.clear(); }

 private:
  std::optional<QString> NextFile();
};

}  // namespace tallimo

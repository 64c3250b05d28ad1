// The one door to the user for questions, refusals and file choices: message boxes and file dialogs.
// Windows talk only to this interface so tests can answer in place of the user.
#pragma once
#include <optional>
#include <QString>

namespace tallimo {

enum class MessageIcon { None, Information, Question, Error };
enum class Answer { Ok, Yes, No, Cancel };
enum class QuestionButtons { YesNo, YesNoCancel };

// The book files' filter as the common dialog takes it ("description|pattern").
inline constexpr const char* kBookFileFilter = "Tallimoファイル(*.tlmo)|*.tlmo";

// What the font chooser opens on and hands back: a face and a size in points.
struct FontChoice {
  QString face;
  double points = 0;
};

// "description|pattern|..." into Qt's "description (pattern);;..." form.
QString ToQtFileFilter(const QString& commonDialogFilter);

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A box with an OK button and the application title as caption.
  virtual void Message(const QString& text, MessageIcon icon) = 0;
  // A box with the question icon unless another is given; returns the button pressed.
  virtual Answer Question(const QString& text, QuestionButtons buttons, Answer defaultButton,
                          MessageIcon icon = MessageIcon::Question) = 0;
  // File choosers with the book filter; nullopt when cancelled. The save chooser asks
  // before overwriting an existing file.
  virtual std::optional<QString> OpenFileName(const QString& preset) = 0;
  virtual std::optional<QString> SaveFileName(const QString& preset) = 0;
  // The save chooser with any filter ("description|pattern|..."): a bare name gets the first
  // pattern's extension, and an existing file is replaced only after asking.
  virtual std::optional<QString> ChooseSaveFile(const QString& filter, const QString& preset) = 0;
  // The open chooser with any filter ("description|pattern|...").
  virtual std::optional<QString> ChooseOpenFile(const QString& filter, const QString& preset) = 0;
  // The font chooser over the installed fonts, opened on preset; nullopt when cancelled.
  virtual std::optional<FontChoice> ChooseFont(const FontChoice& preset) = 0;
};

}  // namespace tallimo

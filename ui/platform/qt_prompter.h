// The prompter the program runs with: QMessageBox and QFileDialog, captioned with the application title.
// Button texts are Japanese whatever the system's language, like the rest of the program.
#pragma once
#include <QPointer>
#include <QWidget>

#include "ui/platform/prompter.h"

namespace tallimo {

// A font family without the foundry Qt adds to tell faces of one name apart: "C059 [UKWN]" is "C059".
QString PlainFamily(const QString& family);

class QtPrompter : public Prompter {
 public:
  // owner: the main window; boxes open over the active modal dialog when there is one,
  // else over the window the user works in (a modeless dialog such as the report dialog).
  explicit QtPrompter(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  void Message(const QString& text, MessageIcon icon) override;
  Answer Question(const QString& text, QuestionButtons buttons, Answer defaultButton,
                  MessageIcon icon = MessageIcon::Question) override;
  std::optional<QString> OpenFileName(const QString& preset) override;
  std::optional<QString> SaveFileName(const QString& preset) override;
  std::optional<QString> ChooseSaveFile(const QString& filter, const QString& preset) override;
  std::optional<QString> ChooseOpenFile(const QString& filter, const QString& preset) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& preset) override;

 private:
  QWidget* Parent() const;
  QPointer<QWidget> owner_;
};

}  // namespace tallimo

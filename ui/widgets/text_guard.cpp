#include "ui/widgets/text_guard.h"

#include <algorithm>

#include <QLineEdit>

#include "core/cp932.h"
#include "ui/widgets/refusal_note.h"

namespace tallimo {

TextGuard::TextGuard(QLineEdit* box, std::size_t maxBytes)
    : QObject(box), box_(box), maxBytes_(maxBytes), accepted_(box->text()) {
  connect(box, &QLineEdit::textEdited, this, &TextGuard::OnEdited);
  // Text put in by the program (a kept value, an entry under correction) counts as accepted.
  connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
    const std::string utf8 = text.toStdString();
    if (IsCp932Representable(utf8) && (maxBytes_ == 0 || FitsCp932(utf8, maxBytes_))) accepted_ = text;
  });
}

void TextGuard::OnEdited(const QString& text) {
  const std::string utf8 = text.toStdString();
  const char* refusal = nullptr;
  if (!IsCp932Representable(utf8)) {
    refusal = msg::kUnsupportedCharacter;
  } else if (maxBytes_ != 0 && !FitsCp932(utf8, maxBytes_)) {
    refusal = msg::kDescriptionTooLong;
  }
  if (refusal == nullptr) {
    accepted_ = text;
    return;
  }
  const int cursor = std::max(0, box_->cursorPosition() - static_cast<int>(text.size() - accepted_.size()));
  box_->setText(accepted_);
  box_->setCursorPosition(std::min(cursor, static_cast<int>(accepted_.size())));
  ShowRefusalNote(box_, QString::fromUtf8(refusal));
}

}  // namespace tallimo

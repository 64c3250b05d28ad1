#include "ui/widgets/text_guard.h"

#include <algorithm>

#include <QLineEdit>

#include "core/cp932.h"
#include "core/voucher.h"
#include "ui/widgets/refusal_note.h"

namespace tallimo {

TextGuard::TextGuard(QLineEdit* box, std::size_t limit, GuardRule rule)
    : QObject(box), box_(box), limit_(limit), rule_(rule), accepted_(box->text()) {
  connect(box, &QLineEdit::textEdited, this, &TextGuard::OnEdited);
  // Text put in by the program (a kept value, an entry under correction) counts as accepted.
  connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (Refusal(text) == nullptr) accepted_ = text;
  });
}

const char* TextGuard::Refusal(const QString& text) const {
  const std::string utf8 = text.toStdString();
  if (rule_ == GuardRule::Characters) {
    return CharacterCount(utf8) > limit_ ? msg::kDescriptionOver64 : nullptr;
  }
  if (!IsCp932Representable(utf8)) return msg::kUnsupportedCharacter;
  if (limit_ != 0 && !FitsCp932(utf8, limit_)) return msg::kDescriptionTooLong;
  return nullptr;
}

void TextGuard::OnEdited(const QString& text) {
  const char* refusal = Refusal(text);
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

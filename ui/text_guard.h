// Keeps a text box to what the book file can hold: only characters code page 932 has, and
// for the description at most the bytes of its field, so nothing is lost silently at save.
// A refused edit is undone at once and a note beside the box says why, without a message box
// that would take the keys typed next.
#pragma once
#include <cstddef>

#include <QObject>
#include <QString>

class QLineEdit;

namespace tallimo {

namespace msg {
inline constexpr const char* kUnsupportedCharacter =
    "この文字は使用できません。絵文字など、Shift_JISで表せない文字は入力できません。";
inline constexpr const char* kDescriptionTooLong =
    "適用は全角15文字（半角30文字）までで入力してください。";
}  // namespace msg

class TextGuard : public QObject {
  Q_OBJECT
 public:
  // maxBytes 0: no byte limit.
  TextGuard(QLineEdit* box, std::size_t maxBytes);

 private:
  void OnEdited(const QString& text);
  QLineEdit* box_;
  std::size_t maxBytes_;
  QString accepted_;
};

}  // namespace tallimo

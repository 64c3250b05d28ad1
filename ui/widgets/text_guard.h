// Keeps a text box to what the book file can hold: only characters code page 932 has, and
// for the description at most the bytes of its field, so nothing is lost silently at save.
// A refused edit is undone at once and a note beside the box says why, without a message box
// that would take the keys typed next.
#pragma once
#include <cstddef>

#include <QObject>
#include <QString>

#include "core/journal_entry.h"  // the refusal messages

class QLineEdit;

namespace tallimo {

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

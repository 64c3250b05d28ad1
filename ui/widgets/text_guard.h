// Keeps a text box to what the book can hold: only characters code page 932 has (accounts,
// amounts and dates go into the plain fields as they are), or for the description, which the
// book keeps in full beside its plain field, any character up to a count, so nothing is lost
// silently at save. A refused edit is undone at once and a note beside the box says why, without a message box
// that would take the keys typed next.
#pragma once
#include <cstddef>

#include <QObject>
#include <QString>

#include "core/journal_entry.h"  // the refusal messages

class QLineEdit;

namespace tallimo {

enum class GuardRule {
  Cp932Bytes,  // code page 932 only, at most limit bytes of it (0: no limit)
  Characters   // any character, at most limit of them
};

class TextGuard : public QObject {
  Q_OBJECT
 public:
  TextGuard(QLineEdit* box, std::size_t limit, GuardRule rule = GuardRule::Cp932Bytes);

 private:
  // The refusal for a text, or null when it is accepted.
  const char* Refusal(const QString& text) const;
  void OnEdited(const QString& text);
  QLineEdit* box_;
  std::size_t limit_;
  GuardRule rule_;
  QString accepted_;
};

}  // namespace tallimo

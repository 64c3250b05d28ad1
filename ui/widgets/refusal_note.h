// Saying no without taking the keyboard away: a short note under the box that refused an edit,
// with a beep, in place of a message box that would swallow the next keys typed.
#pragma once
#include <QString>

class QLabel;
class QWidget;

namespace tallimo {

// Shows why beneath box (inside its window) for a few seconds; one note per window, reused.
void ShowRefusalNote(QWidget* box, const QString& why);

// The window's note, or nullptr when none was ever shown there (objectName "RefusalNote").
QLabel* RefusalNoteOf(QWidget* window);

}  // namespace tallimo

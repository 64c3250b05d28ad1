// The note is a plain child label of the box's window, raised above its neighbours and placed
// under the box, or above it when the window ends first; a timer hides it again.
#include "ui/widgets/refusal_note.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace tallimo {

namespace {

constexpr int kShownMs = 5000;

}  // namespace

QLabel* RefusalNoteOf(QWidget* window) {
  return window ? window->findChild<QLabel*>(QStringLiteral("RefusalNote"), Qt::FindDirectChildrenOnly) : nullptr;
}

void ShowRefusalNote(QWidget* box, const QString& why) {
  QApplication::beep();
  QWidget* window = box->window();
  QLabel* note = RefusalNoteOf(window);
  if (note == nullptr) {
    note = new QLabel(window);
    note->setObjectName(QStringLiteral("RefusalNote"));
    note->setWordWrap(true);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setStyleSheet(
        QStringLiteral("QLabel { background: #fff8d0; color: #8a1f11; border: 1px solid #d9b44a;"
                       " padding: 2px 4px; }"));
    auto* timer = new QTimer(note);
    timer->setObjectName(QStringLiteral("RefusalNoteTimer"));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, note, &QWidget::hide);
  }
  note->setText(why);
  const QPoint under = box->mapTo(window, QPoint(0, box->height() + 1));
  const int width = std::max(80, std::min(std::max(box->width(), 320), window->width() - under.x() - 4));
  note->setFixedWidth(width);
  const int height = note->heightForWidth(width);
  int top = under.y();
  if (top + height > window->height()) top = box->mapTo(window, QPoint(0, 0)).y() - height - 1;
  note->setGeometry(under.x(), std::max(0, top), width, height);
  note->show();
  note->raise();
  note->findChild<QTimer*>(QStringLiteral("RefusalNoteTimer"))->start(kShownMs);
}

}  // namespace tallimo

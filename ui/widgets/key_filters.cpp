#include "ui/widgets/key_filters.h"

#include <algorithm>
#include <optional>

#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/date.h"
#include "core/journal_entry.h"
#include "core/money.h"

namespace tallimo {

DefaultButtonFilter::DefaultButtonFilter(QAbstractButton* button, QObject* parent) : QObject(parent), button_(button) {}

bool DefaultButtonFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (button_->isEnabled()) button_->click();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

MenuShortcutFilter::MenuShortcutFilter(QList<QKeySequence> shortcuts, QObject* parent)
    : QObject(parent), shortcuts_(std::move(shortcuts)) {}

namespace {

// The box whose text a key would edit: a writable line edit, or an editable combo's.
QLineEdit* TextBoxOf(QObject* watched) {
  if (auto* combo = qobject_cast<QComboBox*>(watched)) return combo->isEditable() ? combo->lineEdit() : nullptr;
  auto* box = qobject_cast<QLineEdit*>(watched);
  return box != nullptr && !box->isReadOnly() ? box : nullptr;
}

// Select all, cut, copy and paste act on the box's text; undo does while the box has typing to
// take back, and otherwise takes back the last change of the book as before.
bool IsEditingKeyFor(const QKeyEvent* key, const QLineEdit* box) {
  for (QKeySequence::StandardKey standard :
       {QKeySequence::SelectAll, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste}) {
    if (key->matches(standard)) return true;
  }
  return key->matches(QKeySequence::Undo) && box->isUndoAvailable();
}

}  // namespace

bool MenuShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    // The box's own editing comes first; the menu keys Ctrl+A and Ctrl+X work everywhere else.
    if (const QLineEdit* box = TextBoxOf(watched); box != nullptr && IsEditingKeyFor(key, box))
      return QObject::eventFilter(watched, event);
    if (shortcuts_.contains(pressed)) {
      // Not accepted: the key goes on to the window's shortcuts instead of the box.
      event->ignore();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

bool AmountFormatFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A message box or a menu taking the focus for a moment is not leaving the box.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        const QString reformatted = QString::fromStdString(ReformatAmountText(box->text().toStdString()));
        if (reformatted != box->text()) box->setText(reformatted);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

std::string StepDateTextByMonths(const std::string& text, int months) {
  const std::optional<Date> date = ParseDate(text);
  if (!date) return text;
  int year = 0, month = 0, day = 0;
  date->Ymd(year, month, day);
  const int monthIndex = year * 12 + (month - 1) + months;
  year = monthIndex / 12;
  month = monthIndex % 12 + 1;
  if (year < OpenStartDate().Year() || year > OpenEndDate().Year()) return text;
  const std::optional<Date> stepped = Date::FromYmd(year, month, std::min(day, DaysInMonth(year, month)));
  return stepped ? stepped->ToSlashText() : text;
}

bool DateStepKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box != nullptr && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      const std::string text = box->text().toStdString();
      std::optional<std::string> stepped;
      switch (key->key()) {
        case Qt::Key_Up:
          stepped = StepDateText(text, +1);
          break;
        case Qt::Key_Down:
          stepped = StepDateText(text, -1);
          break;
        case Qt::Key_PageUp:
          stepped = StepDateTextByMonths(text, +1);
          break;
        case Qt::Key_PageDown:
          stepped = StepDateTextByMonths(text, -1);
          break;
        default:
          break;
      }
      if (stepped) {
        const QString next = QString::fromStdString(*stepped);
        if (next != box->text()) box->setText(next);
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallimo

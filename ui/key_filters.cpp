/*
 * Sets up the keyboard and focus behaviour the panels use. Each filter is installed on the widgets
 * it watches and passes every event it does not handle on to the base filter. DefaultButtonFilter
 * clicks its button on Enter. MenuShortcutFilter lets the menu's shortcuts win over the text
 * boxes. AmountFormatFilter rewrites an amount when its box loses the focus.
 */
#include "ui/key_filters.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/money.h"

namespace tallimo {

DefaultButtonFilter::DefaultButtonFilter(QAbstractButton* button, QObject* parent)
    : QObject(parent), button_(button) {}

bool DefaultButtonFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Only the keypad flag is masked off, so both Enter keys count, while Shift+Enter or
    // Ctrl+Enter goes on to the widget.
    if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (button_->isEnabled()) button_->click();
      // The key is consumed even when the button is disabled, so Enter never reaches the box
      // itself.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

MenuShortcutFilter::MenuShortcutFilter(QList<QKeySequence> shortcuts, QObject* parent)
    : QObject(parent), shortcuts_(std::move(shortcuts)) {}

bool MenuShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The pressed key is compared as a whole sequence with the stored shortcuts, so Ctrl+A matches
    // only a stored Ctrl+A.
    const QKeySequence pressed(key->keyCombination());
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
        // The text is set only when the formatting changed it, so a box already in "#,##0" keeps
        // its cursor and sends no change signal.
        if (reformatted != box->text()) box->setText(reformatted);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallimo

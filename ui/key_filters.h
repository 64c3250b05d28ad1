// Keyboard behaviour a plain window lacks: Enter in the entry panel pressing its add button,
// and the menu's Ctrl shortcuts reaching the menu from inside text boxes.
#pragma once
#include <QKeySequence>
#include <QList>
#include <QObject>

class QAbstractButton;

namespace tallimo {

// Enter or Return in a watched widget clicks the button, like a dialog's default button.
class DefaultButtonFilter : public QObject {
 public:
  DefaultButtonFilter(QAbstractButton* button, QObject* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;
 private:
  QAbstractButton* button_;
};

// Text boxes take Ctrl+A and Ctrl+X as select-all and cut; for the menu's own shortcuts
// this filter hands the key back so the menu item runs instead.
class MenuShortcutFilter : public QObject {
 public:
  MenuShortcutFilter(QList<QKeySequence> shortcuts, QObject* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;
 private:
  QList<QKeySequence> shortcuts_;
};

// A box that loses the focus to another box of the window rewrites its amount as "#,##0".
class AmountFormatFilter : public QObject {
 public:
  explicit AmountFormatFilter(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tallimo

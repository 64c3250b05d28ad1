// Keyboard behaviour a plain window lacks: Enter in the entry panel pressing its add button,
// the menu's Ctrl shortcuts reaching the menu from inside the window's widgets, and stepping dates by key.
#pragma once
#include <QKeySequence>
#include <QList>
#include <QObject>

#include <string>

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

// Hands the menu's own shortcuts back from the watched widgets so the menu item runs, except
// that a box taking text keeps its editing keys (Ctrl+A/X/C/V, and Ctrl+Z while it has typing to
// take back): Ctrl+X there cuts and never quits. Elsewhere (the journal list) Ctrl+A and Ctrl+X
// are 名前をつけて保存 and 終了.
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

// Up and Down move a date box's date a day later and earlier, PageUp and PageDown a month,
// as the spinner beside it steps (a text that is no date stays as it is).
class DateStepKeys : public QObject {
 public:
  explicit DateStepKeys(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The date text a number of months later (earlier when negative): the same day, or the
// month's last day when it has fewer; a text that is no date, or a step out of range, unchanged.
std::string StepDateTextByMonths(const std::string& text, int months);

}  // namespace tallimo

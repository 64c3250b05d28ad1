/*
 * Keeps the three class lists and the opening balance box in step with the engine's cascading
 * class rules. On each real focus change of a list, Read copies all four controls into a
 * ClassChoice, RefillClassLists reworks it for one level, and Write puts it back. Entering 所属1
 * also records its class and the balance, so passing through without choosing another class
 * restores that balance. The filter never eats an event, so the lists keep their own focus
 * handling.
 */
#include "ui/widgets/class_combos.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tallimo {
namespace {

std::vector<std::string> Items(const QComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}

void Fill(QComboBox* box, const std::vector<std::string>& items, int chosen) {
  // Signals stay blocked while the box is cleared and refilled, so the momentary empty list and
  // index changes reach no listener.
  const QSignalBlocker block(box);
  box->clear();
  for (const std::string& item : items) box->addItem(QString::fromStdString(item));
  box->setCurrentIndex(chosen);
}

}  // namespace

ClassCombos::ClassCombos(QComboBox* class1, QComboBox* class2, QComboBox* class3, QLineEdit* openingBalance,
                         QObject* parent)
    : QObject(parent), class1_(class1), class2_(class2), class3_(class3), openingBalance_(openingBalance) {
  for (QComboBox* box : {class1_, class2_, class3_}) box->installEventFilter(this);
}

ClassChoice ClassCombos::Read() const {
  ClassChoice c;
  c.list1 = Items(class1_);
  c.list2 = Items(class2_);
  c.list3 = Items(class3_);
  c.chosen1 = class1_->currentIndex();
  c.chosen2 = class2_->currentIndex();
  c.chosen3 = class3_->currentIndex();
  c.openingText = openingBalance_->text().toStdString();
  c.openingEnabled = openingBalance_->isEnabled();
  return c;
}

void ClassCombos::Write(const ClassChoice& c) {
  Fill(class1_, c.list1, c.chosen1);
  Fill(class2_, c.list2, c.chosen2);
  Fill(class3_, c.list3, c.chosen3);
  // Set only when it differs, since setText would reset the box's cursor and undo history even for
  // the same text.
  if (openingBalance_->text().toStdString() != c.openingText)
    openingBalance_->setText(QString::fromStdString(c.openingText));
  openingBalance_->setEnabled(c.openingEnabled);
}

void ClassCombos::Refill(ClassLevel level) {
  ClassChoice c = Read();
  RefillClassLists(level, c);
  // Refilling the first list empties the choice for a moment, which the class rule reads as
  // "no balance"; only a real change of class may apply that rule.
  if (onEntry_ && !onEntry_->class1.empty() && c.Chosen1() == onEntry_->class1) {
    c.openingText = onEntry_->openingText;
    c.openingEnabled = onEntry_->openingEnabled;
  }
  Write(c);
}

void ClassCombos::ShowOnly(const std::string& class1, const std::string& class2, const std::string& class3) {
  ClassChoice c = Read();
  c.list1 = {class1};
  c.list2 = {class2};
  c.list3 = {class3};
  // Each list then holds one entry, and index 0 chooses it.
  c.chosen1 = c.chosen2 = c.chosen3 = 0;
  Write(c);
}

bool ClassCombos::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
  // Opening and closing a list's popup moves the focus too; only real entering and leaving count.
  const auto reason = static_cast<QFocusEvent*>(event)->reason();
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
  const bool in = event->type() == QEvent::FocusIn;
  if (watched == class1_ && in)
    onEntry_ = OnEntry{class1_->currentText().toStdString(), openingBalance_->text().toStdString(),
                       openingBalance_->isEnabled()};
  // Entering 所属1 refills level Class1 and leaving it refills Class2; 所属2 refills Class2 on
  // entering and Class3 on leaving; 所属3 refills Class3 only on entering.
  if (watched == class1_) Refill(in ? ClassLevel::Class1 : ClassLevel::Class2);
  // The snapshot is dropped only after the leaving refill has used it, so later refills of other
  // lists never restore the balance.
  if (watched == class1_ && !in)
    onEntry_.reset();
  else if (watched == class2_)
    Refill(in ? ClassLevel::Class2 : ClassLevel::Class3);
  else if (watched == class3_ && in)
    Refill(ClassLevel::Class3);
  // Always false: each list still gets every focus event.
  return false;
}

}  // namespace tallimo

/*
 * Keeps three class combo boxes and an opening text field in step with RefillClassLists. On each
 * real focus change it reads their lists, choices and text into a ClassChoice, lets
 * RefillClassLists rework it for a step number, and writes the result back. Every fill blocks the
 * combo's signals, so a refill does not itself fire index or text changes.
 */
#include "ui/class_combos.h"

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

// With the signals blocked, listeners see neither the emptied box nor the new index. A chosen
// value of -1 leaves nothing selected.
void Fill(QComboBox* box, const std::vector<std::string>& items, int chosen) {
  const QSignalBlocker block(box);
  box->clear();
  for (const std::string& item : items) box->addItem(QString::fromStdString(item));
  box->setCurrentIndex(chosen);
}

}  // namespace

ClassCombos::ClassCombos(QComboBox* combo1, QComboBox* combo2, QComboBox* combo3, QLineEdit* text1, QObject* parent)
    : QObject(parent), combo1_(combo1), combo2_(combo2), combo3_(combo3), text1_(text1) {
  for (QComboBox* box : {combo1_, combo2_, combo3_}) box->installEventFilter(this);
}

ClassChoice ClassCombos::Read() const {
  ClassChoice c;
  c.list1 = Items(combo1_);
  c.list2 = Items(combo2_);
  c.list3 = Items(combo3_);
  c.chosen1 = combo1_->currentIndex();
  c.chosen2 = combo2_->currentIndex();
  c.chosen3 = combo3_->currentIndex();
  c.openingText = text1_->text().toStdString();
  c.openingEnabled = text1_->isEnabled();
  return c;
}

// The text is set only when it differs, so an unchanged field is not reset.
void ClassCombos::Write(const ClassChoice& c) {
  Fill(combo1_, c.list1, c.chosen1);
  Fill(combo2_, c.list2, c.chosen2);
  Fill(combo3_, c.list3, c.chosen3);
  if (text1_->text().toStdString() != c.openingText) text1_->setText(QString::fromStdString(c.openingText));
  text1_->setEnabled(c.openingEnabled);
}

void ClassCombos::Refill(std::uint8_t syori) {
  ClassChoice c = Read();
  RefillClassLists(syori, c);
  Write(c);
}

// Each list becomes the single given name with index 0 chosen; the opening text and its enabled
// state are written back unchanged.
void ClassCombos::ShowOnly(const std::string& class1, const std::string& class2, const std::string& class3) {
  ClassChoice c = Read();
  c.list1 = {class1};
  c.list2 = {class2};
  c.list3 = {class3};
  c.chosen1 = c.chosen2 = c.chosen3 = 0;
  Write(c);
}

// Entering combo1 refills for 0 and leaving it for 1; entering combo2 refills for 1 and leaving it
// for 2; entering combo3 refills for 2, and leaving combo3 does nothing. The filter always returns
// false, so the combos still get every event.
bool ClassCombos::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
  // Opening and closing a list's popup moves the focus too; only real entering and leaving count.
  const auto reason = static_cast<QFocusEvent*>(event)->reason();
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
  const bool in = event->type() == QEvent::FocusIn;
  if (watched == combo1_) Refill(in ? 0 : 1);
  else if (watched == combo2_) Refill(in ? 1 : 2);
  else if (watched == combo3_ && in) Refill(2);
  return false;
}

}  // namespace tallimo

/*
 * Builds the account frame as a grid, with labels in column 0 and controls in column 1, and reads
 * its controls back as an AccountInput. Every widget is made with the frame as its parent. The
 * code and name boxes get a TextGuard with no byte limit and the opening balance box an
 * AmountFormatFilter. The three class lists and the balance box go to one ClassCombos, which keeps
 * them in step.
 */
#include "ui/widgets/account_fields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/widgets/class_combos.h"
#include "ui/widgets/key_filters.h"
#include "ui/widgets/text_guard.h"
#include "ui/platform/ui_fonts.h"

namespace tallimo {

// Copies the six controls' texts as they stand, in the order code, name, 所属1 to 3, opening
// balance; nothing is checked or converted here.
AccountInput AccountFields::Input() const {
  return {code->text().toStdString(),          name->text().toStdString(),
          class1->currentText().toStdString(), class2->currentText().toStdString(),
          class3->currentText().toStdString(), openingBalance->text().toStdString()};
}

AccountFields BuildAccountFields(QWidget* parent) {
  AccountFields f;
  f.frame = new QGroupBox(QStringLiteral("勘定科目追加・変更"), parent);
  f.frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(f.frame);

  auto label = [&](const char* text, int row) {
    auto* l = new QLabel(QString::fromUtf8(text), f.frame);
    grid->addWidget(l, row, 0);
  };
  // maxLength caps characters, not bytes; right alignment is given to the code and balance boxes
  // only.
  auto box = [&](const char* name, int maxLength, bool right) {
    auto* e = new QLineEdit(f.frame);
    e->setObjectName(QString::fromUtf8(name));
    e->setMaxLength(maxLength);
    e->setFont(InputFont());
    if (right) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
  };
  auto combo = [&](const char* name) {
    auto* c = new QComboBox(f.frame);
    c->setObjectName(QString::fromUtf8(name));
    c->setEditable(false);
    c->setFont(InputFont());
    c->setMinimumWidth(160);
    return c;
  };

  label("コード（4桁まで、英字不可）", 0);
  f.code = box("Text3", 4, true);
  grid->addWidget(f.code, 0, 1);
  label("勘定科目", 1);
  f.name = box("Text4", 15, false);
  grid->addWidget(f.name, 1, 1);
  label("所属1", 2);
  f.class1 = combo("Combo1");
  grid->addWidget(f.class1, 2, 1);
  label("所属2", 3);
  f.class2 = combo("Combo2");
  grid->addWidget(f.class2, 3, 1);
  label("所属３", 4);
  f.class3 = combo("Combo3");
  grid->addWidget(f.class3, 4, 1);
  label("期首残高", 5);
  f.openingBalance = box("Text1", 20, true);
  f.openingBalance->setText(QStringLiteral("0"));
  grid->addWidget(f.openingBalance, 5, 1);

  // The name ends up in the book file: only characters code page 932 can hold.
  new TextGuard(f.name, 0);
  new TextGuard(f.code, 0);
  f.openingBalance->installEventFilter(new AmountFormatFilter(f.frame));
  // Made only after the balance box exists, since ClassCombos reads and writes it together with
  // the three lists.
  f.classes = new ClassCombos(f.class1, f.class2, f.class3, f.openingBalance, f.frame);
  return f;
}

}  // namespace tallimo

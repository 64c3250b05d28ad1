#include "ui/widgets/entry_panel.h"

#include <algorithm>
#include <limits>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include "core/money.h"
#include "ui/widgets/key_filters.h"
#include "ui/widgets/text_guard.h"
#include "ui/platform/twips.h"
#include "ui/platform/ui_fonts.h"
#include "ui/widgets/up_down.h"

namespace tallimo {

namespace {

// The description field of the book file holds 30 bytes of code page 932.
constexpr std::size_t kDescriptionBytes = 30;

QLineEdit* MakeBox(QWidget* parent, const QString& name, int maxLength, Qt::Alignment alignment) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setFont(InputFont());
  box->setMaxLength(maxLength);
  box->setAlignment(alignment | Qt::AlignVCenter);
  return box;
}

}  // namespace

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                  int height) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  PlaceTwips(label, left, top, width, height);
  return label;
}

QComboBox* MakeAccountSelector(QWidget* parent, const QString& name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The typed text is compared exactly, so nothing completes or recases it.
  combo->setCompleter(nullptr);
  combo->setFont(InputFont());
  return combo;
}

QString CheckMessagesText(const std::vector<std::string>& messages) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(messages.size()));
  for (const std::string& message : messages) lines << QString::fromStdString(message);
  return lines.join(u'\n');
}

void StepDateOnClicks(UpDown* spinner, QLineEdit* box, int upDays) {
  auto step = [box](int days) {
    const QString stepped = QString::fromStdString(StepDateText(box->text().toStdString(), days));
    if (stepped != box->text()) box->setText(stepped);
  };
  QObject::connect(spinner, &UpDown::upClicked, box, [step, upDays] { step(upDays); });
  QObject::connect(spinner, &UpDown::downClicked, box, [step, upDays] { step(-upDays); });
}

EntryTexts EntryPanel::Texts() const {
  return EntryTexts{date->text().toStdString(),         debitAccount->currentText().toStdString(),
                    debitAmount->text().toStdString(),  creditAccount->currentText().toStdString(),
                    creditAmount->text().toStdString(), description->text().toStdString()};
}

EntryPanel BuildEntryPanel(QWidget* frame) {
  EntryPanel panel;
  constexpr int kLabelLeft = 240;
  constexpr int kLabelWidth = 900;
  constexpr int kInputLeft = 1200;
  constexpr int kRowStep = 450;
  constexpr int kFirstRow = 330;
  constexpr int kBoxHeight = 360;
  auto rowTop = [&](int row) { return kFirstRow + row * kRowStep; };
  auto label = [&](const char* name, const char* caption, int row) {
    MakeLabel(frame, QString::fromUtf8(name), QString::fromUtf8(caption), kLabelLeft, rowTop(row) + 60, kLabelWidth);
  };

  label("Label1", "日付", 0);
  panel.date = MakeBox(frame, QStringLiteral("Text1"), 10, Qt::AlignLeft);
  PlaceTwips(panel.date, kInputLeft, rowTop(0), 1455, kBoxHeight);
  panel.dateSpinner = new UpDown(frame);
  panel.dateSpinner->setObjectName(QStringLiteral("UpDown1"));
  PlaceTwips(panel.dateSpinner, kInputLeft + 1455, rowTop(0), 255, kBoxHeight);
  MakeLabel(frame, QStringLiteral("Label2"), QStringLiteral("例：2004/01/10"), 3030, rowTop(0) + 60, 1785);

  label("Label3", "借方", 1);
  panel.debitAccount = MakeAccountSelector(frame, QStringLiteral("Combo1"));
  PlaceTwips(panel.debitAccount, kInputLeft, rowTop(1), 3495, kBoxHeight);

  label("Label4", "借方金額", 2);
  panel.debitAmount = MakeBox(frame, QStringLiteral("Text2"), 20, Qt::AlignRight);
  PlaceTwips(panel.debitAmount, kInputLeft, rowTop(2), 2055, kBoxHeight);

  label("Label5", "貸方", 3);
  panel.creditAccount = MakeAccountSelector(frame, QStringLiteral("Combo2"));
  PlaceTwips(panel.creditAccount, kInputLeft, rowTop(3), 3495, kBoxHeight);

  label("Label6", "貸方金額", 4);
  panel.creditAmount = MakeBox(frame, QStringLiteral("Text3"), 20, Qt::AlignRight);
  PlaceTwips(panel.creditAmount, kInputLeft, rowTop(4), 2055, kBoxHeight);

  label("Label7", "適用", 5);
  panel.description = MakeBox(frame, QStringLiteral("Text4"), 30, Qt::AlignLeft);
  PlaceTwips(panel.description, kInputLeft, rowTop(5), 3495, kBoxHeight);

  // The amount boxes widen, within the frame, until the largest amount the money type holds fits.
  const QString largest = QString::fromStdString(FormatMoney(std::numeric_limits<Money>::min()));
  for (QLineEdit* amount : {panel.debitAmount, panel.creditAmount}) {
    const int needed = amount->fontMetrics().horizontalAdvance(largest) + 16;
    amount->resize(std::min(std::max(amount->width(), needed), TwipsToPixels(3495)), amount->height());
  }

  StepDateOnClicks(panel.dateSpinner, panel.date, +1);
  panel.date->installEventFilter(new DateStepKeys(frame));

  auto* amounts = new AmountFormatFilter(frame);
  panel.debitAmount->installEventFilter(amounts);
  panel.creditAmount->installEventFilter(amounts);

  // Every box whose text can end up in the book refuses what the book file cannot hold.
  new TextGuard(panel.date, 0);
  new TextGuard(panel.debitAccount->lineEdit(), 0);
  new TextGuard(panel.debitAmount, 0);
  new TextGuard(panel.creditAccount->lineEdit(), 0);
  new TextGuard(panel.creditAmount, 0);
  new TextGuard(panel.description, kDescriptionBytes);
  return panel;
}

}  // namespace tallimo

/*
 * Builds the six journal-entry inputs, their labels, the date spinner and the date note inside a
 * frame laid out in twips, and wires quick-entry behaviour onto them. BuildEntryPanel creates the
 * widgets and installs the key, amount-format and text-guard filters. InstallEntryHelps then
 * attaches one EntryHelps object, owned by the date box, that watches the date and credit amount
 * boxes and keeps the note in step with the date text. Settle applies the same date and amount
 * rewriting on demand, and Texts hands the raw box texts on for validation.
 */
#include "ui/widgets/entry_panel.h"

#include <algorithm>
#include <limits>

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include "core/money.h"
#include "core/voucher.h"
#include "ui/widgets/entry_completion.h"
#include "ui/widgets/key_filters.h"
#include "ui/widgets/text_guard.h"
#include "ui/platform/twips.h"
#include "ui/platform/ui_fonts.h"
#include "ui/widgets/up_down.h"

namespace tallimo {

namespace {

// A description is kept in full beside the plain field; QLineEdit counts UTF-16 units, so its
// own limit leaves room for characters outside the basic plane and the guard counts characters.
constexpr int kDescriptionUnits = 2 * static_cast<int>(kMaxDescriptionCharacters);

// The length limit is counted by QLineEdit in UTF-16 units, and AlignVCenter is always added so
// callers choose only the horizontal alignment.
QLineEdit* MakeBox(QWidget* parent, const QString& name, int maxLength, Qt::Alignment alignment) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setFont(InputFont());
  box->setMaxLength(maxLength);
  box->setAlignment(alignment | Qt::AlignVCenter);
  return box;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A focus change that is the user moving between boxes, not a menu or message box passing by.
bool IsRealFocusChange(QEvent* event) {
  // Only reached for focus events, so the cast is valid; ActiveWindow and Popup reasons come from
  // another window or a menu taking focus for a moment.
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Parented to the date box, so it lives exactly as long as that box and needs no owner elsewhere.
class EntryHelps : public QObject {
 public:
  // The panel struct is copied so the filter keeps the widget pointers after the caller's
  // EntryPanel goes away.
  EntryHelps(const EntryPanel& panel, EntryDates dates) : QObject(panel.date), panel_(panel), dates_(std::move(dates)) {
    panel_.date->installEventFilter(this);
    panel_.creditAmount->installEventFilter(this);
    connect(panel_.date, &QLineEdit::textChanged, this, &EntryHelps::UpdateNote);
  }

  // Every branch ends in the base filter, so the boxes still receive the focus events themselves.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == panel_.date) {
      // A mouse click is left out so the caret lands where the user clicked instead of the whole
      // date being selected.
      if (event->type() == QEvent::FocusIn && IsRealFocusChange(event) &&
          static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        // Typing a date replaces the one shown, however the box was reached.
        panel_.date->selectAll();
      } else if (event->type() == QEvent::FocusOut && IsRealFocusChange(event)) {
        // Only the short form is expanded here; text the short reader rejects is left exactly as
        // typed.
        const std::optional<Date> date =
            ReadShortDate(panel_.date->text().toStdString(), dates_.fiscalYear(), dates_.today());
        if (date) panel_.date->setText(Q(date->ToSlashText()));
      }
      // The note is recomputed on any focus change, popups included, so it appears and disappears
      // together with the box's focus.
      if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) UpdateNote();
    } else if (watched == panel_.creditAmount && event->type() == QEvent::FocusIn && IsRealFocusChange(event)) {
      // Copies the debit amount only into an empty credit box, and selects it so a different
      // amount can simply be typed over it.
      if (panel_.creditAmount->text().isEmpty() && !panel_.debitAmount->text().isEmpty()) {
        panel_.creditAmount->setText(Q(ReformatAmountText(panel_.debitAmount->text().toStdString())));
        panel_.creditAmount->selectAll();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The note shows while the date box is being typed in and names a date outside the year.
  void UpdateNote() {
    QLabel* note = panel_.dateNote;
    const std::optional<FiscalYear> year = dates_.fiscalYear();
    std::optional<Date> date;
    // The date is read only while a fiscal year exists and the box has focus; otherwise date stays
    // empty and the note hides.
    if (year && panel_.date->hasFocus()) date = ReadEntryDate(panel_.date->text(), year, dates_.today());
    // When date is set, year is known to be set as well, so dereferencing it here is fine.
    if (!date || year->Contains(*date)) {
      note->hide();
      return;
    }
    note->setText(Q(std::string(msg::kOutsideFiscalYearPrefix) + year->Text() + msg::kOutsideFiscalYearSuffix));
    QWidget* window = panel_.date->window();
    // The note is moved onto the top-level window so it can overlap widgets outside the frame
    // instead of being clipped by it.
    if (note->parentWidget() != window) note->setParent(window);
    // Places the note one pixel below the date box's bottom edge, in window coordinates.
    const QPoint under = panel_.date->mapTo(window, QPoint(0, panel_.date->height() + 1));
    // The size is fitted to the new text before showing, and raise keeps the note above its
    // sibling widgets.
    note->adjustSize();
    note->move(under);
    note->show();
    note->raise();
  }

  const EntryPanel panel_;
  EntryDates dates_;
};

}  // namespace

// Short forms are tried first, so "3/15" takes its year from the fiscal year before the general
// parser gets a chance to read it.
std::optional<Date> ReadEntryDate(const QString& text, const std::optional<FiscalYear>& year, Date today) {
  const std::string typed = text.toStdString();
  if (std::optional<Date> date = ReadShortDate(typed, year, today)) return date;
  return ParseDate(typed, today);
}

void InstallEntryHelps(const EntryPanel& panel, EntryDates dates) { new EntryHelps(panel, std::move(dates)); }

// Rewrites the date only when the short reader understands the text; otherwise the text stays for
// validation to report.
void EntryPanel::Settle(const std::optional<FiscalYear>& year, Date today) const {
  if (const std::optional<Date> date = ReadShortDate(this->date->text().toStdString(), year, today)) {
    this->date->setText(Q(date->ToSlashText()));
  }
  for (QLineEdit* amount : {debitAmount, creditAmount}) {
    const QString reformatted = Q(ReformatAmountText(amount->text().toStdString()));
    // Writes only on a change, so an amount already in the book's form does not emit textChanged.
    if (reformatted != amount->text()) amount->setText(reformatted);
  }
}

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

// Both connections use box as their context object, so they are dropped when the box is destroyed.
void StepDateOnClicks(UpDown* spinner, QLineEdit* box, int upDays) {
  auto step = [box](int days) {
    const QString stepped = QString::fromStdString(StepDateText(box->text().toStdString(), days));
    // Setting text only on a change avoids a textChanged signal when the step leaves the text as
    // it was.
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
  // Rows are 450 twips apart starting at 330; row 2 starts at 330 + 2 × 450 = 1230, and its label
  // sits 60 lower at 1290.
  auto rowTop = [&](int row) { return kFirstRow + row * kRowStep; };
  auto label = [&](const char* name, const char* caption, int row) {
    MakeLabel(frame, QString::fromUtf8(name), QString::fromUtf8(caption), kLabelLeft, rowTop(row) + 60, kLabelWidth);
  };

  label("Label1", "日付", 0);
  panel.date = MakeBox(frame, QStringLiteral("Text1"), 10, Qt::AlignLeft);
  PlaceTwips(panel.date, kInputLeft, rowTop(0), 1455, kBoxHeight);
  panel.dateSpinner = new UpDown(frame);
  panel.dateSpinner->setObjectName(QStringLiteral("UpDown1"));
  // The spinner sits directly to the right of the 1455-twip date box, at 1200 + 1455 = 2655.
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
  panel.description = MakeBox(frame, QStringLiteral("Text4"), kDescriptionUnits, Qt::AlignLeft);
  PlaceTwips(panel.description, kInputLeft, rowTop(5), 3495, kBoxHeight);

  // The amount boxes widen, within the frame, until the largest amount the money type holds fits.
  const QString largest = QString::fromStdString(FormatMoney(std::numeric_limits<Money>::min()));
  for (QLineEdit* amount : {panel.debitAmount, panel.creditAmount}) {
    // The needed width is the pixel width of the formatted minimum Money value plus 16 pixels; the
    // box never shrinks below its placed width and never grows past 3495 twips.
    const int needed = amount->fontMetrics().horizontalAdvance(largest) + 16;
    amount->resize(std::min(std::max(amount->width(), needed), TwipsToPixels(3495)), amount->height());
  }

  // The completion helpers are made only after the combos exist, since each one is built on its
  // combo.
  panel.debitCompletion = new AccountCompletion(panel.debitAccount);
  panel.creditCompletion = new AccountCompletion(panel.creditAccount);
  panel.dateNote = new QLabel(frame);
  panel.dateNote->setObjectName(QStringLiteral("DateNote"));
  // Mouse clicks pass through the note to whatever lies under it.
  panel.dateNote->setAttribute(Qt::WA_TransparentForMouseEvents);
  panel.dateNote->setStyleSheet(
      QStringLiteral("QLabel { background: #fff8d0; color: #8a1f11; border: 1px solid #d9b44a; padding: 1px 4px; }"));
  panel.dateNote->hide();

  StepDateOnClicks(panel.dateSpinner, panel.date, +1);
  panel.date->installEventFilter(new DateStepKeys(frame));

  // One filter instance serves both amount boxes and is owned by the frame.
  auto* amounts = new AmountFormatFilter(frame);
  panel.debitAmount->installEventFilter(amounts);
  panel.creditAmount->installEventFilter(amounts);

  // Every box whose text can end up in the book refuses what the book file cannot hold.
  new TextGuard(panel.date, 0);
  new TextGuard(panel.debitAccount->lineEdit(), 0);
  new TextGuard(panel.debitAmount, 0);
  new TextGuard(panel.creditAccount->lineEdit(), 0);
  new TextGuard(panel.creditAmount, 0);
  new TextGuard(panel.description, kMaxDescriptionCharacters, GuardRule::Characters);
  return panel;
}

}  // namespace tallimo

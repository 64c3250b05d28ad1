// Laid out in twips as drawn (15 to a pixel); the seven number boxes are one set, Text(0) ..
// Text(6), each editing one print option.
#include "ui/dialogs/print_settings_dialog.h"

#include <iterator>
#include <string>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "print/qt_printer_surface.h"
#include "settings/ini_file.h"
#include "ui/platform/dialog_parts.h"
#include "ui/widgets/entry_panel.h"
#include "ui/platform/twips.h"
#include "ui/platform/ui_messages.h"
#include "ui/platform/window_layout.h"

namespace tallimo {

using dialog::kToolWindow;
using dialog::MakeButton;
using dialog::MakeFrame;
using dialog::Q;
using dialog::U;

namespace {

// One box of the set: its caption before it, "mm" after it unless it is the font size.
struct BoxSpec {
  // The print option this box edits, held as text, so the box's string is stored exactly as typed.
  std::string PrintOptions::*option;
  int frame;  // 0 線の太さ, 1 余白, 2 フォント
  const char* caption;
  int top;
};

// Array order fixes each box's index: kBoxes[i] is Text(i) and numberBoxes_[i], and the opening,
// defaults and Confirm loops all rely on this. top is the box's offset inside its frame, and its
// label sits 45 twips lower.
constexpr BoxSpec kBoxes[] = {
    {&PrintOptions::solidLineMm, 0, "実線", 300},      {&PrintOptions::totalLineMm, 0, "合計線", 690},
    {&PrintOptions::closingLineMm, 0, "締切線", 1080}, {&PrintOptions::topMarginMm, 1, "上", 300},
    {&PrintOptions::leftMarginMm, 1, "左", 690},       {&PrintOptions::bottomMarginMm, 1, "下", 1080},
    {&PrintOptions::fontPoints, 2, "サイズ：", 300},
};
// Frame index of the font box; a box in this frame gets a wider caption, sits further right and
// has no mm label.
constexpr int kFontFrame = 2;

}  // namespace

bool IsHalfWidthNumber(const QString& text) {
  // Accepts forms such as " 1.5 ", "-2", "3." and ".5"; rejects an empty text, a lone dot,
  // exponents and full-width digits.
  static const QRegularExpression number(QStringLiteral("^\\s*[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)\\s*$"));
  return number.match(text).hasMatch();
}

PrintSettingsDialog::PrintSettingsDialog(RunState& run, PrintDevices& devices, Prompter& prompter,
                                         FontChoice& fontChooser, QWidget* owner)
    : QDialog(owner, kToolWindow), run_(run), devices_(devices), prompter_(prompter), fontChooser_(fontChooser) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("印刷設定"));

  QGroupBox* printer = MakeFrame(this, "Frame1", "プリンタ", 120, 120, 5175, 735);
  printerList_ = new QComboBox(printer);
  printerList_->setObjectName(QStringLiteral("Combo1"));
  printerList_->setEditable(false);
  PlaceTwips(printerList_, 240, 300, 4695, 315);

  QGroupBox* table = MakeFrame(this, "Frame2", "表の設定（Exceｌ非使用印刷時）", 120, 960, 5175, 4170);
  QGroupBox* frames[3] = {
      MakeFrame(table, "Frame3", "線の太さ", 120, 270, 2400, 1500),
      MakeFrame(table, "Frame4", "余白", 2640, 270, 2415, 1500),
      MakeFrame(table, "Frame5", "フォント", 120, 1860, 4935, 1320),
  };
  // Labels are named Label1 onward in creation order, so moving a call renames the labels after
  // it. The counter ends at Label18, and Label19 is named directly for the font name.
  int labelNumber = 1;
  auto label = [&labelNumber](QWidget* parent, const QString& caption, int left, int top, int width) {
    return MakeLabel(parent, QStringLiteral("Label%1").arg(labelNumber++), caption, left, top, width);
  };
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    const BoxSpec& entry = kBoxes[i];
    QWidget* frame = frames[entry.frame];
    const bool fontSize = entry.frame == kFontFrame;
    label(frame, U(entry.caption), 120, entry.top + 45, fontSize ? 900 : 780);
    auto* box = new QLineEdit(frame);
    box->setObjectName(QStringLiteral("Text(%1)").arg(i));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(box, fontSize ? 1020 : 900, entry.top, 975, 300);
    // Only the length boxes get the mm label, at 1935 twips, just right of the box that runs from
    // 900 to 1875.
    if (!fontSize) label(frame, QStringLiteral("mm"), 1935, entry.top + 45, 400);
    numberBoxes_[i] = box;
  }
  label(frames[2], U("スタイル："), 2280, 345, 900);
  label(frames[2], U("標準"), 3180, 345, 900);
  label(frames[2], U("フォント名："), 120, 735, 1100);
  fontNameLabel_ = MakeLabel(frames[2], QStringLiteral("Label19"), QString(), 1220, 690, 2640, 330);
  fontNameLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* choose = MakeButton(frames[2], "Command4", "選択", 3960, 675, 855, 360);
  connect(choose, &QPushButton::clicked, this, &PrintSettingsDialog::ChooseFont);

  QGroupBox* other = MakeFrame(table, "Frame6", "その他", 120, 3270, 4935, 720);
  label(other, U("用紙サイズ"), 120, 330, 1200);
  label(other, U("A4"), 1440, 330, 600);

  auto* confirm = MakeButton(this, "Command1", "設定(&O)", 1320, 5265, 1215, 375);
  auto* defaults = MakeButton(this, "Command2", "初期値に戻す", 2640, 5265, 1440, 375);
  auto* cancel = MakeButton(this, "Command3", "キャンセル", 4185, 5265, 1110, 375);
  confirm->setDefault(true);
  connect(confirm, &QPushButton::clicked, this, &PrintSettingsDialog::Confirm);
  connect(defaults, &QPushButton::clicked, this, &PrintSettingsDialog::RestoreDefaults);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(TwipsToPixels(5415), TwipsToPixels(5775));

  // Opening: the settings in force and the devices there are now.
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) numberBoxes_[i]->setText(Q(run_.printOptions.*kBoxes[i].option));
  fontNameLabel_->setText(Q(run_.printOptions.fontName));
  printerList_->clear();
  for (const std::string& name : Printers()) printerList_->addItem(Q(name));
  // findText gives -1 when the stored printer is not installed, which leaves no entry selected;
  // Confirm then stores an empty printer name.
  printerList_->setCurrentIndex(
      printerList_->findText(Q(run_.printOptions.printer), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void PrintSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the window that opened it.
  if (QWidget* owner = parentWidget()) CentreOn(this, owner->frameGeometry());
}

void PrintSettingsDialog::ChooseFont() {
  // The chooser opens on the face and size this dialog shows, the ones in use; an empty face
  // prints in the default gothic.
  FontChoice inUse{fontNameLabel_->text(), FontPointsBox()->text().toDouble()};
  if (inUse.face.isEmpty()) inUse.face = QString::fromLatin1(kDefaultFontFace);
  const std::optional<FontChoice> chosen = prompter_.ChooseFont(inUse);
  // A cancelled chooser, or a choice without a face, changes nothing.
  if (!chosen || chosen->face.isEmpty()) return;
  // The choice is kept in the shared fontChooser even if this dialog is then cancelled, while the
  // boxes change only on screen until Confirm.
  fontChooser_ = *chosen;
  FontPointsBox()->setText(QString::number(chosen->points));
  fontNameLabel_->setText(chosen->face);
}

// Finds the font size box by its member pointer rather than by a fixed index; with kBoxes as
// written this is Text(6), so the nullptr return is not reached.
QLineEdit* PrintSettingsDialog::FontPointsBox() const {
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    if (kBoxes[i].option == &PrintOptions::fontPoints) return numberBoxes_[i];
  }
  return nullptr;
}

void PrintSettingsDialog::RestoreDefaults() {
  // Defaults fill only the seven number boxes; the printer choice and the font name keep what they
  // show.
  const PrintOptions defaults = DefaultPrintOptions({});
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) numberBoxes_[i]->setText(Q(defaults.*kBoxes[i].option));
}

void PrintSettingsDialog::Confirm() {
  // Every box is checked before anything is stored, so one bad entry leaves the settings untouched
  // and puts the cursor in that box.
  for (QLineEdit* box : numberBoxes_) {
    if (!IsHalfWidthNumber(box->text())) {
      prompter_.Message(U(msg::kHalfWidthNumbers), MessageIcon::None);
      box->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  PrintOptions chosen;
  chosen.printer = printerList_->currentIndex() < 0 ? std::string() : printerList_->currentText().toStdString();
  // Values are stored as the typed text, surrounding blanks and sign included, since
  // IsHalfWidthNumber allows them.
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) chosen.*kBoxes[i].option = numberBoxes_[i]->text().toStdString();
  chosen.fontName = fontNameLabel_->text().toStdString();
  run_.printOptions = chosen;
  // A device that is gone keeps the current one in use, silently; the file keeps the choice.
  if (!devices_.SelectPrinterByName(chosen.printer)) run_.printOptions.printer = devices_.CurrentName();
  // The file is written from chosen rather than from run_.printOptions, so the two can differ in
  // the printer after the line above.
  WriteIniValues(run_.session.iniFile, PrintOptionEntries(chosen));
  accept();
}

}  // namespace tallimo

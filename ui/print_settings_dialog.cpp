// Laid out in twips as drawn (15 to a pixel); the seven boxes are one indexed set, box i − 1
// editing PrintOptions[i].
#include "ui/print_settings_dialog.h"

#include <string>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "print/qt_printer_surface.h"
#include "settings/ini_file.h"
#include "ui/dialog_parts.h"
#include "ui/entry_panel.h"
#include "ui/twips.h"
#include "ui/ui_messages.h"

namespace tallimo {

using dialog::kToolWindow;
using dialog::MakeButton;
using dialog::MakeFrame;
using dialog::Q;
using dialog::U;

namespace {

// One box of the set: its caption before it, "mm" after it unless it is the font size.
struct BoxSpec {
  // Indexes the frames array built in the constructor; the caption is UTF-8 and goes through U,
  // and its label sits 45 twips below top so its text lines up with the box.
  int frame;  // 0 線の太さ, 1 余白, 2 フォント
  const char* caption;
  int top;
};

// This order is the order of text_, of the object names Text(0) to Text(6) and of PrintOptions 1
// to 7, so an entry cannot be moved or inserted without shifting all three; each frame's rows sit
// 390 twips apart (300, 690, 1080).
constexpr BoxSpec kBoxes[7] = {
    {0, "実線", 300}, {0, "合計線", 690}, {0, "締切線", 1080},
    {1, "上", 300},   {1, "左", 690},     {1, "下", 1080},
    {2, "サイズ：", 300},
};

}  // namespace

// Accepts ASCII digits only, with optional blanks around, an optional sign and at most one point:
// "12", " -0.5 ", "5." and ".5" pass, while "", ".", "1,000", "1e3" and full-width digits fail.
bool IsHalfWidthNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)\\s*$"));
  return number.match(text).hasMatch();
}

PrintSettingsDialog::PrintSettingsDialog(RunState& run, PrintDevices& devices, Prompter& prompter, FontChoice& fontChooser, QWidget* owner)
    : QDialog(owner, kToolWindow),
      run_(run),
      devices_(devices),
      prompter_(prompter),
      fontChooser_(fontChooser) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("印刷設定"));

  QGroupBox* printer = MakeFrame(this, "Frame1", "プリンタ", 120, 120, 5175, 735);
  combo1_ = new QComboBox(printer);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setEditable(false);
  PlaceTwips(combo1_, 240, 300, 4695, 315);

  QGroupBox* table = MakeFrame(this, "Frame2", "表の設定（Exceｌ非使用印刷時）", 120, 960, 5175, 4170);
  QGroupBox* frames[3] = {
      MakeFrame(table, "Frame3", "線の太さ", 120, 270, 2400, 1500),
      MakeFrame(table, "Frame4", "余白", 2640, 270, 2415, 1500),
      MakeFrame(table, "Frame5", "フォント", 120, 1860, 4935, 1320),
  };
  // Names labels Label1 upward in creation order: the seven captions and six "mm" labels take
  // Label1 to Label13, the font frame's three captions take Label14 to Label16, and the paper size
  // pair takes Label17 and Label18; box 0 gets Label1 and Label2, and the font size box gets
  // Label13 alone. Label19 is named directly, so moving any label call renames the ones after it.
  int labelNumber = 1;
  auto label = [&labelNumber](QWidget* parent, const QString& caption, int left, int top, int width) {
    return MakeLabel(parent, QStringLiteral("Label%1").arg(labelNumber++), caption, left, top, width);
  };
  for (int i = 0; i < 7; ++i) {
    const BoxSpec& entry = kBoxes[i];
    QWidget* frame = frames[entry.frame];
    const bool fontSize = entry.frame == 2;
    label(frame, U(entry.caption), 120, entry.top + 45, fontSize ? 900 : 780);
    auto* box = new QLineEdit(frame);
    box->setObjectName(QStringLiteral("Text(%1)").arg(i));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The font size box has a wider caption, so the box starts 120 twips further right, and no
    // unit follows it.
    PlaceTwips(box, fontSize ? 1020 : 900, entry.top, 975, 300);
    if (!fontSize) label(frame, QStringLiteral("mm"), 1935, entry.top + 45, 400);
    text_[i] = box;
  }
  label(frames[2], U("スタイル："), 2280, 345, 900);
  label(frames[2], U("標準"), 3180, 345, 900);
  label(frames[2], U("フォント名："), 120, 735, 1100);
  label19_ = MakeLabel(frames[2], QStringLiteral("Label19"), QString(), 1220, 690, 2640, 330);
  label19_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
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
  // At 15 twips to a pixel this is 361 by 385 pixels.
  setFixedSize(TwipsToPixels(5415), TwipsToPixels(5775));

  // Opening: the settings in force and the devices there are now.
  for (int i = 1; i <= 7; ++i) text_[i - 1]->setText(Q(run_.printOptions[i]));
  label19_->setText(Q(run_.printOptions[8]));
  combo1_->clear();
  for (const std::string& name : Printers()) combo1_->addItem(Q(name));
  // A stored printer that is not among the present devices matches nothing, which leaves index -1
  // and no selection; Confirm then stores an empty name.
  combo1_->setCurrentIndex(combo1_->findText(Q(run_.printOptions[0]), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void PrintSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the window that opened it.
  if (QWidget* owner = parentWidget()) {
    const QRect area = owner->frameGeometry();
    // Runs after the base show so that width and height are final; without an owner the dialog
    // stays where Qt put it.
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void PrintSettingsDialog::ChooseFont() {
  // The chooser opens on the face and size this dialog shows, the ones in use; an empty face
  // prints in the default gothic.
  FontChoice inUse{label19_->text(), text_[6]->text().toDouble()};
  if (inUse.face.isEmpty()) inUse.face = QString::fromLatin1(kDefaultFontFace);
  const std::optional<FontChoice> chosen = prompter_.ChooseFont(inUse);
  // Cancelling or choosing no face changes nothing; otherwise the shared font choice is updated at
  // once, while the boxes reach the settings only through Confirm.
  if (!chosen || chosen->face.isEmpty()) return;
  fontChooser_ = *chosen;
  text_[6]->setText(QString::number(chosen->points));
  label19_->setText(chosen->face);
}

void PrintSettingsDialog::RestoreDefaults() {
  // Resets only the seven boxes; the printer and the font face keep what the dialog shows.
  const PrintOptions defaults = DefaultPrintOptions({});
  for (int i = 1; i <= 7; ++i) text_[i - 1]->setText(Q(defaults[i]));
}

void PrintSettingsDialog::Confirm() {
  // Checks every box before anything is written: the first box that fails takes the focus, and the
  // dialog stays open with nothing stored.
  for (QLineEdit* box : text_) {
    if (!IsHalfWidthNumber(box->text())) {
      prompter_.Message(U(msg::kHalfWidthNumbers), MessageIcon::None);
      box->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  std::vector<IniEntry> entries;
  const std::string printer = combo1_->currentIndex() < 0 ? std::string() : combo1_->currentText().toStdString();
  run_.printOptions[0] = printer;
  entries.push_back({kIniSectionPOption, "0", printer});
  // A device that is gone keeps the current one in use, silently.
  if (!devices_.SelectPrinterByName(printer)) run_.printOptions[0] = devices_.CurrentName();
  for (int i = 1; i <= 7; ++i) {
    run_.printOptions[i] = text_[i - 1]->text().toStdString();
    entries.push_back({kIniSectionPOption, std::to_string(i), run_.printOptions[i]});
  }
  run_.printOptions[8] = label19_->text().toStdString();
  entries.push_back({kIniSectionPOption, "8", run_.printOptions[8]});
  // All nine keys, 0 to 8, go to the file in one write before the dialog closes.
  WriteIniValues(run_.session.iniFile, entries);
  accept();
}

}  // namespace tallimo

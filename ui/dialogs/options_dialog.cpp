/*
 * Builds the 動作設定 dialog from two constant tables, one of group frames and one of check boxes.
 * Each box is bound through a member pointer to a flag in RunState's options. The constructor
 * places everything in twips and ticks each box from the current flags. Confirm copies every box
 * back into the same flag by index, writes the whole set to the settings file and accepts. An
 * entry's position in kChecks is its box's index in check_ and in its object name, so both loops
 * stay in step only while the table keeps its order and length.
 */
#include "ui/dialogs/options_dialog.h"

#include <iterator>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "settings/ini_file.h"
#include "ui/platform/twips.h"
#include "ui/platform/ui_fonts.h"
#include "ui/platform/window_layout.h"

namespace tallimo {

namespace {

// One check box: the flag it edits, its caption, and its place in twips measured inside its frame.
struct CheckSpec {
  bool OptionFlags::*flag;
  const char* caption;
  const char* tag;  // carried by the control, read by nothing
  int frame;        // index into the frames below
  int left;
  int top;
};

// A group frame's caption and vertical extent in twips; every frame shares kFrameLeft and
// kFrameWidth.
struct FrameSpec {
  const char* name;
  const char* caption;
  int top;
  int height;
};

constexpr FrameSpec kFrames[] = {
    {"Frame1", "仕訳入力後値を残す項目", 600, 1500},
    {"Frame2", "起動", 2220, 660},
    {"Frame3", "終了", 3000, 660},
    {"Frame4", "画面", 3780, 1020},
};

// In the order of their object names Check(0) .. Check(9).
constexpr CheckSpec kChecks[] = {
    {&OptionFlags::keepDate, "日付", "szHiduke", 0, 240, 300},
    {&OptionFlags::keepDebitAccount, "借方勘定", "szKari", 0, 240, 690},
    {&OptionFlags::keepDebitAmount, "借方金額", "szKarikin", 0, 2880, 690},
    {&OptionFlags::keepCreditAccount, "貸方勘定", "szKasi", 0, 240, 1080},
    {&OptionFlags::keepCreditAmount, "貸方金額", "szKarikin", 0, 2880, 1080},
    {&OptionFlags::keepDescription, "適用", "szTekiyou", 0, 2880, 300},
    {&OptionFlags::openLastBook, "前回のファイルを読み込む", "stLoad", 1, 240, 270},
    {&OptionFlags::askToSaveAtExit, "終了する時警告する（推奨）", "edCoution", 2, 240, 270},
    {&OptionFlags::restoreWindow, "メイン画面の位置と大きさを保存する", "wdLAS", 3, 240, 270},
    {&OptionFlags::restoreColumnWidths, "仕訳帳の各列幅を自動調整", "", 3, 240, 630},
};

constexpr int kFrameLeft = 240;
constexpr int kFrameWidth = 5520;

}  // namespace

OptionsDialog::OptionsDialog(RunState& run, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint), run_(run) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("動作設定"));

  auto* label1 = new QLabel(QStringLiteral("プログラムの動作を設定できます"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  QFont big = label1->font();
  big.setPointSizeF(11.25);
  label1->setFont(big);
  PlaceTwips(label1, 240, 180, 5520, 330);

  std::vector<QGroupBox*> frames;
  for (const FrameSpec& entry : kFrames) {
    auto* frame = new QGroupBox(QString::fromUtf8(entry.caption), this);
    frame->setObjectName(QString::fromUtf8(entry.name));
    PlaceTwips(frame, kFrameLeft, entry.top, kFrameWidth, entry.height);
    frames.push_back(frame);
  }
  for (std::size_t i = 0; i < std::size(kChecks); ++i) {
    const CheckSpec& entry = kChecks[i];
    auto* box = new QCheckBox(QString::fromUtf8(entry.caption), frames[entry.frame]);
    box->setObjectName(QStringLiteral("Check(%1)").arg(i));
    box->setProperty("tag", QString::fromUtf8(entry.tag));
    // The entry frame's boxes share its width in two columns; the others take the whole frame.
    PlaceTwips(box, entry.left, entry.top, entry.frame == 0 ? 2400 : 5040, 330);
    // Ticked from the options in force, so the dialog opens on the current settings.
    box->setChecked(run_.options.*entry.flag);
    // check_ has exactly ten slots to match the ten entries of kChecks; the table and the array
    // must grow together.
    check_[i] = box;
  }

  auto* confirm = new QPushButton(QStringLiteral("設定"), this);
  confirm->setObjectName(QStringLiteral("Command1"));
  PlaceTwips(confirm, 2760, 4980, 1440, 450);
  confirm->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  PlaceTwips(cancel, 4320, 4980, 1440, 450);
  connect(confirm, &QPushButton::clicked, this, &OptionsDialog::Confirm);
  // Cancel leaves run_.options as it was, since only Confirm writes the boxes back.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(TwipsToPixels(6000), TwipsToPixels(5640));
}

void OptionsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the main window.
  if (QWidget* owner = parentWidget()) CentreOn(this, owner->frameGeometry());
}

void OptionsDialog::Confirm() {
  // Every flag is overwritten from its box, so an untouched box rewrites the value it was given.
  // The flags change in RunState before the file is written.
  for (std::size_t i = 0; i < std::size(kChecks); ++i) run_.options.*kChecks[i].flag = check_[i]->isChecked();
  WriteIniValues(run_.session.iniFile, OptionFlagEntries(run_.options));
  accept();
}

}  // namespace tallimo

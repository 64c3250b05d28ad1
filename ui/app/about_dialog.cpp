/*
 * Builds a fixed-size tool window that shows the program icon, title, version, a one-line
 * description and a read-only address box, with a close button. Each child is placed by design
 * coordinates in twips through PlaceTwips, and the window's own size is converted with
 * TwipsToPixels, so every position and size comes from the same design units.
 */
#include "ui/app/about_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "core/session.h"
#include "core/version.h"
#include "ui/platform/twips.h"
#include "ui/platform/ui_fonts.h"
#include "ui/app/ui_resources.h"

namespace tallimo {

namespace {
constexpr const char* kMakerAddress = "https://example.org/tallimo/";
}

AboutDialog::AboutDialog(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("frmAbout"));
  const QString title = QString::fromUtf8(kAppTitle);
  setWindowTitle(title + QStringLiteral("のバージョン情報"));

  auto* picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setPixmap(ProgramIcon().pixmap(32, 32));
  // The 32 by 32 pixmap sits in a 540 by 540 twip square at the top left; the other widgets begin
  // at x = 1050, to its right.
  PlaceTwips(picIcon, 240, 240, 540, 540);

  auto* lblTitle = new QLabel(title, this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont titleFont(QString::fromUtf8(kInputFontFamily));
  titleFont.setPointSizeF(14.25);
  titleFont.setBold(true);
  // Bold 14.25-point face from the input font family, so the title stands out above the ordinary
  // label font.
  lblTitle->setFont(titleFont);
  PlaceTwips(lblTitle, 1050, 240, 4200, 480);

  auto* lblVersion = new QLabel(QStringLiteral("Ver. ") + QString::fromUtf8(kVersionText), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  PlaceTwips(lblVersion, 1050, 780, 4200, 300);

  auto* label1 = new QLabel(QStringLiteral("小規模企業・個人事業者向け向けの簡易会計ソフト"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  PlaceTwips(label1, 1050, 1200, 4500, 300);

  auto* text1 = new QLineEdit(QString::fromUtf8(kMakerAddress), this);
  text1->setObjectName(QStringLiteral("Text1"));
  text1->setReadOnly(true);
  text1->setFrame(false);
  // The box's base colour is set to the button colour, so the read-only, frameless box looks like
  // a label while its text can still be selected and copied.
  QPalette palette = text1->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  text1->setPalette(palette);
  PlaceTwips(text1, 1050, 1620, 4500, 300);

  auto* cmdOK = new QPushButton(QStringLiteral("閉じる"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  PlaceTwips(cmdOK, 4200, 2160, 1350, 450);
  // Default and cancel at once: Enter and Esc both close the box.
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  // Fixed size: the box cannot be resized, and the close button's right edge (4200 + 1350 = 5550)
  // and bottom edge (2160 + 450 = 2610) fit inside 5790 by 2850.
  setFixedSize(TwipsToPixels(5790), TwipsToPixels(2850));
}

}  // namespace tallimo

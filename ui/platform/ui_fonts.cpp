/*
 * Builds the program's fonts on one requested family name and shrinks a label's font until its
 * wrapped text fits. The substitution installed here is what lets the family named by InputFont
 * and LabelFont resolve to an installed Japanese face.
 */
#include "ui/platform/ui_fonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

namespace tallimo {

void InstallFontSubstitutions() {
  QFont::insertSubstitutions(QString::fromUtf8(kInputFontFamily),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
}

QFont InputFont() {
  QFont font(QString::fromUtf8(kInputFontFamily));
  font.setPointSizeF(11.25);
  return font;
}

QFont LabelFont() {
  QFont font(QString::fromUtf8(kInputFontFamily));
  font.setPointSizeF(9);
  return font;
}

void ShrinkFontToFit(QLabel* label, double largestPoints, double smallestPoints) {
  QFont font = label->font();
  const QRect room = label->contentsRect();
  // Steps down by 0.5 points; if no size fits, the last one tried stays, e.g. 12 down to 9 keeps 9
  // even when the text still overflows.
  for (double points = largestPoints; points >= smallestPoints; points -= 0.5) {
    font.setPointSizeF(points);
    // The 100000-pixel height leaves the wrap free to grow downward, so the measured height is the
    // wrapped text's true height.
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text());
    if (needed.width() <= room.width() && needed.height() <= room.height()) break;
  }
  label->setFont(font);
}

}  // namespace tallimo

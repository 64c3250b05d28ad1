/*
 * Supplies the input and label fonts, one family at 11.25 and 9 points, and registers IPAPGothic
 * then IPAGothic as that family's substitutes.
 */
#include "ui/ui_fonts.h"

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

}  // namespace tallimo

// The program's fonts: "ＭＳ Ｐゴシック" by name, as the windows were drawn with, mapped to a
// Japanese face this system has, so no Japanese text falls back to a font without kana.
#pragma once
#include <QFont>

class QLabel;

namespace tallimo {

inline constexpr const char* kInputFontFamily = "ＭＳ Ｐゴシック";

// Maps the requested face to IPAPGothic (fontconfig knows no alias for it).
void InstallFontSubstitutions();
// The face of the input boxes and the inquiry's result labels: 11.25 points.
QFont InputFont();
// The face of labels, frames and buttons: 9 points.
QFont LabelFont();

// Sets the label's font to the largest size from largestPoints down to smallestPoints (in
// half points) at which its text, wrapped, fits the label; a long name shrinks instead of being cut.
void ShrinkFontToFit(QLabel* label, double largestPoints, double smallestPoints);

}  // namespace tallimo

// The windows were laid out in twips; the screen has 15 twips to a logical pixel.
#pragma once
#include <cmath>

#include <QWidget>

namespace tallimo {

inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

// Places a widget at a position and size given in twips, relative to its parent.
inline void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

}  // namespace tallimo

#include "ui/platform/geometry_check.h"

namespace tallimo {
namespace {

constexpr int kMinimumWidth = 200;
constexpr int kMinimumHeight = 150;
constexpr int kTitleStrip = 30;   // the part of the frame the user drags the window by
constexpr int kGraspWidth = 100;  // how much of it must be on a screen

}  // namespace

bool UsableOuterGeometry(const QRect& outer, const QList<QRect>& screens) {
  if (outer.width() < kMinimumWidth || outer.height() < kMinimumHeight || screens.isEmpty()) return false;
  QRect desktop;
  for (const QRect& screen : screens) desktop = desktop.united(screen);
  if (outer.width() > 2 * desktop.width() || outer.height() > 2 * desktop.height()) return false;
  const QRect titleStrip(outer.left(), outer.top(), outer.width(), kTitleStrip);
  for (const QRect& screen : screens) {
    const QRect shown = titleStrip.intersected(screen);
    if (shown.width() >= kGraspWidth && shown.height() > 0) return true;
  }
  return false;
}

QRect DesignGeometryOn(const QRect& design, const QRect& primaryScreen) {
  return design.translated(primaryScreen.topLeft());
}

}  // namespace tallimo

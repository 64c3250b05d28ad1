// Whether a window geometry read from the settings file can be used as it is: a settings file
// edited by hand, or written on another monitor layout, must not give a sliver or a lost window.
#pragma once
#include <QList>
#include <QRect>

namespace tallimo {

// outer (pixels) is usable when it is at least kMinimum in size, at most twice the whole desktop,
// and its top strip, where the title bar is, lies on one of the screens.
bool UsableOuterGeometry(const QRect& outer, const QList<QRect>& screens);

// The design geometry (outer, pixels) placed on the given (primary) screen.
QRect DesignGeometryOn(const QRect& design, const QRect& primaryScreen);

}  // namespace tallimo

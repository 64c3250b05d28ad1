// Layout pieces several windows repeat: the read-only list look, lists and frames that follow the
// window's size at fixed margins, and a window centred over an area.
#pragma once
#include <QRect>
#include <QSize>

class QTableView;
class QWidget;

namespace tallimo {

// A read-only list of whole rows, one selected at a time, without grid, row numbers or
// sorting, rows one line high: the journal and report lists.
void SetUpReadOnlyList(QTableView* list);

// The window's outer size (frame included) in twips, the unit the resize rules count in.
QSize OuterTwips(const QWidget& window);

// Sizes a widget to the window's outer size less fixed margins, all in twips.
void FitToOuter(QWidget* widget, QSize outerTwips, int widthMargin, int heightMargin);

// Moves a window so that its centre is the area's centre.
void CentreOn(QWidget* window, const QRect& area);

}  // namespace tallimo

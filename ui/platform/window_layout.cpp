/*
 * Shared helpers that give table views a read-only, one-row-at-a-time look and size or centre
 * widgets in twips. OuterTwips and FitToOuter work as a pair: the first turns a window's frame
 * into twips, and the second sizes a child to that size less margins.
 */
#include "ui/platform/window_layout.h"

#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include "ui/platform/twips.h"

namespace tallimo {

void SetUpReadOnlyList(QTableView* list) {
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(false);
  list->setWordWrap(false);
  list->setSortingEnabled(false);
  list->verticalHeader()->hide();
  list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are fixed at the font's line height plus 4 pixels, e.g. a 15-pixel line gives 19-pixel
  // rows.
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
  list->horizontalHeader()->setStretchLastSection(false);
  list->horizontalHeader()->setHighlightSections(false);
}

QSize OuterTwips(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  return {outer.width() * kTwipsPerPixel, outer.height() * kTwipsPerPixel};
}

void FitToOuter(QWidget* widget, QSize outerTwips, int widthMargin, int heightMargin) {
  // Margins come off in twips before the single rounding to pixels: 9000 less 600 is 8400 twips,
  // 560 pixels.
  widget->resize(TwipsToPixels(outerTwips.width() - widthMargin), TwipsToPixels(outerTwips.height() - heightMargin));
}

void CentreOn(QWidget* window, const QRect& area) {
  // Integer halving drops the odd pixel, so a 301-pixel window sits half a pixel left of true
  // centre.
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace tallimo

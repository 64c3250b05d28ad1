/*
 * Registers the compiled-in resources exactly once, through a function-local static whose
 * initializer runs on the first call only. Each icon is made from its resource path and falls back
 * to the current style's standard icon when the resource is absent or draws nothing.
 */
#include "ui/app/ui_resources.h"

#include <QApplication>
#include <QFile>
#include <QStyle>

// Outside any namespace, as the resource registration requires.
static void RegisterTallimoResources() { Q_INIT_RESOURCE(tallimo_ui_resources); }

namespace tallimo {

void InitUiResources() {
  static const bool registered = [] {
    RegisterTallimoResources();
    return true;
  }();
  (void)registered;
}

namespace {

// Our own picture when it loads, the style's standard one otherwise.
QIcon IconOr(const QString& path, QStyle::StandardPixmap fallback) {
  InitUiResources();
  if (QFile::exists(path)) {
    QIcon icon(path);
    // An icon that loaded nothing reports no sizes and a null 16x16 pixmap; either check passing
    // means it draws.
    if (!icon.availableSizes().isEmpty() || !icon.pixmap(16, 16).isNull()) return icon;
  }
  return QApplication::style()->standardIcon(fallback);
}

}  // namespace

QIcon ProgramIcon() { return IconOr(QStringLiteral(":/tallimo/tallimo.svg"), QStyle::SP_FileDialogDetailedView); }

QIcon ToolbarIcon(ToolbarImage image) {
  switch (image) {
    case ToolbarImage::Save:
      return IconOr(QStringLiteral(":/tallimo/save.svg"), QStyle::SP_DialogSaveButton);
    case ToolbarImage::Open:
      return IconOr(QStringLiteral(":/tallimo/open.svg"), QStyle::SP_DialogOpenButton);
    case ToolbarImage::Reports:
      // Reports breaks to the shared return below, which also catches any value outside the enum.
      break;
  }
  return IconOr(QStringLiteral(":/tallimo/reports.svg"), QStyle::SP_FileDialogContentsView);
}

}  // namespace tallimo

// One application object for all window tests; each test builds its own windows and files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ui/platform/ui_fonts.h"

int main(int argc, char** argv) {
  // Headless unless the caller chose a display (xvfb-run, a desktop) on purpose.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Backups and recovery copies go to a folder of this run, never to the user's own.
  QTemporaryDir dataHome;
  ::setenv("XDG_DATA_HOME", dataHome.path().toUtf8().constData(), 1);
  QApplication app(argc, argv);
  tallimo::InstallFontSubstitutions();
  QApplication::setFont(tallimo::LabelFont());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

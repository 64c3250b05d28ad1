// One application object for all window tests; each test builds its own windows and files.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/ui_fonts.h"

int main(int argc, char** argv) {
  // Headless unless the caller chose a display (xvfb-run, a desktop) on purpose.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tallimo::InstallFontSubstitutions();
  QApplication::setFont(tallimo::LabelFont());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

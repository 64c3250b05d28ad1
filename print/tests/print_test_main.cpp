// Test entry for the printing tests: a QApplication on the offscreen platform, so fonts, the
// print system and the progress window work headless. CUPS is pointed at a server that does not
// exist unless a test set one, so the machine's own printers never enter a test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("CUPS_SERVER").isEmpty()) qputenv("CUPS_SERVER", "/nonexistent/tallimo-tests-no-cups.sock");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

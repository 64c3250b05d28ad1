// Start-up: what is restored from the settings file, and which book is opened first.
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QTableView>

#include "settings/ini_file.h"
#include "ui/tests/window_driver.h"
#include "ui/platform/twips.h"
#include "ui/platform/window_settings.h"
#include "ui/platform/window_state.h"

namespace tallimo::testing {
namespace {

// Converts a UTF-8 literal to a QString, so the message texts below compare equal to what the
// prompter recorded.
QString U(const char* text) { return QString::fromUtf8(text); }

// Widths of the nine list columns when nothing has been restored. The last three are zero, so
// those columns start hidden.
constexpr int kDesignWidths[9] = {93, 87, 80, 87, 80, 200, 0, 0, 0};

class StartupTest : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary folder holding the settings file path and a book with
  // entries. The settings file itself is not created here, so a test that writes nothing sees a
  // first run.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
    bookPath = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
    ASSERT_FALSE(bookPath.empty());
  }
  // The widths the window keeps: as shown, except that the amount and description columns are
  // shown wider than kept (fitted to the largest amount and to the window).
  std::vector<int> Widths(const WindowDriver& driver) const {
    // Columns 2, 4 and 5 are read from the saved state in twips and turned back into pixels. The
    // others come straight from the list. The saved state must hold at least nine widths, because
    // it is indexed up to column 8.
    auto* list = driver.Get<QTableView>(QStringLiteral("ListView1"));
    const std::vector<double> kept = driver.form->SavedState().ColumnWidthsTwips();
    std::vector<int> widths;
    for (int column = 0; column < 9; ++column) {
      const bool fitted = column == 2 || column == 4 || column == 5;
      widths.push_back(fitted ? TwipsToPixels(kept[static_cast<std::size_t>(column)]) : list->columnWidth(column));
    }
    return widths;
  }
  static std::vector<int> DesignWidths() { return {std::begin(kDesignWidths), std::end(kDesignWidths)}; }
  void WriteSettings(const std::vector<IniEntry>& entries) const { WriteIniValues(ini, entries); }
  std::vector<IniEntry> StoredWindow(const char* state, const char* widths) const {
    // A full stored window in twips. Left 300, Top 450, Width 12000 and Height 9000 are expected
    // to come back as QRect(20, 30, 800, 600). A width piece of 1500 is expected to come back as
    // 100 pixels.
    return {{"AutoLoad", "Path", bookPath}, {"FormSize", "Height", "9000"}, {"FormSize", "Width", "12000"},
            {"FormSize", "Top", "450"},     {"FormSize", "Left", "300"},    {"FormSize", "WindowState", state},
            {"SWSize", "Width", widths}};
  }

  QTemporaryDir dir;
  std::string ini;
  std::string bookPath;
};

// With no settings file, every option is off, so the remembered book is not opened and no box is
// shown.
TEST_F(StartupTest, FirstRunWithoutSettingsUsesTheDesignAndOpensNothing) {
  WindowDriver driver(ini);
  EXPECT_EQ(driver.state.run.options, OptionFlags{});
  EXPECT_EQ(driver.form->windowTitle(), QStringLiteral("Tallimo 1.2.3"));
  EXPECT_EQ(driver.form->geometry(), QRect(4, 42, 1016, 679));
  EXPECT_EQ(Widths(driver), DesignWidths());
  EXPECT_EQ(driver.Box(QStringLiteral("Text1"))->text(), QStringLiteral("2004/01/10"));
  EXPECT_EQ(driver.Box(QStringLiteral("Text5"))->text(), QStringLiteral("2004/01/10"));
  EXPECT_EQ(driver.form->StatusText(), QString());
  EXPECT_EQ(driver.state.book.accounts.size(), 1u);
  EXPECT_TRUE(driver.prompter.shown.empty());
}

TEST_F(StartupTest, WhatExitWroteIsRestoredAtTheNextStart) {
  QRect geometry;
  {
    // The book goes in on the command line. Closing the window writes the settings, and the inner
    // block ends the first driver before the second one reads them.
    WindowDriver first(ini, bookPath);
    first.form->setGeometry(50, 60, 900, 640);
    first.Get<QTableView>(QStringLiteral("ListView1"))->horizontalHeader()->resizeSection(0, 120);
    geometry = first.form->geometry();
    ASSERT_TRUE(first.form->close());
  }
  // Column 0 was resized to 120 pixels and is stored as 1800. This is the same fifteen-to-one
  // scale that the restore uses.
  EXPECT_EQ(ReadIniValue(ini, "SWSize", "Width"), "1800,1300,1200,1300,1200,3000,0,0,0");
  WindowDriver second(ini);
  EXPECT_EQ(second.form->geometry(), geometry);
  EXPECT_EQ(Widths(second)[0], 120);
  // No book is named this time, so the book in the status bar and its four rows come from the path
  // that exit remembered.
  EXPECT_EQ(second.form->StatusText(), QString::fromStdString(bookPath));
  EXPECT_EQ(second.Rows(), 4);
}

TEST_F(StartupTest, OptionsDecideWhatIsRestored) {
  struct Case {
    const char* name;
    // Each option is read from the "Option" section under its number as a key.
    const char* restoreWindow;  // Option 8
    const char* restoreWidths;  // Option 9
    const char* openLast;       // Option 6
    const char* windowState;
    bool geometryRestored;
    bool widthsRestored;
    bool bookOpened;
  };
  const Case cases[] = {
      {"everything on", "1", "1", "1", "0", true, true, true},
      {"window off", "0", "1", "1", "0", false, true, true},
      {"widths off", "1", "0", "1", "0", true, false, true},
      {"last book off", "1", "1", "0", "0", true, true, false},
      {"closed minimised: design geometry, widths still restored", "1", "1", "1", "1", false, true, true},
  };
  for (const Case& c : cases) {
    // Removing the file makes each case start with no settings. The second write adds the options
    // to the same file, on top of the stored window.
    QFile::remove(QString::fromStdString(ini));
    WriteSettings(StoredWindow(c.windowState, "1500,1500,1500,1500,1500,1500,0,0,0"));
    WriteSettings({{"Option", "8", c.restoreWindow}, {"Option", "9", c.restoreWidths}, {"Option", "6", c.openLast}});
    WindowDriver driver(ini);
    EXPECT_EQ(driver.form->geometry(), c.geometryRestored ? QRect(20, 30, 800, 600) : QRect(4, 42, 1016, 679))
        << c.name;
    // Column 0 shows 100 pixels when its stored 1500 is used, or the design 93 when it is not.
    EXPECT_EQ(Widths(driver)[0], c.widthsRestored ? 100 : 93) << c.name;
    EXPECT_EQ(driver.Rows(), c.bookOpened ? 4 : 0) << c.name;
  }
}

TEST_F(StartupTest, WindowClosedMaximisedOpensMaximised) {
  // State "2" opens the window maximised. An empty width list leaves every column at its design
  // width.
  WriteSettings(StoredWindow("2", ""));
  WindowDriver driver(ini);
  EXPECT_TRUE(driver.form->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(Widths(driver), DesignWidths());
}

// Bad stored values skip only their own restore; the book is opened all the same.
TEST_F(StartupTest, BadStoredValuesSkipOnlyTheirOwnRestore) {
  struct Case {
    const char* name;
    std::vector<IniEntry> settings;
    bool geometryRestored;
    bool widthsRestored;
  };
  const Case cases[] = {
      {"only the options section (written by the options dialog)", {{"Option", "0", "1"}}, false, false},
      {"a size that is not a number",
       {{"FormSize", "Height", "tall"},
        {"FormSize", "Width", "12000"},
        {"FormSize", "Top", "450"},
        {"FormSize", "Left", "300"},
        {"FormSize", "WindowState", "0"},
        {"SWSize", "Width", "1500"}},
       false,
       true},
      {"a width piece that is not a number", {{"SWSize", "Width", "1500,wide,1500"}}, false, false},
      {"more widths than columns", {{"SWSize", "Width", "1,1,1,1,1,1,1,1,1,1"}}, false, false},
      {"an unknown window state",
       {{"FormSize", "Height", "9000"},
        {"FormSize", "Width", "12000"},
        {"FormSize", "Top", "450"},
        {"FormSize", "Left", "300"},
        {"FormSize", "WindowState", "7"},
        {"SWSize", "Width", "1500"}},
       false,
       true},
  };
  for (const Case& c : cases) {
    QFile::remove(QString::fromStdString(ini));
    WriteSettings(c.settings);
    // The book is given on the command line here, so it opens whatever the bad values are, and no
    // box is shown.
    WindowDriver driver(ini, bookPath);
    // Geometry is checked only as restored or not, since an unrestored window may sit anywhere.
    EXPECT_EQ(driver.form->geometry() == QRect(20, 30, 800, 600), c.geometryRestored) << c.name;
    EXPECT_EQ(Widths(driver)[0], c.widthsRestored ? 100 : 93) << c.name;
    EXPECT_EQ(driver.form->StatusText(), QString::fromStdString(bookPath)) << c.name;
    EXPECT_TRUE(driver.prompter.shown.empty()) << c.name;
  }
}

TEST_F(StartupTest, CommandLineBookComesBeforeTheRememberedOne) {
  Book other = SmallBook();
  other.info.companyName = "大文字商店";
  const std::string upper = WriteBook(dir, QStringLiteral("OTHER BOOK.TLMO"), other);
  ASSERT_FALSE(upper.empty());
  const QString upperPath = QString::fromStdString(upper);
  // This keeps the path up to its first blank. The two arguments in the first two cases are the
  // book's path split at that blank, and the command line has to join them again.
  const std::string upperFolder = upperPath.section(u' ', 0, 0).toStdString();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* openLast;
    std::string opened;  // "" for none
  };
  const Case cases[] = {
      {"capital extension, quoted, with a blank in the name", {"\"" + upperFolder, "BOOK.TLMO\""}, "1", upper},
      {"same without quotes", {upperFolder, "BOOK.TLMO"}, "1", upper},
      {"another extension falls back to the remembered book", {dir.filePath("notes.txt").toStdString()}, "1", bookPath},
      {"another extension and no remembering", {dir.filePath("notes.txt").toStdString()}, "0", ""},
      {"no arguments", {}, "1", bookPath},
  };
  for (const Case& c : cases) {
    QFile::remove(QString::fromStdString(ini));
    WriteSettings({{"AutoLoad", "Path", bookPath}, {"Option", "6", c.openLast}});
    WindowDriver driver(ini, CommandLineText(c.arguments));
    EXPECT_EQ(driver.form->StatusText(), QString::fromStdString(c.opened)) << c.name;
    EXPECT_TRUE(driver.prompter.shown.empty()) << c.name;
  }
}

// A remembered book that is gone left an empty window without a word: it is named now, as a
// note rather than an error; a book named on the command line is an error, as before.
TEST_F(StartupTest, MissingBooksAreReportedWhetherRememberedOrNamedOnTheCommandLine) {
  // Only the remembered path is set, and it names a file that does not exist.
  WriteSettings({{"AutoLoad", "Path", dir.filePath("gone.tlmo").toStdString()}});
  {
    // Opening the remembered book at start-up gives an information note and leaves the status bar
    // empty.
    WindowDriver driver(ini);
    EXPECT_EQ(driver.prompter.Texts(),
              QStringList{U("前回開いていた帳簿「") + dir.filePath("gone.tlmo") + U("」が見つかりません。")});
    EXPECT_EQ(driver.prompter.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(driver.form->StatusText(), QString());
  }
  // The same missing path named on the command line gives an error box instead.
  WindowDriver driver(ini, dir.filePath("gone.tlmo").toStdString());
  EXPECT_EQ(driver.prompter.Texts(), QStringList{U("ファイルが存在しません。ファイル名を確認してください。")});
  EXPECT_EQ(driver.prompter.shown[0].icon, MessageIcon::Error);
}

}  // namespace
}  // namespace tallimo::testing

// The settings texts of the window and the command line, read and written without a window.
#include <gtest/gtest.h>

#include "ui/platform/prompter.h"
#include "ui/platform/window_settings.h"

namespace tallimo {
namespace {

// Each text is parsed for nine columns; an invalid piece refuses the whole list, so no partial
// widths are returned.
TEST(WindowSettingsText, ColumnWidthsReadBackOrRefuseTheWholeList) {
  struct Case {
    const char* name;
    const char* text;
    bool valid;
    std::vector<double> widths;
  };
  const Case cases[] = {
      {"design widths", "1400,1300,1200,1300,1200,3000,0,0,0", true, {1400, 1300, 1200, 1300, 1200, 3000, 0, 0, 0}},
      {"fewer pieces than columns set only those", "900,800", true, {900, 800}},
      {"empty text changes nothing", "", true, {}},
      {"a piece that is not a number", "1400,abc,1200", false, {}},
      {"an empty piece", "1400,,1200", false, {}},
      {"a negative width", "1400,-5", false, {}},
      {"more pieces than columns", "1,2,3,4,5,6,7,8,9,10", false, {}},
  };
  for (const Case& c : cases) {
    // With 9 columns, the ten-piece text has one piece too many and is refused.
    const auto widths = SettingColumnWidths(c.text, 9);
    EXPECT_EQ(widths.has_value(), c.valid) << c.name;
    // Widths are compared only when the result is valid, so a case with the wrong validity reports
    // a single failure.
    if (widths && c.valid) {
      EXPECT_EQ(*widths, c.widths) << c.name;
    }
  }
}

TEST(WindowSettingsText, WidthsAreWrittenCutToWholeNumbers) {
  EXPECT_EQ(ColumnWidthsText({1400, 1300, 1200, 1300, 1200, 3000, 0, 0, 0}), "1400,1300,1200,1300,1200,3000,0,0,0");
  // 1399.9 is written as 1399: the width is cut, not rounded.
  EXPECT_EQ(ColumnWidthsText({1399.9, 15}), "1399,15");
}

TEST(WindowSettingsText, WindowStateIsZeroOneOrTwo) {
  EXPECT_EQ(SettingWindowState("0"), StoredWindowState::Normal);
  EXPECT_EQ(SettingWindowState("1"), StoredWindowState::Minimised);
  EXPECT_EQ(SettingWindowState("2"), StoredWindowState::Maximised);
  // Only the three single digits are accepted; other digits, empty text and words are refused.
  EXPECT_FALSE(SettingWindowState("3").has_value());
  EXPECT_FALSE(SettingWindowState("").has_value());
  EXPECT_FALSE(SettingWindowState("max").has_value());
}

TEST(CommandLine, ArgumentsJoinWithBlanksAndLoseEveryQuote) {
  // Quotes are dropped wherever they stand, and the pieces join with one blank: "\"/home/u/my" and
  // "book.tlmo\"" give "/home/u/my book.tlmo".
  EXPECT_EQ(CommandLineText({"\"/home/u/my", "book.tlmo\""}), "/home/u/my book.tlmo");
  EXPECT_EQ(CommandLineText({}), "");
  EXPECT_EQ(CommandLineText({"a\"b\"c"}), "abc");
}

TEST(CommandLine, ExtensionTestIgnoresCase) {
  EXPECT_TRUE(EndsWithExtension("/x/BOOK.TLMO", ".tlmo"));
  EXPECT_TRUE(EndsWithExtension("/x/book.Tlmo", ".tlmo"));
  // Only the very end counts, so ".tlmo.bak" fails, and "tlmo" fails because it lacks the dot.
  EXPECT_FALSE(EndsWithExtension("/x/book.tlmo.bak", ".tlmo"));
  EXPECT_FALSE(EndsWithExtension("tlmo", ".tlmo"));
}

TEST(FileDialogFilter, CommonDialogFilterBecomesQtFilter) {
  EXPECT_EQ(ToQtFileFilter(QString::fromUtf8(kBookFileFilter)), QStringLiteral("Tallimoファイル(*.tlmo)"));
  // Description and pattern pairs separated by "|" become "description (pattern)", joined with
  // ";;".
  EXPECT_EQ(ToQtFileFilter(QStringLiteral("Books|*.tlmo|All|*.*")), QStringLiteral("Books (*.tlmo);;All (*.*)"));
}

}  // namespace
}  // namespace tallimo

// The options dialog OptionsDialog: shows the ten flags, writes all ten on 設定, nothing on cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

#include "settings/ini_file.h"
#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

// Converts a UTF-8 literal, so the Japanese titles and captions in the expectations compare equal
// to what the dialog shows.
QString U(const char* text) { return QString::fromUtf8(text); }

// Flags from the ten stored values "0"/"1" in key order, read by the program's own table.
OptionFlags FlagsStoredAs(const std::string& bits) {
  // ReadOptionFlags asks for each value by section and key; the key is read as a number and picks
  // that character of bits, so for "0110100101" key "1" yields "1" and key "4" yields "1". A key
  // past the string's end makes bits.at throw.
  return ReadOptionFlags([&bits](std::string_view, std::string_view key) {
    return std::string(1, bits.at(static_cast<std::size_t>(std::stoi(std::string(key)))));
  });
}

QCheckBox* Check(QWidget* dialog, int index) {
  // Boxes are found by their object names "Check(0)" to "Check(9)"; a name that is not there gives
  // null, and the caller dereferences it.
  return dialog->findChild<QCheckBox*>(QStringLiteral("Check(%1)").arg(index));
}

class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
    driver = std::make_unique<WindowDriver>(ini);
    driver->ShowAndActivate();
  }
  void RunDialog(std::function<void(QDialog*)> action) {
    bool opened = false;
    // The handler is registered before the menu is triggered; opened records whether the dialog
    // appeared at all, so a menu that opens nothing fails instead of passing with no checks run.
    WhenModalOpens([&opened, action = std::move(action)](QWidget* modal) {
      opened = true;
      action(qobject_cast<QDialog*>(modal));
    });
    driver->Trigger(QStringLiteral("menuOption"));
    ASSERT_TRUE(opened);
  }
  std::string Stored() const {
    std::string flags;
    // Joins keys "0" to "9" of section "Option", so a fully written file reads back as ten
    // characters such as "0010011011".
    for (int i = 0; i < 10; ++i) flags += ReadIniValue(ini, "Option", std::to_string(i));
    return flags;
  }

  QTemporaryDir dir;
  std::string ini;
  std::unique_ptr<WindowDriver> driver;
};

TEST_F(OptionsDialogTest, BoxesShowTheFlagsWithTheirCaptions) {
  // Only the running flags are set, not the file, so the boxes must be filled from the state in
  // force.
  driver->state.run.options = FlagsStoredAs("0110100101");
  QString caption;
  QStringList captions;
  QString checked;
  RunDialog([&](QDialog* dialog) {
    caption = dialog->windowTitle();
    for (int i = 0; i < 10; ++i) {
      captions << Check(dialog, i)->text();
      checked += Check(dialog, i)->isChecked() ? u'1' : u'0';
    }
    // Rejecting closes the dialog without writing, leaving the collected texts as the only
    // outcome.
    dialog->reject();
  });
  EXPECT_EQ(caption, U("動作設定"));
  EXPECT_EQ(captions, (QStringList{U("日付"), U("借方勘定"), U("借方金額"), U("貸方勘定"), U("貸方金額"), U("適用"),
                                   U("前回のファイルを読み込む"), U("終了する時警告する（推奨）"),
                                   U("メイン画面の位置と大きさを保存する"), U("仕訳帳の各列幅を自動調整")}));
  EXPECT_EQ(checked, QStringLiteral("0110100101"));
}

TEST_F(OptionsDialogTest, ConfirmWritesAllTenFlagsAndTheyTakeEffectAtOnce) {
  RunDialog([](QDialog* dialog) {
    // A fresh window opens on "1101001111", as the unchanged confirm below shows; clearing 0, 1, 3
    // and 7 gives "0001001011", and setting 2 and 5 gives "0010011011".
    for (int i : {0, 1, 3, 7}) Check(dialog, i)->setChecked(false);
    for (int i : {2, 5}) Check(dialog, i)->setChecked(true);
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  });
  EXPECT_EQ(Stored(), "0010011011");
  EXPECT_EQ(driver->state.run.options, FlagsStoredAs("0010011011"));

  // Not asking at exit: a modified book closes without the question.
  FillEntry(driver->form.get(), QStringLiteral("2004/01/05"), {}, {}, {}, {}, {});
  driver->Click(QStringLiteral("Command5"));
  // Clears the prompts recorded so far, so the check below sees only what closing showed.
  driver->prompter.Forget();
  EXPECT_TRUE(driver->form->close());
  EXPECT_TRUE(driver->prompter.shown.empty());
}

TEST_F(OptionsDialogTest, ConfirmWithoutChangesRewritesTheCurrentFlags) {
  // Pressing 設定 with nothing changed still writes all ten keys, with the values a fresh window
  // starts on.
  RunDialog([](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click(); });
  EXPECT_EQ(Stored(), "1101001111");
}

TEST_F(OptionsDialogTest, CancelChangesAndWritesNothing) {
  RunDialog([](QDialog* dialog) {
    Check(dialog, 0)->setChecked(false);
    dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  });
  // Cancel must not even create the settings file.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ini)));
  // Unchecking box 0 left the running flags equal to a default OptionFlags.
  EXPECT_EQ(driver->state.run.options, OptionFlags{});
}

}  // namespace
}  // namespace tallimo::testing

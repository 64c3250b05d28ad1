// The print settings dialog PrintSettingsDialog: what it opens with, its number check, the nine "POption"
// keys it stores, the printer it makes current, the font chooser; and the start-up printer check.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "print/print_devices.h"
#include "settings/ini_file.h"
#include "ui/dialogs/print_settings_dialog.h"
#include "ui/controllers/report_windows.h"
#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

// Converts a UTF-8 literal so the Japanese texts compare equal to the dialog's.
QString U(const char* text) { return QString::fromUtf8(text); }

// The options' values in the order the settings file keys them, "0" to "8".
std::vector<std::string> InFileOrder(const PrintOptions& options) {
  std::vector<std::string> values;
  // PrintOptionEntries yields the entries the file is written from, so index 0 is the printer, 1
  // to 7 are the seven boxes, and 8 is the font face.
  for (const IniEntry& entry : PrintOptionEntries(options)) values.push_back(entry.value);
  return values;
}

class PrintSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
    driver = std::make_unique<WindowDriver>(ini);
    driver->ShowAndActivate();
    // Every value differs from the defaults that 初期値に戻す restores (for example 10.5 points against
    // 11), so each box shows whether it was filled from the running settings.
    run().printOptions = PrintOptions{.printer = kPdfDeviceName,
                                      .solidLineMm = "0.3",
                                      .totalLineMm = "1.5",
                                      .closingLineMm = "0.7",
                                      .topMarginMm = "12",
                                      .leftMarginMm = "20",
                                      .bottomMarginMm = "8",
                                      .fontPoints = "10.5",
                                      .fontName = "IPAGothic"};
    // The dialog reads run() when it is constructed, so it must open after the options are set.
    OpenDialog();
  }
  void OpenDialog() {
    // Built directly, not through the menu, so the tests act on it without a modal loop; it shares
    // the window's devices, prompter and font-chooser state.
    dialog = std::make_unique<PrintSettingsDialog>(run(), driver->form->Devices(), driver->prompter,
                                                   driver->form->FontChooser(), driver->form.get());
    dialog->show();
    dialog->activateWindow();
    (void)QTest::qWaitForWindowActive(dialog.get());
  }
  RunState& run() { return driver->state.run; }
  // Boxes Text(0) to Text(6) follow the file's keys "1" to "7": three line widths, three margins,
  // then the font size.
  QLineEdit* Box(int index) const { return dialog->findChild<QLineEdit*>(QStringLiteral("Text(%1)").arg(index)); }
  QComboBox* Printer() const { return dialog->findChild<QComboBox*>(QStringLiteral("Combo1")); }
  // The face has no text box; Label19 shows it, and only the chooser changes it.
  QLabel* FontFace() const { return dialog->findChild<QLabel*>(QStringLiteral("Label19")); }
  void Click(const char* name) { dialog->findChild<QPushButton*>(U(name))->click(); }
  QStringList Boxes() const {
    QStringList texts;
    for (int i = 0; i < 7; ++i) texts << Box(i)->text();
    return texts;
  }
  std::vector<std::string> Stored() const {
    std::vector<std::string> values;
    // Element i of the result is key i of section "POption", so it compares directly with
    // InFileOrder.
    for (int i = 0; i < 9; ++i) values.push_back(ReadIniValue(ini, "POption", std::to_string(i)));
    return values;
  }

  QTemporaryDir dir;
  std::string ini;
  std::unique_ptr<WindowDriver> driver;
  std::unique_ptr<PrintSettingsDialog> dialog;
};

TEST_F(PrintSettingsTest, OpensOnTheSettingsInForceAndTheInstalledDevices) {
  EXPECT_EQ(dialog->windowTitle(), U("印刷設定"));
  EXPECT_EQ(Boxes(), (QStringList{"0.3", "1.5", "0.7", "12", "20", "8", "10.5"}));
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(Box(i)->alignment() & Qt::AlignRight) << i;
  EXPECT_EQ(FontFace()->text(), QStringLiteral("IPAGothic"));
  QStringList devices;
  for (const std::string& name : Printers()) devices << QString::fromStdString(name);
  QStringList listed;
  for (int i = 0; i < Printer()->count(); ++i) listed << Printer()->itemText(i);
  EXPECT_EQ(listed, devices);
  // The PDF device is listed last, after the installed printers.
  EXPECT_EQ(listed.back(), U(kPdfDeviceName));
  EXPECT_EQ(Printer()->currentText(), U(kPdfDeviceName));
  EXPECT_FALSE(Printer()->isEditable());
  QStringList frames;
  for (QGroupBox* frame : dialog->findChildren<QGroupBox*>()) frames << frame->title();
  EXPECT_EQ(frames, (QStringList{U("プリンタ"), U("表の設定（Exceｌ非使用印刷時）"), U("線の太さ"), U("余白"),
                                 U("フォント"), U("その他")}));
  QStringList buttons;
  for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
    buttons << dialog->findChild<QPushButton*>(U(name))->text();
  }
  EXPECT_EQ(buttons, (QStringList{U("設定(&O)"), U("初期値に戻す"), U("キャンセル"), U("選択")}));
  EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->isDefault());

  // A stored printer that is not installed selects nothing.
  dialog.reset();
  // A stored name missing from the device list leaves the combo at index -1 rather than falling
  // back to another device.
  run().printOptions.printer = "どこにもないプリンタ";
  OpenDialog();
  EXPECT_EQ(Printer()->currentIndex(), -1);
}

TEST_F(PrintSettingsTest, ConfirmStoresTheNineKeysAsTypedAndAppliesThem) {
  const std::vector<const char*> typed = {"0.25", "2", "1", "5", "25", "12.5", "9"};
  // Values are stored as typed, not reformatted: "2" stays "2", not "2.0".
  for (int i = 0; i < 7; ++i) TypeInto(Box(i), U(typed[i]));
  Click("Command1");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  const std::vector<std::string> wanted = {kPdfDeviceName, "0.25", "2", "1", "5", "25", "12.5", "9", "IPAGothic"};
  EXPECT_EQ(Stored(), wanted);
  EXPECT_EQ(InFileOrder(run().printOptions), wanted);
  // Confirming also makes the chosen printer the window's current device.
  EXPECT_EQ(driver->form->Devices().CurrentName(), kPdfDeviceName);
  EXPECT_TRUE(driver->prompter.shown.empty());
}

TEST_F(PrintSettingsTest, WithNoPrinterChosenAnEmptyNameIsStoredAndTheCurrentDeviceStays) {
  const std::string current = driver->form->Devices().CurrentName();
  // Index -1 clears the selection, the state a missing stored printer also produces.
  Printer()->setCurrentIndex(-1);
  Click("Command1");
  // Key "0" is written empty, while the running options keep the device already current.
  EXPECT_EQ(Stored()[0], "");
  EXPECT_EQ(run().printOptions.printer, current);
  EXPECT_EQ(driver->form->Devices().CurrentName(), current);
}

TEST_F(PrintSettingsTest, ABoxThatIsNotAHalfWidthNumberStopsEverything) {
  struct Case {
    const char* name;
    int box;
    const char* text;
  };
  // Each text fails the half-width number check by a different route; the forms that pass are
  // listed in NumbersTheSettingsAccept.
  const Case cases[] = {
      {"letters in the bottom margin", 5, "abc"},
      {"full-width digits", 0, "１０"},
      {"empty", 6, ""},
      {"two points", 3, "1.2.3"},
      {"thousands separator", 4, "1,000"},
      {"a unit", 1, "10mm"},
  };
  for (const Case& c : cases) {
    // Each case starts on a fresh dialog, so text typed into an earlier case's box cannot trip
    // this one.
    dialog.reset();
    OpenDialog();
    driver->prompter.Forget();
    TypeInto(Box(c.box), U(c.text));
    // Focus is moved away first, so finding it back on the bad box proves the dialog moved it
    // there.
    Printer()->setFocus(Qt::TabFocusReason);
    Click("Command1");
    EXPECT_EQ(driver->prompter.Texts(), QStringList{U("入力値は半角数字で入力してください。")}) << c.name;
    EXPECT_TRUE(dialog->isVisible()) << c.name;
    EXPECT_EQ(dialog->focusWidget(), Box(c.box)) << c.name;
    // A failed check writes no file and leaves the running settings, such as the 0.3 line width,
    // unchanged.
    EXPECT_FALSE(IniFileExists(ini)) << c.name;
    EXPECT_EQ(run().printOptions.solidLineMm, "0.3") << c.name;
  }
}

TEST_F(PrintSettingsTest, NumbersTheSettingsAccept) {
  // Signs, a point with no digit on one side, zero and surrounding spaces all pass.
  for (const char* text : {"0.5", "10", "-1", "+2", ".5", "3.", " 11 ", "0"}) {
    EXPECT_TRUE(IsHalfWidthNumber(U(text))) << text;
  }
}

TEST_F(PrintSettingsTest, DefaultsThenCancelChangeNothing) {
  Click("Command2");
  // 初期値に戻す refills only the seven boxes; the face label and the printer keep what they showed.
  EXPECT_EQ(Boxes(), (QStringList{"0.5", "1", "0.5", "10", "15", "10", "11"}));
  EXPECT_EQ(FontFace()->text(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(Printer()->currentText(), U(kPdfDeviceName));
  Click("Command3");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(IniFileExists(ini));
  // Cancelling after the defaults leaves the running size at 10.5, not the default 11.
  EXPECT_EQ(run().printOptions.fontPoints, "10.5");
}

TEST_F(PrintSettingsTest, FontChooserOpensOnItsLastChoiceAndFillsSizeAndFace) {
  driver->form->FontChooser() = FontChoice{QStringLiteral("IPAGothic"), 10.5};
  // The prompter answers three font requests in order: a choice, a cancel (nullopt), then another
  // choice.
  driver->prompter.fonts = {FontChoice{QStringLiteral("IPAMincho"), 10.5}, std::nullopt,
                            FontChoice{QStringLiteral("IPAPGothic"), 12}};
  Click("Command4");
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::Font);
  EXPECT_EQ(driver->prompter.shown[0].font.face, QStringLiteral("IPAGothic"));
  EXPECT_EQ(driver->prompter.shown[0].font.points, 10.5);
  // A choice writes its size into box 6 and its face into the label.
  EXPECT_EQ(Box(6)->text(), QStringLiteral("10.5"));
  EXPECT_EQ(FontFace()->text(), QStringLiteral("IPAMincho"));

  // Cancelled: nothing changes. The next opening starts on the last choice.
  Click("Command4");
  EXPECT_EQ(FontFace()->text(), QStringLiteral("IPAMincho"));
  Click("Command4");
  // The third request starts on IPAMincho, the last face actually chosen, not on what was
  // cancelled.
  EXPECT_EQ(driver->prompter.shown[2].font.face, QStringLiteral("IPAMincho"));
  EXPECT_EQ(Box(6)->text(), QStringLiteral("12"));
  EXPECT_EQ(FontFace()->text(), QStringLiteral("IPAPGothic"));
  Click("Command1");
  // Key "7" holds the size and key "8" the face.
  EXPECT_EQ(Stored()[7], "12");
  EXPECT_EQ(Stored()[8], "IPAPGothic");
}

// Issue 12: the chooser opened on whatever the window last remembered; it opens on what is in
// use, the default gothic when no face is stored.
TEST_F(PrintSettingsTest, FontChooserOpensOnTheFontInUseAndTheDefaultGothicWhenNoneIsStored) {
  driver->form->FontChooser() = FontChoice{QStringLiteral("C059"), 30};
  run().printOptions.fontName = "";
  OpenDialog();
  Click("Command4");
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].font.face, QStringLiteral("IPAGothic"));
  EXPECT_EQ(driver->prompter.shown[0].font.points, 10.5);
}

TEST_F(PrintSettingsTest, MenuOpensItModalOverTheMainWindow) {
  dialog.reset();
  // Installs the report windows' handlers on the form; here the print-settings menu is reached
  // through them.
  ReportWindows windows(*driver->form, SpreadsheetSetup{});
  windows.Install();
  QWidget* owner = nullptr;
  bool modal = false;
  WhenModalOpens([&](QWidget* opened) {
    owner = opened->parentWidget();
    modal = opened->isModal();
    // The dialog is closed at once; only its owner and modality are checked.
    opened->close();
  });
  driver->Trigger(QStringLiteral("menuPrintSet"));
  EXPECT_EQ(owner, driver->form.get());
  EXPECT_TRUE(modal);
}

// ---- start-up ----

TEST(StartupPrinterCheck, StoredPrinterIsKeptWhenInstalledAndReplacedWhenNot) {
  struct Case {
    const char* name;
    const char* stored;
    bool kept;
  };
  const Case cases[] = {
      {"the PDF device is always there", kPdfDeviceName, true},
      {"a printer that is gone", "どこにもないプリンタ", false},
      {"no setting", "", false},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
    // Only key "0" is written, so every other print option starts from whatever the window loads
    // when the key is absent.
    WriteIniValues(ini, {{"POption", "0", c.stored}});
    WindowDriver driver(ini);
    const std::string current = driver.form->Devices().CurrentName();
    // A printer that is kept stays as stored and becomes current; otherwise the stored name is
    // replaced by the device the window made current, including when nothing was stored.
    EXPECT_EQ(driver.state.run.printOptions.printer, c.kept ? std::string(c.stored) : current) << c.name;
    if (c.kept) {
      EXPECT_EQ(current, c.stored) << c.name;
    }
  }
}

TEST(StartupPrinterCheck, FontChooserStartsOnTheStoredFaceAndSize) {
  struct Case {
    const char* face;
    const char* size;
    double points;
  };
  // An empty size and face start on 11 points with an empty face; a size that is not a number
  // ("大きめ") also falls back to 11 but keeps the stored face.
  for (const Case& c : {Case{"IPAMincho", "10.5", 10.5}, Case{"", "", 11}, Case{"IPAGothic", "大きめ", 11}}) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
    WriteIniValues(ini, {{"POption", "7", c.size}, {"POption", "8", c.face}});
    WindowDriver driver(ini);
    EXPECT_EQ(driver.form->FontChooser().face, U(c.face)) << c.size;
    EXPECT_EQ(driver.form->FontChooser().points, c.points) << c.size;
  }
}

}  // namespace
}  // namespace tallimo::testing

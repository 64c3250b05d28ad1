// The main window as built: names, captions, menus with shortcuts, list columns, resize rule,
// and the version box.
#include <limits>

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

#include "core/money.h"
#include "ui/tests/window_driver.h"
#include "ui/platform/window_state.h"

namespace tallimo::testing {
namespace {

// Turns the test's UTF-8 literals into QStrings.
QString U(const char* text) { return QString::fromUtf8(text); }

TEST(MainWindowLayout, EveryControlCarriesItsNameAndCaption) {
  QTemporaryDir dir;
  // Each test gets its own settings file in a temporary folder, so state saved by one test does
  // not reach the next.
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString());
  EXPECT_EQ(driver.form->objectName(), QStringLiteral("Form1"));
  struct Named {
    const char* name;
    const char* caption;  // nullptr: no caption to check
  };
  const Named labels[] = {{"Label1", "日付"},
                          {"Label2", "例：2004/01/10"},
                          {"Label3", "借方"},
                          {"Label4", "借方金額"},
                          {"Label5", "貸方"},
                          {"Label6", "貸方金額"},
                          {"Label7", "適用"},
                          {"Label13", "会社名"},
                          {"Label15", "決算期"},
                          {"Label17", "年度"},
                          {"Label19", "勘定科目・・・・・・・"},
                          {"Label8", "・・・"},
                          {"Label10", "時点の残高"},
                          {"Label21", "日付"},
                          {"Label22", "勘定科目"},
                          {"Label24", "例：2004/01/10"}};
  // A missing label stops the test with its name before its text is read.
  for (const Named& label : labels) {
    auto* widget = driver.Get<QLabel>(QString::fromUtf8(label.name));
    ASSERT_NE(widget, nullptr) << label.name;
    EXPECT_EQ(widget->text(), U(label.caption)) << label.name;
  }
  // The & marks the mnemonic letter, so it is part of the text compared.
  const Named buttons[] = {{"Command5", "追加(&A)"}, {"Command6", "選択項目編集(&C)"}, {"Command1", "表示(&H)"}};
  for (const Named& button : buttons) {
    auto* widget = driver.Get<QPushButton>(QString::fromUtf8(button.name));
    ASSERT_NE(widget, nullptr) << button.name;
    EXPECT_EQ(widget->text(), U(button.caption)) << button.name;
  }
  const Named frames[] = {{"Frame1", "仕訳帳"},
                          {"Frame2", "仕訳入力"},
                          {"Frame3", "表示結果"},
                          {"Frame4", "総勘定元帳残高表示"},
                          {"Frame5", "基礎情報"}};
  for (const Named& frame : frames) {
    auto* widget = driver.Get<QGroupBox>(QString::fromUtf8(frame.name));
    ASSERT_NE(widget, nullptr) << frame.name;
    EXPECT_EQ(widget->title(), U(frame.caption)) << frame.name;
  }
  // These are only checked to exist under their names. Their texts are not compared.
  for (const char* name :
       {"Text1", "Text2", "Text3", "Text4", "Text5", "Combo1", "Combo2", "Combo3", "UpDown1", "UpDown2", "ListView1",
        "StatusBar1", "Toolbar1", "Label9", "Label11", "Label12", "Label14", "Label16", "Label18"}) {
    EXPECT_NE(driver.Get<QWidget>(QString::fromUtf8(name)), nullptr) << name;
  }
  // Text4 holds 64 characters, which its guard counts; the box's own limit is in UTF-16 units.
  const struct {
    const char* name;
    int maxLength;
  } limits[] = {{"Text1", 10}, {"Text2", 20}, {"Text3", 20}, {"Text4", 128}, {"Text5", 10}};
  for (const auto& limit : limits) {
    EXPECT_EQ(driver.Box(QString::fromUtf8(limit.name))->maxLength(), limit.maxLength) << limit.name;
  }
  // The mask keeps only the horizontal alignment, so vertical flags do not affect the comparison.
  EXPECT_EQ(driver.Box(QStringLiteral("Text2"))->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(driver.Box(QStringLiteral("Text3"))->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(driver.Box(QStringLiteral("Text1"))->font().family(), U("ＭＳ Ｐゴシック"));
  // 11.25 pt is compared as a fractional size, so a font rounded to a whole point size would fail.
  EXPECT_DOUBLE_EQ(driver.Box(QStringLiteral("Text1"))->font().pointSizeF(), 11.25);
}

TEST(MainWindowLayout, MenusHoldTheirItemsInOrderWithShortcuts) {
  QTemporaryDir dir;
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString());
  struct Item {
    const char* name;
    const char* caption;  // "-" for a separator
    const char* shortcut;
  };
  struct Menu {
    const char* name;
    const char* caption;
    std::vector<Item> items;
  };
  // Menus and items are listed in the order they must appear. Separators carry names too and are
  // matched by position.
  const Menu menus[] = {
      {"file",
       "ファイル(&F)",
       {{"new", "新規作成", "Ctrl+N"},
        {"open", "ファイルを開く", "Ctrl+O"},
        {"kugiri0", "-", ""},
        {"uwagaki", "上書き保存", "Ctrl+S"},
        {"namehozon", "名前をつけて保存", "Ctrl+A"},
        {"openBackups", "バックアップフォルダを開く", ""},
        {"kugiriCsv", "-", ""},
        {"importCsv", "仕訳のインポート(CSV)…", ""},
        {"exportCsv", "仕訳のエクスポート(CSV)…", ""},
        {"kugiri2", "-", ""},
        {"menuPrintSet", "印刷設定", ""},
        {"kugiri1", "-", ""},
        {"end", "終了", "Ctrl+X"}}},
      {"edit",
       "編集(&E)",
       {{"undo", "元に戻す", "Ctrl+Z"},
        {"redo", "やり直し", "Ctrl+Y"},
        {"kugiriEdit", "-", ""},
        {"find", "検索", "Ctrl+F"},
        {"kugiriVoucher", "-", ""},
        {"voucherEntry", "振替伝票...", "Ctrl+T"},
        {"kugiriClose", "-", ""},
        {"closePeriod", "期間の締め...", ""},
        {"reopenPeriod", "締めの解除...", ""},
        {"taxSettlement", "消費税の精算仕訳...", ""}}},
      {"insatsu",
       "表示・印刷・Excel保存(&P)",
       {{"hyouji", "表示・印刷・Excel保存", "Ctrl+P"},
        {"trendChartItem", "推移グラフ", ""},
        {"historyWindowItem", "操作履歴", ""}}},
      {"option",
       "設定(&O)",
       {{"kiso", "基礎情報設定", "Ctrl+B"},
        {"kamoku", "勘定科目設定", "Ctrl+K"},
        {"counterparties", "取引先の設定...", ""},
        {"kugiri3", "-", ""},
        {"menuOption", "動作設定", ""}}},
      {"help", "ヘルプ(&H)", {{"varsion", "バージョン情報", ""}}},
  };
  const QList<QAction*> top = driver.form->menuBar()->actions();
  // Exactly five top-level menus are expected, since any extra or missing one would shift every
  // comparison below.
  ASSERT_EQ(top.size(), 5);
  for (int m = 0; m < 5; ++m) {
    QMenu* menu = top[m]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), U(menus[m].name));
    EXPECT_EQ(menu->title(), U(menus[m].caption));
    const QList<QAction*> items = menu->actions();
    // The count includes separators, so a missing or extra separator fails here with the menu's
    // name.
    ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].items.size())) << menus[m].name;
    for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
      const Item& item = menus[m].items[i];
      QAction* action = items[static_cast<qsizetype>(i)];
      EXPECT_EQ(action->objectName(), U(item.name));
      if (QString::fromUtf8(item.caption) == QStringLiteral("-")) {
        EXPECT_TRUE(action->isSeparator()) << item.name;
      } else {
        EXPECT_EQ(action->text(), U(item.caption)) << item.name;
        // PortableText writes shortcuts as Ctrl+N on any platform. An empty expected text means
        // the item has no shortcut.
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), U(item.shortcut)) << item.name;
      }
    }
  }
}

TEST(MainWindowLayout, ItemsOfLaterDialogsCallTheirHooksOrDoNothing) {
  QTemporaryDir dir;
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString());
  // With no hooks set, these four items must neither fail nor show any prompt.
  for (const char* name : {"hyouji", "menuPrintSet", "kiso", "kamoku"}) driver.Trigger(QString::fromUtf8(name));
  EXPECT_TRUE(driver.prompter.shown.empty());
  QStringList called;
  driver.form->hooks.reports = [&called](MainWindow&) { called << QStringLiteral("reports"); };
  driver.form->hooks.printSettings = [&called](MainWindow&) { called << QStringLiteral("print"); };
  driver.form->hooks.companyDetails = [&called](MainWindow&) { called << QStringLiteral("company"); };
  driver.form->hooks.chartOfAccounts = [&called](MainWindow&) { called << QStringLiteral("chart"); };
  // Triggered in the same order as the expected list, so the order of the list proves each item
  // calls its own hook.
  for (const char* name : {"hyouji", "menuPrintSet", "kiso", "kamoku"}) driver.Trigger(QString::fromUtf8(name));
  EXPECT_EQ(called, (QStringList{"reports", "print", "company", "chart"}));
}

TEST(MainWindowLayout, JournalColumnsHaveTheirWidthsAndHiddenOnesStayHidden) {
  QTemporaryDir dir;
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString());
  driver.ShowAndActivate();
  auto* list = driver.Get<QTableView>(QStringLiteral("ListView1"));
  // The last visible column is not stretched, because the description column is the one that fills
  // the width.
  EXPECT_FALSE(list->horizontalHeader()->stretchLastSection());
  // 1300 px wide leaves room beyond the design widths, so the description column must grow.
  driver.form->resize(1300, 800);
  // Design widths, except that the amount columns fit the largest amount and 適用 takes the rest.
  const int widths[9] = {93, 87, 80, 87, 80, 200, 0, 0, 0};
  // The text of the most negative Money value is the width the amount columns must exceed.
  const int largest =
      list->fontMetrics().horizontalAdvance(QString::fromStdString(FormatMoney(std::numeric_limits<Money>::min())));
  int shown = 0;
  for (int column = 0; column < 9; ++column) {
    shown += list->columnWidth(column);
    if (column == 2 || column == 4) {
      EXPECT_GT(list->columnWidth(column), largest) << column;
    } else if (column == 5) {
      EXPECT_GT(list->columnWidth(column), widths[column]);
    } else {
      EXPECT_EQ(list->columnWidth(column), widths[column]) << column;
    }
  }
  // The visible widths add up to the viewport exactly, leaving neither a gap nor a horizontal
  // scroll.
  EXPECT_EQ(shown, list->viewport()->width());
  // The saved widths stay at the design values in twips, not the grown widths on screen.
  EXPECT_EQ(driver.form->SavedState().ColumnWidthsTwips(),
            (std::vector<double>{1400, 1300, 1200, 1300, 1200, 3000, 0, 0, 0}));
}

TEST(MainWindowLayout, ResizeRuleSizesTheListAndItsFrameFromTheWindow) {
  QTemporaryDir dir;
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString());
  driver.ShowAndActivate();
  auto* list = driver.Get<QWidget>(QStringLiteral("ListView1"));
  auto* frame = driver.Get<QWidget>(QStringLiteral("Frame1"));
  // The rule reads the outer (frame) size; margins are list 5745 x 2340 twips (383 x 156 px)
  // and frame 5505 x 1980 twips (367 x 132 px).
  for (const QSize window : {QSize(1016, 679), QSize(1200, 800)}) {
    driver.form->resize(window);
    // The rule subtracts its margins from the outer frame size, not the client size, so the check
    // reads frameGeometry too.
    const QSize outer = driver.form->frameGeometry().size();
    // If the frame adds nothing, 1016 x 679 gives a list of 633 x 523 and a frame of 649 x 547.
    EXPECT_EQ(list->size(), outer - QSize(383, 156)) << window.width();
    EXPECT_EQ(frame->size(), outer - QSize(367, 132)) << window.width();
  }
  // A window lower than 2340 twips leaves both as they were.
  const QSize listBefore = list->size();
  const QSize frameBefore = frame->size();
  driver.form->resize(1200, 140);
  // 140 px at 15 twips a pixel is 2100 twips, under 2340. The assertion stops the test if a window
  // frame pushes the height past that threshold.
  ASSERT_LE(driver.form->frameGeometry().height() * 15, 2340);
  // Here the list height would be 140 − 156 = −16 px, and the rule leaves both sizes as they were.
  EXPECT_EQ(list->size(), listBefore);
  EXPECT_EQ(frame->size(), frameBefore);
}

TEST(MainWindowLayout, VersionBoxNamesTheProgramAndItsVersion) {
  QTemporaryDir dir;
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString());
  driver.ShowAndActivate();
  QString caption, title, version, purpose;
  // Set before triggering because the version box runs modally. Clicking cmdOK closes it so that
  // Trigger returns.
  WhenModalOpens([&](QWidget* modal) {
    caption = modal->windowTitle();
    title = modal->findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
    version = modal->findChild<QLabel*>(QStringLiteral("lblVersion"))->text();
    purpose = modal->findChild<QLabel*>(QStringLiteral("Label1"))->text();
    modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  });
  driver.Trigger(QStringLiteral("varsion"));
  EXPECT_EQ(caption, U("Tallimoのバージョン情報"));
  EXPECT_EQ(title, QStringLiteral("Tallimo"));
  EXPECT_EQ(version, QStringLiteral("Ver. 1.2.3"));
  EXPECT_EQ(purpose, U("小規模企業・個人事業者向け向けの簡易会計ソフト"));
}

}  // namespace
}  // namespace tallimo::testing

// A user's day: start on a book, add and correct entries, save, quit, start again on the
// remembered book, and ask for a balance.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

TEST(UserRoundTrip, EntriesSurviveSaveQuitAndRestart) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
  const std::string book = WriteBook(dir, QStringLiteral("shop.tlmo"), BookWithEntries());
  ASSERT_FALSE(book.empty());
  {
    WindowDriver first(ini, "\"" + book + "\"");
    first.ShowAndActivate();
    // Two sales typed in, each ended with Enter in the description.
    for (const char* amount : {"12000", "8000"}) {
      FillEntry(first.form.get(), QStringLiteral("2004/01/09"), U("現金"), QString::fromUtf8(amount), U("売上高"),
                QString::fromUtf8(amount), U("店頭売上"));
      QTest::keyClick(first.Box(QStringLiteral("Text4")), Qt::Key_Return);
    }
    ASSERT_EQ(first.Rows(), 6);
    ASSERT_EQ(first.Cell(5, 3), QStringLiteral("8,000"));
    // The second one was wrong: 8,000 should have been 9,000.
    first.SelectRow(5);
    WhenModalOpens([](QWidget* modal) {
      TypeInto(modal->findChild<QLineEdit*>(QStringLiteral("Text2")), QStringLiteral("9,000"));
      TypeInto(modal->findChild<QLineEdit*>(QStringLiteral("Text3")), QStringLiteral("9,000"));
      modal->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    first.Click(QStringLiteral("Command6"));
    ASSERT_EQ(first.Cell(5, 3), QStringLiteral("9,000"));

    first.ShowAndActivate();  // the main window is active again once the dialog has gone
    first.prompter.answers = {Answer::Yes};
    QTest::keyClick(first.Box(QStringLiteral("Text1")), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(first.prompter.Texts().mid(0, 2),
              (QStringList{U("上書き保存しますよろしいでしょうか？"), U("保存に成功しました。")}));
    first.prompter.Forget();
    first.Trigger(QStringLiteral("end"));
    EXPECT_FALSE(first.form->isVisible());
    EXPECT_EQ(first.prompter.Texts(), QStringList{}) << "everything was saved: nothing to ask";
  }

  WindowDriver second(ini);
  second.ShowAndActivate();
  EXPECT_EQ(second.form->StatusText(), QString::fromStdString(book));
  ASSERT_EQ(second.Rows(), 6);
  EXPECT_EQ(second.Cell(4, 3), QStringLiteral("12,000"));
  EXPECT_EQ(second.Cell(5, 3), QStringLiteral("9,000"));
  EXPECT_FALSE(second.state.document.HasUnsavedChanges());

  TypeInto(second.Combo(QStringLiteral("Combo3")), U("現金"));
  TypeInto(second.Box(QStringLiteral("Text5")), QStringLiteral("2004/01/09"));
  second.Click(QStringLiteral("Command1"));
  // 472,000 before, plus the two sales of the 9th.
  EXPECT_EQ(second.Get<QLabel>(QStringLiteral("Label9"))->text(), QStringLiteral("493,000"));
  EXPECT_TRUE(second.prompter.shown.empty());
}

}  // namespace
}  // namespace tallimo::testing

// The keyboard and the small helps of daily entry: date keys, Enter and Alt+H in the inquiry,
// Enter, Delete and copying on a selected row, completion, refusals that do not interrupt,
// and the file dialogs starting at the book.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "ui/dialogs/correction_dialog.h"
#include "ui/controllers/journal_commands.h"
#include "ui/models/journal_model.h"
#include "ui/widgets/refusal_note.h"
#include "ui/tests/window_test.h"
#include "ui/widgets/text_guard.h"
#include "ui/platform/ui_messages.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

class DailyEntryTest : public WindowOnBookTest {
 protected:
  void SetUp() override { StartOn(BookWithEntries()); }
  QTableView* List() const { return driver->Get<QTableView>(QStringLiteral("ListView1")); }
};

TEST_F(DailyEntryTest, DateKeysStepLikeTheSpinnersEverywhere) {
  struct Case {
    const char* name;
    Qt::Key key;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"up is a day later", Qt::Key_Up, "2004/01/31", "2004/02/01"},
      {"down is a day earlier", Qt::Key_Down, "2004/03/01", "2004/02/29"},
      {"page up is a month later, kept to the month's end", Qt::Key_PageUp, "2004/01/31", "2004/02/29"},
      {"page down is a month earlier across the year", Qt::Key_PageDown, "2004/01/15", "2003/12/15"},
      {"another date form is read and written out", Qt::Key_Up, "2004/2/3", "2004/02/04"},
      {"text that is no date stays", Qt::Key_Up, "abc", "abc"},
  };
  // The dialog is built on row 1 but never shown, so its date box can be driven directly. Every
  // case is run in each of the three boxes, 18 checks in all.
  CorrectionDialog correction(driver->state, driver->form->History(), driver->prompter, 1, driver->form.get());
  QLineEdit* boxes[] = {driver->Box(QStringLiteral("Text1")), driver->Box(QStringLiteral("Text5")),
                        correction.findChild<QLineEdit*>(QStringLiteral("Text1"))};
  for (QLineEdit* box : boxes) {
    for (const Case& c : cases) {
      box->setText(U(c.from));
      QTest::keyClick(box, c.key);
      EXPECT_EQ(box->text(), U(c.to)) << c.name << " in " << box->window()->objectName().toStdString() << "."
                                      << box->objectName().toStdString();
    }
  }
}

TEST_F(DailyEntryTest, EnterAndAltHInTheInquiryRunIt) {
  auto* result = driver->Get<QLabel>(QStringLiteral("Label9"));
  TypeInto(driver->Combo(QStringLiteral("Combo3")), U("現金"));
  TypeInto(driver->Box(QStringLiteral("Text5")), QStringLiteral("2004/01/05"));
  // Enter in the date box runs the inquiry for 現金 up to that date. Label9 then shows the figure,
  // and no message box appears.
  QTest::keyClick(driver->Box(QStringLiteral("Text5")), Qt::Key_Return);
  EXPECT_EQ(result->text(), QStringLiteral("510,000"));

  TypeInto(driver->Box(QStringLiteral("Text5")), QStringLiteral("2004/01/31"));
  // Alt+H is pressed in the account combo's line edit, also part of the inquiry. It must run the
  // inquiry, not open the Help menu.
  QTest::keyClick(driver->Combo(QStringLiteral("Combo3"))->lineEdit(), Qt::Key_H, Qt::AltModifier);
  EXPECT_EQ(result->text(), QStringLiteral("472,000"));
  EXPECT_TRUE(driver->prompter.shown.empty());
}

TEST_F(DailyEntryTest, AltHElsewhereOpensTheHelpMenu) {
  auto* help = driver->form->findChild<QMenu*>(QStringLiteral("help"));
  auto* result = driver->Get<QLabel>(QStringLiteral("Label9"));
  TypeInto(driver->Combo(QStringLiteral("Combo3")), U("現金"));
  // Outside the inquiry, Alt+H is left to the menu bar. QTRY_VERIFY polls because the menu opens
  // through the event loop. Label9 stays empty, showing that the inquiry did not run.
  QTest::keyClick(driver->Box(QStringLiteral("Text4")), Qt::Key_H, Qt::AltModifier);
  QTRY_VERIFY(help->isVisible());
  EXPECT_EQ(result->text(), QString());
  help->close();
}

TEST_F(DailyEntryTest, EnterOnARowCorrectsItAndDeleteAsksFirst) {
  driver->SelectRow(2);
  List()->setFocus();
  QString opened;
  // The handler records the dialog's object name and the description it opened on, then cancels.
  // That shows Enter opened the correction dialog on row 2, 支払.
  WhenModalOpens([&](QWidget* dialog) {
    opened = dialog->objectName() + " " + dialog->findChild<QLineEdit*>(QStringLiteral("Text4"))->text();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
  });
  QTest::keyClick(List(), Qt::Key_Return);
  EXPECT_EQ(opened, U("Form7 支払"));

  driver->prompter.answers = {Answer::No};
  // With No queued, Delete must ask and keep all four rows. The second Delete gets Yes and removes
  // one.
  QTest::keyClick(List(), Qt::Key_Delete);
  ASSERT_EQ(driver->prompter.Texts(), QStringList{U(msg::kConfirmDelete)});
  EXPECT_EQ(driver->Rows(), 4);
  driver->prompter.answers = {Answer::Yes};
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(driver->Rows(), 3);
  EXPECT_TRUE(driver->state.document.HasUnsavedChanges());
}

TEST_F(DailyEntryTest, CopyPutsTheEntryIntoThePanelKeepingTheDate) {
  auto* copy = driver->form->findChild<QAction*>(QStringLiteral("copyEntry"));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(List()->actions().contains(copy)) << "offered in the list's context menu";
  EXPECT_EQ(List()->contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  // The panel's date is set first so the check can tell that copying leaves it alone. Ctrl+D must
  // fill accounts, amounts and description from row 1.
  driver->Box(QStringLiteral("Text1"))->setText(QStringLiteral("2004/01/20"));
  driver->SelectRow(1);
  List()->setFocus();
  QTest::keyClick(List(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(driver->Box(QStringLiteral("Text1"))->text(), QStringLiteral("2004/01/20"));
  EXPECT_EQ(driver->Combo(QStringLiteral("Combo1"))->currentText(), U("仕入高"));
  EXPECT_EQ(driver->Box(QStringLiteral("Text2"))->text(), QStringLiteral("3,000"));
  EXPECT_EQ(driver->Combo(QStringLiteral("Combo2"))->currentText(), U("現金"));
  EXPECT_EQ(driver->Box(QStringLiteral("Text3"))->text(), QStringLiteral("3,000"));
  EXPECT_EQ(driver->Box(QStringLiteral("Text4"))->text(), U("仕入"));
  driver->Click(QStringLiteral("Command5"));
  EXPECT_EQ(driver->Rows(), 5);
}

TEST_F(DailyEntryTest, AddingSelectsAndShowsTheNewRow) {
  FillEntry(driver->form.get(), QStringLiteral("2004/01/06"), U("現金"), QStringLiteral("700"), U("売上高"),
            QStringLiteral("700"), U("新しい行"));
  driver->Click(QStringLiteral("Command5"));
  const QModelIndexList selected = List()->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(driver->Cell(selected.front().row(), 6), U("新しい行"));
  // The new row must be selected and also scrolled into the visible part of the list. Focus goes
  // back to the date box so the next entry can be typed.
  EXPECT_TRUE(List()->viewport()->rect().intersects(List()->visualRect(selected.front())));
  EXPECT_TRUE(driver->Box(QStringLiteral("Text1"))->hasFocus()) << "typing goes on in the panel";
}

// The completers' current choices, as the popup would list them.
QStringList Offered(QCompleter* completer) {
  // completionModel holds only the rows matching the current prefix, in the completer's own order.
  // This list is exactly what the popup would offer.
  QStringList offered;
  QAbstractItemModel* model = completer->completionModel();
  for (int r = 0; r < model->rowCount(); ++r) offered << model->index(r, 0).data().toString();
  return offered;
}

TEST_F(DailyEntryTest, DescriptionsCompleteMostRecentFirstFromAnywhere) {
  FillEntry(driver->form.get(), QStringLiteral("2004/01/09"), U("現金"), QStringLiteral("700"), U("売上高"),
            QStringLiteral("700"), U("雑収入 売上"));
  driver->Click(QStringLiteral("Command5"));
  QLineEdit* text4 = driver->Box(QStringLiteral("Text4"));
  MoveFocusTo(text4);
  QCompleter* completer = text4->completer();
  ASSERT_NE(completer, nullptr);
  completer->setCompletionPrefix(U("売上"));
  // 雑収入 売上 matches 売上 in the middle and comes first as the newest entry. With 入, 預入 stands before
  // 仕入 because it comes later in the journal.
  EXPECT_EQ(Offered(completer), (QStringList{U("雑収入 売上"), U("売上")}));
  completer->setCompletionPrefix(U("入"));
  EXPECT_EQ(Offered(completer), (QStringList{U("雑収入 売上"), U("預入"), U("仕入")}));
}

TEST_F(DailyEntryTest, AccountsCompleteByCodePrefixAndNamePart) {
  QComboBox* combo = driver->Combo(QStringLiteral("Combo1"));
  TypeInto(combo, QStringLiteral("10"));
  QCompleter* completer = combo->lineEdit()->completer();
  ASSERT_NE(completer, nullptr);
  // "10" matches code prefixes only, so just 101 and 102 appear. "金" matches part of a name and
  // adds 買掛金 and 資本金, in code order.
  EXPECT_EQ(Offered(completer), (QStringList{U("101  現金"), U("102  普通預金")}));
  EXPECT_TRUE(completer->popup()->isVisible());
  TypeInto(combo, U("金"));
  EXPECT_EQ(Offered(completer), (QStringList{U("101  現金"), U("102  普通預金"), U("301  買掛金"), U("401  資本金")}));
  // Choosing puts the name alone into the box.
  completer->popup()->setCurrentIndex(completer->completionModel()->index(2, 0));
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  EXPECT_EQ(combo->currentText(), U("買掛金"));
}

TEST_F(DailyEntryTest, RefusalsAreShownBesideTheBoxWithoutABox) {
  struct Case {
    const char* name;
    const char* box;
    const char* typed;
    const char* note;
  };
  const Case cases[] = {
      {"sixty-five characters in the description", "Text4",
       "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんアイウエオカキクケコサシスセソタチツテ",
       msg::kDescriptionOver64},
      {"emoji in an account", "Combo1", "現金😀", msg::kUnsupportedCharacter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = driver->Get<QWidget>(U(c.box));
    QLineEdit* box = qobject_cast<QLineEdit*>(widget);
    if (box == nullptr) box = qobject_cast<QComboBox*>(widget)->lineEdit();
    // The box is primed with 売上. Typed text that breaks a rule is refused whole, so 売上 must
    // survive unchanged. The refusal is shown in the note beside the box, with no message box.
    box->setText(U("売上"));
    TypeInto(widget, U(c.typed));
    EXPECT_TRUE(driver->prompter.shown.empty()) << "no message box while typing";
    EXPECT_EQ(box->text(), U("売上"));
    QLabel* note = RefusalNoteOf(driver->form.get());
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), U(c.note));
  }
  // The messages of 追加 itself are still boxes.
  FillEntry(driver->form.get(), QStringLiteral("2004/01/06"), U("現金"), QStringLiteral("1"), U("売上高"),
            QStringLiteral("2"), U("x"));
  driver->Click(QStringLiteral("Command5"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("貸借の金額が異なります。")});
}

TEST_F(DailyEntryTest, FileDialogsStartAtTheBook) {
  // A nullopt answer cancels the file dialog. The recorded text of a file dialog is the path it
  // starts at, here the open book for both Open and Save as.
  driver->prompter.files = {std::nullopt};
  driver->Trigger(QStringLiteral("open"));
  ASSERT_FALSE(driver->prompter.shown.empty());
  EXPECT_EQ(driver->prompter.shown.back().kind, PromptRecord::Kind::OpenFile);
  EXPECT_EQ(driver->prompter.shown.back().text, QString::fromStdString(bookPath));
  driver->prompter.files = {std::nullopt};
  driver->Trigger(QStringLiteral("namehozon"));
  EXPECT_EQ(driver->prompter.shown.back().kind, PromptRecord::Kind::SaveFile);
  EXPECT_EQ(driver->prompter.shown.back().text, QString::fromStdString(bookPath));
}

TEST_F(DailyEntryTest, TheDescriptionColumnTakesTheWidthTheWindowGains) {
  QHeaderView* header = List()->horizontalHeader();
  const int before = header->sectionSize(5);
  const int amountBefore = header->sectionSize(2);
  // The window is widened by 400 pixels. Only the description column may grow: the amount column
  // keeps its width, and the columns together must still fill the viewport exactly.
  driver->form->resize(driver->form->width() + 400, driver->form->height());
  QApplication::processEvents();
  EXPECT_GT(header->sectionSize(5), before);
  EXPECT_EQ(header->sectionSize(2), amountBefore);
  int shown = 0;
  for (int column = 0; column < header->count(); ++column) shown += header->sectionSize(column);
  EXPECT_EQ(shown, List()->viewport()->width()) << "the list is filled, without a scroll bar";
}

TEST_F(DailyEntryTest, TheLargestAmountFitsItsBoxesAndColumns) {
  // Money's minimum, the most negative value, is used as the widest amount FormatMoney can
  // produce. Eight pixels are added as a margin, both for the amount boxes and for list columns 2
  // and 4.
  const QString largest = QString::fromStdString(FormatMoney(std::numeric_limits<Money>::min()));
  for (const char* name : {"Text2", "Text3"}) {
    QLineEdit* box = driver->Box(U(name));
    box->setText(largest);
    EXPECT_LE(box->fontMetrics().horizontalAdvance(largest) + 8, box->contentsRect().width()) << name;
  }
  for (int column : {2, 4}) {
    EXPECT_LE(List()->fontMetrics().horizontalAdvance(largest) + 8, List()->horizontalHeader()->sectionSize(column));
  }
}

TEST_F(DailyEntryTest, NothingIsClippedAtTheDesignSizeWithALongCompanyName) {
  // These characters take three bytes each in UTF-8. 株式会社 is 12 bytes, and seven additions of 21
  // bytes reach 159, at least 150. That gives 53 characters, which left(50) cuts to the 50 checked
  // below.
  std::string company = "株式会社";
  while (company.size() < 50 * 3) company += "長い名前の会社";
  driver->form->History().ChangeDetails(BasicInfo{QString::fromStdString(company).left(50).toStdString(), "", ""});
  driver->form->ShowBasicInfo();
  QApplication::processEvents();
  auto* inquiry = driver->Get<QWidget>(QStringLiteral("Frame4"));
  // The inquiry frame is mapped into window coordinates so its bottom can be compared with the top
  // of the status bar.
  const QRect frame(inquiry->mapTo(driver->form.get(), QPoint(0, 0)), inquiry->size());
  EXPECT_LE(frame.bottom(), driver->form->statusBar()->geometry().top());
  auto* name = driver->Get<QLabel>(QStringLiteral("Label14"));
  EXPECT_GE(name->font().pointSizeF(), 6.5) << "still readable";
  ASSERT_EQ(name->text().size(), 50);
  // The name is measured wrapped to the label's width with an effectively unlimited height. Both
  // the needed height and width must then fit the label's contents.
  const QRect needed =
      QFontMetrics(name->font())
          .boundingRect(QRect(0, 0, name->contentsRect().width(), 100000), Qt::TextWordWrap, name->text());
  EXPECT_LE(needed.height(), name->contentsRect().height());
  EXPECT_LE(needed.width(), name->contentsRect().width());
}

}  // namespace
}  // namespace tallimo::testing

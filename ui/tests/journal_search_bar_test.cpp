// The search bar over the journal: Ctrl+F and Esc, filtering as one types with its count, and
// correcting and deleting through the filtered list. Also that the window's fold (Qt's NFKC)
// and the command line's agree on every character a book can hold.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/cp932.h"
#include "reports/search_fold.h"
#include "ui/widgets/journal_search_bar.h"
#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

// Turns the test's UTF-8 literals into QStrings.
QString U(const char* text) { return QString::fromUtf8(text); }

// The five descriptions spell similar names in half-width katakana, hiragana, full-width katakana,
// full-width Latin and plain Latin, so each fold can be told apart.
Book SearchBook() {
  Book book = SmallBook();
  book.info.fiscalYear = "2004年度";
  const EntryTexts entries[] = {
      {"2004/04/01", "現金", "1,000", "売上高", "1,000", "ｻｸﾗ商店"},
      {"2004/05/12", "仕入高", "12,960", "買掛金", "12,960", "さくら食品"},
      {"2004/05/31", "買掛金", "12,960", "普通預金", "12,960", "サクラ食品 支払"},
      {"2004/06/30", "普通預金", "1,000", "売上高", "1,000", "ＡＢＣ商事"},
      {"2004/07/01", "現金", "2,500", "売上高", "2,500", "Abc Store"},
  };
  for (const EntryTexts& texts : entries) InsertJournalEntry(book, 0, ValidateJournalEntry(book.accounts, texts));
  return book;
}

class SearchBarTest : public WindowOnBookTest {
 protected:
  void SetUp() override { StartOn(SearchBook()); }
  QWidget* Bar() const { return driver->Get<QWidget>(QStringLiteral("SearchBar")); }
  QString Count() const { return driver->Get<QLabel>(QStringLiteral("SearchCount"))->text(); }
  QStringList Descriptions() const {
    QStringList texts;
    // Reads column 6 of each row the filter leaves visible, in display order. The cases compare
    // these texts with the descriptions.
    for (int r = 0; r < driver->Rows(); ++r) texts << driver->Cell(r, 6);
    return texts;
  }
};

TEST_F(SearchBarTest, CtrlFOpensItAndEscClosesIt) {
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FALSE(Bar()->isVisible());
  // Sent to the entry form's Text2 box, so Ctrl+F must work while focus is inside the form.
  QTest::keyClick(driver->Box(QStringLiteral("Text2")), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(Bar()->isVisible());
  EXPECT_TRUE(driver->Box(QStringLiteral("SearchText"))->hasFocus());
  TypeInto(driver->Box(QStringLiteral("SearchText")), U("食品"));
  // 食品 matches さくら食品 and サクラ食品 支払 but none of the other three.
  EXPECT_EQ(driver->Rows(), 2);
  QTest::keyClick(driver->Box(QStringLiteral("SearchText")), Qt::Key_Escape);
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_EQ(driver->Rows(), 5) << "closing shows the whole journal again";
}

TEST_F(SearchBarTest, FiltersAsOneTypesAndCounts) {
  struct Case {
    const char* name;
    const char* box;
    const char* text;
    QStringList found;
  };
  // Each case fills one box and clears it afterwards, so every case starts from the unfiltered
  // journal of five. ｻｸﾗ finds both katakana spellings but not さくら食品, because width is folded and
  // hiragana against katakana is not.
  const std::vector<Case> cases = {
      {"half-width katakana finds both widths", "SearchText", "ｻｸﾗ", {U("ｻｸﾗ商店"), U("サクラ食品 支払")}},
      {"full-width finds half-width", "SearchText", "サクラ", {U("ｻｸﾗ商店"), U("サクラ食品 支払")}},
      {"Latin case and width", "SearchText", "abc", {U("ＡＢＣ商事"), U("Abc Store")}},
      {"account on either side", "SearchAccount", "買掛金", {U("さくら食品"), U("サクラ食品 支払")}},
      {"date from", "SearchFrom", "2004/06/30", {U("ＡＢＣ商事"), U("Abc Store")}},
      {"date to", "SearchTo", "2004/04/30", {U("ｻｸﾗ商店")}},
      {"amount by value", "SearchAmount", "12960", {U("さくら食品"), U("サクラ食品 支払")}},
      // Issue 23: full-width digits left the list unfiltered without a word.
      {"amount in full-width digits", "SearchAmount", "１２９６０", {U("さくら食品"), U("サクラ食品 支払")}},
      {"amount in full-width digits with a comma",
       "SearchAmount",
       "１２，９６０",
       {U("さくら食品"), U("サクラ食品 支払")}},
      {"a date not yet complete is left out",
       "SearchFrom",
       "2004/0",
       {U("ｻｸﾗ商店"), U("さくら食品"), U("サクラ食品 支払"), U("ＡＢＣ商事"), U("Abc Store")}},
  };
  driver->Trigger(QStringLiteral("find"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* box = driver->Get<QWidget>(U(c.box));
    ASSERT_NE(box, nullptr);
    TypeInto(box, U(c.text));
    EXPECT_EQ(Descriptions(), c.found);
    // The count reads found of total, for example 2件 / 全5件 for two matches out of five.
    EXPECT_EQ(Count(), QStringLiteral("%1件 / 全5件").arg(c.found.size()));
    // Clearing this box alone lifts its criterion before the next case.
    TypeInto(box, QString());
  }
  // Criteria together: each must hold.
  TypeInto(driver->Box(QStringLiteral("SearchText")), U("食品"));
  // 食品 keeps さくら食品 and サクラ食品 支払, and 仕入高 is an account of the first only, so exactly one row
  // survives.
  TypeInto(driver->Combo(QStringLiteral("SearchAccount")), U("仕入高"));
  EXPECT_EQ(Descriptions(), QStringList{U("さくら食品")});
}

TEST_F(SearchBarTest, CorrectingAndDeletingActOnTheFilteredRow) {
  driver->Trigger(QStringLiteral("find"));
  TypeInto(driver->Box(QStringLiteral("SearchText")), U("abc"));
  ASSERT_EQ(driver->Rows(), 2);
  // Filtered row 1 is journal index 4, which the check of journal[4] below relies on.
  driver->SelectRow(1);  // "Abc Store", the journal's fifth entry
  // Registered before the click because the correction dialog is modal and blocks until closed.
  // Command1 inside it commits the new text.
  WhenModalOpens([](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("Text4"))->text(), QStringLiteral("Abc Store"));
    TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text4")), QStringLiteral("ABC Store 2"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  });
  driver->Click(QStringLiteral("Command6"));
  EXPECT_EQ(driver->state.book.journal[4].description, "ABC Store 2");
  // The abc filter still matches the corrected text because case is folded, so the row stays
  // visible.
  EXPECT_EQ(Descriptions(), (QStringList{U("ＡＢＣ商事"), U("ABC Store 2")}));

  driver->SelectRow(0);  // "ＡＢＣ商事", the fourth
  // The one queued Yes answers the delete confirmation.
  driver->prompter.answers = {Answer::Yes};
  QTest::keyClick(driver->Get<QTableView>(QStringLiteral("ListView1")), Qt::Key_Delete);
  ASSERT_EQ(driver->state.book.journal.size(), 4u);
  // Deleting the fourth entry shifts the fifth down to index 3.
  EXPECT_EQ(driver->state.book.journal[3].description, "ABC Store 2");
  EXPECT_EQ(Count(), QStringLiteral("1件 / 全4件"));
}

TEST_F(SearchBarTest, AnEntryAddedWhileFilteredIsCountedWhenItMatches) {
  driver->Trigger(QStringLiteral("find"));
  TypeInto(driver->Box(QStringLiteral("SearchText")), U("ｻｸﾗ"));
  FillEntry(driver->form.get(), QStringLiteral("2004/08/01"), U("現金"), QStringLiteral("500"), U("売上高"),
            QStringLiteral("500"), U("サクラ"));
  driver->Click(QStringLiteral("Command5"));
  // サクラ matches the ｻｸﾗ filter once folded, so it joins the two earlier matches: 3 of 6.
  EXPECT_EQ(Count(), QStringLiteral("3件 / 全6件"));
  // Its date, 2004/08/01, is the latest in the journal, so it comes last.
  EXPECT_EQ(Descriptions().last(), U("サクラ"));
}

// Every character code page 932 holds, alone and after a half-width kana (where a following
// mark composes): the command line's fold gives what Qt's NFKC gives.
TEST(SearchFoldAgreement, PlainAndQtFoldsAgreeOnTheBooksCharacters) {
  QStringList characters;
  // Double-byte characters use lead bytes 0x81 to 0xFC, skipping 0xA0 to 0xDF, which are
  // single-byte characters in code page 932, and trail bytes 0x40 to 0xFC. Pairs the converter
  // rejects are skipped.
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (auto text = Cp932ToUtf8(std::string_view(bytes, 2))) characters << QString::fromStdString(*text);
    }
  }
  // Single bytes run from 0x20 up to the half-width katakana ending at 0xDF, with 0x7F to 0xA0
  // left out.
  for (int single = 0x20; single <= 0xDF; ++single) {
    if (single >= 0x7F && single <= 0xA0) continue;
    const char byte = static_cast<char>(single);
    if (auto text = Cp932ToUtf8(std::string_view(&byte, 1))) characters << QString::fromStdString(*text);
  }
  // A floor on the count, so a converter that rejected most input could not let the comparison
  // pass on almost nothing.
  ASSERT_GT(characters.size(), 7000);
  int differing = 0;
  for (const QString& c : characters) {
    // ｶ and ﾊ before c let a voiced or semi-voiced mark in c compose onto them. ﾞ and ﾟ after c
    // test a mark composing onto c itself.
    for (const QString& text : {c, U("ｶ") + c, U("ﾊ") + c, c + U("ﾞ"), c + U("ﾟ")}) {
      const std::string utf8 = text.toStdString();
      // Every difference is counted, but only the first ten are reported, so the log stays short
      // while the final check still sees them all.
      if (FoldForSearch(utf8) != QtSearchFold(utf8) && ++differing <= 10) {
        ADD_FAILURE() << "folds differ for " << utf8 << ": " << FoldForSearch(utf8) << " vs " << QtSearchFold(utf8);
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace tallimo::testing

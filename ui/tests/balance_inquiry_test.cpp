// The balance inquiry panel: the balance of one account as of one date, and its refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

class BalanceInquiryTest : public WindowOnBookTest {
 protected:
  // Every case starts from BookWithEntries, the book that all the figures below come from.
  void SetUp() override { StartOn(BookWithEntries()); }

  // Drives one inquiry as a user would, and the answer lands in Label12 (account), Label11 (date)
  // and Label9 (balance).
  void Ask(const QString& account, const QString& date) {
    TypeInto(driver->Combo(QStringLiteral("Combo3")), account);
    TypeInto(driver->Box(QStringLiteral("Text5")), date);
    driver->Click(QStringLiteral("Command1"));
  }
  QString Label(const char* name) const { return driver->Get<QLabel>(QString::fromUtf8(name))->text(); }
};

TEST_F(BalanceInquiryTest, ShowsTheBalanceInTheAccountsNormalDirection) {
  struct Case {
    const char* name;
    const char* account;
    const char* date;
    const char* balance;
  };
  // From these cases, 現金 opens at 500,000, postings on 2004/01/05 bring it to 510,000, and later
  // postings up to 2004/01/10 take it down by 38,000 to 472,000.
  const Case cases[] = {
      {"all postings up to the date", "現金", "2004/01/10", "472,000"},
      {"an entry on the date itself counts", "現金", "2004/01/05", "510,000"},
      {"the day before the first entry: opening balance", "現金", "2004/01/04", "500,000"},
      {"a debit posting lowers a liability", "買掛金", "2004/01/31", "70,000"},
      {"an account without postings", "資本金", "2004/01/31", "1,400,000"},
      {"an expense from nothing", "仕入高", "2004/01/06", "3,000"},
      {"a date typed short is shown as typed", "売上高", "2004/1/5", "10,000"},
  };
  for (const Case& c : cases) {
    Ask(U(c.account), U(c.date));
    EXPECT_TRUE(driver->prompter.shown.empty()) << c.name;
    EXPECT_EQ(Label("Label12"), U(c.account)) << c.name;
    EXPECT_EQ(Label("Label11"), U(c.date)) << c.name;
    EXPECT_EQ(Label("Label9"), U(c.balance)) << c.name;
  }
  // An inquiry only reads the book, so it must not mark the book as changed.
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
}

TEST_F(BalanceInquiryTest, RefusalsLeaveTheLastAnswerStanding) {
  // This answer is what each refusal below must leave standing in the three labels.
  Ask(U("現金"), QStringLiteral("2004/01/10"));
  struct Case {
    const char* name;
    const char* account;
    const char* date;
    const char* message;
    const char* focus;
  };
  const Case cases[] = {
      {"not a date", "現金", "2004/02/30", "正しい日付を入力してください。", "Text5"},
      {"not an account", "現金預金", "2004/01/10", "指定勘定科目が見つかりませんでした。", nullptr},
      {"a trailing blank is another name", "現金 ", "2004/01/10", "指定勘定科目が見つかりませんでした。", nullptr},
  };
  for (const Case& c : cases) {
    // Forgetting first makes Texts hold only this case's messages.
    driver->prompter.Forget();
    Ask(U(c.account), U(c.date));
    EXPECT_EQ(driver->prompter.Texts(), QStringList{U(c.message)}) << c.name;
    EXPECT_EQ(driver->prompter.shown.front().icon, MessageIcon::None) << c.name;
    EXPECT_EQ(Label("Label12"), U("現金")) << c.name;
    EXPECT_EQ(Label("Label11"), QStringLiteral("2004/01/10")) << c.name;
    EXPECT_EQ(Label("Label9"), QStringLiteral("472,000")) << c.name;
    // Only the date refusal puts the focus on the date box; the account cases check no focus.
    if (c.focus != nullptr) {
      EXPECT_EQ(QApplication::focusWidget(), driver->Get<QWidget>(QString::fromUtf8(c.focus))) << c.name;
    }
  }
}

// Issue 12: two entries of 922,337,203,685,477 to 現金 gave a balance of 1,000,499.
TEST_F(WindowOnBookTest, ABalanceBeyondTheMoneyRangeIsRefusedNamingTheAccount) {
  Book book = BookWithEntries();
  for (int i = 0; i < 2; ++i) {
    JournalEntry entry = book.journal[0].ToEntry();
    entry.debitAccount = "現金";
    // Each entry posts this amount to 現金, so the two together exceed what the balance can be
    // summed in; the inquiry must refuse with an error icon rather than show a wrapped figure.
    entry.debitAmount = entry.creditAmount = "922,337,203,685,477";
    book.journal.Insert(std::move(entry));
  }
  RecomputeAccountNumbers(book);
  StartOn(book);
  TypeInto(driver->Combo(QStringLiteral("Combo3")), U("現金"));
  TypeInto(driver->Box(QStringLiteral("Text5")), QStringLiteral("2004/12/31"));
  driver->Click(QStringLiteral("Command1"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("「現金」の金額の合計が扱える範囲を超えたため、計算できません。")});
  EXPECT_EQ(driver->prompter.shown.front().icon, MessageIcon::Error);
  EXPECT_NE(driver->Get<QLabel>(QStringLiteral("Label9"))->text(), QStringLiteral("1,000,499"));
}

TEST(BalanceInquiryWithoutBook, EmptySelectorMatchesTheOneEmptyAccount) {
  QTemporaryDir dir;
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString());
  // With no book and nothing typed, the empty selector matches the one account with an empty name,
  // whose balance is 0, and the date shown is the one Text5 starts with under the driver.
  driver.Click(QStringLiteral("Command1"));
  EXPECT_TRUE(driver.prompter.shown.empty());
  EXPECT_EQ(driver.Get<QLabel>(QStringLiteral("Label12"))->text(), QString());
  EXPECT_EQ(driver.Get<QLabel>(QStringLiteral("Label9"))->text(), QStringLiteral("0"));
  EXPECT_EQ(driver.Get<QLabel>(QStringLiteral("Label11"))->text(), QStringLiteral("2004/01/10"));
}

}  // namespace
}  // namespace tallimo::testing

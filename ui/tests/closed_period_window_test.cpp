// Closed periods in the window: closing and reopening from the 編集 menu (asked first, undoable, the
// 締め日 in the status bar), every way a voucher of the closed period could be added, corrected,
// deleted or imported refused with the reason and the date, the reversing voucher that corrects one,
// and the search bar's ranges, classes and its CSV of the vouchers found.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "book/selected_csv.h"
#include "reports/journal_search.h"
#include "ui/controllers/journal_commands.h"
#include "ui/controllers/journal_csv_commands.h"
#include "ui/dialogs/voucher_window.h"
#include "ui/models/voucher_lines_model.h"
#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

// Japanese literals are decoded from UTF-8 before being compared with widget or prompter text.
QString U(const char* text) { return QString::fromUtf8(text); }

// The one message every refused path in the first test must show; it names the closing date that
// test sets.
constexpr const char* kRefusal = "2004/01/06 までは締め済みのため、追加・訂正・削除はできません。";

// Reads the file in binary mode, so line endings and encoding bytes are compared exactly against
// the export's bytes.
std::string FileBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// BookWithEntries: 2004/01/05 売上 (number 1), 01/06 仕入 (2), 01/07 支払 (3), 01/08 預入 (4); today 2004/01/10.
class ClosedPeriodWindowTest : public WindowOnBookTest {
 protected:
  // JournalCsvCommands is installed so the importCsv action exists and its refusal window can be
  // reached through commands_.
  void SetUp() override {
    StartOn(BookWithEntries());
    commands_ = new JournalCsvCommands(*driver->form);
    commands_->Install();
  }

  // The book the driver's state holds, read again after each action.
  const Book& Contents() const { return driver->state.book; }

  // 期間の締め... through date, typed into its dialog.
  void CloseThrough(const char* date) {
    bool opened = false;
    WhenModalOpens([&opened, date](QWidget* modal) {
      opened = true;
      TypeInto(modal->findChild<QLineEdit*>(QStringLiteral("ClosingDate")), U(date));
      modal->findChild<QPushButton*>(QStringLiteral("ClosingOk"))->click();
    });
    driver->Trigger(QStringLiteral("closePeriod"));
    ASSERT_TRUE(opened);
  }

  // Runs action in CorrectionDialog opened on a row, and returns once it has closed.
  void InCorrection(int row, std::function<void(QDialog*)> action) {
    driver->SelectRow(row);
    bool opened = false;
    WhenModalOpens([&opened, action = std::move(action)](QWidget* modal) {
      opened = true;
      action(qobject_cast<QDialog*>(modal));
    });
    driver->Click(QStringLiteral("Command6"));
    ASSERT_TRUE(opened);
  }

  // The voucher window shares the main form's state, history and prompter, so its refusals and
  // edits show up in the same book and message record; nullopt opens an empty voucher.
  std::unique_ptr<VoucherWindow> VoucherOn(std::optional<std::size_t> row) {
    auto window = std::make_unique<VoucherWindow>(driver->state, driver->form->History(), driver->prompter, row,
                                                  driver->form.get());
    window->show();
    return window;
  }

  // The status-bar label that shows the closing date, or nothing when no period is closed.
  QString ClosedThroughText() const { return driver->Get<QLabel>(QStringLiteral("ClosedThroughText"))->text(); }

  // Holds the CSV files written and read by the tests; QTemporaryDir removes them when the fixture
  // is destroyed.
  QTemporaryDir files_;
  JournalCsvCommands* commands_ = nullptr;
};

// After closing through 01/06, the document is marked saved and the journal copied, so any path
// that slipped through would show as a changed journal or an unsaved flag.
TEST_F(ClosedPeriodWindowTest, EveryPathRefusesAVoucherOfTheClosedPeriod) {
  CloseThrough("2004/01/06");
  EXPECT_EQ(Contents().extension.closedThrough, "2004/01/06");
  EXPECT_EQ(ClosedThroughText(), U("締め日: 2004/01/06"));
  driver->state.document.MarkSaved();
  const JournalList before = Contents().journal;
  const QString csv = files_.filePath(QStringLiteral("in.csv"));
  {
    std::ofstream out(csv.toStdString(), std::ios::binary);
    out << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\r\n"
           "2004/01/09,現金,100,売上高,100,開いた期間\r\n"
           "2004/01/06,現金,200,売上高,200,締めた期間\r\n";
  }

  // The name is printed with each failed expectation, so a failure shows which path let the
  // voucher through.
  struct Path {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Path> paths = {
      {"the entry panel adding on the 締め日",
       [&] {
         // The date equals the closing date, so the closing date itself counts as closed.
         FillEntry(driver->form.get(), QStringLiteral("2004/01/06"), U("現金"), QStringLiteral("700"), U("売上高"),
                   QStringLiteral("700"), U("締めた日"));
         driver->Click(QStringLiteral("Command5"));
       }},
      {"仕訳訂正 changing a closed entry",
       [&] {
         InCorrection(0, [](QDialog* dialog) {
           TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text2")), QStringLiteral("11,000"));
           TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text3")), QStringLiteral("11,000"));
           dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
           dialog->reject();
         });
       }},
      {"仕訳訂正 moving an open entry into the closed period",
       [&] {
         // Row 2 is dated 01/07 and open, yet moving it to 01/05 must still be refused.
         InCorrection(2, [](QDialog* dialog) {
           TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text1")), QStringLiteral("2004/01/05"));
           dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
           dialog->reject();
         });
       }},
      {"仕訳訂正 deleting a closed entry",
       [&] {
         InCorrection(1, [](QDialog* dialog) {
           dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
           dialog->reject();
         });
       }},
      {"Delete in the list",
       [&] {
         driver->SelectRow(0);
         QTest::keyClick(driver->Get<QTableView>(QStringLiteral("ListView1")), Qt::Key_Delete);
       }},
      {"振替伝票 adding on a closed date",
       [&] {
         auto window = VoucherOn(std::nullopt);
         TypeInto(window->findChild<QLineEdit*>(QStringLiteral("VoucherDate")), QStringLiteral("2004/01/05"));
         window->Lines().setData(window->Lines().index(0, kDebitAccountColumn), U("現金"), Qt::EditRole);
         window->Lines().setData(window->Lines().index(0, kDebitAmountColumn), QStringLiteral("500"), Qt::EditRole);
         window->Lines().setData(window->Lines().index(0, kCreditAccountColumn), U("売上高"), Qt::EditRole);
         window->Lines().setData(window->Lines().index(0, kCreditAmountColumn), QStringLiteral("500"), Qt::EditRole);
         window->Lines().setData(window->Lines().index(0, kLineDescriptionColumn), U("締めた日"), Qt::EditRole);
         window->Add();
       }},
      {"振替伝票 correcting a closed voucher to an open date",
       [&] {
         // Voucher 0 is closed, and moving it out to an open date is refused just like a change
         // inside the period.
         auto window = VoucherOn(0);
         TypeInto(window->findChild<QLineEdit*>(QStringLiteral("VoucherDate")), QStringLiteral("2004/01/09"));
         window->Correct();
       }},
      {"振替伝票 deleting a closed voucher",
       [&] {
         auto window = VoucherOn(1);
         window->Delete();
       }},
  };
  for (const Path& path : paths) {
    driver->prompter.Forget();
    // Two Yes answers are queued so that no confirmation can be what stops a path; the refusal
    // text must be the only message.
    driver->prompter.answers = {Answer::Yes, Answer::Yes};  // any question would be answered yes
    path.run();
    EXPECT_EQ(driver->prompter.Texts(), QStringList{U(kRefusal)}) << path.name;
    EXPECT_TRUE(Contents().journal == before) << path.name;
    EXPECT_FALSE(driver->state.document.HasUnsavedChanges()) << path.name;
  }

  // The import names the first line dated in the closed period and adds nothing.
  driver->prompter.Forget();
  driver->prompter.files = {csv};
  driver->Trigger(QStringLiteral("importCsv"));
  QDialog* refusal = commands_->RefusalWindow();
  ASSERT_NE(refusal, nullptr);
  auto* lines = refusal->findChild<QListWidget*>(QStringLiteral("importRefusalLines"));
  ASSERT_EQ(lines->count(), 1);
  EXPECT_EQ(lines->item(0)->text(), U("3行目: ") + U(kRefusal));
  refusal->reject();
  EXPECT_TRUE(Contents().journal == before);

  // The day after the 締め日 is open to every path.
  driver->prompter.Forget();
  FillEntry(driver->form.get(), QStringLiteral("2004/01/07"), U("現金"), QStringLiteral("700"), U("売上高"),
            QStringLiteral("700"), U("開いた日"));
  driver->Click(QStringLiteral("Command5"));
  EXPECT_TRUE(driver->prompter.Texts().isEmpty()) << driver->prompter.Texts().join(u'\n').toStdString();
  EXPECT_EQ(driver->Rows(), 5);
}

// Reopening with nothing closed only says so. The date 1/6 takes its year from today, which the
// fixture sets in 2004. A date earlier than the current close is refused rather than moving the
// close back.
TEST_F(ClosedPeriodWindowTest, ReopeningAsksFirstAndBothAreUndone) {
  driver->Trigger(QStringLiteral("reopenPeriod"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("締められた期間はありません。")});
  CloseThrough("1/6");  // the year is today's
  EXPECT_EQ(Contents().extension.closedThrough, "2004/01/06");
  // An earlier date is refused: moving back is a reopening.
  driver->prompter.Forget();
  CloseThrough("2004/01/05");
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("2004/01/06 まで締め済みです。締め日を戻すには締めを解除してください。")});
  EXPECT_EQ(Contents().extension.closedThrough, "2004/01/06");

  // The reopening question defaults to No; answering No keeps the close, and Yes clears it and
  // empties the label.
  driver->prompter.Forget();
  driver->prompter.answers = {Answer::No};
  driver->Trigger(QStringLiteral("reopenPeriod"));
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::Question);
  EXPECT_EQ(driver->prompter.shown[0].defaultButton, Answer::No);
  EXPECT_TRUE(driver->prompter.shown[0].text.startsWith(U("2004/01/06 までの締めを解除しますか？")));
  EXPECT_EQ(Contents().extension.closedThrough, "2004/01/06");
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("reopenPeriod"));
  EXPECT_EQ(Contents().extension.closedThrough, "");
  EXPECT_EQ(ClosedThroughText(), QString());

  // The first undo restores the close and the second removes it. Back in the state this test
  // started from, the document is no longer unsaved, and redo applies the close again.
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_EQ(Contents().extension.closedThrough, "2004/01/06");
  EXPECT_EQ(ClosedThroughText(), U("締め日: 2004/01/06"));
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_EQ(Contents().extension.closedThrough, "");
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
  driver->Trigger(QStringLiteral("redo"));
  EXPECT_EQ(Contents().extension.closedThrough, "2004/01/06");

  // The menu items stand together in 編集.
  EXPECT_EQ(driver->form->MenuAction("closePeriod")->text(), U("期間の締め..."));
  EXPECT_EQ(driver->form->MenuAction("reopenPeriod")->text(), U("締めの解除..."));
}

// The reversing voucher is dated the day after the closing date, has its sides swapped, and is
// selected in the list. Column 6 names the original voucher number. Undo removes it again.
TEST_F(ClosedPeriodWindowTest, AReversingVoucherCorrectsAClosedOneInTheOpenPeriod) {
  CloseThrough("2004/01/06");
  const std::size_t rows = Contents().journal.size();
  driver->SelectRow(1);  // 2004/01/06 仕入高 3,000 / 現金 「仕入」, number 2
  driver->prompter.Forget();
  driver->Trigger(QStringLiteral("reverseVoucher"));
  EXPECT_TRUE(driver->prompter.Texts().isEmpty()) << driver->prompter.Texts().join(u'\n').toStdString();
  ASSERT_EQ(Contents().journal.size(), rows + 1);
  // Dated the day after the 締め日, the sides swapped, the original named; selected in the list.
  const QModelIndexList selected =
      driver->Get<QTableView>(QStringLiteral("ListView1"))->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  const int row = selected.front().row();
  EXPECT_EQ(driver->Cell(row, 1), QStringLiteral("2004/01/07"));
  EXPECT_EQ(driver->Cell(row, 2), U("現金"));
  EXPECT_EQ(driver->Cell(row, 3), QStringLiteral("3,000"));
  EXPECT_EQ(driver->Cell(row, 4), U("仕入高"));
  EXPECT_EQ(driver->Cell(row, 6), U("訂正: 伝票 2"));
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_EQ(Contents().journal.size(), rows);

  // The 振替伝票 window's button does the same for the voucher it shows.
  auto window = VoucherOn(0);
  window->findChild<QPushButton*>(QStringLiteral("ReverseVoucher"))->click();
  ASSERT_EQ(Contents().journal.size(), rows + 1);
  EXPECT_FALSE(window->isVisible());
  const int added = driver->Get<QTableView>(QStringLiteral("ListView1"))->selectionModel()->selectedRows().front().row();
  EXPECT_EQ(driver->Cell(added, 6), U("訂正: 伝票 1"));
  EXPECT_EQ(driver->Cell(added, 2), U("売上高"));
}

// The full-width maximum is read as 30,000. The two bounds keep three rows, and the from-date
// drops the 01/05 sale. The tax class then filters out the rest, and index 0 brings back both
// rows.
TEST_F(ClosedPeriodWindowTest, TheSearchBarTakesRangesAClassAndWritesWhatItFinds) {
  driver->Trigger(QStringLiteral("find"));
  TypeInto(driver->Box(QStringLiteral("SearchAmountMin")), QStringLiteral("5000"));
  TypeInto(driver->Box(QStringLiteral("SearchAmountMax")), QStringLiteral("３０，０００"));
  EXPECT_EQ(driver->Rows(), 3);  // 10,000, 30,000, 5,000; not 3,000
  TypeInto(driver->Box(QStringLiteral("SearchFrom")), QStringLiteral("2004/01/06"));
  EXPECT_EQ(driver->Rows(), 2);
  auto* taxClass = driver->Combo(QStringLiteral("SearchTaxClass"));
  taxClass->setCurrentText(U("課税売上10%"));
  EXPECT_EQ(driver->Rows(), 0);  // the sale of 01/05 lies before the date
  taxClass->setCurrentIndex(0);
  EXPECT_EQ(driver->Rows(), 2);

  // The same query is built in code, and the exported file must equal, byte for byte, what
  // ExportSelectedCsv writes for that search in UTF-8.
  const QString file = files_.filePath(QStringLiteral("found.csv"));
  driver->prompter.Forget();
  driver->prompter.files = {file};
  QTest::mouseClick(driver->Get<QToolButton>(QStringLiteral("SearchExport")), Qt::LeftButton);
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("2件の仕訳を書き出しました。")});
  JournalQuery query;
  query.amountMin = 5000 * kMoneyScale;
  query.amountMax = 30000 * kMoneyScale;
  query.fromDate = ParseDate("2004/01/06");
  JournalSearch search;
  search.SetQuery(query);
  EXPECT_EQ(FileBytes(file), ExportSelectedCsv(Contents(), search.Find(Contents()), CsvEncoding::Utf8).bytes);

  // A range upside down finds nothing and says why.
  TypeInto(driver->Box(QStringLiteral("SearchAmountMin")), QStringLiteral("40000"));
  EXPECT_EQ(driver->Rows(), 0);
  EXPECT_EQ(driver->Get<QLabel>(QStringLiteral("SearchCount"))->text(),
            U("金額の範囲が逆です（下限が上限を超えています）"));
}

}  // namespace
}  // namespace tallimo::testing

// The 操作履歴 window from the 表示・印刷 menu: it lists the events the edits of the open book
// appended, filters them with the command line's engine (all conditions at once), shows an
// event's content before and after side by side, writes the listed rows as CSV, prints them
// through the page engine, and says so when the book's history was tampered with.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "book/csv_records.h"
#include "core/history_text.h"
#include "print/history_printer.h"
#include "print/print_devices.h"
#include "print/tests/recording_surface.h"
#include "reports/history_view.h"
#include "testsupport/voucher_books.h"
#include "ui/controllers/journal_commands.h"
#include "ui/dialogs/history_window.h"
#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

// Builds a QString from a UTF-8 literal, so the Japanese titles, headers, kinds and prompter
// messages below compare as QString.
QString U(const char* text) { return QString::fromUtf8(text); }

// Walks the journal row by row to turn a voucher number into the row index that CorrectVoucher and
// DeleteEntry take; the lookup sees the journal as it stands when called, so the addition made
// first is already counted.
std::size_t RowOfVoucher(const Book& book, VoucherNumber number) {
  for (std::size_t i = 0; i < book.journal.size(); ++i)
    if (book.journal.Voucher(i) == number) return i;
  // A missing voucher fails the test without stopping it, and row 0 is returned so the caller
  // still has an index to use.
  ADD_FAILURE() << "no row of voucher " << number;
  return 0;
}

// Reads a cell through the view's model with the default display role, so tests compare the text
// the user sees, such as "5,000" or "2026/04/01".
QString TableCell(QTableView* table, int row, int column) {
  return table->model()->data(table->model()->index(row, column)).toString();
}

// Collects one column over every model row, top to bottom; an empty model gives an empty list,
// which is what the cases matching no event compare against.
QStringList TableColumn(QTableView* table, int column) {
  QStringList cells;
  for (int r = 0; r < table->model()->rowCount(); ++r) cells << TableCell(table, r, column);
  return cells;
}

// Collects one row over every column; callers take mid(0, n) where only the leading columns are
// fixed.
QStringList TableRow(QTableView* table, int row) {
  QStringList cells;
  for (int c = 0; c < table->model()->columnCount(); ++c) cells << TableCell(table, row, c);
  return cells;
}

// The fixture's five vouchers, then three edits through the window's history:
// 1 追加 of voucher 6 (取引先 C002 山田商店, a 摘要 with a comma and double quotes),
// 2 訂正 of voucher 1 (200,000 made 250,000), 3 削除 of voucher 5 (現金 5,000 小口入金).
class HistoryWindowTest : public WindowOnBookTest {
 protected:
  // Each edit goes through the form's BookHistory, so each appends one event and they take
  // sequences 1, 2 and 3 in this order; the ASSERT stops the test if the count differs. Forget
  // then clears what the prompter recorded, so each test's checks of shown messages see only its
  // own prompts.
  void SetUp() override {
    StartOn(VoucherFixtureBook());
    BookHistory& history = driver->form->History();
    history.AddVoucher({"2026/06/01",
                        {{VLine("現金", 8000, "雑収入, \"現金\"", "C002")}, {VLine("売上高", 8000, "雑収入", "C002")}},
                        {}});
    Voucher corrected{"2026/04/01", {{VLine("普通預金", 250000, "現金預け入れ")}, {VLine("現金", 250000, "現金預け入れ")}}, {}};
    history.CorrectVoucher(RowOfVoucher(book(), 1), corrected);
    history.DeleteEntry(RowOfVoucher(book(), 5));
    ASSERT_EQ(book().extension.history.size(), 3u);
    driver->prompter.Forget();
  }

  // Read from the driver's state on each call rather than kept, since edits and undo change the
  // book.
  const Book& book() const { return driver->state.book; }

  // Opens through the menu action and finds the window by object name; waiting for it to be
  // exposed lets visibility and geometry checks see a laid-out window. A missing window is a
  // non-fatal failure returning null, so callers ASSERT on it.
  HistoryWindow* Open() {
    driver->Trigger(QStringLiteral("historyWindowItem"));
    auto* window = driver->form->findChild<HistoryWindow*>(QStringLiteral("HistoryWindow"));
    EXPECT_NE(window, nullptr);
    if (window) (void)QTest::qWaitForWindowExposed(window);
    return window;
  }

  // Finds a child of the window by object name and type; a missing one is reported by its name and
  // null is returned.
  template <class T>
  T* In(HistoryWindow* window, const char* name) {
    T* widget = window->findChild<T*>(U(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Presses the button rather than filtering directly, so the conditions are read from the boxes
  // as typed.
  void Search(HistoryWindow* window) { QTest::mouseClick(In<QPushButton>(window, "historySearch"), Qt::LeftButton); }
};

TEST_F(HistoryWindowTest, TheMenuOpensOneWindowListingEveryEventWithItsColumns) {
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), U("操作履歴"));
  // A second trigger must give back the same pointer.
  EXPECT_EQ(Open(), window) << "the menu raises the open window rather than making a second";
  auto* list = In<QTableView>(window, "historyList");
  QStringList headers;
  for (int c = 0; c < list->model()->columnCount(); ++c)
    headers << list->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{U("連番"), U("日時"), U("種別"), U("伝票番号"), U("日付"), U("内容")}));
  EXPECT_EQ(TableColumn(list, 0), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(TableColumn(list, 2), (QStringList{U("追加"), U("訂正"), U("削除")}));
  EXPECT_EQ(TableColumn(list, 3), (QStringList{"6", "1", "5"}));
  // The deletion row shows the deleted voucher's own date, not the day of the edit.
  EXPECT_EQ(TableColumn(list, 4), (QStringList{"2026/06/01", "2026/04/01", "2026/05/31"}));
  EXPECT_EQ(In<QLabel>(window, "historyCount")->text(), U("3件"));
  EXPECT_FALSE(In<QLabel>(window, "historyNote")->isVisible()) << "an intact history has no note";
}

// Each case sets the conditions as a user types them; all conditions hold at once, and the list
// is exactly what `tallimo-cli history` lists for the same query.
TEST_F(HistoryWindowTest, ConditionsCombineAsTheCommandLineCombinesThem) {
  // Computed at run time because events carry the time the SetUp edits ran: "made today" matches
  // all three, and starting tomorrow matches none.
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
  const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy/MM/dd"));
  struct Case {
    const char* name;
    QString from, to, voucher;
    int kind;  // index in the 種別 combo, 0 for すべて
    QString counterparty;
    QString lateDays;
    QStringList sequences;
  };
  // Conditions are ANDed: voucher 1 with kind index 1 lists nothing because voucher 1's only event
  // is the correction; lateDays 0 with C001 drops the addition, whose 取引先 is C002.
  const Case cases[] = {
      {"no condition lists everything", "", "", "", 0, "", "", {"1", "2", "3"}},
      {"a deleted voucher by its number", "", "", "5", 0, "", "", {"3"}},
      {"by kind", "", "", "", 2, "", "", {"2"}},
      {"by 取引先 code", "", "", "", 0, "C002", "", {"1"}},
      {"by part of the 取引先's kana", "", "", "", 0, U("ヤマダ"), "", {"1"}},
      {"number and kind both", "", "", "1", 1, "", "", {}},
      {"number and kind agreeing", "", "", "1", 2, "", "", {"2"}},
      {"made today", today, today, "", 0, "", "", {"1", "2", "3"}},
      {"made from tomorrow on", tomorrow, "", "", 0, "", "", {}},
      {"today and a kind", today, "", "", 3, "", "", {"3"}},
      {"entered after its date (additions only)", "", "", "", 0, "", "0", {"1"}},
      {"late and by another 取引先", "", "", "", 0, "C001", "0", {}},
  };
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  auto* list = In<QTableView>(window, "historyList");
  // Every case sets every box, emptying the unused ones, so no condition carries over from the
  // previous case; an empty prompter record shows a readable query raises no message.
  for (const Case& c : cases) {
    TypeInto(In<QLineEdit>(window, "historyFrom"), c.from);
    TypeInto(In<QLineEdit>(window, "historyTo"), c.to);
    TypeInto(In<QLineEdit>(window, "historyVoucher"), c.voucher);
    In<QComboBox>(window, "historyKind")->setCurrentIndex(c.kind);
    TypeInto(In<QLineEdit>(window, "historyCounterparty"), c.counterparty);
    TypeInto(In<QLineEdit>(window, "historyLateDays"), c.lateDays);
    Search(window);
    EXPECT_EQ(TableColumn(list, 0), c.sequences) << c.name;
    EXPECT_TRUE(driver->prompter.shown.empty()) << c.name;

    // Builds the same query for ListHistory, leaving unset what the boxes left empty; both sides
    // go through HistoryTsv so every column is compared, not only the sequence.
    HistoryQuery query;
    if (!c.from.isEmpty()) query.from = ParseDate(c.from.toStdString());
    if (!c.to.isEmpty()) query.to = ParseDate(c.to.toStdString());
    if (!c.voucher.isEmpty()) query.voucher = c.voucher.toUInt();
    if (c.kind > 0) query.kind = static_cast<HistoryKind>(c.kind - 1);
    query.counterparty = c.counterparty.toStdString();
    if (!c.lateDays.isEmpty()) query.lateDays = c.lateDays.toInt();
    EXPECT_EQ(HistoryTsv(window->Rows()), HistoryTsv(ListHistory(book(), query))) << c.name;
  }
  // Clear lists all three events again and empties the condition boxes.
  QTest::mouseClick(In<QPushButton>(window, "historyClear"), Qt::LeftButton);
  EXPECT_EQ(TableColumn(list, 0), (QStringList{"1", "2", "3"}));
  EXPECT_TRUE(In<QLineEdit>(window, "historyVoucher")->text().isEmpty());
}

TEST_F(HistoryWindowTest, ConditionsThatCannotBeReadAreRefusedAndTheListStays) {
  struct Case {
    const char* box;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"historyVoucher", "五", "伝票番号は数字で入力してください。"},
      {"historyVoucher", "-1", "伝票番号は数字で入力してください。"},
      {"historyFrom", "2026/13/45", "適切な日付を入力してください。"},
      {"historyLateDays", "1.5", "入力遅延（日）は0以上の日数で入力してください。"},
  };
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  auto* list = In<QTableView>(window, "historyList");
  // Each unreadable box must raise exactly its one message and leave the three rows listed; the
  // box is emptied afterwards so the next case is refused only for its own box.
  for (const Case& c : cases) {
    driver->prompter.Forget();
    TypeInto(In<QLineEdit>(window, c.box), U(c.text));
    Search(window);
    EXPECT_EQ(driver->prompter.Texts(), QStringList{U(c.message)}) << c.box << " " << c.text;
    EXPECT_EQ(list->model()->rowCount(), 3) << c.box << " " << c.text;
    TypeInto(In<QLineEdit>(window, c.box), QString());
  }
  // Both dates are readable alone; only their order is wrong, and Forget after typing leaves just
  // the message raised by this Search.
  TypeInto(In<QLineEdit>(window, "historyFrom"), QStringLiteral("2026/05/01"));
  TypeInto(In<QLineEdit>(window, "historyTo"), QStringLiteral("2026/04/01"));
  driver->prompter.Forget();
  Search(window);
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("終わりの日付が始まりの日付より前になっています。")});
}

TEST_F(HistoryWindowTest, ADeletedVoucherIsFoundByItsNumberWithItsWholeContent) {
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  TypeInto(In<QLineEdit>(window, "historyVoucher"), QStringLiteral("5"));
  Search(window);
  auto* list = In<QTableView>(window, "historyList");
  ASSERT_EQ(list->model()->rowCount(), 1);
  EXPECT_EQ(TableCell(list, 0, 2), U("削除"));
  EXPECT_EQ(TableCell(list, 0, 5), U("借方 現金 5,000 小口入金 ／ 貸方 普通預金 5,000 小口入金"));
  // A search matching a single event shows it without a click.
  ASSERT_NE(window->Shown(), nullptr) << "the only row found is shown at once";
  auto* before = In<QTableView>(window, "historyBefore");
  auto* after = In<QTableView>(window, "historyAfter");
  // The before pane holds the deleted voucher's two lines, debit first; the after pane stays
  // empty.
  ASSERT_EQ(before->model()->rowCount(), 2);
  EXPECT_EQ(TableRow(before, 0).mid(0, 4), (QStringList{U("借方"), U("現金"), "5,000", U("小口入金")}));
  EXPECT_EQ(TableRow(before, 1).mid(0, 4), (QStringList{U("貸方"), U("普通預金"), "5,000", U("小口入金")}));
  EXPECT_EQ(after->model()->rowCount(), 0) << "nothing after a deletion";
}

TEST_F(HistoryWindowTest, ACorrectionShowsBeforeAndAfterSideBySide) {
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  auto* list = In<QTableView>(window, "historyList");
  auto* before = In<QTableView>(window, "historyBefore");
  auto* after = In<QTableView>(window, "historyAfter");
  // Nothing is shown until a row is selected.
  EXPECT_EQ(before->model()->rowCount(), 0) << "nothing shown before a row is chosen";
  // Row 1 is the second event, the correction of voucher 1.
  list->selectRow(1);
  ASSERT_NE(window->Shown(), nullptr);
  EXPECT_EQ(window->Shown()->kind, HistoryKind::Correct);
  QStringList headers;
  for (int c = 0; c < before->model()->columnCount(); ++c)
    headers << before->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers.mid(0, 6), (QStringList{U("借方/貸方"), U("科目"), U("金額"), U("摘要"), U("取引先"), U("税区分")}));
  EXPECT_EQ(TableColumn(before, 2), (QStringList{"200,000", "200,000"}));
  EXPECT_EQ(TableColumn(after, 2), (QStringList{"250,000", "250,000"}));
  EXPECT_EQ(TableColumn(after, 1), (QStringList{U("普通預金"), U("現金")}));
  // Side by side: the same height on the screen, before on the left.
  const QPoint b = before->mapTo(window, QPoint(0, 0));
  const QPoint a = after->mapTo(window, QPoint(0, 0));
  EXPECT_EQ(a.y(), b.y());
  EXPECT_GE(a.x(), b.x() + before->width());

  // The addition had no prior content, so before is empty; column 4 of after holds the 取引先 as code
  // and name.
  list->selectRow(0);  // the addition names its 取引先 by code and name
  EXPECT_EQ(before->model()->rowCount(), 0);
  EXPECT_EQ(TableCell(after, 0, 4), U("C002 山田商店"));
}

// Changes that are not vouchers keep their items a line each, their fields tab-separated: the
// panes show them as written rather than squeezing them into voucher columns.
TEST_F(HistoryWindowTest, OtherChangesShowTheirItemsAsWritten) {
  // Changing the company name through the history appends a fourth event. Its panes switch to an
  // 項目 header, each tab-separated item split into cells, and three items give three rows.
  BasicInfo info = book().info;
  info.companyName = "テスト商店株式会社";
  driver->form->History().ChangeDetails(info);
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  auto* list = In<QTableView>(window, "historyList");
  ASSERT_EQ(list->model()->rowCount(), 4);
  EXPECT_EQ(TableCell(list, 3, 2), U("会社情報"));
  list->selectRow(3);
  auto* before = In<QTableView>(window, "historyBefore");
  auto* after = In<QTableView>(window, "historyAfter");
  EXPECT_EQ(before->model()->headerData(0, Qt::Horizontal).toString(), U("項目"));
  EXPECT_EQ(TableRow(before, 0), (QStringList{U("会社名"), U("テスト商店")}));
  EXPECT_EQ(TableRow(after, 0), (QStringList{U("会社名"), U("テスト商店株式会社")}));
  EXPECT_EQ(after->model()->rowCount(), 3);
}

TEST_F(HistoryWindowTest, TheListFollowsEditsAndUndoWhileItIsOpen) {
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  auto* list = In<QTableView>(window, "historyList");
  list->selectRow(1);
  // Undo appends a new addition event for voucher 5 instead of removing event 3, so the list grows
  // to four while the selection stays on sequence 2 and its after pane keeps the corrected
  // amounts.
  driver->form->History().Undo();  // the deletion of voucher 5 taken back: an addition
  EXPECT_EQ(TableColumn(list, 2), (QStringList{U("追加"), U("訂正"), U("削除"), U("追加")}));
  EXPECT_EQ(TableCell(list, 3, 3), "5");
  ASSERT_NE(window->Shown(), nullptr) << "the chosen event stays chosen";
  EXPECT_EQ(window->Shown()->sequence, 2u);
  EXPECT_EQ(TableColumn(In<QTableView>(window, "historyAfter"), 2), (QStringList{"250,000", "250,000"}));
}

TEST_F(HistoryWindowTest, CsvWritesTheListedRowsWithTheirWholeContent) {
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  // Only C002's addition is listed, so the CSV must hold the header and that one record.
  In<QComboBox>(window, "historyKind")->setCurrentIndex(0);
  TypeInto(In<QLineEdit>(window, "historyCounterparty"), QStringLiteral("C002"));
  Search(window);
  const QString path = dir.filePath(QStringLiteral("history.csv"));
  driver->prompter.Forget();
  // The queued path answers the save prompt; the first record must be that SaveFile prompt with
  // its suggested name, and the second the count written.
  driver->prompter.files = {path};
  QTest::mouseClick(In<QPushButton>(window, "historyCsv"), Qt::LeftButton);
  ASSERT_FALSE(driver->prompter.shown.empty());
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::SaveFile);
  EXPECT_EQ(driver->prompter.shown[0].text, U("操作履歴.csv"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("1件の操作履歴を書き出しました。")});

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The three leading bytes are checked, then skipped before parsing, so the first header field
  // compares as plain text.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a byte-order mark, as the journal's export";
  const std::string text = bytes.mid(3).toStdString();
  CsvReader reader(text);
  CsvRecord header, record, none;
  ASSERT_TRUE(reader.Next(header));
  EXPECT_EQ(header.fields, (std::vector<std::string>{"連番", "日時", "種別", "伝票番号", "日付", "内容", "変更前", "変更後"}));
  ASSERT_TRUE(reader.Next(record));
  const HistoryEvent added = book().extension.history.At(0);
  // An addition has an empty before column; the after column is the event's whole content, and the
  // 日時 field matches HistoryTimeText's form of the stored time.
  EXPECT_EQ(record.fields, (std::vector<std::string>{"1", HistoryTimeText(added.at), "追加", "6", "2026/06/01",
                                                     ContentSummary(added.after), "", added.after}));
  // The comma and quotes in the content still came back as one field, so the record parsed into
  // exactly eight fields.
  EXPECT_NE(added.after.find("雑収入, \"現金\""), std::string::npos) << "the comma and quotes went through whole";
  EXPECT_FALSE(reader.Next(none)) << "only the listed rows";
  EXPECT_NE(text.find("\r\n"), std::string::npos) << "records end with CR LF";
}

TEST_F(HistoryWindowTest, PrintsTheListToThePdfDevice) {
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  // The PDF device asks for a file, answered by the queued path; exactly one prompt is expected,
  // and any others are printed if the count differs.
  ASSERT_TRUE(driver->form->Devices().SelectPrinterByName(kPdfDeviceName));
  const QString pdf = dir.filePath(QStringLiteral("history.pdf"));
  driver->prompter.files = {pdf};
  QTest::mouseClick(In<QPushButton>(window, "historyPrint"), Qt::LeftButton);
  ASSERT_EQ(driver->prompter.shown.size(), 1u) << driver->prompter.Texts().join('\n').toStdString();
  EXPECT_EQ(driver->prompter.shown[0].text, U("操作履歴.pdf"));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // Starting with "%PDF" and passing 3000 bytes shows a document with content was written.
  EXPECT_GT(bytes.size(), 3000);
}

// On paper a cell holds one voucher line: a correction's lines go one to a row, 前: and 後:
// before them, under the event's one 連番; the heading says what the list was filtered by.
TEST_F(HistoryWindowTest, PrintedRowsHoldOneVoucherLineEach) {
  // Prints without the window: the query for voucher 1 finds only the correction, and the
  // recording surface keeps each drawn text.
  HistoryQuery query;
  query.voucher = 1;
  const std::vector<HistoryListRow> rows = ListHistory(book(), query);
  ASSERT_EQ(rows.size(), 1u);
  const ReportView view = HistoryPrintView(rows, "伝票番号 1　1件");
  RecordingSurface surface;
  const PrintOptions options;
  const PrintResult result = PrintHistory(PrintJob{surface, book(), options}, view);
  EXPECT_EQ(result.status, PrintStatus::Printed);
  std::vector<std::string> texts;
  for (const RecordedText& t : surface.Texts()) texts.push_back(t.text);
  const auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
  // The title is drawn a character at a time, so single characters are searched.
  EXPECT_TRUE(has("操") && has("歴")) << "the title, spread over the page a character at a time";
  EXPECT_TRUE(has("テスト商店"));
  EXPECT_TRUE(has("伝票番号 1　1件"));
  for (const char* line : {"前: 借方 普通預金 200,000 現金預け入れ", "前: 貸方 現金 200,000 現金預け入れ",
                           "後: 借方 普通預金 250,000 現金預け入れ", "後: 貸方 現金 250,000 現金預け入れ"})
    EXPECT_TRUE(has(line)) << line;
  // Four line rows, but the kind is written once, under the event's one 連番.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("訂正")), 1);
}

// The chain's check at open finds the deleted voucher's content changed in the file; the window
// says so above the list, in the open's words, and still lists the events as they were read.
TEST_F(HistoryWindowTest, ATamperedHistoryIsSaidAboveTheList) {
  // The uwagaki action must leave no unsaved changes, so the file on disk holds all three events
  // before it is edited.
  driver->Trigger(QStringLiteral("uwagaki"));
  ASSERT_FALSE(driver->state.document.HasUnsavedChanges());
  QFile file(QString::fromStdString(bookPath));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  // Voucher 5 has left the journal: its 摘要 is in the file only as the deletion's content.
  const QByteArray was = U("小口入金").toUtf8();
  // The first occurrence in the file is the deletion's content, since voucher 5 is no longer in
  // the journal.
  const qsizetype at = bytes.indexOf(was);
  ASSERT_GE(at, 0);
  bytes.replace(at, was.size(), U("小口出金").toUtf8());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();

  // The old driver is destroyed before a new one opens the same ini and book, so the edited file
  // is read afresh and checked at open.
  driver.reset();
  driver = std::make_unique<WindowDriver>(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(), bookPath);
  driver->ShowAndActivate();
  HistoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  auto* note = In<QLabel>(window, "historyNote");
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(note->text().startsWith(U("操作履歴が改ざんされています"))) << note->text().toStdString();
  // The note names event 3, the deletion whose content was changed.
  EXPECT_TRUE(note->text().contains(U("連番 3"))) << note->text().toStdString();
  // The events are still listed as read, all three.
  EXPECT_EQ(In<QTableView>(window, "historyList")->model()->rowCount(), 3) << "the events as they were read";
}

}  // namespace
}  // namespace tallimo::testing

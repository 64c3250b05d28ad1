// The ファイル menu's CSV commands: export writes the journal, import adds a file's entries as one
// step or, with any bad line, lists the bad lines and adds nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

#include "book/journal_csv.h"
#include "ui/controllers/journal_commands.h"
#include "ui/controllers/journal_csv_commands.h"
#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

// Turns a UTF-8 literal, such as the Japanese menu and message texts, into a QString.
QString U(const char* text) { return QString::fromUtf8(text); }

// Reads the whole file in binary mode, so CRLF line ends survive and the result can be compared
// byte for byte with the exporter's bytes; a file that cannot be opened yields an empty string.
std::string FileBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes in binary mode so the \r\n line ends in the test data reach the importer unchanged.
void WriteFile(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

constexpr const char* kHeader = "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\r\n";

// The window opens on a book with four journal rows, with the CSV commands installed on its form;
// Forget drops the prompts shown during startup, so each test counts only its own.
class JournalCsvWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const std::string ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
    const std::string book = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
    driver = std::make_unique<WindowDriver>(ini, book);
    commands = new JournalCsvCommands(*driver->form);
    commands->Install();
    driver->ShowAndActivate();
    driver->prompter.Forget();
  }
  QString Path(const char* name) const { return dir.filePath(U(name)); }
  // Collects column 6 of each row in display order, which shows where imported entries landed.
  std::vector<std::string> Descriptions() const {
    std::vector<std::string> texts;
    for (int row = 0; row < driver->Rows(); ++row) texts.push_back(driver->Cell(row, 6).toStdString());
    return texts;
  }

  QTemporaryDir dir;
  std::unique_ptr<WindowDriver> driver;
  JournalCsvCommands* commands = nullptr;
};

TEST_F(JournalCsvWindowTest, TheItemsSitInTheFileMenuAbovePrintSettings) {
  QMenu* file = driver->Get<QMenu>(QStringLiteral("file"));
  ASSERT_NE(file, nullptr);
  QStringList names;
  for (QAction* action : file->actions()) names << action->objectName();
  const qsizetype import = names.indexOf(QStringLiteral("importCsv"));
  ASSERT_GE(import, 0);
  // mid(import - 1, 4) takes the item before import and the two after it, pinning the import and
  // export items between kugiriCsv and kugiri2.
  EXPECT_EQ(names.mid(import - 1, 4), (QStringList{QStringLiteral("kugiriCsv"), QStringLiteral("importCsv"),
                                                   QStringLiteral("exportCsv"), QStringLiteral("kugiri2")}));
  EXPECT_EQ(file->actions()[import]->text(), U("仕訳のインポート(CSV)…"));
  EXPECT_EQ(file->actions()[import + 1]->text(), U("仕訳のエクスポート(CSV)…"));
}

TEST_F(JournalCsvWindowTest, ExportWritesTheJournalToTheChosenFile) {
  const QString file = Path("out.csv");
  driver->prompter.files = {file};
  driver->Trigger(QStringLiteral("exportCsv"));
  // The first prompt is the save dialog, whose text is the suggested name taken from book.tlmo;
  // the second is the count of written entries.
  ASSERT_EQ(driver->prompter.shown.size(), 2u);
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::SaveFile);
  EXPECT_EQ(driver->prompter.shown[0].filter, U("CSVファイル(*.csv)|*.csv|すべてのファイル(*.*)|*.*"));
  EXPECT_EQ(driver->prompter.shown[0].text, U("book.csv"));
  EXPECT_EQ(driver->prompter.shown[1].text, U("4件の仕訳を書き出しました。"));
  // The file must equal the UTF-8 export of the same book exactly.
  EXPECT_EQ(FileBytes(file), ExportJournalCsv(driver->state.book, CsvEncoding::Utf8).bytes);
}

// Two sound lines whose sum no report can hold were imported, and then every report stopped.
TEST_F(JournalCsvWindowTest, AnImportThatTakesASumOutOfRangeIsRefusedAndChangesNothing) {
  const QString file = Path("huge.csv");
  // Each line balances on its own; only their sum, 500000000000000 + 500000000000000 =
  // 1000000000000000 on each side, is refused.
  WriteFile(file, std::string(kHeader) +
                      "2004/01/09,現金,500000000000000,売上高,500000000000000,a\r\n"
                      "2004/01/10,現金,500000000000000,売上高,500000000000000,b\r\n");
  // Marking the book saved first means any unsaved change seen afterwards could only come from the
  // import.
  driver->state.document.MarkSaved();
  const JournalList before = driver->state.book.journal;
  driver->prompter.files = {file};
  driver->Trigger(QStringLiteral("importCsv"));
  // Texts holds only the message, while shown also holds the open-file dialog at index 0, so the
  // error's icon is read from shown[1].
  ASSERT_EQ(driver->prompter.Texts().size(), 1);
  EXPECT_TRUE(driver->prompter.Texts()[0].startsWith(
      U("取り込むと金額の合計が扱える範囲を超えるため、取り込みませんでした。\n")))
      << driver->prompter.Texts()[0].toStdString();
  EXPECT_EQ(driver->prompter.shown[1].icon, MessageIcon::Error);
  // A refused import leaves the journal, the row count, the saved state and the undo stack
  // untouched.
  EXPECT_TRUE(driver->state.book.journal == before);
  EXPECT_EQ(driver->Rows(), 4);
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
  EXPECT_FALSE(driver->form->History().Stack().canUndo());
}

// prompter.files is empty here, so both file dialogs come back cancelled and neither command shows
// a message or changes a row.
TEST_F(JournalCsvWindowTest, CancellingTheFileDialogsDoesNothing) {
  driver->Trigger(QStringLiteral("exportCsv"));
  driver->Trigger(QStringLiteral("importCsv"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{});
  EXPECT_EQ(driver->Rows(), 4);
}

TEST_F(JournalCsvWindowTest, ImportAddsEveryEntryInItsPlaceAndMarksTheBookChanged) {
  const QString file = Path("in.csv");
  // The quoted "1,200" is a single field despite its comma; it is compared by value with 1200 and
  // shown as 1,200.
  WriteFile(file, std::string(kHeader) +
                      "2004/01/09,現金,\"1,200\",売上高,1200,九日の売上\r\n"
                      "2004/01/06,現金,500,売上高,500,六日の売上\r\n");
  driver->state.document.MarkSaved();
  driver->prompter.files = {file};
  driver->Trigger(QStringLiteral("importCsv"));
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::OpenFile);
  EXPECT_EQ(driver->prompter.shown[0].filter, U("CSVファイル(*.csv)|*.csv|すべてのファイル(*.*)|*.*"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("2件の仕訳を取り込みました。")});
  // Imported entries are sorted into date order among the existing four: the 01/06 line lands
  // second, the 01/09 line last.
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"売上", "六日の売上", "仕入", "支払", "預入", "九日の売上"}));
  EXPECT_EQ(driver->Cell(5, 3), QStringLiteral("1,200"));
  EXPECT_TRUE(driver->state.document.HasUnsavedChanges());
  // With every line good, no refusal window is made.
  EXPECT_EQ(commands->RefusalWindow(), nullptr);
}

// Lines under one 伝票番号 are one voucher; a 取引先 the book lacks joins its master; undo takes
// the voucher and the 取引先 back out in one step.
TEST_F(JournalCsvWindowTest, ImportTakesVouchersAndAddsTheirCounterpartiesAsOneStep) {
  const QString file = Path("vouchers.csv");
  WriteFile(file, std::string(kCsvHeader) +
                      "\r\n2004/01/09,仕入高,30000,買掛金,20000,仕入 北商店,7,北商店\r\n"
                      "2004/01/09,,,現金,10000,仕入 北商店,7,北商店\r\n"
                      "2004/01/10,現金,500,売上高,500,十日の売上,,\r\n");
  driver->state.document.MarkSaved();
  driver->prompter.files = {file};
  driver->Trigger(QStringLiteral("importCsv"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("2件の仕訳を取り込みました。取引先を1件追加しました。")});
  // Four rows plus three: the voucher's two pairs and the single 01/10 line, while the message
  // counts two entries.
  EXPECT_EQ(driver->Rows(), 7);  // the voucher is kept as two pairs
  const BookExtension& extension = driver->state.book.extension;
  ASSERT_EQ(extension.counterparties.size(), 1u);
  EXPECT_EQ(extension.counterparties[0].name, "北商店");
  ASSERT_EQ(extension.details.size(), 1u);
  // The voucher's one detail record links its second credit line to the code of the newly added
  // counterparty.
  EXPECT_EQ(extension.details.Find(extension.details.Numbers().front())->credit[1].counterparty, extension.counterparties[0].code);
  // One undo removes the rows, the counterparty and the detail together and returns the book to
  // its saved state.
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_EQ(driver->Rows(), 4);
  EXPECT_TRUE(driver->state.book.extension.counterparties.empty());
  EXPECT_TRUE(driver->state.book.extension.details.empty());
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
}

TEST_F(JournalCsvWindowTest, ABadLineListsEveryBadLineAndAddsNothing) {
  const QString file = Path("bad.csv");
  WriteFile(file, std::string(kHeader) +
                      "2004/01/09,現金,1200,売上高,1200,よい行\r\n"
                      "2004/01/10,現金,1200,売上高,1300,金額違い\r\n"
                      "2004/01/11,小口現金,100,売上高,100,科目なし\r\n");
  driver->prompter.files = {file};
  driver->Trigger(QStringLiteral("importCsv"));
  EXPECT_EQ(driver->Rows(), 4);
  QDialog* refusal = commands->RefusalWindow();
  ASSERT_NE(refusal, nullptr);
  EXPECT_TRUE(refusal->isVisible());
  EXPECT_EQ(refusal->findChild<QLabel*>(QStringLiteral("importRefusalText"))->text(),
            U("取り込めない行があるため、仕訳は1件も追加していません。"));
  auto* list = refusal->findChild<QListWidget*>(QStringLiteral("importRefusalLines"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), U("3行目: 貸借の金額が異なります。"));
  EXPECT_EQ(list->item(1)->text(), U("4行目: 「小口現金」は勘定科目のリストにありません。"));
  // The refusal is a dialog of its own, not a message box, so the prompter records nothing.
  EXPECT_EQ(driver->prompter.Texts(), QStringList{});
  // Saves an image of the dialog into the temporary folder, which is removed with the test.
  refusal->grab().save(dir.filePath(QStringLiteral("refusal.png")));
  refusal->reject();
  // The dialog's deletion arrives as a posted event, so it must be delivered before RefusalWindow
  // can report none.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(commands->RefusalWindow(), nullptr);
}

// AddEntries is called directly with parsed entries, bypassing the file dialog.
TEST_F(JournalCsvWindowTest, AnImportIsOneStepThatCanBeTakenBackWhole) {
  const JournalList before = driver->state.book.journal;
  const CsvImport csv = ReadJournalCsv(driver->state.book.accounts, std::string(kHeader) +
                                                                        "2004/01/05,現金,1,売上高,1,a\r\n"
                                                                        "2004/01/20,現金,2,売上高,2,b\r\n"
                                                                        "2004/01/01,現金,3,売上高,3,c\r\n");
  ASSERT_TRUE(csv.ok());
  const ImportedEntries added = commands->AddEntries(csv.entries);
  // The indexes are where the three entries stand in the seven-row journal: c (01/01) first at 0,
  // a at 2, b last at 6.
  EXPECT_EQ(added.indexes, (std::vector<std::size_t>{0, 2, 6}));
  EXPECT_EQ(driver->Rows(), 7);
  // Adding makes the book unsaved, so closing now must ask about saving.
  EXPECT_TRUE(driver->state.document.HasUnsavedChanges()) << "closing now must ask about saving";
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_EQ(driver->Rows(), 4);
  EXPECT_TRUE(driver->state.book.journal == before);
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
  driver->Trigger(QStringLiteral("redo"));
  EXPECT_EQ(driver->Rows(), 7);
  // Redo restores the same placement, with b back at index 6.
  EXPECT_EQ(driver->state.book.journal[6].description, "b");
}

}  // namespace
}  // namespace tallimo::testing

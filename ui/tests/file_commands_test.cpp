// New, Open, Save, Save as and the exit handling, with every answer the user can give.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "book/book_file.h"
#include "settings/ini_file.h"
#include "tools/book_generator.h"
#include "ui/controllers/book_check_notice.h"
#include "ui/controllers/journal_commands.h"
#include "ui/controllers/journal_csv_commands.h"
#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, because
// the two iterators are then equal.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileCommandsTest : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary folder with its own settings file path and a copy of the
  // four-entry book. ExitHandling and the title test call SetUp again to rewrite that book between
  // cases.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
    bookPath = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
    ASSERT_FALSE(bookPath.empty());
  }
  void Start(const std::string& commandLine) {
    // The window of an earlier case lets go of the book (its lock) before the next one opens it.
    driver.reset();
    driver = std::make_unique<WindowDriver>(ini, commandLine);
    driver->ShowAndActivate();
    // Prompts from start-up are forgotten, so the counts in each test begin with its own commands.
    driver->prompter.Forget();
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  void AddOneEntry() {
    FillEntry(driver->form.get(), QStringLiteral("2004/01/09"), U("現金"), QStringLiteral("800"), U("売上高"),
              QStringLiteral("800"), U("追加分"));
    driver->Click(QStringLiteral("Command5"));
  }
  // A file that cannot be read counts as 0 entries, the same as an empty journal.
  std::size_t EntriesInFile(const std::string& path) const {
    Book book;
    return ReadBookFile(path, book).ok ? book.journal.size() : 0;
  }

  QTemporaryDir dir;
  std::string ini;
  std::string bookPath;
  std::unique_ptr<WindowDriver> driver;
};

TEST_F(FileCommandsTest, NewAsksWithNoAsDefaultAndEmptiesTheBookOnYes) {
  Start(bookPath);
  int dialogsShown = 0;
  // The hook replaces the new-book dialog with a counter, so the test can see whether New got as
  // far as showing it.
  driver->form->hooks.newBook = [&dialogsShown](MainWindow&) { ++dialogsShown; };

  driver->prompter.answers = {Answer::No};
  driver->Trigger(QStringLiteral("new"));
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].text, U("編集中のデータが破棄されますが新規作成しますか？"));
  EXPECT_EQ(driver->prompter.shown[0].buttons, QuestionButtons::YesNo);
  EXPECT_EQ(driver->prompter.shown[0].defaultButton, Answer::No);
  EXPECT_EQ(driver->Rows(), 4);
  EXPECT_EQ(dialogsShown, 0);

  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("new"));
  EXPECT_EQ(driver->Rows(), 0);
  // After Yes the book holds a single default account record. The combos, labels and status text
  // are all emptied.
  EXPECT_EQ(driver->state.book.accounts.size(), 1u);
  EXPECT_EQ(driver->state.book.accounts[0], AccountRecord{});
  for (const char* name : {"Combo1", "Combo2", "Combo3"}) {
    EXPECT_EQ(driver->Combo(QString::fromUtf8(name))->count(), 0) << name;
  }
  for (const char* name : {"Label14", "Label16", "Label18", "Label12", "Label9"}) {
    EXPECT_EQ(driver->Get<QLabel>(QString::fromUtf8(name))->text(), QString()) << name;
  }
  EXPECT_EQ(driver->form->StatusText(), QString());
  // New leaves the file path for the new-book dialog, and an empty book has nothing to save.
  EXPECT_EQ(driver->state.document.Path(), bookPath);
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
  EXPECT_EQ(dialogsShown, 1);
}

TEST_F(FileCommandsTest, OpenAsksBeforeDiscardingALoadedBook) {
  Book other = SmallBook();
  other.info.companyName = "別会社";
  const std::string otherPath = WriteBook(dir, QStringLiteral("other.tlmo"), other);
  Start(bookPath);

  driver->prompter.files = {std::nullopt};
  driver->Trigger(QStringLiteral("open"));
  // With the dialog cancelled, the discard question never comes, because the file is chosen before
  // it is asked.
  EXPECT_EQ(driver->prompter.shown.size(), 1u);  // the dialog only: a cancel says nothing
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::OpenFile);

  driver->prompter.Forget();
  driver->prompter.files = {QString::fromStdString(otherPath)};
  // The question comes after the file dialog, so it is shown[1]. No keeps the loaded book, its
  // company name and its status text.
  driver->prompter.answers = {Answer::No};
  driver->Trigger(QStringLiteral("open"));
  ASSERT_EQ(driver->prompter.shown.size(), 2u);
  EXPECT_EQ(driver->prompter.shown[1].text, U("編集中のファイルの内容が破棄されますがよろしいでしょうか？"));
  EXPECT_EQ(driver->prompter.shown[1].defaultButton, Answer::No);
  EXPECT_EQ(driver->Get<QLabel>(QStringLiteral("Label14"))->text(), U("株式会社テスト"));
  EXPECT_EQ(driver->form->StatusText(), QString::fromStdString(bookPath));

  driver->prompter.files = {QString::fromStdString(otherPath)};
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("open"));
  EXPECT_EQ(driver->Get<QLabel>(QStringLiteral("Label14"))->text(), U("別会社"));
  // The loaded book has no entries, so zero rows shows that other.tlmo replaced the four-entry
  // book.
  EXPECT_EQ(driver->Rows(), 0);
  EXPECT_EQ(driver->form->StatusText(), QString::fromStdString(otherPath));
  EXPECT_EQ(driver->state.document.Path(), otherPath);
}

// Issue 11: a file that did not open gave only "ファイルを開けませんでした。", never why; the
// reason now stands on the line below the message, from the Open command and at start-up alike.
TEST_F(FileCommandsTest, OpenReportsMissingAndUnreadableFilesWithTheErrorIconAndTheReasonBelow) {
  QFile junk(Path("junk.tlmo"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // 300 bytes of 'x' make a header whose account count cannot be read as a number, as the expected
  // message quotes.
  junk.write(QByteArray(300, 'x'));
  junk.close();
  ASSERT_EQ(::mkfifo(Path("pipe.tlmo").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.tlmo")));
  const std::string book = FileBytes(bookPath);
  QFile cut(Path("cut.tlmo"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // One whole record and ten bytes of the one before it are cut off. The message reports that as
  // four entries in the header, only two complete in the file, and a cut last record.
  cut.write(book.data(), static_cast<qint64>(book.size() - kRecordSize - 10));
  cut.close();
  struct Case {
    const char* name;
    const char* file;
    const char* text;  // {path} stands for the file's path
  };
  const Case cases[] = {
      {"no such file", "missing.tlmo", "ファイルが存在しません。ファイル名を確認してください。"},
      {"not a book", "junk.tlmo",
       "ファイルを開けませんでした。\n「{path}」はTallimoの帳簿ファイルではないか、壊れています"
       "（見出しの勘定科目数「xxxxxxxxxxxxxxxxxxxx」が件数として読めません）。"},
      {"a truncated book", "cut.tlmo",
       "ファイルを開けませんでした。\n「{path}」はTallimoの帳簿ファイルではないか、壊れています"
       "（見出しでは仕訳が 4 件ですが、ファイルには 2 件分しかなく、最後のレコードは途中で切れています）。"},
      {"a folder", "folder.tlmo", "ファイルを開けませんでした。\n「{path}」はフォルダーのため帳簿として開けません。"},
      // Issue 12: a named pipe made the window wait forever.
      {"named pipe", "pipe.tlmo",
       "ファイルを開けませんでした。\n「{path}」は通常のファイルではないため帳簿として開けません。"},
  };
  // Replaces the {path} placeholder with the full path of the case's file.
  const auto expected = [this](const Case& c) { return U(c.text).replace(QStringLiteral("{path}"), Path(c.file)); };
  Start({});
  for (const Case& c : cases) {
    driver->prompter.Forget();
    driver->prompter.files = {Path(c.file)};
    driver->Trigger(QStringLiteral("open"));
    // Texts() lists only message texts, not file dialogs, so each case expects exactly its one
    // error. The status text stays empty because no book was loaded.
    ASSERT_EQ(driver->prompter.Texts(), QStringList{expected(c)}) << c.name;
    EXPECT_EQ(driver->prompter.shown.back().icon, MessageIcon::Error) << c.name;
    EXPECT_EQ(driver->form->StatusText(), QString()) << c.name;
  }
  // The book named on the command line, at start-up.
  driver = std::make_unique<WindowDriver>(ini, Path(cases[1].file).toStdString());
  driver->ShowAndActivate();
  EXPECT_EQ(driver->prompter.Texts(), QStringList{expected(cases[1])});
}

// Issue 12: damaged entries vanished from every report and nothing told the user.
TEST_F(FileCommandsTest, OpeningADamagedBookWarnsOnceWithTheFirstProblemsAndStillOpens) {
  Book damaged = BookWithEntries();
  // Seven copies of the first entry get month 13 and days 40 to 46, so each carries an impossible
  // date.
  for (std::size_t i = 0; i < 7; ++i) {
    JournalEntry entry = damaged.journal[0].ToEntry();
    entry.date = "2004/13/" + std::to_string(40 + i);
    damaged.journal.Insert(std::move(entry));
  }
  const std::size_t entries = damaged.journal.size();
  const std::string path = WriteBook(dir, QStringLiteral("damaged.tlmo"), damaged);
  Start({});
  driver->prompter.files = {QString::fromStdString(path)};
  driver->Trigger(QStringLiteral("open"));
  ASSERT_EQ(driver->prompter.Texts().size(), 1) << driver->prompter.Texts().join(U(" | ")).toStdString();
  const QString text = driver->prompter.Texts()[0];
  EXPECT_TRUE(text.startsWith(U("この帳簿に 7 件の問題が見つかりました。"))) << text.toStdString();
  // The warning lists the first five problems and sums up the other two (7 − 5) as "…ほか 2 件".
  // Every entry, damaged ones included, is still shown.
  EXPECT_EQ(text.count(U("日付「2004/13/")), 5) << text.toStdString();
  EXPECT_TRUE(text.contains(U("…ほか 2 件"))) << text.toStdString();
  EXPECT_EQ(driver->Rows(), static_cast<int>(entries));
  EXPECT_EQ(driver->form->StatusText(), QString::fromStdString(path));

  driver->prompter.Forget();
  // Yes answers the discard question, since the damaged book is now loaded.
  driver->prompter.answers = {Answer::Yes};
  driver->prompter.files = {QString::fromStdString(bookPath)};
  driver->Trigger(QStringLiteral("open"));
  EXPECT_EQ(driver->prompter.Texts().size(), 1)
      << "a sound book opens with the discard question only: " << driver->prompter.Texts().join(U(" | ")).toStdString();
}

// A large book shows its journal before its check ends; the warning follows, and a warning for
// a book the window no longer shows is never given.
TEST_F(FileCommandsTest, ALargeBookIsCheckedBesideTheWindowAndOnlyItsOwnWarningIsShown) {
  Book large = MakeLargeBook(30, BookCheckRunner::kEntriesCheckedBeside, 7);
  for (std::size_t i = 0; i < 3; ++i) {
    JournalEntry entry = large.journal[0].ToEntry();
    entry.date = "2004/13/" + std::to_string(40 + i);
    large.journal.Insert(std::move(entry));
  }
  const std::string path = WriteBook(dir, QStringLiteral("large.tlmo"), large);
  Start({});
  driver->prompter.files = {QString::fromStdString(path)};
  driver->Trigger(QStringLiteral("open"));
  // All rows are shown at once, before the check ends. The single warning is then awaited for up
  // to 30 seconds, while events keep running.
  EXPECT_EQ(driver->Rows(), static_cast<int>(large.journal.size()));
  QTRY_COMPARE_WITH_TIMEOUT(driver->prompter.Texts().size(), 1, 30000);
  EXPECT_TRUE(driver->prompter.Texts()[0].startsWith(U("この帳簿に 3 件の問題が見つかりました。")))
      << driver->prompter.Texts()[0].toStdString();

  // Open it again and at once a sound book: the large book's warning is dropped.
  driver->prompter.Forget();
  driver->prompter.answers = {Answer::Yes, Answer::Yes};
  driver->prompter.files = {QString::fromStdString(path), QString::fromStdString(bookPath)};
  // The two opens follow each other with no waiting. The large book's check is still running when
  // the sound book replaces it, so its warning must be dropped.
  driver->Trigger(QStringLiteral("open"));
  driver->Trigger(QStringLiteral("open"));
  // The wait and the event processing give a pending warning the chance to arrive. Only the two
  // discard questions may be counted.
  QTest::qWait(200);
  QCoreApplication::processEvents();
  EXPECT_EQ(driver->prompter.Texts().size(), 2)
      << "only the two discard questions: " << driver->prompter.Texts().join(U(" | ")).toStdString();
  EXPECT_EQ(driver->form->StatusText(), QString::fromStdString(bookPath));
}

TEST_F(FileCommandsTest, SaveAsksOnceThenWritesToTheOpenedFileWithoutADialog) {
  Start(bookPath);
  AddOneEntry();
  // The file's bytes are kept so the No answer can be shown to leave the file exactly as it was.
  const std::string before = FileBytes(bookPath);

  driver->prompter.answers = {Answer::No};
  driver->Trigger(QStringLiteral("uwagaki"));
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].text, U("上書き保存しますよろしいでしょうか？"));
  EXPECT_EQ(driver->prompter.shown[0].defaultButton, Answer::Yes);
  EXPECT_EQ(FileBytes(bookPath), before);

  driver->prompter.Forget();
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("uwagaki"));
  ASSERT_EQ(driver->prompter.shown.size(), 2u);
  EXPECT_EQ(driver->prompter.shown[1].text, U("保存に成功しました。"));
  EXPECT_EQ(driver->prompter.shown[1].icon, MessageIcon::Information);
  // Four entries plus the one AddOneEntry added make five.
  EXPECT_EQ(EntriesInFile(bookPath), 5u);
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges()) << "the file holds the book: nothing to ask at exit";
}

TEST_F(FileCommandsTest, SaveWithoutAPathAsksForANameAndACancelSaysNothing) {
  Start({});
  driver->prompter.files = {std::nullopt};
  driver->Trigger(QStringLiteral("uwagaki"));
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::SaveFile);

  driver->prompter.Forget();
  driver->prompter.files = {Path("new.tlmo")};
  // Without a path, the save dialog is shown first. The chosen file then becomes the document's
  // path and the status text.
  driver->Trigger(QStringLiteral("uwagaki"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("保存に成功しました。")});
  EXPECT_EQ(driver->form->StatusText(), Path("new.tlmo"));
  EXPECT_EQ(driver->state.document.Path(), Path("new.tlmo").toStdString());
  // An empty book is the header and one empty account record.
  EXPECT_EQ(FileBytes(Path("new.tlmo").toStdString()).size(), 11 * kRecordSize);
}

TEST_F(FileCommandsTest, SaveAsAlwaysShowsTheDialogAndReportsFailures) {
  Start(bookPath);
  driver->prompter.files = {Path("copy.tlmo")};
  // Save as shows the dialog even though the book has a path. It then saves all four entries to
  // copy.tlmo and switches the status text to that file.
  driver->Trigger(QStringLiteral("namehozon"));
  ASSERT_EQ(driver->prompter.shown.size(), 2u);
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::SaveFile);
  // The dialog starts at the open book, here the one named on the command line.
  EXPECT_EQ(driver->prompter.shown[0].text, QString::fromStdString(bookPath));
  EXPECT_EQ(driver->prompter.shown[1].text, U("保存に成功しました。"));
  EXPECT_EQ(EntriesInFile(Path("copy.tlmo").toStdString()), 4u);
  EXPECT_EQ(driver->form->StatusText(), Path("copy.tlmo"));

  driver->prompter.Forget();
  driver->prompter.files = {std::nullopt};
  driver->Trigger(QStringLiteral("namehozon"));
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  // The copy is now the open book, so the next dialog starts there.
  EXPECT_EQ(driver->prompter.shown[0].text, Path("copy.tlmo"));

  driver->prompter.Forget();
  driver->prompter.files = {Path("no-such-folder/copy.tlmo")};
  driver->Trigger(QStringLiteral("namehozon"));
  // The reason goes on the line below the message.
  EXPECT_EQ(driver->prompter.Texts(),
            QStringList{U("申し訳ありません。エラーが発生し、保存にできませんでした。\n「") +
                        Path("no-such-folder/copy.tlmo") + U("」に保存できませんでした（フォルダーがありません）。")});
  EXPECT_EQ(driver->prompter.shown.back().icon, MessageIcon::Error);
  // After the failed save, the status text keeps copy.tlmo; the path is not switched to a file
  // that was never written.
  EXPECT_EQ(driver->form->StatusText(), Path("copy.tlmo"));
}

TEST_F(FileCommandsTest, TooManyAccountsGivesBothMessages) {
  Start(bookPath);
  // One account more than kMaxAccounts triggers the count check before anything is written. Two
  // messages follow, the second without an icon, and no file is created.
  driver->form->History().ChangeForGood([](Book& book) { book.accounts.resize(kMaxAccounts + 1); });
  driver->prompter.files = {Path("big.tlmo")};
  driver->Trigger(QStringLiteral("namehozon"));
  EXPECT_EQ(driver->prompter.Texts(), (QStringList{U("勘定科目数が多いので削除してから保存してください。"),
                                                   U("申し訳ありません。エラーが発生し、保存にできませんでした。")}));
  EXPECT_EQ(driver->prompter.shown[1].icon, MessageIcon::None);
  EXPECT_FALSE(QFile::exists(Path("big.tlmo")));
}

TEST_F(FileCommandsTest, ToolbarButtonsRunTheCommandsOfTheirKeys) {
  Start(bookPath);
  auto* toolbar = driver->Get<QWidget>(QStringLiteral("Toolbar1"));
  ASSERT_NE(toolbar, nullptr);
  QStringList tooltips;
  for (QAction* action : toolbar->actions()) tooltips << action->toolTip();
  EXPECT_EQ(tooltips, (QStringList{U("上書き保存"), U("ファイルを開く"), U("表示･印刷・保存")}));
  int reports = 0;
  driver->form->hooks.reports = [&reports](MainWindow&) { ++reports; };
  // The No answers the overwrite question from the first button. The second button opens a file
  // dialog; the third runs only the reports hook and shows no prompt.
  driver->prompter.answers = {Answer::No};
  toolbar->actions()[0]->trigger();
  toolbar->actions()[1]->trigger();
  toolbar->actions()[2]->trigger();
  ASSERT_EQ(driver->prompter.shown.size(), 2u);
  EXPECT_EQ(driver->prompter.shown[0].text, U("上書き保存しますよろしいでしょうか？"));
  EXPECT_EQ(driver->prompter.shown[1].kind, PromptRecord::Kind::OpenFile);
  EXPECT_EQ(reports, 1);
}

// ---- exit ----

struct ExitCase {
  const char* name;
  bool askAtExit;
  bool modified;  // an entry added before closing
  bool fromFile;  // started on the book file, so "FilePath" is set
  std::vector<Answer> answers;
  std::vector<std::optional<QString>> files;
  bool closes;
  QStringList messages;  // boxes after the exit question
  std::size_t entriesInFile;
};

TEST_F(FileCommandsTest, ExitHandlingFollowsTheAnswer) {
  // The entries in the file are counted in bookPath. They reach 5 only when Yes saves to the
  // opened file. The never-saved cases have their path cleared, so bookPath keeps 4.
  const ExitCase cases[] = {
      {"not asked when the option is off", false, true, true, {}, {}, true, {}, 4},
      {"not asked when nothing changed", true, false, true, {}, {}, true, {}, 4},
      {"Cancel keeps the window", true, true, true, {Answer::Cancel}, {}, false, {}, 4},
      {"No closes without saving", true, true, true, {Answer::No}, {}, true, {}, 4},
      {"Yes saves to the opened file and closes", true, true, true, {Answer::Yes}, {}, true, {}, 5},
      {"Yes on a never saved book: cancelled dialog keeps the window",
       true,
       true,
       false,
       {Answer::Yes},
       {std::nullopt},
       false,
       {},
       4},
      {"Yes and a failed save keeps the window",
       true,
       true,
       false,
       {Answer::Yes},
       {QStringLiteral("/nonexistent-folder/x.tlmo")},
       false,
       {U("申し訳ありません。ファイルが保存できませんでした。\n「/nonexistent-folder/x.tlmo」に保存できませんでした（フォルダーがありません）。")},
       4},
  };
  for (const ExitCase& c : cases) {
    SetUp();
    // The settings file is removed so the check at the end sees only what this case's close wrote.
    QFile::remove(QString::fromStdString(ini));
    Start(c.fromFile ? bookPath : std::string());
    // For a book never saved, it is opened with no queued answers and its path is then cleared.
    // Closing must therefore ask for a file name.
    if (!c.fromFile) {
      driver->prompter.answers = {};
      ASSERT_TRUE(driver->form->Files().OpenBook(bookPath));
      driver->state.document.SetPath({});
    }
    driver->state.run.options.askToSaveAtExit = c.askAtExit;
    if (c.modified) AddOneEntry();
    driver->prompter.Forget();
    driver->prompter.answers = {c.answers.begin(), c.answers.end()};
    driver->prompter.files = {c.files.begin(), c.files.end()};

    // QWidget::close returns false when the close event is ignored, which is how a kept window
    // shows up here.
    const bool closed = driver->form->close();

    EXPECT_EQ(closed, c.closes) << c.name;
    // The exit question comes only when the option is on and an entry was added. With it come
    // three buttons, and Cancel keeps the window.
    const bool asked = c.askAtExit && c.modified;
    QStringList expected;
    if (asked) expected << U("ファイルを上書き保存して終了しますか？");
    expected << c.messages;
    EXPECT_EQ(driver->prompter.Texts(), expected) << c.name;
    if (asked) {
      EXPECT_EQ(driver->prompter.shown[0].buttons, QuestionButtons::YesNoCancel) << c.name;
    }
    EXPECT_EQ(EntriesInFile(bookPath), c.entriesInFile) << c.name;
    // The settings are written exactly when the window goes.
    EXPECT_EQ(IniFileExists(ini), c.closes) << c.name;
  }
}

// After 追加 or 取込 and a successful 上書き保存, 終了 used to ask "ファイルを上書き保存して終了しますか？"
// all the same. The title names the book and marks unsaved changes with "*".
TEST_F(FileCommandsTest, ExitAfterASuccessfulSaveAsksNothingAndTheTitleShowsUnsavedWork) {
  const std::string csv = Path("more.csv").toStdString();
  // A CSV with a header line and one entry, each line ended by CR LF, for the import case.
  std::ofstream(csv, std::ios::binary) << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\r\n"
                                          "2004/01/09,現金,500,売上高,500,取込分\r\n";
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"追加", [this] { AddOneEntry(); }},
      {"取込",
       [this, &csv] {
         (new JournalCsvCommands(*driver->form))->Install();
         driver->prompter.files = {QString::fromStdString(csv)};
         driver->Trigger(QStringLiteral("importCsv"));
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    Start(bookPath);
    const QString app = QString::fromStdString(driver->state.run.session.appName);
    // The title is the file name and the application name. The "*" appears after a change and must
    // go again after a successful save.
    EXPECT_EQ(driver->form->windowTitle(), U("book.tlmo - ") + app) << c.name;
    c.change();
    EXPECT_EQ(driver->form->windowTitle(), U("book.tlmo* - ") + app) << c.name;
    driver->prompter.Forget();
    driver->prompter.answers = {Answer::Yes};
    driver->Trigger(QStringLiteral("uwagaki"));
    ASSERT_EQ(driver->prompter.Texts().last(), U("保存に成功しました。")) << c.name;
    EXPECT_EQ(driver->form->windowTitle(), U("book.tlmo - ") + app) << c.name;
    driver->prompter.Forget();
    // Once the save succeeded, closing must show no prompt at all.
    EXPECT_TRUE(driver->form->close()) << c.name;
    EXPECT_EQ(driver->prompter.Texts(), QStringList{}) << c.name;
  }
}

TEST_F(FileCommandsTest, ExitWritesGeometryWidthsAndTheStatusBarPath) {
  Start(bookPath);
  // The geometry is set before closing. The stored values are then compared with the frame
  // geometry the window reports once closed.
  driver->form->setGeometry(30, 40, 1000, 700);
  ASSERT_TRUE(driver->form->close());
  auto read = [this](const char* section, const char* key) { return ReadIniValue(ini, section, key); };
  EXPECT_EQ(read("AutoLoad", "Path"), bookPath);
  const QRect outer = driver->form->frameGeometry();
  EXPECT_EQ(read("FormSize", "Height"), std::to_string(outer.height() * 15));
  EXPECT_EQ(read("FormSize", "Width"), std::to_string(outer.width() * 15));
  EXPECT_EQ(read("FormSize", "Top"), std::to_string(outer.y() * 15));
  EXPECT_EQ(read("FormSize", "Left"), std::to_string(outer.x() * 15));
  EXPECT_EQ(read("FormSize", "WindowState"), "0");
  // The widths come from the list's columns. Only this key is written at exit. The option and
  // print keys stay empty until their dialogs write them.
  EXPECT_EQ(read("SWSize", "Width"), "1400,1300,1200,1300,1200,3000,0,0,0");
  // Only the dialogs write the flags and print settings.
  EXPECT_EQ(read("Option", "0"), "");
  EXPECT_EQ(read("POption", "0"), "");
}

TEST_F(FileCommandsTest, AfterNewAnEmptyPathIsRemembered) {
  Start(bookPath);
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("new"));
  ASSERT_TRUE(driver->form->close());
  // After New, the empty path is what gets remembered for the next start, not the book that was
  // open before.
  EXPECT_EQ(ReadIniValue(ini, "AutoLoad", "Path"), "");
}

}  // namespace
}  // namespace tallimo::testing

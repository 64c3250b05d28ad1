// Issue 11 at the window: two copies on one book, a book changed on disk or read-only, odd bytes,
// unsaved changes, geometry kept across starts, SIGTERM and logout, recovery at the next start,
// failure reasons and the backups folder.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include "book/backups.h"
#include "book/book_file.h"
#include "book/book_recovery.h"
#include "core/journal_entry.h"
#include "settings/ini_file.h"
#include "ui/dialogs/chart_of_accounts_editor.h"
#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// An unreadable file gives an empty string, so callers assert non-empty wherever the file must
// exist.
std::string FileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

class BookSafetyWindowTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder, a settings file path and a freshly written book; a
  // failed assert here skips the test body.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
    bookPath = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
    ASSERT_FALSE(bookPath.empty());
  }
  // A second window can be given its own settings file so that two windows do not share one; the
  // window is shown and activated before the test goes on.
  std::unique_ptr<WindowDriver> Start(const std::string& commandLine, const char* iniName = "iniFile.ini") {
    auto driver = std::make_unique<WindowDriver>(dir.filePath(U(iniName)).toStdString(), commandLine);
    driver->ShowAndActivate();
    return driver;
  }
  // Every entry added this way is the same except for its description, which is what Descriptions
  // and Has look for.
  static void AddEntry(WindowDriver& driver, const char* description) {
    FillEntry(driver.form.get(), QStringLiteral("2004/01/09"), U("現金"), QStringLiteral("800"), U("売上高"),
              QStringLiteral("800"), U(description));
    driver.Click(QStringLiteral("Command5"));
  }
  // A book file that cannot be read gives an empty list, so Has then reports false.
  static std::vector<std::string> Descriptions(const std::string& path) {
    Book book;
    std::vector<std::string> found;
    if (!ReadBookFile(path, book).ok) return found;
    for (std::size_t i = 0; i < book.journal.size(); ++i) found.emplace_back(book.journal[i].description);
    return found;
  }
  static bool Has(const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Makes this process's recovery copy look like one a dead process left; returns its path.
  static std::string LeaveAsDeadProcessCopy(const std::string& data) {
    // The child exits at once and is reaped, so its process id names no running process and files
    // named by it look left behind by a process that has ended.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string own = data + "/recovery/" + std::to_string(::getpid());
    const std::string dead = data + "/recovery/" + std::to_string(gone);
    // Both the .tlmo copy and its .path file must exist, because a missing one makes rename throw.
    std::filesystem::rename(own + ".tlmo", dead + ".tlmo");
    std::filesystem::rename(own + ".path", dead + ".path");
    return dead + ".tlmo";
  }

  QTemporaryDir dir;
  std::string ini;
  std::string bookPath;
};

// Issue 11, scenario 1: a second copy saved over the first one's entry without a word.
TEST_F(BookSafetyWindowTest, ASecondWindowOnTheBookIsWarnedAndCannotSaveOverTheFirst) {
  auto first = Start(bookPath);
  // Clears what the first start prompted, so later checks see only the save's messages.
  first->prompter.Forget();

  // No answer is queued, so the warning takes its default and the book stays unopened with no
  // rows.
  auto refused = Start(bookPath, "second.ini");  // the default answer: do not open
  ASSERT_EQ(refused->prompter.shown.size(), 1U);
  EXPECT_EQ(refused->prompter.shown[0].text, U("このファイルはほかのTallimoで開かれています。両方で編集すると、"
                                               "どちらかの変更が失われます。\r\nそれでも開きますか？"));
  EXPECT_EQ(refused->prompter.shown[0].defaultButton, Answer::No);
  EXPECT_EQ(refused->Rows(), 0);
  refused.reset();

  // This window opens the book through OpenBook and answers Yes to the same warning;
  // BookWithEntries holds four entries.
  auto second = std::make_unique<WindowDriver>(dir.filePath(QStringLiteral("third.ini")).toStdString());
  second->prompter.answers = {Answer::Yes};
  ASSERT_TRUE(second->form->Files().OpenBook(bookPath));
  EXPECT_EQ(second->Rows(), 4);

  // The first window saves first, so the file on disk now differs from what the second one read.
  AddEntry(*first, "一つ目");
  first->prompter.answers = {Answer::Yes};
  first->Trigger(QStringLiteral("uwagaki"));
  EXPECT_EQ(first->prompter.Texts().back(), U("保存に成功しました。"));

  AddEntry(*second, "二つ目");
  second->prompter.Forget();
  second->prompter.answers = {Answer::Yes};  // overwrite? yes; then the default: do not replace
  second->prompter.files = {std::nullopt};   // and no other name either
  second->Trigger(QStringLiteral("uwagaki"));
  // The three prompts are the overwrite question, the changed-on-disk warning answered by its
  // default, and the Save As dialog, which is cancelled; the file keeps only the first window's
  // entry.
  ASSERT_EQ(second->prompter.shown.size(), 3U);
  EXPECT_EQ(second->prompter.shown[1].text,
            U("このファイルは読み込んだ後にほかのプログラムで変更されています。上書きするとその変更が失われますが"
              "上書きしますか？\r\n（「いいえ」を選ぶと別の名前で保存できます。）"));
  EXPECT_EQ(second->prompter.shown[1].defaultButton, Answer::No);
  EXPECT_EQ(second->prompter.shown[2].kind, PromptRecord::Kind::SaveFile);  // Save As offered
  const std::vector<std::string> saved = Descriptions(bookPath);
  EXPECT_TRUE(Has(saved, "一つ目"));
  EXPECT_FALSE(Has(saved, "二つ目"));
}

// Issue 11, scenario 3: odd bytes opened as "�", and then no save ever succeeded.
TEST_F(BookSafetyWindowTest, ABookWithBytesTheCodePageLacksWarnsOnceAndSavesThemBack) {
  std::string bytes = FileBytes(bookPath);
  ASSERT_FALSE(bytes.empty());
  // Record 1001, counted from one, starts at 1000 × kRecordSize bytes; the four bytes written go
  // 111 bytes into that record.
  const std::size_t description = (1001 - 1) * kRecordSize + 111;
  bytes.replace(description, 4, std::string("\x81\x00\xA0\xFD", 4));
  {
    QFile file(QString::fromStdString(bookPath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  auto driver = Start(bookPath);
  // Exactly one warning appears, naming the record number, and no other prompt shows at start.
  EXPECT_EQ(driver->prompter.Texts(),
            QStringList{U("このファイルには正しく表示できない文字を含む項目が1個あります（レコード番号：1001）。\r\n"
                          "これらの項目は変更しなければ元のまま保存されます。")});
  AddEntry(*driver, "追加");
  driver->prompter.Forget();
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("uwagaki"));
  EXPECT_EQ(driver->prompter.Texts().back(), U("保存に成功しました。"));
  const std::string after = FileBytes(bookPath);
  // The same four bytes are at the same offset after a save that added an entry.
  EXPECT_EQ(after.substr(description, 4), std::string("\x81\x00\xA0\xFD", 4));
  EXPECT_TRUE(Has(Descriptions(bookPath), "追加"));
}

// Issue 11, scenario 4: a new book without a company name was thrown away by Open.
TEST_F(BookSafetyWindowTest, UnsavedChangesAreNeverDroppedWithoutAQuestionWhateverTheCompanyName) {
  // With no command line, no book is loaded, and the editor's account goes into a new book.
  auto driver = Start({});
  ASSERT_FALSE(driver->state.book.IsLoaded());
  {
    ChartOfAccountsEditor editor(*driver->form, EditorMode::Menu, driver->form.get());
    editor.show();
    editor.activateWindow();
    (void)QTest::qWaitForWindowActive(&editor);
    const AccountFields& f = editor.Fields();
    TypeInto(f.code, QStringLiteral("101"));
    TypeInto(f.name, U("現金"));
    // Focus is moved to each field before that field is set, as a user's clicks would do.
    MoveFocusTo(f.class1);
    f.class1->setCurrentIndex(f.class1->findText(U("資産")));
    MoveFocusTo(f.class2);
    f.class2->setCurrentIndex(f.class2->findText(U("流動資産")));
    MoveFocusTo(f.code);
    editor.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    editor.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  }
  // Adding the account must raise no prompt; the joined texts show any that appeared.
  ASSERT_TRUE(driver->prompter.shown.empty()) << driver->prompter.Texts().join('\n').toStdString();
  ASSERT_EQ(driver->state.book.accounts[0].name, "現金");
  driver->prompter.Forget();
  driver->prompter.files = {QString::fromStdString(bookPath)};
  driver->Trigger(QStringLiteral("open"));  // the default answer keeps the new book
  // The only prompt is the discard question; with its default answer the new book and its account
  // stay, and no journal rows are loaded.
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("編集中のファイルの内容が破棄されますがよろしいでしょうか？")});
  EXPECT_EQ(driver->state.book.accounts[0].name, "現金");
  EXPECT_EQ(driver->Rows(), 0);
}

// Issue 11, scenario 8: the window grew on every start and exit.
TEST_F(BookSafetyWindowTest, TenStartsAndExitsKeepTheWindowWhereItWas) {
  std::vector<std::string> sizes;
  // Each cycle opens the book and closes the window, which writes FormSize; the settings file is
  // kept between cycles, so each start restores what the last exit wrote.
  for (int cycle = 0; cycle < 10; ++cycle) {
    auto driver = Start(bookPath);
    ASSERT_TRUE(driver->form->close());
    sizes.push_back(ReadIniValue(ini, "FormSize", "Width") + "x" + ReadIniValue(ini, "FormSize", "Height") + "@" +
                    ReadIniValue(ini, "FormSize", "Left") + "," + ReadIniValue(ini, "FormSize", "Top"));
  }
  // Every later cycle is compared with the first, so a change of even one unit in any cycle fails.
  for (int cycle = 1; cycle < 10; ++cycle) EXPECT_EQ(sizes[cycle], sizes[0]) << "cycle " << cycle;
}

TEST_F(BookSafetyWindowTest, UnusableStoredGeometryFallsBackToTheDesign) {
  struct Case {
    const char* name;
    const char* height;
    const char* width;
    const char* top;
    const char* left;
  };
  const Case cases[] = {
      {"zero size", "0", "0", "450", "300"},
      {"negative size", "-9000", "-12000", "450", "300"},
      {"a sliver", "600", "15", "450", "300"},
      {"huge", "90000000", "120000000", "450", "300"},
      {"off every screen", "9000", "12000", "-900000", "-900000"},
  };
  // The expected frame is the design's, placed relative to the primary screen's top-left corner so
  // the test holds on any screen layout.
  const QRect design = QRect(4, 42, 1016, 679).translated(QGuiApplication::primaryScreen()->geometry().topLeft());
  for (const Case& c : cases) {
    // Removing the file first leaves only this case's five keys.
    QFile::remove(QString::fromStdString(ini));
    WriteIniValues(ini, {{"FormSize", "Height", c.height},
                         {"FormSize", "Width", c.width},
                         {"FormSize", "Top", c.top},
                         {"FormSize", "Left", c.left},
                         {"FormSize", "WindowState", "0"}});
    WindowDriver driver(ini);
    EXPECT_EQ(driver.form->frameGeometry(), design) << c.name;
  }
}

// Issue 11, scenario 10: SIGTERM ended the program and the unsaved entry with it.
TEST_F(BookSafetyWindowTest, SigtermKeepsARecoveryCopyThatTheNextStartOffers) {
  auto driver = Start(bookPath);
  // The termination handler is installed before the signal is raised to this same process.
  driver->form->Files().WatchTermination();
  AddEntry(*driver, "未保存");
  ASSERT_EQ(::raise(SIGTERM), 0);
  // Waits up to 500 × 10 ms, five seconds in all, for the handler to close the window.
  for (int waited = 0; driver->form->isVisible() && waited < 500; ++waited) QTest::qWait(10);
  ASSERT_FALSE(driver->form->isVisible());
  const std::string data = UserDataDirectory();
  // The recovery copy is named after this process's id.
  const std::string copy = data + "/recovery/" + std::to_string(::getpid()) + ".tlmo";
  ASSERT_TRUE(Has(Descriptions(copy), "未保存"));
  driver.reset();

  // The next start is another process; this one's copy is made to look like a dead one's.
  const std::string dead = LeaveAsDeadProcessCopy(data);

  auto later = std::make_unique<WindowDriver>(ini);
  later->prompter.answers = {Answer::Cancel};  // later
  later->form->Files().OfferRecovery();
  // Answering Cancel leaves the copy in place for a later start.
  EXPECT_TRUE(std::filesystem::exists(dead));
  later.reset();

  auto next = std::make_unique<WindowDriver>(ini);
  next->prompter.answers = {Answer::Yes};  // restore
  next->form->Files().OfferRecovery();
  ASSERT_EQ(next->prompter.shown.size(), 1U);
  EXPECT_TRUE(next->prompter.shown[0].text.contains(QString::fromStdString(bookPath)));
  // Five rows are the book's four entries plus the unsaved one; the status bar shows the book's
  // own path rather than the recovery copy's, and the restored book counts as unsaved.
  EXPECT_EQ(next->Rows(), 5);
  EXPECT_EQ(next->form->StatusText(), QString::fromStdString(bookPath));
  EXPECT_TRUE(next->state.document.HasUnsavedChanges());
  EXPECT_FALSE(std::filesystem::exists(dead));
  // A normal save then removes the recovery copy for good.
  next->prompter.answers = {Answer::Yes};
  next->Trigger(QStringLiteral("uwagaki"));
  EXPECT_TRUE(Has(Descriptions(bookPath), "未保存"));
  // After the save, neither a dead process's leftover nor this process's own copy remains.
  EXPECT_TRUE(RecoveryStore(data).Leftovers().empty());
  EXPECT_FALSE(RecoveryStore(data).HasOwn());
}

// The restored book was checked against the file of the book it belongs to, not the recovery
// copy it was read from: unread bytes at the end of that file were reported as the restored
// book's problem, though the book shown holds none.
TEST_F(BookSafetyWindowTest, ARestoredCopyIsCheckedAsTheFileItWasReadFrom) {
  const std::string data = UserDataDirectory();
  Book unsaved = BookWithEntries();
  InsertJournalEntry(unsaved, 0,
                     ValidateJournalEntry(unsaved.accounts, {"2004/01/09", "現金", "800", "売上高", "800", "未保存"}));
  // The copy is written straight through the store, without a window, and then given a dead
  // process's id.
  ASSERT_TRUE(RecoveryStore(data).Write(unsaved, bookPath));
  LeaveAsDeadProcessCopy(data);
  {
    std::ofstream tail(bookPath, std::ios::binary | std::ios::app);
    tail << std::string(300, ' ');  // past what the file's counts say it holds
  }

  auto driver = std::make_unique<WindowDriver>(ini);
  driver->prompter.answers = {Answer::Yes};  // restore
  driver->form->Files().OfferRecovery();
  // Five rows are the book's four entries plus the inserted one; exactly one prompt means the 300
  // trailing bytes in the book file raised no notice.
  EXPECT_EQ(driver->Rows(), 5);
  ASSERT_EQ(driver->prompter.shown.size(), 1U);  // the question, and no problem notice after it
  EXPECT_TRUE(driver->prompter.shown[0].text.contains(QString::fromStdString(bookPath)));
}

TEST_F(BookSafetyWindowTest, LogoutKeepsACopyAndAsksTheSaveQuestion) {
  auto driver = Start(bookPath);
  AddEntry(*driver, "ログアウト前");
  driver->prompter.Forget();
  driver->prompter.answers = {Answer::Cancel};
  // Cancel at the save question cancels the logout, yet the recovery copy kept for the logout
  // stays.
  EXPECT_FALSE(driver->form->Files().CommitDataAtLogout(true));  // the logout is cancelled
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("ファイルを上書き保存して終了しますか？")});
  EXPECT_TRUE(RecoveryStore(UserDataDirectory()).HasOwn());

  driver->prompter.answers = {Answer::Yes};
  // Yes saves the book and lets the logout go on.
  EXPECT_TRUE(driver->form->Files().CommitDataAtLogout(true));
  EXPECT_TRUE(Has(Descriptions(bookPath), "ログアウト前"));
  driver->prompter.Forget();
  // Closing after the logout asks nothing more and removes this process's recovery copy.
  EXPECT_TRUE(driver->form->close());
  EXPECT_TRUE(driver->prompter.shown.empty());  // asked once, at the logout
  EXPECT_FALSE(RecoveryStore(UserDataDirectory()).HasOwn());
}

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Every url handed to the handler, in the order received.
  QList<QUrl> opened;
  // Invokable so that setUrlHandler can call it by the name Open through the meta-object, which is
  // why the file includes its .moc file at the end.
  Q_INVOKABLE void Open(const QUrl& url) { opened << url; }
};

TEST_F(BookSafetyWindowTest, TheFileMenuOpensTheBooksBackupFolder) {
  auto driver = Start(bookPath);
  AddEntry(*driver, "一回目");
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("uwagaki"));
  const std::string folder = BackupFolderFor(bookPath, UserDataDirectory());
  const auto count = [&folder] {
    std::error_code error;
    // With an error code, a missing folder counts as empty instead of throwing.
    return std::distance(std::filesystem::directory_iterator(folder, error), std::filesystem::directory_iterator());
  };
  // Counted after the first save, so only the second save's effect is measured.
  const auto before = count();
  AddEntry(*driver, "二回目");
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("uwagaki"));
  EXPECT_EQ(count(), before + 1);  // each save keeps the file it replaced
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
  driver->Trigger(QStringLiteral("openBackups"));
  // Unset at once so the handler never outlives this test's catcher.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0].toLocalFile().toStdString(), folder);
}

// Issue 11, scenario 2: a 0444 book was replaced by a save. Root may write anything, so under
// root this test runs itself again in a child process as user nobody.
TEST(ReadOnlyBookWindow, TheTitleSaysReadOnlyAndSaveOffersSaveAs) {
  // Under root, the parent only checks the child's exit status: 0 when the test passed as nobody,
  // 3 when dropping the ids failed, and 4 when the program could not be run again.
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The child's HOME and temporary folder point here, to a folder nobody owns, so the rerun can
    // write its settings and books.
    ASSERT_EQ(::chown(home.path().toUtf8().constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      // The group is changed first, because after setuid the process may no longer change it.
      if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(3);
      ::setenv("HOME", home.path().toUtf8().constData(), 1);
      ::setenv("TMPDIR", home.path().toUtf8().constData(), 1);
      ::unsetenv("XDG_RUNTIME_DIR");
      ::execl("/proc/self/exe", "ui_tests", "--gtest_filter=ReadOnlyBookWindow.*", static_cast<char*>(nullptr));
      ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return;
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
  // before keeps the file's bytes to show that the save never touched the read-only book.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string before = FileBytes(path);
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(), path);
  EXPECT_TRUE(driver.form->windowTitle().endsWith(U("（読み取り専用）")));
  FillEntry(driver.form.get(), QStringLiteral("2004/01/09"), U("現金"), QStringLiteral("800"), U("売上高"),
            QStringLiteral("800"), U("追加"));
  driver.Click(QStringLiteral("Command5"));
  driver.prompter.Forget();
  driver.prompter.answers = {Answer::Yes, Answer::Yes};  // overwrite; then Save As
  driver.prompter.files = {dir.filePath(QStringLiteral("copy.tlmo"))};
  driver.Trigger(QStringLiteral("uwagaki"));
  // Four prompts appear: the overwrite question, the read-only notice offering Save As, the save
  // dialog given copy.tlmo, and the success message.
  ASSERT_EQ(driver.prompter.shown.size(), 4U);
  EXPECT_EQ(driver.prompter.shown[1].text,
            U("申し訳ありません。エラーが発生し、保存にできませんでした。\n「") + QString::fromStdString(path) +
                U("」は読み取り専用のため上書きできません。\n名前をつけて保存しますか？"));
  EXPECT_EQ(driver.prompter.shown[2].kind, PromptRecord::Kind::SaveFile);
  EXPECT_EQ(driver.prompter.shown[3].text, U("保存に成功しました。"));
  EXPECT_EQ(FileBytes(path), before);
  // After Save As the window is on copy.tlmo, which is writable, so the title drops the read-only
  // mark.
  EXPECT_FALSE(driver.form->windowTitle().endsWith(U("（読み取り専用）")));
}

}  // namespace
}  // namespace tallimo::testing

#include "book_safety_window_test.moc"

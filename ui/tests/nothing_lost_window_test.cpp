// Nothing lost, nothing silent, at the window: entries a damaged count leaves out are not saved
// away without a word, the lock stays while a second window holds the book, backups that cannot
// be made are said once, the remembered book is named when it is gone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include "book/book_file.h"
#include "book/book_lock.h"
#include "settings/ini_file.h"
#include "ui/controllers/journal_csv_commands.h"
#include "ui/platform/window_settings.h"
#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

std::string FileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void AddEntry(WindowDriver& driver, const char* description) {
  FillEntry(driver.form.get(), QStringLiteral("2004/01/09"), U("現金"), QStringLiteral("800"), U("売上高"),
            QStringLiteral("800"), U(description));
  driver.Click(QStringLiteral("Command5"));
}

bool AnyTextContains(const ScriptedPrompter& prompter, const QString& part) {
  for (const QString& text : prompter.Texts())
    if (text.contains(part)) return true;
  return false;
}

// A header counting one entry of four: the window showed one, and 上書き保存 dropped three.
TEST(EntriesBeyondCountWindow, AreNamedAtOpenAndTheSaveAsksWithDoNotOverwriteAsDefault) {
  QTemporaryDir dir;
  const std::string path = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
  std::string bytes = FileBytes(path);
  bytes.replace(141, 11, "1          ");
  WriteFileBytes(path, bytes);

  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(), path);
  EXPECT_EQ(driver.Rows(), 1);
  const QString named = U("仕訳として読めるレコードが 3 件あります");
  EXPECT_TRUE(AnyTextContains(driver.prompter, named)) << driver.prompter.Texts().join("\n").toStdString();

  AddEntry(driver, "追加");
  driver.prompter.Forget();
  driver.prompter.answers = {Answer::Yes};  // 上書き保存しますか: yes; the next question: its default
  driver.prompter.files = {std::nullopt};   // and the Save As dialog is cancelled
  driver.Trigger(QStringLiteral("uwagaki"));
  ASSERT_GE(driver.prompter.shown.size(), 3U);
  const PromptRecord& asked = driver.prompter.shown[1];
  EXPECT_EQ(asked.kind, PromptRecord::Kind::Question);
  EXPECT_TRUE(asked.text.contains(named)) << asked.text.toStdString();
  EXPECT_EQ(asked.defaultButton, Answer::No);
  EXPECT_EQ(driver.prompter.shown[2].kind, PromptRecord::Kind::SaveFile);
  EXPECT_EQ(FileBytes(path), bytes);

  // Told to overwrite, it does, once.
  driver.prompter.Forget();
  driver.prompter.answers = {Answer::Yes, Answer::Yes};
  driver.Trigger(QStringLiteral("uwagaki"));
  EXPECT_EQ(driver.prompter.Texts().back(), U("保存に成功しました。"));
  driver.prompter.Forget();
  driver.prompter.answers = {Answer::Yes};
  driver.Trigger(QStringLiteral("uwagaki"));
  EXPECT_EQ(driver.prompter.Texts(),
            QStringList({U("上書き保存しますよろしいでしょうか？"), U("保存に成功しました。")}));
}

// Open twice (はい to the warning), close the first: the lock went and an import walked in.
TEST(SharedLockWindow, TheBookStaysLockedWhileTheSecondWindowHoldsIt) {
  QTemporaryDir dir;
  const std::string path = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
  auto first = std::make_unique<WindowDriver>(dir.filePath(QStringLiteral("first.ini")).toStdString(), path);
  auto second = std::make_unique<WindowDriver>(dir.filePath(QStringLiteral("second.ini")).toStdString());
  second->prompter.answers = {Answer::Yes};
  ASSERT_TRUE(second->form->Files().OpenBook(path));
  first.reset();
  BookLock outsider;
  EXPECT_EQ(outsider.Acquire(path), BookLock::State::Elsewhere);
  second.reset();
  EXPECT_EQ(outsider.Acquire(path), BookLock::State::Held);
}

// The backups folder cannot be made: saves succeeded and nobody knew. Said once, with the reason.
TEST(SafetyCopyWindow, ABackupThatCannotBeMadeIsSaidOnceAndTheSaveGoesOn) {
  QTemporaryDir dir;
  const std::string path = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
  const std::string dataHome = dir.filePath(QStringLiteral("data")).toStdString();
  std::filesystem::create_directories(dataHome + "/Tallimo");
  WriteFileBytes(dataHome + "/Tallimo/backups", "not a folder");
  const std::string before = ::getenv("XDG_DATA_HOME") ? ::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  {
    WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(), path);
    int warnings = 0;
    for (const char* description : {"一回目", "二回目"}) {
      AddEntry(driver, description);
      driver.prompter.Forget();
      driver.prompter.answers = {Answer::Yes};
      driver.Trigger(QStringLiteral("uwagaki"));
      EXPECT_EQ(driver.prompter.Texts().back(), U("保存に成功しました。"));
      for (const QString& text : driver.prompter.Texts()) {
        if (!text.startsWith(U("バックアップを作成できませんでした\n"))) continue;
        ++warnings;
        EXPECT_TRUE(text.contains(QString::fromStdString(dataHome + "/Tallimo/backups/book"))) << text.toStdString();
      }
    }
    EXPECT_EQ(warnings, 1);
  }
  ::setenv("XDG_DATA_HOME", before.c_str(), 1);
  Book saved;
  ASSERT_TRUE(ReadBookFile(path, saved).ok);
  EXPECT_EQ(saved.journal.size(), 6U);
}

// Started with a book from one folder, then from another without one: an empty window, no word.
TEST(LastBookWindow, IsRememberedAbsolutelyAndNamedWhenItIsGone) {
  QTemporaryDir dir;
  const std::string path = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
  const std::string ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path().toStdString());
  {
    WindowDriver driver(ini, "book.tlmo");
    ASSERT_EQ(driver.Rows(), 4);
    ASSERT_TRUE(driver.form->Files().Exit());
  }
  std::filesystem::current_path(before);
  EXPECT_EQ(ReadIniValue(ini, "AutoLoad", "Path"), path);

  std::filesystem::rename(path, path + ".moved");
  WindowDriver again(ini);
  EXPECT_EQ(again.Rows(), 0);
  EXPECT_TRUE(again.prompter.Texts().contains(U("前回開いていた帳簿「") + QString::fromStdString(path) +
                                              U("」が見つかりません。")))
      << again.prompter.Texts().join("\n").toStdString();
}

// Under openbox each start and exit added the frame (about 2 px wide, 25 px high) to the saved
// size, because the frame came after the show and was written back as part of the size. The
// arithmetic of the exit, cycled as that window manager runs it (offscreen has no frame to add):
// the size read goes back as it was, and a size the user chose is written as the frame Qt gives.
TEST(WindowGrowth, StartAndExitUnderAWindowManagerKeepTheSavedSize) {
  constexpr int kTwips = 15;
  const StoredGeometry first{10560, 15000, 1500, 3000};  // height, width, top, left
  StoredGeometry stored = first;
  for (int run = 0; run < 6; ++run) {
    // Start-up makes the inside the stored outer size: the frame is not known yet.
    const int innerWidth = static_cast<int>(stored.width) / kTwips;
    const int innerHeight = static_cast<int>(stored.height) / kTwips;
    const int left = static_cast<int>(stored.left) / kTwips, top = static_cast<int>(stored.top) / kTwips;
    const RestoredPlacement restored{stored, innerWidth, innerHeight, left, top};
    // Then the window manager puts its frame around the window, which stays where it was put.
    const PixelRect frame{left, top, innerWidth + 2, innerHeight + 25};
    stored = GeometryToStore(frame, innerWidth, innerHeight, restored, kTwips);
  }
  EXPECT_EQ(stored.height, first.height);
  EXPECT_EQ(stored.width, first.width);
  EXPECT_EQ(stored.top, first.top);
  EXPECT_EQ(stored.left, first.left);

  // Resized and moved by the user: the frame as it now is.
  const RestoredPlacement restored{first, 1000, 704, 200, 100};
  const StoredGeometry moved = GeometryToStore(PixelRect{300, 120, 902, 625}, 900, 600, restored, kTwips);
  EXPECT_EQ(moved.width, 902 * kTwips);
  EXPECT_EQ(moved.height, 625 * kTwips);
  EXPECT_EQ(moved.left, 300 * kTwips);
  EXPECT_EQ(moved.top, 120 * kTwips);
}

// Importing an edited export again doubled the book without a word. Lines equal to an entry
// the book holds are counted; cancel is the default, and the user may add all or only the new.
TEST(DuplicateImportWindow, AsksToAddAllOnlyTheNewOrNothingWithNothingAsDefault) {
  const std::string rows =
      "\xEF\xBB\xBF日付,借方科目,借方金額,貸方科目,貸方金額,摘要\r\n"
      "2004/01/05,現金,10000,売上高,10000,売上\r\n"
      "2004/01/06,仕入高,\"3,000\",現金,3000,仕入\r\n"
      "2004/01/09,現金,700,売上高,700,新しい売上\r\n";
  const struct {
    std::optional<Answer> answer;
    int rows;
  } cases[] = {{std::nullopt, 4}, {Answer::Cancel, 4}, {Answer::No, 5}, {Answer::Yes, 7}};
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const std::string path = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
    WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(), path);
    auto* commands = new JournalCsvCommands(*driver.form);
    commands->Install();
    const QString csv = dir.filePath(QStringLiteral("again.csv"));
    WriteFileBytes(csv.toStdString(), rows);
    driver.prompter.Forget();
    if (c.answer) driver.prompter.answers = {*c.answer};
    driver.prompter.files = {csv};
    driver.Trigger(QStringLiteral("importCsv"));
    ASSERT_GE(driver.prompter.shown.size(), 2U);
    const PromptRecord& asked = driver.prompter.shown[1];
    EXPECT_EQ(asked.kind, PromptRecord::Kind::Question);
    EXPECT_TRUE(asked.text.startsWith(U("2件の行は帳簿にすでにある仕訳と同じです"))) << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, QuestionButtons::YesNoCancel);
    EXPECT_EQ(asked.defaultButton, Answer::Cancel);
    EXPECT_EQ(driver.Rows(), c.rows);
  }
}

// 「バックアップフォルダを開く」 did nothing at all where no file manager is installed (as
// offscreen, where no program opens a folder): the path is shown instead.
TEST(BackupsFolderWindow, ShowsThePathWhenNothingOpensIt) {
  QTemporaryDir dir;
  const std::string path = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(), path);
  driver.prompter.Forget();
  driver.Trigger(QStringLiteral("openBackups"));
  ASSERT_EQ(driver.prompter.Texts().size(), 1);
  EXPECT_TRUE(driver.prompter.Texts()[0].startsWith(U("バックアップフォルダを開けませんでした。フォルダの場所:\n")));
  EXPECT_TRUE(driver.prompter.Texts()[0].contains(U("/backups"))) << driver.prompter.Texts()[0].toStdString();
}

}  // namespace
}  // namespace tallimo::testing

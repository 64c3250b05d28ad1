// The start most window tests share: a main window on a book written into a fresh folder,
// shown and active, with the prompter's record emptied.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ui/tests/window_driver.h"

namespace tallimo::testing {

class WindowOnBookTest : public ::testing::Test {
 protected:
  void StartOn(const Book& book) {
    // The window of an earlier start goes first: it holds the book's lock.
    driver.reset();
    ASSERT_TRUE(dir.isValid());
    bookPath = WriteBook(dir, QStringLiteral("book.tlmo"), book);
    ASSERT_FALSE(bookPath.empty());
    driver = std::make_unique<WindowDriver>(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(), bookPath);
    driver->ShowAndActivate();
    driver->prompter.Forget();
  }

  QTemporaryDir dir;
  std::string bookPath;
  std::unique_ptr<WindowDriver> driver;
};

}  // namespace tallimo::testing

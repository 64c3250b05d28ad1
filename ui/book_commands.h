// The main window's book file commands: 新規作成, ファイルを開く, 上書き保存, 名前をつけて保存
// and the exit's offer to save. They keep the file name the file dialogs open on.
#pragma once
#include <string>

#include "book/book_file.h"

namespace tallimo {

class MainWindow;

// How SaveBook finds its file.
enum class SaveMode {
  AskForName,    // always the save dialog
  ToPathIfThere  // the given path when a file is there, otherwise the save dialog
};

class BookCommands {
 public:
  explicit BookCommands(MainWindow& window) : window_(window) {}

  void New();
  void Open();
  void Save();
  void SaveAs();
  // The exit: offers to save a modified book when the options say so, then writes the window's
  // settings. False when the window must stay open.
  bool Exit();

  // Saves the book; a name chosen in the dialog replaces path.
  SaveResult SaveBook(SaveMode mode, std::string& path);
  // Replaces the book with the file's, after asking when a book is loaded.
  bool OpenBook(const std::string& path);
  // The book named on the command line, else the one used last when the options say so.
  void OpenAtStartup(const std::string& commandLine);

 private:
  void ReportSave(SaveResult result);

  MainWindow& window_;
  std::string dialogFileName_;  // the file name the file dialogs open on
};

}  // namespace tallimo

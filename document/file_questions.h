// What the open book's file asks or tells the user while it is opened and saved: another program
// has it, it changed on disk, it may not be written. The window answers through its message boxes,
// the command-line tool without anyone there, and tests from a script.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tallimo {

class FileQuestions {
 public:
  virtual ~FileQuestions() = default;

  // Another running program has the book open. True opens it beside that program.
  virtual bool AskOpenLocked() = 0;
  // The file holds count entry-like records past its count, which a save over it drops.
  // True overwrites it all the same.
  virtual bool AskOverwriteEntriesBeyondCount(std::size_t count) = 0;
  // The file changed on disk since it was read or last saved. True replaces it.
  virtual bool AskReplaceChangedOnDisk() = 0;
  // The file may not be written (reason says why). True saves under another name instead.
  virtual bool AskSaveAsInstead(const std::string& reason) = 0;
  // The opened file has fields whose text reads differently from their bytes (records numbered
  // from 1, the header): they are kept as they are unless changed.
  virtual void TellUnfaithfulFields(std::size_t fields, const std::vector<std::size_t>& records) = 0;
  // A backup or recovery copy could not be made (reason says why); the work went on.
  virtual void TellSafetyCopyFailed(const std::string& reason) = 0;
};

}  // namespace tallimo

// After a book opens, the same book check as `tallimo-cli check`: one warning naming the first
// few problems and how many there are. The book stays open either way.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "core/book.h"
#include "core/book_file_facts.h"

class QObject;

namespace tallimo {

class Prompter;

// The warning for the book just read from path (and the file itself, as facts tells it, or as
// read again when there are none); nullopt when it is sound. Plain work without Qt, so it may
// run on any thread.
std::optional<std::string> BookProblemsNotice(const std::string& path, const Book& book, const BookFileFacts* facts);

// Checks the book just read from path (and the file itself); says nothing when it is sound.
void WarnAboutBookProblems(Prompter& prompter, const std::string& path, const Book& book, const BookFileFacts* facts);

// Checks each book a window shows. A small book is checked at once; a large one on a worker
// thread from a copy, so its journal shows without waiting, and the warning follows when the
// check ends, unless another book was shown meanwhile.
class BookCheckRunner {
 public:
  // From this many entries on the check runs beside the window.
  static constexpr std::size_t kEntriesCheckedBeside = 50'000;

  BookCheckRunner(QObject* window, Prompter& prompter) : window_(window), prompter_(prompter) {}
  ~BookCheckRunner();  // waits for a check still running
  BookCheckRunner(const BookCheckRunner&) = delete;
  BookCheckRunner& operator=(const BookCheckRunner&) = delete;

  // facts: what the open found in the file, when it was asked; else the file is read again.
  void Check(const std::string& path, const Book& book, std::optional<BookFileFacts> facts = std::nullopt);

 private:
  QObject* window_;
  Prompter& prompter_;
  std::thread worker_;
  std::atomic<std::uint64_t> shown_{0};  // counts the books shown; a late warning for an earlier one is dropped
};

}  // namespace tallimo

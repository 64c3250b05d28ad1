// What the book reader can tell about a file beyond the book it holds: its size and counts,
// where each entry stood, and the fields whose bytes were not code page 932. The book check
// (reports/) reads these; the reader (book/) fills them only when asked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallimo {

struct UndecodableField {
  std::size_t record = 0;  // 1-based record number in the file
  std::string field;       // what the field holds, as the user names it (日付, 勘定科目名 …)
  friend bool operator==(const UndecodableField&, const UndecodableField&) = default;
};

// Where the book file keeps its accounts and entries: account i in record 11 + i, journal
// entry n (1-based) in record 1000 + n.
inline constexpr std::size_t kFirstAccountRecordNumber = 11;
inline constexpr std::size_t kFirstEntryRecordNumber = 1001;

struct BookFileFacts {
  std::uintmax_t fileSize = 0;
  // The header's counts; nullopt when the field holds no whole number.
  std::optional<std::size_t> accountCount;
  std::optional<std::size_t> entryCount;
  // The size the counts call for; nullopt when a count is unreadable or above the limits.
  std::optional<std::uintmax_t> expectedSize;
  // The file record of each journal row (row i came from record entryRecords[i]): the reader
  // puts entries written out of order into key order.
  std::vector<std::size_t> entryRecords;
  std::vector<UndecodableField> undecodable;  // in record order
  // Records after the last counted entry that read as journal entries (a date and an amount):
  // left by a damaged count or by a program that saves in place. A save drops them.
  std::size_t entryLikeRecordsBeyond = 0;
  friend bool operator==(const BookFileFacts&, const BookFileFacts&) = default;
};

// Records after the header's entry count that read as entries: the book leaves them out, and
// a save over the file would drop them.
inline std::string EntriesBeyondCountText(std::size_t count) {
  return "ファイルの仕訳数より後ろに、仕訳として読めるレコードが " + std::to_string(count) +
         " 件あります。この帳簿では読まれず、上書き保存すると失われます。";
}

}  // namespace tallimo

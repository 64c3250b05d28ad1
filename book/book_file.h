// The .tlmo book file: fixed 252-byte records in code page 932 (header, accounts from
// record 11, journal entries from record 1001). File level only; dialogs belong to the window.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/book.h"
#include "core/book_file_facts.h"
#include "core/messages.h"

namespace tallimo {

inline constexpr std::size_t kRecordSize = 252;

// Bytes a journal entry record holds for its texts, in code page 932.
inline constexpr std::size_t kEntryAccountBytes = 30;
inline constexpr std::size_t kEntryAmountBytes = 20;
inline constexpr std::size_t kEntryDescriptionBytes = 30;

enum class SaveResult { Failed = 0, Saved = 1, Cancelled = 2 };

// Why a save failed, where the window acts on it (Save As is offered for the first two).
enum class SaveProblem { None, ReadOnly, ChangedOnDisk, Other };

struct SaveOutcome {
  SaveResult result = SaveResult::Failed;
  bool tooManyAccounts = false;  // the caller shows kTooManyAccounts
  std::string reason;            // why it failed (Japanese, for the user), empty on success
  SaveProblem problem = SaveProblem::None;
  // The save went through but no backup of the replaced file could be kept: why (for the user).
  std::string backupProblem;
};

// Writes the whole book to a temporary file beside path, then renames it over path,
// so a failed save never damages the existing file. Text that code page 932 cannot
// hold, or that is longer than its field, fails the save with a reason instead of
// being cut or dropped.
SaveOutcome WriteBookFile(const Book& book, const std::string& path);

// What a guarded save adds to a plain write: a step taken once the new file is complete but
// before it replaces the old one.
struct WriteSteps {
  std::function<void()> beforeReplace;
};
SaveOutcome WriteBookFile(const Book& book, const std::string& path, const WriteSteps& steps);

// nullopt when every text of the book can be saved; otherwise the failed outcome naming the first
// that cannot, which a save reports before any other failure.
std::optional<SaveOutcome> UnsavableText(const Book& book);

// The file's bytes for a book, with the same checks as WriteBookFile; bytes is filled only
// on success. For tests and the fuzz target, which compare bytes without touching a disk.
SaveOutcome WriteBookBytes(const Book& book, std::string& bytes);

// The same bytes handed to take a piece at a time, in file order, with the same checks: on a
// text that cannot be saved nothing more is taken and the outcome says why. The next piece is
// made on a second thread while take has the last, and no piece is more than a few megabytes,
// so a large book is written while it is encoded and never sits whole in memory. When take
// answers false the outcome is a failure without a reason.
//
// With head given, the records after the entries (a block of what the plain format has no room
// for) are made on a thread of their own while the entries are, and record 2, which says where
// they are, is left blank in the pieces: once they are all taken, *head holds its offset and bytes.
struct HeadRecord {
  std::size_t offset = 0;
  std::string bytes;  // empty: the pieces are the file as they are
};
SaveOutcome EncodeBookInPieces(const Book& book, const std::function<bool(std::string_view piece)>& take,
                               HeadRecord* head = nullptr);

// The reason shown for a failed write of path: "「path」に保存できませんでした（ディスクがいっぱいです）。".
std::string SaveErrorReason(const std::string& path, int error);

struct OpenOutcome {
  bool ok = false;
  bool missing = false;  // no file at path: the caller shows kFileMissing
  std::string message;   // kCannotOpen or kFileMissing when !ok
  // Why kCannotOpen, for the line below it (Japanese, for the user): the system's error, a file
  // that is no regular file, or what is wrong with the content and where. Empty for kFileMissing.
  std::string reason;
  // Fields whose bytes could not be shown faithfully (their text reads differently from the
  // bytes); the file's bytes are kept and written back while the text is left as it is.
  std::size_t unfaithfulFields = 0;
  std::vector<std::size_t> unfaithfulRecords;  // record numbers (1 = header), ascending, once each
  // Records after the counted entries that read as entries; the book holds none of them, so a
  // save over this file loses them (see BookFileFacts).
  std::size_t entryLikeRecordsBeyond = 0;
};

// What of a book a reader needs: all of it, or only what the plain records hold (the chart and
// the rows' texts, without voucher numbers, 取引先, 税区分 or anything of the extension), which
// is all the statements' figures take.
enum class BookParts : std::uint8_t { Whole, PlainRecords };

// Reads a book into out, which is replaced only on success. facts, when given, is filled on
// success too, from the same pass, as ReadBookFileFacts would fill it.
OpenOutcome ReadBookFile(const std::string& path, Book& out, BookFileFacts* facts = nullptr,
                         BookParts parts = BookParts::Whole);

// Same, from bytes already in memory (the fuzz target and tests use it).
OpenOutcome ReadBookBytes(std::string_view bytes, Book& out, BookFileFacts* facts = nullptr);

// The file's size, header counts, entry records and undecodable fields, for the book check,
// in a pass of its own: for a file the reader refuses. nullopt when path is no readable regular file.
std::optional<BookFileFacts> ReadBookFileFacts(const std::string& path);
BookFileFacts BookBytesFacts(std::string_view bytes);

}  // namespace tallimo

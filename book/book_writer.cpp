// Writing the .tlmo book file: every text checked against its field, the records made in
// pieces while the last is written, and the old file replaced only when the new one is whole.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "book/book_extension.h"
#include "book/book_file.h"
#include "book/book_records.h"
#include "book/field_codec.h"
#include "core/file_replace.h"
#include "core/large_memory.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/outcome.h"

namespace tallimo {
namespace {

using namespace book_records;

// Puts texts into a buffer of space-filled records, refusing any text the field cannot
// hold exactly. The first refusal is kept as the reason shown to the user.

class RecordWriter {
 public:
  // bytes holds the records from firstRecord on.
  RecordWriter(std::string& bytes, const std::unordered_map<std::string, std::vector<OriginalField>>& originals,
               std::size_t firstRecord = 1)
      : bytes_(&bytes), firstRecord_(firstRecord), originals_(originals.empty() ? nullptr : &originals) {}

  // Writes into other records from here on.
  void Target(std::string& bytes, std::size_t firstRecord) {
    bytes_ = &bytes;
    firstRecord_ = firstRecord;
  }

  // The key of the records that follow (see OriginalField).
  void SetContext(std::string_view context) { context_ = context; }

  bool Put(std::size_t recordNumber, Field field, std::string_view text, std::string_view where,
           std::string_view label) {
    encoded_.clear();
    if (originals_ != nullptr) {
      // A text as the file gave it goes back as the file's bytes.
      if (const std::string* original = Original(text); original != nullptr && original->size() <= field.width) {
        original->copy(Place(recordNumber, field), original->size());
        return true;
      }
    }
    char* const at = Place(recordNumber, field);
    // Dates, amounts and keys are ASCII, which the code page holds byte for byte.
    if (IsAsciiText(text) && text.size() <= field.width) {
      text.copy(at, text.size());
      return true;
    }
    // Straight into the field; only a text that does not go in is encoded again for the reason.
    if (codec_.EncodeInto(text, at, field.width) != FieldCodec::kNoFit) return true;
    std::memset(at, ' ', field.width);  // what was written of it is no part of the file
    if (!codec_.Encode(text, encoded_))
      return Refuse(where, label, text, "にはファイルに保存できない文字が含まれています。");
    if (encoded_.size() > field.width) {
      return Refuse(where, label, text, "は長すぎて保存できません（" + std::to_string(field.width) + "バイトまで）。");
    }
    encoded_.copy(at, encoded_.size());
    return true;
  }

  const std::string& reason() const { return reason_; }

  // The start of a record in the bytes written to, for what goes in beside the fields.
  char* Record(std::size_t recordNumber) { return bytes_->data() + (recordNumber - firstRecord_) * kRecordSize; }

 private:
  // The bytes of the field that showed text in a record with this key, each used once; a
  // record whose key was edited takes the first of its text.
  const std::string* Original(std::string_view text) {
    const auto it = originals_->find(std::string(text));
    if (it == originals_->end()) return nullptr;
    const std::vector<OriginalField>& fields = it->second;
    std::vector<bool>& used = used_[&fields];
    used.resize(fields.size());
    std::size_t pick = fields.size();
    for (std::size_t i = 0; i < fields.size() && pick == fields.size(); ++i)
      if (!used[i] && fields[i].context == context_) pick = i;
    for (std::size_t i = 0; i < fields.size() && pick == fields.size(); ++i)
      if (fields[i].context == context_) pick = i;
    if (pick == fields.size()) pick = 0;
    used[pick] = true;
    return &fields[pick].bytes;
  }

  bool Refuse(std::string_view where, std::string_view label, std::string_view text, const std::string& problem) {
    reason_.assign(where).append(label).append("「").append(text).append("」").append(problem);
    return false;
  }

  char* Place(std::size_t recordNumber, Field field) {
    return bytes_->data() + (recordNumber - firstRecord_) * kRecordSize + field.offset;
  }

  std::string* bytes_;
  std::size_t firstRecord_;
  const std::unordered_map<std::string, std::vector<OriginalField>>* originals_;
  std::unordered_map<const std::vector<OriginalField>*, std::vector<bool>> used_;
  std::string context_;
  FieldCodec codec_;
  std::string encoded_;
  std::string reason_;
};

SaveOutcome Failed(std::string reason) {
  SaveOutcome outcome;
  outcome.result = SaveResult::Failed;
  outcome.reason = std::move(reason);
  outcome.problem = SaveProblem::Other;
  return outcome;
}

// From this many entries a second thread encodes half of them.
constexpr std::size_t kEntriesEncodedInTwo = 20'000;

SaveOutcome TooManyAccounts() {
  SaveOutcome outcome = Failed(msg::kTooManyAccounts);
  outcome.tooManyAccounts = true;
  return outcome;
}

// The table is never empty; should it be, the file still gets its one empty record.
const AccountTable& AccountsToWrite(const Book& book) {
  static const AccountTable kEmptyTable{AccountRecord{}};
  return book.accounts.empty() ? kEmptyTable : book.accounts;
}

// The header and the account records; false at the first text that cannot be saved.
bool EncodeHeadAndAccounts(const Book& book, RecordWriter& writer) {
  const AccountTable& accounts = AccountsToWrite(book);
  const BasicInfo& info = book.info;
  bool ok = writer.Put(1, kHeaderFiscalPeriod, info.fiscalPeriod, "", "決算期") &&
            writer.Put(1, kHeaderAccountCount, std::to_string(accounts.size()), "", "勘定科目数") &&
            writer.Put(1, kHeaderFiscalYear, info.fiscalYear, "", "年度") &&
            writer.Put(1, kHeaderEntryCount, std::to_string(book.journal.size()), "", "仕訳数") &&
            writer.Put(1, kHeaderCompanyName, info.companyName, "", "会社名");
  for (std::size_t i = 0; ok && i < accounts.size(); ++i) {
    const AccountRecord& account = accounts[i];
    const std::size_t record = kFirstAccountRecord + i;
    const std::string where = "勘定科目 " + std::to_string(i + 1) + " 行目の";
    if (!book.originalBytes.empty()) writer.SetContext(account.code);
    ok = writer.Put(record, kAccountClass1, account.class1, where, "所属1") &&
         writer.Put(record, kAccountOpeningBalance, MoneyToPlainText(account.openingBalance), where, "期首残高") &&
         writer.Put(record, kAccountClass2, account.class2, where, "所属2") &&
         writer.Put(record, kAccountClass3, account.class3, where, "所属3") &&
         writer.Put(record, kAccountCode, account.code, where, "コード") &&
         writer.Put(record, kAccountName, account.name, where, "勘定科目名");
  }
  return ok;
}

// Entries [first, end) into their records; false at the first text that cannot be saved.
bool EncodeEntries(const Book& book, RecordWriter& writer, std::size_t first, std::size_t end) {
  for (std::size_t n = first; n < end; ++n) {
    const JournalRow entry = book.journal[n];
    const std::size_t record = kFirstEntryRecord + n;
    if (!book.originalBytes.empty()) writer.SetContext(entry.orderKey);
    // Built only when needed: a million entries must not each pay for the message text.
    auto put = [&](Field field, std::string_view text, std::string_view label) {
      if (writer.Put(record, field, text, "", "")) return true;
      std::string where = "仕訳 " + std::to_string(n + 1) + " 行目の";
      return writer.Put(record, field, text, where, label);
    };
    // A description longer than the field keeps what fits here; the extension keeps it whole.
    std::string_view description = entry.description;
    std::string cut;
    // A row without a number has no place in the extension: its text must fit, or the save is refused.
    if (!book.journal.DescriptionFits(n) && entry.stamp.voucher != 0) {
      cut = PlainDescription(entry.description);
      description = cut;
    }
    if (!(put(kEntryDate, entry.date, "日付") && put(kEntryDebitAccount, entry.debitAccount, "借方") &&
          put(kEntryDebitAmount, entry.debitAmount, "借方金額") &&
          put(kEntryCreditAccount, entry.creditAccount, "貸方") &&
          put(kEntryCreditAmount, entry.creditAmount, "貸方金額") &&
          put(kEntryDescription, description, "適用") && put(kEntryOrderKey, entry.orderKey, "優先番号")))
      return false;
    if (entry.stamp.voucher != 0) {
      book_extension::PutRowStamp(writer.Record(record), entry.stamp);
      book_extension::PutRowExtras(writer.Record(record), entry);
    }
  }
  return true;
}

// What follows the plain records of a book that keeps more than they hold: the block's records,
// and record 2, which says where they are. Empty for a plain book.
struct ExtensionBytes {
  std::string locator;
  std::optional<book_extension::BlockText> block;  // its records are made as they are written
  // Hands the block's records to take, a few megabytes at a time; false when take refused.
  bool WriteRecords(const std::function<bool(std::string_view)>& take) const {
    return !block || book_extension::ForEachBlockRecords(*block, take);
  }
};

ExtensionBytes EncodeExtension(const Book& book, std::size_t recordsBefore) {
  ExtensionBytes out;
  if (!book_extension::HasExtension(book)) return out;
  out.block = book_extension::EncodeBlockText(book);
  out.locator = book_extension::EncodeLocator(
      book_extension::LocatorFor(*out.block, recordsBefore * kRecordSize, book.journal.size()));
  return out;
}

void PutLocator(std::string& head, const ExtensionBytes& extension) {
  if (!extension.locator.empty())
    head.replace((book_extension::kLocatorRecord - 1) * kRecordSize, kRecordSize, extension.locator);
}

// The records before the entries: through the last account, or all 1000 when entries follow.
std::size_t HeadRecordCount(const Book& book) {
  return book.journal.empty() ? kFirstAccountRecord - 1 + AccountsToWrite(book).size() : kFirstEntryRecord - 1;
}

// Blank records, count of them.
void BlankRecords(std::string& bytes, std::size_t count) { bytes.assign(count * kRecordSize, ' '); }

SaveOutcome Saved() {
  SaveOutcome outcome;
  outcome.result = SaveResult::Saved;
  return outcome;
}

SaveOutcome EncodeBook(const Book& book, std::string& out) {
  if (book.accounts.size() > kMaxAccounts) return TooManyAccounts();
  const std::size_t entryCount = book.journal.size();
  const std::size_t recordCount = HeadRecordCount(book) + entryCount;

  // Room asked for first and advised to use huge pages before it is blank-filled: a large book's
  // file is hundreds of megabytes, touched once.
  std::string bytes;
  bytes.reserve(recordCount * kRecordSize);
  AdviseHugePages(bytes.data(), bytes.capacity());
  BlankRecords(bytes, recordCount);
  RecordWriter writer(bytes, book.originalBytes);
  if (!EncodeHeadAndAccounts(book, writer)) return Failed(writer.reason());
  const ExtensionBytes extension = EncodeExtension(book, recordCount);
  PutLocator(bytes, extension);

  // A large journal is encoded in two halves at once, each into its own records. Texts kept as
  // the file's bytes are handed out in record order, so a book holding any is encoded in one pass.
  bool ok = true;
  if (entryCount >= kEntriesEncodedInTwo && book.originalBytes.empty()) {
    const std::size_t half = entryCount / 2;
    RecordWriter laterWriter(bytes, book.originalBytes);
    std::future<bool> later;
    try {
      later = std::async(std::launch::async, [&] { return EncodeEntries(book, laterWriter, half, entryCount); });
    } catch (const std::system_error&) {
      // no thread to be had: one pass below
    }
    if (later.valid()) {
      // The first text that cannot be saved is named, as one pass would find it.
      const bool firstOk = EncodeEntries(book, writer, 0, half);
      const bool laterOk = later.get();
      if (!firstOk) return Failed(writer.reason());
      if (!laterOk) return Failed(laterWriter.reason());
    } else {
      ok = EncodeEntries(book, writer, 0, entryCount);
    }
  } else {
    ok = EncodeEntries(book, writer, 0, entryCount);
  }
  if (!ok) return Failed(writer.reason());
  extension.WriteRecords([&](std::string_view records) {
    bytes += records;
    return true;
  });
  out = std::move(bytes);
  return Saved();
}

// Entries per piece of a book encoded in pieces: a few megabytes, written while the next is made.
constexpr std::size_t kEntriesPerPiece = 16'384;

}  // namespace

std::string SaveErrorReason(const std::string& path, int error) {
  return "「" + path + "」に保存できませんでした（" + ErrorText(error) + "）。";
}

SaveOutcome EncodeBookInPieces(const Book& book, const std::function<bool(std::string_view piece)>& take,
                               HeadRecord* head) {
  if (book.accounts.size() > kMaxAccounts) return TooManyAccounts();
  std::string piece;
  BlankRecords(piece, HeadRecordCount(book));
  RecordWriter writer(piece, book.originalBytes);
  if (!EncodeHeadAndAccounts(book, writer)) return Failed(writer.reason());
  const std::size_t recordsBefore = HeadRecordCount(book) + book.journal.size();
  // The block is made beside the entries when the head may follow: for a large book with
  // vouchers it takes a third of the save, and the disk then has the entries to write meanwhile.
  std::future<ExtensionBytes> extensionMade;
  std::optional<ExtensionBytes> extension;
  if (head != nullptr && book_extension::HasExtension(book)) {
    try {
      extensionMade = std::async(std::launch::async, [&book, recordsBefore] { return EncodeExtension(book, recordsBefore); });
    } catch (const std::system_error&) {
      // no thread to be had: made here, before the head
    }
  }
  if (!extensionMade.valid()) {
    extension = EncodeExtension(book, recordsBefore);
    PutLocator(piece, *extension);
  }
  if (!take(piece)) return SaveOutcome{};

  // Piece after piece of entries. The first half of the next piece's rows is made on a second
  // thread while this one takes the last piece and then makes the other half. Texts kept as the
  // file's bytes are handed out in record order, so a book holding any is made by one writer.
  const std::size_t entryCount = book.journal.size();
  std::string pieces[2];
  const auto end = [&](std::size_t first) { return std::min(entryCount, first + kEntriesPerPiece); };
  const auto encode = [&](RecordWriter& w, std::size_t first, int slot, std::size_t from, std::size_t to) {
    w.Target(pieces[slot], kFirstEntryRecord + first);
    return EncodeEntries(book, w, from, to);
  };
  if (!book.originalBytes.empty()) {
    for (std::size_t first = 0; first < entryCount; first += kEntriesPerPiece) {
      BlankRecords(pieces[0], end(first) - first);
      if (!encode(writer, first, 0, first, end(first))) return Failed(writer.reason());
      if (!take(pieces[0])) return SaveOutcome{};
    }
  } else {
    RecordWriter firstHalves[2] = {RecordWriter(pieces[0], book.originalBytes), RecordWriter(pieces[1], book.originalBytes)};
    RecordWriter secondHalves[2] = {RecordWriter(pieces[0], book.originalBytes),
                                    RecordWriter(pieces[1], book.originalBytes)};
    const auto middle = [&](std::size_t first) { return first + (end(first) - first) / 2; };
    // Starts the piece at first: blank records, and its first half on the second thread.
    const auto start = [&](std::size_t first, int slot) {
      BlankRecords(pieces[slot], end(first) - first);
      std::future<bool> half;
      try {
        half = std::async(std::launch::async, [&, first, slot] {
          return encode(firstHalves[slot], first, slot, first, middle(first));
        });
      } catch (const std::system_error&) {
        // no thread to be had: both halves on this one
      }
      return half;
    };
    // Ends it: the second half here, then the first's outcome; the failing writer, or nullptr.
    const auto finish = [&](std::size_t first, int slot, std::future<bool>& half) -> const RecordWriter* {
      const bool secondOk = encode(secondHalves[slot], first, slot, middle(first), end(first));
      const bool firstOk = half.valid() ? half.get() : encode(firstHalves[slot], first, slot, first, middle(first));
      // The first text that cannot be saved is named, as one pass would find it.
      if (!firstOk) return &firstHalves[slot];
      return secondOk ? nullptr : &secondHalves[slot];
    };
    std::future<bool> half = entryCount > 0 ? start(0, 0) : std::future<bool>();
    if (entryCount > 0)
      if (const RecordWriter* failed = finish(0, 0, half)) return Failed(failed->reason());
    for (std::size_t first = 0, slot = 0; first < entryCount; first += kEntriesPerPiece, slot ^= 1) {
      const std::size_t following = first + kEntriesPerPiece;
      const int next = static_cast<int>(slot ^ 1);
      if (following < entryCount) half = start(following, next);
      if (!take(pieces[slot])) {
        if (half.valid()) half.get();
        return SaveOutcome{};
      }
      if (following < entryCount)
        if (const RecordWriter* failed = finish(following, next, half)) return Failed(failed->reason());
    }
  }
  if (extensionMade.valid()) {
    extension = extensionMade.get();
    if (head != nullptr && !extension->locator.empty())
      *head = HeadRecord{(book_extension::kLocatorRecord - 1) * kRecordSize, extension->locator};
  }
  if (!extension->WriteRecords(take)) return SaveOutcome{};
  return Saved();
}

SaveOutcome WriteBookBytes(const Book& book, std::string& bytes) {
  try {
    return EncodeBook(book, bytes);
  } catch (const std::exception&) {
    return Failed(msg::kSaveOutOfMemory);
  }
}

std::optional<SaveOutcome> UnsavableText(const Book& book) {
  std::string bytes;
  SaveOutcome encoded = WriteBookBytes(book, bytes);
  if (encoded.result != SaveResult::Saved) return encoded;
  return std::nullopt;
}

SaveOutcome WriteBookFile(const Book& book, const std::string& path) { return WriteBookFile(book, path, WriteSteps{}); }

SaveOutcome WriteBookFile(const Book& book, const std::string& path, const WriteSteps& steps) {
  try {
    // Written while it is encoded. A text that cannot be saved is named before a failed write,
    // so after one the book is encoded whole to see whether it holds such a text.
    SaveOutcome encoded;
    HeadRecord head;  // record 2, put in once the block after the entries is written
    const int error = ReplaceFileContentsFrom(
        path,
        [&](const PieceWriter& write) {
          encoded = EncodeBookInPieces(book, write, &head);
          return encoded.result == SaveResult::Saved;
        },
        ReplaceSteps{[&head] { return std::pair{head.offset, head.bytes}; }, steps.beforeReplace});
    if (encoded.result != SaveResult::Saved && (!encoded.reason.empty() || encoded.tooManyAccounts)) return encoded;
    if (error != 0) {
      if (std::optional<SaveOutcome> unsavable = UnsavableText(book)) return *unsavable;
      return Failed(SaveErrorReason(path, error));
    }
    return encoded;
  } catch (const std::exception&) {
    return Failed(msg::kSaveOutOfMemory);
  }
}

}  // namespace tallimo

// Reading the .tlmo book file: the header and accounts first, then the entries in slices,
// a large file's later half on a second thread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "book/book_extension.h"
#include "book/book_file.h"
#include "book/book_records.h"
#include "book/field_codec.h"
#include "core/large_memory.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/outcome.h"

namespace tallimo {

namespace book_records {

bool ReadAt(int fd, std::size_t offset, std::size_t size, std::string& buffer) {
  buffer.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, buffer.data() + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) errno = 0;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace book_records

namespace {

using namespace book_records;

// Builds a book from the file's records, given in order and in pieces: the header and
// account records first, then the entry records in as many slices as the reader likes, so a
// large file never has to sit in memory whole next to the book made from it.
class BookDecoder {
 public:
  // Also gathers the facts the book check reads (see Facts), from the same pass.
  void WantFacts() { factsWanted_ = true; }
  // Reads only what the plain records say: no stamps, no extras, no extension.
  void OnlyPlainRecords() { plainOnly_ = true; }
  bool PlainOnly() const { return plainOnly_; }
  bool FactsWanted() const { return factsWanted_; }

  // Header and accounts from the file's first records; fileSize checks the counts against
  // what the file can hold. False when the file cannot be a book; Problem() then says why.
  bool Begin(std::string_view firstRecords, std::size_t fileSize) {
    const std::size_t recordCount = fileSize / kRecordSize;
    if (fileSize == 0) return Refuse(msg::kBookFileEmpty);
    if (recordCount < 1 || firstRecords.size() < kRecordSize)
      return Refuse(msg::BookFileTooShort(fileSize, msg::kHeaderPart, kRecordSize));

    const std::string_view header = RecordAt(firstRecords, 1);
    const auto accountCount = ParseCount(FieldBytes(header, kHeaderAccountCount));
    const auto entryCount = ParseCount(FieldBytes(header, kHeaderEntryCount));
    if (!accountCount)
      return RefuseField(msg::kHeaderAccountCount, FieldBytes(header, kHeaderAccountCount), msg::kAsCount);
    if (!entryCount) return RefuseField(msg::kHeaderEntryCount, FieldBytes(header, kHeaderEntryCount), msg::kAsCount);
    if (*accountCount > kMaxAccounts) return Refuse(msg::TooManyAccountsInHeader(*accountCount, kMaxAccounts));
    const bool cutShort = fileSize % kRecordSize != 0;
    if (*accountCount > 0 && recordCount < kFirstAccountRecord - 1 + *accountCount) {
      const std::size_t present = recordCount > kFirstAccountRecord - 1 ? recordCount - (kFirstAccountRecord - 1) : 0;
      return Refuse(msg::FewerRecordsThanCounted(msg::kAccountsKind, *accountCount, present, cutShort));
    }
    if (*entryCount > 0 && recordCount < kFirstEntryRecord - 1 + *entryCount) {
      const std::size_t present = recordCount > kFirstEntryRecord - 1 ? recordCount - (kFirstEntryRecord - 1) : 0;
      return Refuse(msg::FewerRecordsThanCounted(msg::kEntriesKind, *entryCount, present, cutShort));
    }
    if (firstRecords.size() < (kFirstAccountRecord - 1 + *accountCount) * kRecordSize) {
      return Refuse(msg::BookFileTooShort(fileSize, msg::kBeforeAccountsPart, (kFirstAccountRecord - 1) * kRecordSize));
    }
    entryCount_ = *entryCount;
    if (factsWanted_) {
      SetCountFacts(header, fileSize, facts_);
      CountExtensionRecords(firstRecords, facts_);
    }
    if (firstRecords.size() >= book_extension::kLocatorRecord * kRecordSize)
      locator_ = book_extension::ReadLocator(RecordAt(firstRecords, book_extension::kLocatorRecord), locatorDamaged_);

    context_ = {};
    book_.info.companyName = Text(FieldBytes(header, kHeaderCompanyName), 1);
    book_.info.fiscalYear = Text(FieldBytes(header, kHeaderFiscalYear), 1);
    book_.info.fiscalPeriod = Text(FieldBytes(header, kHeaderFiscalPeriod), 1);
    NoteUndecodable(header, 1, kHeaderTexts);

    book_.accounts.clear();
    book_.accounts.reserve(*accountCount);
    for (std::size_t i = 0; i < *accountCount; ++i) {
      const std::size_t recordNumber = kFirstAccountRecord + i;
      const std::string_view record = RecordAt(firstRecords, recordNumber);
      const auto balance = ParseMoney(FieldBytes(record, kAccountOpeningBalance));
      if (!balance) {
        return RefuseField(msg::AccountBalanceField(i + 1), FieldBytes(record, kAccountOpeningBalance), msg::kAsAmount);
      }
      AccountRecord& account = book_.accounts.emplace_back();
      context_ = FieldBytes(record, kAccountCode);
      account.code = Text(FieldBytes(record, kAccountCode), recordNumber);
      account.name = Text(FieldBytes(record, kAccountName), recordNumber);
      account.class1 = Text(FieldBytes(record, kAccountClass1), recordNumber);
      account.class2 = Text(FieldBytes(record, kAccountClass2), recordNumber);
      account.class3 = Text(FieldBytes(record, kAccountClass3), recordNumber);
      account.openingBalance = *balance;
      account.number = static_cast<std::int16_t>(i);
      NoteUndecodable(record, recordNumber, kAccountTexts);
    }
    // A count of 0 still leaves the one empty record every table holds.
    if (book_.accounts.empty()) ResetAccountTable(book_.accounts);

    names_.emplace(book_.accounts);  // the table is final from here on
    book_.journal.reserve(JournalRoomAfterOpen(entryCount_));
    book_.journal.SetDescriptionsFromFile(true);
    return true;
  }

  std::size_t EntryCount() const { return entryCount_; }
  // What is wrong with the file when Begin refused it, in the user's words.
  const std::string& Problem() const { return problem_; }
  std::size_t UnfaithfulFields() const { return unfaithfulFields_; }
  const std::vector<std::size_t>& UnfaithfulRecords() const { return unfaithfulRecords_; }
  std::size_t EntriesRead() const { return entriesRead_; }
  // Record 2's locator of an extension block, when the file has one.
  const std::optional<book_extension::Locator>& ExtensionLocator() const { return locator_; }
  bool LocatorDamaged() const { return locatorDamaged_; }
  std::size_t UnstampedRows() const { return unstamped_; }
  // Vouchers of rows whose field H held a 取引先 or 税区分 that failed its check.
  const std::vector<VoucherNumber>& UnreadableExtras() const { return unreadableExtras_; }

  // For a decoder that reads a later part of the entries: the next slice starts at this entry,
  // and its rows wait, in file order, for Absorb to take them.
  void StartAt(std::size_t entryIndex) {
    entriesRead_ = entryIndex;
    book_.journal = JournalList();
    book_.journal.reserve(entryCount_ - std::min(entryCount_, entryIndex));
    book_.journal.SetDescriptionsFromFile(true);
    // The header and accounts are the first decoder's to report; only this slice's fields count.
    book_.originalBytes.clear();
    unfaithfulFields_ = 0;
    unfaithfulRecords_.clear();
    facts_.undecodable.clear();
  }

  // Takes the rows of a decoder that read the entries right after this one's, as if this one
  // had read them itself. The rows move with their text, nothing is copied.
  void Absorb(BookDecoder& later) {
    JournalList& journal = book_.journal;
    if (inOrder_ && later.inOrder_ && !journal.empty() && !later.book_.journal.empty() &&
        later.book_.journal.OrderKey(0) < journal.OrderKey(journal.size() - 1))
      inOrder_ = false;
    inOrder_ = inOrder_ && later.inOrder_;
    journal.AppendAll(std::move(later.book_.journal));
    entriesRead_ = later.entriesRead_;
    // Fields kept as the file's bytes, in file order: the later slice's after this one's.
    for (auto& [text, fields] : later.book_.originalBytes) {
      std::vector<OriginalField>& kept = book_.originalBytes[text];
      for (OriginalField& field : fields) kept.push_back(std::move(field));
    }
    later.book_.originalBytes.clear();
    unfaithfulFields_ += later.unfaithfulFields_;
    unstamped_ += later.unstamped_;
    unreadableExtras_.insert(unreadableExtras_.end(), later.unreadableExtras_.begin(), later.unreadableExtras_.end());
    unfaithfulRecords_.insert(unfaithfulRecords_.end(), later.unfaithfulRecords_.begin(),
                              later.unfaithfulRecords_.end());
    facts_.undecodable.insert(facts_.undecodable.end(), later.facts_.undecodable.begin(),
                              later.facts_.undecodable.end());
  }

  // Whole entry records, continuing where the previous slice ended.
  void AddEntries(std::string_view records) {
    // A row's texts are decoded side by side here, then stored in the journal at once.
    char text[kRowTextBytes];
    for (std::size_t offset = 0; offset + kRecordSize <= records.size(); offset += kRecordSize) {
      const std::string_view record = records.substr(offset, kRecordSize);
      const std::size_t recordNumber = kFirstEntryRecord + entriesRead_;
      context_ = FieldBytes(record, kEntryOrderKey);
      char* out = text;
      JournalRow row;
      row.date = Text(FieldBytes(record, kEntryDate), recordNumber, out);
      row.debitAccount = AccountText(FieldBytes(record, kEntryDebitAccount), recordNumber, out, row.debitNo);
      row.debitAmount = Text(FieldBytes(record, kEntryDebitAmount), recordNumber, out);
      row.creditAccount = AccountText(FieldBytes(record, kEntryCreditAccount), recordNumber, out, row.creditNo);
      row.creditAmount = Text(FieldBytes(record, kEntryCreditAmount), recordNumber, out);
      row.description = Text(FieldBytes(record, kEntryDescription), recordNumber, out);
      row.orderKey = Text(FieldBytes(record, kEntryOrderKey), recordNumber, out);
      if (plainOnly_) {
        // the row's field H is left unread
      } else if (const std::optional<RowStamp> stamp = book_extension::ReadRowStamp(record)) {
        row.stamp = *stamp;
        bool damaged = false;
        if (const std::optional<book_extension::RowExtras> extras = book_extension::ReadRowExtras(record, damaged)) {
          row.counterparty = extras->counterparty;
          row.debitTax = extras->debitTax;
          row.creditTax = extras->creditTax;
          row.category = extras->category;
        } else if (damaged) {
          unreadableExtras_.push_back(stamp->voucher);
        }
      } else {
        ++unstamped_;
      }
      NoteUndecodable(record, recordNumber, kEntryTexts);
      ++entriesRead_;
      if (!book_.journal.AppendUnsorted(row)) inOrder_ = false;
    }
  }

  // The book, its journal in key order. A file written out of order is sorted once here
  // rather than by inserting row after row, which would take hours for a large reversed file.
  Book& Finish() {
    // Stable: rows with equal keys keep their file order, as the journal's own insertion does.
    std::vector<std::size_t> formerPlaces;
    if (!inOrder_) book_.journal.SortByKey(factsWanted_ ? &formerPlaces : nullptr);
    if (factsWanted_) {
      facts_.entryRecords.resize(book_.journal.size());
      for (std::size_t i = 0; i < facts_.entryRecords.size(); ++i)
        facts_.entryRecords[i] = kFirstEntryRecord + (inOrder_ ? i : formerPlaces[i]);
    }
    inOrder_ = true;
    return book_;
  }

  // The file's size and counts, the record each journal row came from and the fields that are
  // no code page 932, as ReadBookFileFacts finds them; after Finish.
  BookFileFacts TakeFacts() { return std::move(facts_); }

 private:
  bool Refuse(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }
  bool RefuseField(const std::string& field, std::string_view bytes, const char* as) {
    return Refuse(msg::UnreadableField(field, decoder_.Decode(bytes), as));
  }
  // Room for one entry's seven texts as UTF-8: at most three bytes for each byte of the record.
  static constexpr std::size_t kRowTextBytes = 3 * kRecordSize;

  // A field's text; bytes that would not be written back as they are kept beside it.
  std::string Text(std::string_view bytes, std::size_t recordNumber) {
    bool faithful = true;
    std::string text = decoder_.Decode(bytes, faithful);
    if (!faithful) KeepOriginal(text, bytes, recordNumber);
    return text;
  }

  // The same, decoded at out, which then moves past it.
  std::string_view Text(std::string_view bytes, std::size_t recordNumber, char*& out) {
    bool faithful = true;
    const std::string_view text(out, decoder_.DecodeInto(bytes, out, faithful));
    out += text.size();
    if (!faithful) KeepOriginal(std::string(text), bytes, recordNumber);
    return text;
  }

  // An entry's account: its text and number, decoded and looked up once per distinct bytes and
  // then taken from here, for a journal names the same few hundred accounts a million times.
  // Bytes kept beside their text are never taken from here: each such field is kept on its own.
  std::string_view AccountText(std::string_view bytes, std::size_t recordNumber, char*& out, std::int16_t& number) {
    const std::uint64_t hash = AccountNameIndex::Hash(bytes);
    KnownAccount& known = knownAccounts_[hash >> (64 - kKnownAccountBits)];
    if (known.number != kNotKnown && known.hash == hash && known.bytes == bytes) {
      std::memcpy(out, known.text.data(), known.text.size());
      const std::string_view text(out, known.text.size());
      out += text.size();
      number = known.number;
      return text;
    }
    bool faithful = true;
    const std::string_view text(out, decoder_.DecodeInto(bytes, out, faithful));
    out += text.size();
    number = names_->Find(text);
    if (!faithful) {
      KeepOriginal(std::string(text), bytes, recordNumber);
      return text;
    }
    known.hash = hash;
    known.bytes.assign(bytes);
    known.text.assign(text);
    known.number = number;
    return text;
  }

  // Only a record with a field kept as bytes can hold one that is no code page 932 at all.
  template <std::size_t N>
  void NoteUndecodable(std::string_view record, std::size_t recordNumber, const LabelledField (&fields)[N]) {
    if (factsWanted_ && !unfaithfulRecords_.empty() && unfaithfulRecords_.back() == recordNumber)
      FindUndecodable(decoder_, record, recordNumber, fields, facts_.undecodable);
  }

  void KeepOriginal(const std::string& text, std::string_view bytes, std::size_t recordNumber) {
    book_.originalBytes[text].push_back({std::string(context_), std::string(bytes)});
    ++unfaithfulFields_;
    if (unfaithfulRecords_.empty() || unfaithfulRecords_.back() != recordNumber)
      unfaithfulRecords_.push_back(recordNumber);
  }

  FieldCodec decoder_;
  Book book_;
  std::optional<AccountNameIndex> names_;
  std::size_t entryCount_ = 0;
  std::size_t entriesRead_ = 0;
  bool inOrder_ = true;
  std::size_t unfaithfulFields_ = 0;
  std::vector<std::size_t> unfaithfulRecords_;
  std::string_view context_;  // the raw key of the record being read (see OriginalField)
  std::string problem_;
  bool factsWanted_ = false;
  bool plainOnly_ = false;
  BookFileFacts facts_;
  std::optional<book_extension::Locator> locator_;
  bool locatorDamaged_ = false;
  std::size_t unstamped_ = 0;  // rows whose field H holds no stamp of ours
  std::vector<VoucherNumber> unreadableExtras_;
  // Accounts met in entries, one per slot (a slot taken by other bytes is simply filled again).
  struct KnownAccount {
    std::uint64_t hash = 0;
    std::string bytes;
    std::string text;
    std::int16_t number = kNotKnown;
  };
  static constexpr std::int16_t kNotKnown = -2;  // an empty slot: -1 is an account not in the table
  static constexpr int kKnownAccountBits = 11;
  std::vector<KnownAccount> knownAccounts_ = std::vector<KnownAccount>(std::size_t{1} << kKnownAccountBits);
};

OpenOutcome CannotOpen(std::string reason) {
  OpenOutcome outcome;
  outcome.message = msg::kCannotOpen;
  outcome.reason = std::move(reason);
  return outcome;
}

// Why the reading of path stopped: error as ReadAt left errno, or ENOMEM for an exception.
std::string ReadFailure(const std::string& path, int error) {
  return msg::CannotReadBook(path, error == 0 ? msg::kShrankWhileReading : ReadErrorText(error));
}

// Entry records up to (not including) entry end, from where the decoder stands; on a failed
// read, error is as ReadAt left errno.
bool DecodeEntries(int fd, BookDecoder& decoder, std::size_t end, std::string& buffer, int& error) {
  while (decoder.EntriesRead() < end) {
    const std::size_t read = decoder.EntriesRead();
    const std::size_t count = std::min(kEntriesPerRead, end - read);
    if (!ReadAt(fd, (kFirstEntryRecord - 1 + read) * kRecordSize, count * kRecordSize, buffer)) {
      error = errno;
      return false;
    }
    decoder.AddEntries(buffer);
  }
  return true;
}

// Below this many entries a second thread costs more than it saves.
constexpr std::size_t kEntriesForTwoThreads = 4 * kEntriesPerRead;

// False when the file of path cannot be read or is no book; reason then says why.
bool DecodeFile(int fd, const std::string& path, BookDecoder& decoder, std::string& reason) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = ReadFailure(path, errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = msg::NotARegularFile(path);
    return false;
  }
  const auto fileSize = static_cast<std::size_t>(info.st_size);
  std::string buffer;
  const std::size_t firstBytes = std::min(fileSize, (kFirstEntryRecord - 1) * kRecordSize);
  if (!ReadAt(fd, 0, firstBytes, buffer)) {
    reason = ReadFailure(path, errno);
    return false;
  }
  if (!decoder.Begin(buffer, fileSize)) {
    reason = msg::NotABook(path, decoder.Problem());
    return false;
  }
  const std::size_t count = decoder.EntryCount();
  int error = 0;
  const auto decodeAll = [&] {
    if (DecodeEntries(fd, decoder, count, buffer, error)) return true;
    reason = ReadFailure(path, error);
    return false;
  };
  if (count < kEntriesForTwoThreads) return decodeAll();

  // The later half on a second thread with a decoder of its own, joined to the first in order.
  BookDecoder later;
  if (decoder.FactsWanted()) later.WantFacts();
  if (decoder.PlainOnly()) later.OnlyPlainRecords();
  if (!later.Begin(buffer, fileSize)) {
    reason = msg::NotABook(path, later.Problem());
    return false;
  }
  const std::size_t half = count / 2;
  later.StartAt(half);
  std::atomic<bool> laterOk = false;
  int laterError = 0;  // read after the join
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        std::string laterBuffer;
        laterOk = DecodeEntries(fd, later, count, laterBuffer, laterError);
      } catch (const std::exception&) {
        laterError = ENOMEM;
        laterOk = false;
      }
    });
  } catch (const std::system_error&) {
    return decodeAll();  // no thread to be had: all on this one
  }
  bool ok = false;
  try {
    ok = DecodeEntries(fd, decoder, half, buffer, error);
  } catch (...) {
    worker.join();
    throw;
  }
  worker.join();
  if (!ok || !laterOk) {
    reason = ReadFailure(path, ok ? laterError : error);
    return false;
  }
  decoder.Absorb(later);
  return true;
}

// Entry-like records after the counted entries, read in slices as the entries are.
std::size_t CountEntryLikeBeyond(int fd, std::size_t entryCount, std::uintmax_t fileSize) {
  const auto [first, count] = RecordsBeyondCount(entryCount, fileSize);
  std::string buffer;
  std::size_t found = 0;
  for (std::size_t done = 0; done < count;) {
    const std::size_t slice = std::min(kEntriesPerRead, count - done);
    if (!ReadAt(fd, (kFirstEntryRecord - 1 + first + done) * kRecordSize, slice * kRecordSize, buffer)) break;
    for (std::size_t k = 0; k < slice; ++k) found += ReadsAsEntry(RecordAt(buffer, k + 1)) ? 1 : 0;
    done += slice;
  }
  return found;
}

std::size_t CountEntryLikeBeyond(std::string_view bytes, std::size_t entryCount) {
  const auto [first, count] = RecordsBeyondCount(entryCount, bytes.size());
  std::size_t found = 0;
  for (std::size_t k = 0; k < count; ++k) found += ReadsAsEntry(RecordAt(bytes, kFirstEntryRecord + first + k)) ? 1 : 0;
  return found;
}

// The block a locator points at, from a reader of byte ranges; nullopt when it is not there
// whole. Whether it is what the locator's hash says is for ApplyBlock to find.
template <class ReadRange>
std::optional<std::string> ExtensionBlock(const book_extension::Locator& locator, ReadRange read) {
  std::string records;
  // Tens of megabytes for a large book, touched once: huge pages fault in far fewer steps.
  records.reserve(locator.RecordBytes());
  AdviseHugePages(records.data(), records.capacity());
  if (!read(locator.offset, locator.RecordBytes(), records)) return std::nullopt;
  return book_extension::BlockFromRecords(std::move(records), locator.length);
}

template <class ReadRange>
OpenOutcome Opened(Book& out, BookDecoder& decoder, BookFileFacts* facts, std::size_t entryLikeBeyond,
                   ReadRange read) {
  OpenOutcome outcome;
  outcome.ok = true;
  outcome.entryLikeRecordsBeyond = entryLikeBeyond;
  outcome.unfaithfulFields = decoder.UnfaithfulFields();
  outcome.unfaithfulRecords = decoder.UnfaithfulRecords();
  out = std::move(decoder.Finish());
  out.journal.SetDescriptionsFromFile(false);  // from here on, rows come from the user
  const std::optional<book_extension::Locator>& locator = decoder.ExtensionLocator();
  if (!decoder.PlainOnly() && (locator || decoder.LocatorDamaged() || decoder.UnstampedRows() < out.journal.size() ||
                                !decoder.UnreadableExtras().empty())) {
    std::optional<std::string> block = locator ? ExtensionBlock(*locator, read) : std::nullopt;
    book_extension::ApplyBlock(out, std::move(block), locator ? std::string_view(locator->sha256) : std::string_view(),
                               locator.has_value(), decoder.LocatorDamaged(),
                               decoder.UnstampedRows(), decoder.UnreadableExtras());
  }
  if (facts != nullptr) {
    *facts = decoder.TakeFacts();
    facts->entryLikeRecordsBeyond = entryLikeBeyond;
  }
  return outcome;
}

}  // namespace

OpenOutcome ReadBookFile(const std::string& path, Book& out, BookFileFacts* facts, BookParts parts) {
  struct stat info {};
  const int statError = path.empty() || ::stat(path.c_str(), &info) == 0 ? 0 : errno;
  if (path.empty() || statError == ENOENT || statError == ENOTDIR) {
    OpenOutcome outcome;
    outcome.missing = true;
    outcome.message = msg::kFileMissing;
    return outcome;
  }
  if (statError != 0) return CannotOpen(ReadFailure(path, statError));
  // Only a regular file can be a book. A named pipe or a device would block the open or
  // the reads, so it is refused before opening, and the open itself never waits.
  if (S_ISDIR(info.st_mode)) return CannotOpen(msg::FolderIsNoBook(path));
  if (!S_ISREG(info.st_mode)) return CannotOpen(msg::NotARegularFile(path));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return CannotOpen(ReadFailure(path, errno));
  try {
    BookDecoder decoder;
    if (facts != nullptr) decoder.WantFacts();
    if (parts == BookParts::PlainRecords) decoder.OnlyPlainRecords();
    std::string reason;
    const bool decoded = DecodeFile(fd, path, decoder, reason);
    const std::size_t beyond =
        decoded ? CountEntryLikeBeyond(fd, decoder.EntryCount(), static_cast<std::uintmax_t>(info.st_size)) : 0;
    if (!decoded) {
      ::close(fd);
      return CannotOpen(std::move(reason));
    }
    OpenOutcome outcome = Opened(out, decoder, facts, beyond, [&](std::size_t offset, std::size_t size, std::string& to) {
      return offset + size <= static_cast<std::size_t>(info.st_size) && ReadAt(fd, offset, size, to);
    });
    ::close(fd);
    return outcome;
  } catch (const std::exception&) {
    ::close(fd);
    return CannotOpen(ReadFailure(path, ENOMEM));
  }
}

OpenOutcome ReadBookBytes(std::string_view bytes, Book& out, BookFileFacts* facts) {
  try {
    BookDecoder decoder;
    if (facts != nullptr) decoder.WantFacts();
    const std::size_t firstBytes = std::min(bytes.size(), (kFirstEntryRecord - 1) * kRecordSize);
    if (!decoder.Begin(bytes.substr(0, firstBytes), bytes.size()))
      return CannotOpen(msg::NotABook({}, decoder.Problem()));
    if (decoder.EntryCount() > 0)
      decoder.AddEntries(bytes.substr((kFirstEntryRecord - 1) * kRecordSize, decoder.EntryCount() * kRecordSize));
    return Opened(out, decoder, facts, CountEntryLikeBeyond(bytes, decoder.EntryCount()),
                  [&](std::size_t offset, std::size_t size, std::string& to) {
                    if (offset > bytes.size() || size > bytes.size() - offset) return false;
                    to.assign(bytes.substr(offset, size));
                    return true;
                  });
  } catch (const std::exception&) {
    return CannotOpen(std::string(msg::kOutOfMemory) + "。");
  }
}

}  // namespace tallimo

// Reading and writing the .tlmo book file: 252-byte records, each cut at the same eight places.
// Opening reads the file in slices; saving builds it whole and replaces the old file only when complete.
#include "book/book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <system_error>
#include <thread>
#include <vector>

#include "book/field_codec.h"
#include "core/file_replace.h"
#include "core/large_memory.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/outcome.h"

namespace tallimo {
namespace {

struct Field {
  std::size_t offset;
  std::size_t width;
};

// Every record is cut at the same eight places (offset, width): 0/11, 11/30, 41/20, 61/30,
// 91/20, 111/30, 141/11, 152/100. What a place holds depends on the record's kind.

// The header, record 1.
constexpr Field kHeaderFiscalPeriod{11, 30};
constexpr Field kHeaderAccountCount{91, 20};
constexpr Field kHeaderFiscalYear{111, 30};
constexpr Field kHeaderEntryCount{141, 11};
constexpr Field kHeaderCompanyName{152, 100};

// An account, records 11 to 1000.
constexpr Field kAccountClass1{11, 30};
constexpr Field kAccountOpeningBalance{41, 20};
constexpr Field kAccountClass2{61, 30};
constexpr Field kAccountClass3{111, 30};
constexpr Field kAccountCode{141, 11};
constexpr Field kAccountName{152, 100};

// A journal entry, records from 1001 on.
constexpr Field kEntryDate{0, 11};
constexpr Field kEntryDebitAccount{11, 30};
constexpr Field kEntryDebitAmount{41, 20};
constexpr Field kEntryCreditAccount{61, 30};
constexpr Field kEntryCreditAmount{91, 20};
constexpr Field kEntryDescription{111, 30};
constexpr Field kEntryOrderKey{141, 11};
static_assert(kEntryDebitAccount.width == kEntryAccountBytes && kEntryCreditAccount.width == kEntryAccountBytes &&
              kEntryDebitAmount.width == kEntryAmountBytes && kEntryCreditAmount.width == kEntryAmountBytes &&
              kEntryDescription.width == kEntryDescriptionBytes);

constexpr std::size_t kFirstAccountRecord = 11;
constexpr std::size_t kFirstEntryRecord = 1001;

// Large enough for any count a file could hold, small enough never to overflow.
constexpr std::size_t kCountLimit = 1'000'000'000'000ULL;

std::string_view RecordAt(std::string_view bytes, std::size_t recordNumber) {
  return bytes.substr((recordNumber - 1) * kRecordSize, kRecordSize);
}

// The field's bytes without trailing spaces; leading spaces belong to the text.
std::string_view FieldBytes(std::string_view record, Field field) {
  const std::string_view raw = record.substr(field.offset, field.width);
  // Fields are mostly blanks: drop them eight at a time first.
  std::size_t length = raw.size();
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
  for (std::uint64_t word = 0; length >= 8; length -= 8) {
    std::memcpy(&word, raw.data() + length - 8, 8);
    if (word != kEightBlanks) break;
  }
  while (length > 0 && raw[length - 1] == ' ') --length;
  return raw.substr(0, length);
}

// A whole number with blanks around it; nothing else counts.
std::optional<std::size_t> ParseCount(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
    if (value > kCountLimit) return std::nullopt;
  }
  return value;
}

struct LabelledField {
  Field field;
  const char* label;
};

constexpr LabelledField kHeaderTexts[] = {
    {kHeaderFiscalPeriod, "決算期"}, {kHeaderFiscalYear, "年度"}, {kHeaderCompanyName, "会社名"}};
constexpr LabelledField kAccountTexts[] = {{kAccountClass1, "所属1"}, {kAccountOpeningBalance, "期首残高"},
                                           {kAccountClass2, "所属2"}, {kAccountClass3, "所属3"},
                                           {kAccountCode, "コード"},  {kAccountName, "勘定科目名"}};
constexpr LabelledField kEntryTexts[] = {
    {kEntryDate, "日付"},          {kEntryDebitAccount, "借方"},     {kEntryDebitAmount, "借方金額"},
    {kEntryCreditAccount, "貸方"}, {kEntryCreditAmount, "貸方金額"}, {kEntryDescription, "適用"},
    {kEntryOrderKey, "優先番号"}};

// The fields of a record whose bytes are no code page 932, in the order of fields; undecodable
// bytes come back from the codec as U+FFFD, which code page 932 itself never holds.
template <std::size_t N>
void FindUndecodable(FieldCodec& codec, std::string_view record, std::size_t recordNumber,
                     const LabelledField (&fields)[N], std::vector<UndecodableField>& out) {
  for (const LabelledField& f : fields) {
    const std::string_view bytes = FieldBytes(record, f.field);
    // Single bytes below 0x80 are all code page 932; only the rest need the codec.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) continue;
    char text[3 * kRecordSize];
    bool faithful = true;
    const std::string_view decoded(text, codec.DecodeInto(bytes, text, faithful));
    if (!faithful && decoded.find("\xEF\xBF\xBD") != std::string_view::npos)
      out.push_back(UndecodableField{recordNumber, f.label});
  }
}

// The header's counts as the facts give them, and the size they call for.
void SetCountFacts(std::string_view header, std::uintmax_t fileSize, BookFileFacts& facts) {
  facts.fileSize = fileSize;
  facts.accountCount = ParseCount(FieldBytes(header, kHeaderAccountCount));
  facts.entryCount = ParseCount(FieldBytes(header, kHeaderEntryCount));
  if (facts.accountCount && facts.entryCount && *facts.accountCount <= kMaxAccounts) {
    // As the writer makes it: through the last entry, or through the last account record.
    const std::size_t last = *facts.entryCount > 0
                                 ? kFirstEntryRecord - 1 + *facts.entryCount
                                 : kFirstAccountRecord - 1 + std::max<std::size_t>(*facts.accountCount, 1);
    facts.expectedSize = static_cast<std::uintmax_t>(last) * kRecordSize;
  }
}

// Builds a book from the file's records, given in order and in pieces: the header and
// account records first, then the entry records in as many slices as the reader likes, so a
// large file never has to sit in memory whole next to the book made from it.
class BookDecoder {
 public:
  // Also gathers the facts the book check reads (see Facts), from the same pass.
  void WantFacts() { factsWanted_ = true; }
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
    if (factsWanted_) SetCountFacts(header, fileSize, facts_);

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
    return true;
  }

  std::size_t EntryCount() const { return entryCount_; }
  // What is wrong with the file when Begin refused it, in the user's words.
  const std::string& Problem() const { return problem_; }
  std::size_t UnfaithfulFields() const { return unfaithfulFields_; }
  const std::vector<std::size_t>& UnfaithfulRecords() const { return unfaithfulRecords_; }
  std::size_t EntriesRead() const { return entriesRead_; }

  // For a decoder that reads a later part of the entries: the next slice starts at this entry,
  // and its rows wait, in file order, for Absorb to take them.
  void StartAt(std::size_t entryIndex) {
    entriesRead_ = entryIndex;
    book_.journal = JournalList();
    book_.journal.reserve(entryCount_ - std::min(entryCount_, entryIndex));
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
  BookFileFacts facts_;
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
    if (!(put(kEntryDate, entry.date, "日付") && put(kEntryDebitAccount, entry.debitAccount, "借方") &&
          put(kEntryDebitAmount, entry.debitAmount, "借方金額") &&
          put(kEntryCreditAccount, entry.creditAccount, "貸方") &&
          put(kEntryCreditAmount, entry.creditAmount, "貸方金額") &&
          put(kEntryDescription, entry.description, "適用") && put(kEntryOrderKey, entry.orderKey, "優先番号")))
      return false;
  }
  return true;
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
  out = std::move(bytes);
  return Saved();
}

// Entries per piece of a book encoded in pieces: a few megabytes, written while the next is made.
constexpr std::size_t kEntriesPerPiece = 16'384;

OpenOutcome CannotOpen(std::string reason) {
  OpenOutcome outcome;
  outcome.message = msg::kCannotOpen;
  outcome.reason = std::move(reason);
  return outcome;
}

// Reads exactly size bytes at offset; false on an error (errno says which) or a file that
// ended early (errno 0).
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

// Why the reading of path stopped: error as ReadAt left errno, or ENOMEM for an exception.
std::string ReadFailure(const std::string& path, int error) {
  return msg::CannotReadBook(path, error == 0 ? msg::kShrankWhileReading : ReadErrorText(error));
}

// Entry records are read in slices of this many, small enough to stay in the processor's cache.
constexpr std::size_t kEntriesPerRead = 2048;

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

OpenOutcome Opened(Book& out, BookDecoder& decoder, BookFileFacts* facts) {
  OpenOutcome outcome;
  outcome.ok = true;
  outcome.unfaithfulFields = decoder.UnfaithfulFields();
  outcome.unfaithfulRecords = decoder.UnfaithfulRecords();
  out = std::move(decoder.Finish());
  if (facts != nullptr) *facts = decoder.TakeFacts();
  return outcome;
}

}  // namespace

std::string SaveErrorReason(const std::string& path, int error) {
  return "「" + path + "」に保存できませんでした（" + ErrorText(error) + "）。";
}

SaveOutcome EncodeBookInPieces(const Book& book, const std::function<bool(std::string_view piece)>& take) {
  if (book.accounts.size() > kMaxAccounts) return TooManyAccounts();
  std::string piece;
  BlankRecords(piece, HeadRecordCount(book));
  RecordWriter writer(piece, book.originalBytes);
  if (!EncodeHeadAndAccounts(book, writer)) return Failed(writer.reason());
  if (!take(piece)) return SaveOutcome{};

  // Piece after piece of entries, the next made on a second thread while the last is taken.
  // Texts kept as the file's bytes are handed out in record order, by one writer in turn.
  const std::size_t entryCount = book.journal.size();
  const bool inTurn = !book.originalBytes.empty();
  std::string pieces[2];
  RecordWriter writers[2] = {RecordWriter(pieces[0], book.originalBytes), RecordWriter(pieces[1], book.originalBytes)};
  const auto encode = [&](std::size_t first, int slot) {
    const std::size_t end = std::min(entryCount, first + kEntriesPerPiece);
    RecordWriter& pieceWriter = inTurn ? writer : writers[slot];
    BlankRecords(pieces[slot], end - first);
    pieceWriter.Target(pieces[slot], kFirstEntryRecord + first);
    return EncodeEntries(book, pieceWriter, first, end);
  };
  std::future<bool> next;
  bool nextOk = entryCount == 0 || encode(0, 0);
  for (std::size_t first = 0, slot = 0; first < entryCount; first += kEntriesPerPiece, slot ^= 1) {
    const bool thisOk = nextOk;
    if (!thisOk) return Failed((inTurn ? writer : writers[slot]).reason());
    const std::size_t following = first + kEntriesPerPiece;
    if (following < entryCount) {
      try {
        if (!inTurn) next = std::async(std::launch::async, encode, following, static_cast<int>(slot ^ 1));
      } catch (const std::system_error&) {
        // no thread to be had: made below, after this piece is taken
      }
    }
    if (!take(pieces[slot])) {
      if (next.valid()) next.get();
      return SaveOutcome{};
    }
    if (following < entryCount) nextOk = next.valid() ? next.get() : encode(following, static_cast<int>(slot ^ 1));
  }
  return Saved();
}

SaveOutcome WriteBookBytes(const Book& book, std::string& bytes) {
  try {
    return EncodeBook(book, bytes);
  } catch (const std::exception&) {
    return Failed(msg::kSaveOutOfMemory);
  }
}

SaveOutcome WriteBookFile(const Book& book, const std::string& path) {
  try {
    // Written while it is encoded. A text that cannot be saved is named before a failed write,
    // so after one the book is encoded whole to see whether it holds such a text.
    SaveOutcome encoded;
    const int error = ReplaceFileContentsFrom(path, [&](const PieceWriter& write) {
      encoded = EncodeBookInPieces(book, write);
      return encoded.result == SaveResult::Saved;
    });
    if (encoded.result != SaveResult::Saved && (!encoded.reason.empty() || encoded.tooManyAccounts)) return encoded;
    if (error != 0) {
      std::string bytes;
      if (SaveOutcome whole = EncodeBook(book, bytes); whole.result != SaveResult::Saved) return whole;
      return Failed(SaveErrorReason(path, error));
    }
    return encoded;
  } catch (const std::exception&) {
    return Failed(msg::kSaveOutOfMemory);
  }
}

OpenOutcome ReadBookFile(const std::string& path, Book& out, BookFileFacts* facts) {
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
    std::string reason;
    const bool decoded = DecodeFile(fd, path, decoder, reason);
    ::close(fd);
    return decoded ? Opened(out, decoder, facts) : CannotOpen(std::move(reason));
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
    return Opened(out, decoder, facts);
  } catch (const std::exception&) {
    return CannotOpen(std::string(msg::kOutOfMemory) + "。");
  }
}

// ---- Facts for the book check ----
// A pass of its own over the file, made only when a check asks: the normal open pays nothing.

namespace {

// The reader's order of the entries read: by key, equal keys in file order.
class EntryOrder {
 public:
  void Add(std::string key) { keys_.push_back(std::move(key)); }

  void Finish(std::vector<std::size_t>& entryRecords) {
    std::vector<std::size_t> order(keys_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Most files are in key order already.
    if (!std::is_sorted(keys_.begin(), keys_.end()))
      std::stable_sort(order.begin(), order.end(),
                       [this](std::size_t a, std::size_t b) { return keys_[a] < keys_[b]; });
    entryRecords.clear();
    entryRecords.reserve(order.size());
    for (std::size_t i : order) entryRecords.push_back(kFirstEntryRecord + i);
  }

 private:
  std::vector<std::string> keys_;
};

// firstRecords: the file's first records (up to record 1000); readEntries(first, count) the
// entry records from the first'th (0-based) on.
template <typename ReadEntries>
BookFileFacts CollectFacts(std::uintmax_t fileSize, std::string_view firstRecords, ReadEntries readEntries) {
  BookFileFacts facts;
  facts.fileSize = fileSize;
  if (firstRecords.size() < kRecordSize) return facts;
  FieldCodec codec;
  EntryOrder order;
  const std::string_view header = RecordAt(firstRecords, 1);
  SetCountFacts(header, fileSize, facts);
  FindUndecodable(codec, header, 1, kHeaderTexts, facts.undecodable);
  const std::size_t records = static_cast<std::size_t>(fileSize / kRecordSize);
  const std::size_t accounts = std::min(facts.accountCount.value_or(0), kMaxAccounts);
  for (std::size_t i = 0;
       i < accounts && kFirstAccountRecord + i <= std::min<std::size_t>(records, kFirstEntryRecord - 1); ++i) {
    const std::size_t number = kFirstAccountRecord + i;
    FindUndecodable(codec, RecordAt(firstRecords, number), number, kAccountTexts, facts.undecodable);
  }
  const std::size_t available = records >= kFirstEntryRecord ? records - (kFirstEntryRecord - 1) : 0;
  const std::size_t entries = std::min(facts.entryCount.value_or(0), available);
  for (std::size_t first = 0; first < entries; first += kEntriesPerRead) {
    const std::size_t count = std::min(kEntriesPerRead, entries - first);
    const std::optional<std::string_view> slice = readEntries(first, count);
    if (!slice) break;
    for (std::size_t k = 0; k < count; ++k) {
      const std::string_view record = slice->substr(k * kRecordSize, kRecordSize);
      FindUndecodable(codec, record, kFirstEntryRecord + first + k, kEntryTexts, facts.undecodable);
      order.Add(codec.Decode(FieldBytes(record, kEntryOrderKey)));
    }
  }
  order.Finish(facts.entryRecords);
  return facts;
}

}  // namespace

std::optional<BookFileFacts> ReadBookFileFacts(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  try {
    struct stat info {};
    std::optional<BookFileFacts> facts;
    std::string first;
    std::string slice;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      const auto fileSize = static_cast<std::size_t>(info.st_size);
      if (ReadAt(fd, 0, std::min(fileSize, (kFirstEntryRecord - 1) * kRecordSize), first)) {
        facts =
            CollectFacts(fileSize, first, [&](std::size_t from, std::size_t count) -> std::optional<std::string_view> {
              if (!ReadAt(fd, (kFirstEntryRecord - 1 + from) * kRecordSize, count * kRecordSize, slice))
                return std::nullopt;
              return std::string_view(slice);
            });
      }
    }
    ::close(fd);
    return facts;
  } catch (const std::exception&) {
    ::close(fd);
    return std::nullopt;
  }
}

BookFileFacts BookBytesFacts(std::string_view bytes) {
  const std::size_t firstBytes = std::min(bytes.size(), (kFirstEntryRecord - 1) * kRecordSize);
  return CollectFacts(bytes.size(), bytes.substr(0, firstBytes),
                      [&](std::size_t from, std::size_t count) -> std::optional<std::string_view> {
                        return bytes.substr((kFirstEntryRecord - 1 + from) * kRecordSize, count * kRecordSize);
                      });
}

}  // namespace tallimo

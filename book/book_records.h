// The layout of the .tlmo book file as its reader, writer and fact finder share it: the record
// kinds, the eight places every record is cut at, and the few helpers that read them.
// Private to book/; the public face of the file is book/book_file.h.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/book_extension.h"
#include "book/book_file.h"
#include "book/field_codec.h"
#include "core/book_file_facts.h"
#include "core/date.h"
#include "core/money.h"

namespace tallimo::book_records {

struct Field {
  std::size_t offset;
  std::size_t width;
};

// Every record is cut at the same eight places (offset, width): 0/11, 11/30, 41/20, 61/30,
// 91/20, 111/30, 141/11, 152/100. What a place holds depends on the record's kind.

// The header, record 1.
inline constexpr Field kHeaderFiscalPeriod{11, 30};
inline constexpr Field kHeaderAccountCount{91, 20};
inline constexpr Field kHeaderFiscalYear{111, 30};
inline constexpr Field kHeaderEntryCount{141, 11};
inline constexpr Field kHeaderCompanyName{152, 100};

// An account, records 11 to 1000.
inline constexpr Field kAccountClass1{11, 30};
inline constexpr Field kAccountOpeningBalance{41, 20};
inline constexpr Field kAccountClass2{61, 30};
inline constexpr Field kAccountClass3{111, 30};
inline constexpr Field kAccountCode{141, 11};
inline constexpr Field kAccountName{152, 100};

// A journal entry, records from 1001 on.
inline constexpr Field kEntryDate{0, 11};
inline constexpr Field kEntryDebitAccount{11, 30};
inline constexpr Field kEntryDebitAmount{41, 20};
inline constexpr Field kEntryCreditAccount{61, 30};
inline constexpr Field kEntryCreditAmount{91, 20};
inline constexpr Field kEntryDescription{111, 30};
inline constexpr Field kEntryOrderKey{141, 11};
static_assert(kEntryDebitAccount.width == kEntryAccountBytes && kEntryCreditAccount.width == kEntryAccountBytes &&
              kEntryDebitAmount.width == kEntryAmountBytes && kEntryCreditAmount.width == kEntryAmountBytes &&
              kEntryDescription.width == kEntryDescriptionBytes);

inline constexpr std::size_t kFirstAccountRecord = 11;
inline constexpr std::size_t kFirstEntryRecord = 1001;

// Large enough for any count a file could hold, small enough never to overflow.
inline constexpr std::size_t kCountLimit = 1'000'000'000'000ULL;

inline std::string_view RecordAt(std::string_view bytes, std::size_t recordNumber) {
  return bytes.substr((recordNumber - 1) * kRecordSize, kRecordSize);
}

// The field's bytes without trailing spaces; leading spaces belong to the text.
inline std::string_view FieldBytes(std::string_view record, Field field) {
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
inline std::optional<std::size_t> ParseCount(std::string_view text) {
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

inline constexpr LabelledField kHeaderTexts[] = {
    {kHeaderFiscalPeriod, "決算期"}, {kHeaderFiscalYear, "年度"}, {kHeaderCompanyName, "会社名"}};
inline constexpr LabelledField kAccountTexts[] = {{kAccountClass1, "所属1"}, {kAccountOpeningBalance, "期首残高"},
                                                  {kAccountClass2, "所属2"}, {kAccountClass3, "所属3"},
                                                  {kAccountCode, "コード"},  {kAccountName, "勘定科目名"}};
inline constexpr LabelledField kEntryTexts[] = {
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
inline void SetCountFacts(std::string_view header, std::uintmax_t fileSize, BookFileFacts& facts) {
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

// The extension block's records lie after the counted ones, where the locator in record 2
// says: they belong to the file, so the size the book calls for includes them.
inline void CountExtensionRecords(std::string_view firstRecords, BookFileFacts& facts) {
  if (!facts.expectedSize || firstRecords.size() < book_extension::kLocatorRecord * kRecordSize) return;
  bool damaged = false;
  const std::optional<book_extension::Locator> locator =
      book_extension::ReadLocator(RecordAt(firstRecords, book_extension::kLocatorRecord), damaged);
  if (locator && locator->offset == *facts.expectedSize) *facts.expectedSize += locator->RecordBytes();
}

// A record that reads as a journal entry: a date and a debit amount where an entry keeps them.
// The amount first: the extension block's records, which follow the entries in their hundreds
// of thousands, rarely hold one, and a date that is not stored as one is read as typed input.
inline bool ReadsAsEntry(std::string_view record) {
  return ParseMoney(FieldBytes(record, kEntryDebitAmount)).has_value() &&
         ParseStoredDate(FieldBytes(record, kEntryDate)).has_value();
}

// The records from the first after the counted entries to the end of a file of fileSize bytes:
// the first of them (0-based, counted from record 1001) and how many.
inline std::pair<std::size_t, std::size_t> RecordsBeyondCount(std::size_t entryCount, std::uintmax_t fileSize) {
  const std::size_t records = static_cast<std::size_t>(fileSize / kRecordSize);
  const std::size_t available = records >= kFirstEntryRecord ? records - (kFirstEntryRecord - 1) : 0;
  return {entryCount, available > entryCount ? available - entryCount : 0};
}

// Entry records are read in slices of this many, small enough to stay in the processor's cache.
inline constexpr std::size_t kEntriesPerRead = 2048;

// Reads exactly size bytes at offset; false on an error (errno says which) or a file that
// ended early (errno 0).
bool ReadAt(int fd, std::size_t offset, std::size_t size, std::string& buffer);

}  // namespace tallimo::book_records

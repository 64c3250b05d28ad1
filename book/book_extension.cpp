#include "book/book_extension.h"

#include <openssl/evp.h>
#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <iterator>
#include <numeric>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "book/book_records.h"
#include "core/consumption_tax.h"
#include "core/escaped_text.h"
#include "core/large_memory.h"
#include "core/money.h"
#include "core/voucher_rows.h"

namespace tallimo::book_extension {
namespace {

using book_records::Field;

// Field H of an entry record: "TLV1", the voucher number, the entry and change times (ten
// digits each), and a CRC-32 of fields A-G and these 34 bytes, so that a record another
// program rewrote, or text left over in the field, is never taken for a stamp.
constexpr Field kStampField{152, 100};
constexpr std::string_view kStampSignature = "TLV1";
constexpr std::size_t kStampDigits = 10;
constexpr std::size_t kStampChecked = 4 + 3 * kStampDigits;  // bytes of H the check covers
constexpr std::size_t kStampCheckWidth = 8;

// The rest of field H: "R1", the debit and credit 税区分 as letters (kTaxLetters, '-' for none),
// the 事業区分 digit, the 取引先 code (printable ASCII, blank-filled), a blank and a CRC-32 of bytes
// 34-91 of H. The stamp's check is among those bytes, so the extras belong to fields A-G too.
constexpr std::size_t kExtrasAt = kStampChecked + kStampCheckWidth;  // 42
constexpr std::string_view kExtrasSignature = "R1";
constexpr std::size_t kExtrasDebitTax = 44, kExtrasCreditTax = 45, kExtrasCategory = 46;
constexpr std::size_t kExtrasCodeAt = 47, kExtrasCodeWidth = 44;
constexpr std::size_t kExtrasCheckAt = 92;
// A 税区分's letter in field H is its place here; the order is the file's, never to change.
constexpr TaxClass kTaxLetters[] = {TaxClass::NotSubject,       TaxClass::Sales10,
                                    TaxClass::Sales8Reduced,    TaxClass::ExemptSales,
                                    TaxClass::ExportSales,      TaxClass::Purchase10,
                                    TaxClass::Purchase8Reduced, TaxClass::Purchase10Transitional,
                                    TaxClass::Purchase8ReducedTransitional, TaxClass::ExemptPurchase};
static_assert(std::size(kTaxLetters) == kTaxClassCount);

// Record 2: a signature, the block's offset, length, SHA-256 and the entry count it was
// written with, and a CRC-32 of all of that.
constexpr std::string_view kLocatorSignature = "TALLIMO-EXT/1";
constexpr Field kLocatorSignatureField{0, 16};
constexpr Field kLocatorOffset{16, 20};
constexpr Field kLocatorLength{36, 20};
constexpr Field kLocatorHash{56, 64};
constexpr Field kLocatorEntryCount{120, 20};
constexpr Field kLocatorCheck{140, 8};

// Version 3 keeps a row's 取引先 and 税区分 in its record's field H, and a row line only for what
// that cannot hold (a full 摘要, a long 取引先 code). Version 2 kept a row line for every row that
// carried anything, version 1 also the description in a detail's rows hash; both are still read.
constexpr std::string_view kBlockSignature = "TALLIMO-EXTENSION";
constexpr std::string_view kBlockHeader = "TALLIMO-EXTENSION\t3";
constexpr char kRecordMark = '~';
constexpr std::size_t kPayloadPerRecord = kRecordSize - 1;

// The CRC-32 of zlib and gzip.
std::uint32_t Crc(std::string_view bytes) { return libdeflate_crc32(0, bytes.data(), bytes.size()); }

// The check of a stamp: a CRC-32 of the texts of fields A-G (each without its trailing blanks,
// and followed by byte 0x1F) and of H's first 34 bytes. Blanks are most of a record; leaving
// them out halves the work for a million rows and still ties the stamp to every text.
std::uint32_t StampCheck(std::string_view record, std::string_view stamped) {
  static constexpr char kFieldEnd = '\x1f';
  static constexpr book_records::Field kFields[] = {book_records::kEntryDate,          book_records::kEntryDebitAccount,
                                                    book_records::kEntryDebitAmount,   book_records::kEntryCreditAccount,
                                                    book_records::kEntryCreditAmount,  book_records::kEntryDescription,
                                                    book_records::kEntryOrderKey};
  // Gathered first: one call for the whole.
  char bytes[kRecordSize + 16];
  std::size_t size = 0;
  for (const book_records::Field& f : kFields) {
    const std::string_view text = book_records::FieldBytes(record, f);
    std::memcpy(bytes + size, text.data(), text.size());
    size += text.size();
    bytes[size++] = kFieldEnd;
  }
  std::memcpy(bytes + size, stamped.data(), stamped.size());
  size += stamped.size();
  return Crc({bytes, size});
}

std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::string Hex32(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return text;
}

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex(digest, size);
}

// SHA-256 of many short texts: the digest is fetched and its context made once, which for the
// hundreds of thousands of history lines of a large book costs more than the hashing itself.
class LineHasher {
 public:
  LineHasher() : md_(EVP_MD_fetch(nullptr, "SHA256", nullptr)), context_(EVP_MD_CTX_new()) {}
  ~LineHasher() {
    EVP_MD_CTX_free(context_);
    EVP_MD_free(md_);
  }
  LineHasher(const LineHasher&) = delete;
  LineHasher& operator=(const LineHasher&) = delete;

  // The lowercase hex digest of text, valid until the next call.
  std::string_view Hash(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (md_ == nullptr || context_ == nullptr || EVP_DigestInit_ex(context_, md_, nullptr) != 1 ||
        EVP_DigestUpdate(context_, text.data(), text.size()) != 1 || EVP_DigestFinal_ex(context_, digest, &size) != 1) {
      hex_ = Sha256Hex(text);
      return hex_;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    hex_.resize(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
      hex_[2 * i] = kDigits[digest[i] >> 4];
      hex_[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return hex_;
  }

 private:
  EVP_MD* md_;
  EVP_MD_CTX* context_;
  std::string hex_;
};

void PutNumber(char* at, std::size_t width, std::uint64_t value) {
  for (std::size_t i = width; i-- > 0; value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

std::optional<std::uint64_t> ReadNumber(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A line's first fields, split at tabs; count says how many it has (at most kMaxParts).
constexpr std::size_t kMaxParts = 10;
struct Parts {
  std::string_view part[kMaxParts];
  std::size_t count = 0;
};
Parts SplitTabs(std::string_view line) {
  Parts parts;
  for (std::size_t start = 0; parts.count < kMaxParts;) {
    const std::size_t tab = line.find('\t', start);
    parts.part[parts.count++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return parts;
}

void AddLine(std::string& out, std::initializer_list<std::string_view> parts) {
  bool first = true;
  for (std::string_view p : parts) {
    if (!first) out += '\t';
    AppendEscaped(out, p);
    first = false;
  }
  out += '\n';
}

VoucherNumber HighestVoucher(const JournalList& journal) {
  VoucherNumber highest = 0;
  for (std::size_t i = 0; i < journal.size(); ++i) highest = std::max(highest, journal.Voucher(i));
  return highest;
}

// The rows of every voucher number up to highest, by number. A number without rows, or whose
// rows stand apart (no voucher's rows any more), has a count of 0.
std::vector<VoucherSpan> SpanIndex(const JournalList& journal, VoucherNumber highest) {
  static constexpr std::size_t kApart = SIZE_MAX;
  std::vector<VoucherSpan> spans(static_cast<std::size_t>(highest) + 1);
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const VoucherNumber number = journal.Voucher(i);
    if (number == 0 || number > highest) continue;
    VoucherSpan& span = spans[number];
    if (span.first == kApart) continue;
    if (span.count == 0) {
      span = {i, 1};
    } else if (span.first + span.count == i) {
      ++span.count;
    } else {
      span = {kApart, 0};
    }
  }
  return spans;
}

std::string NumberList(const std::vector<VoucherNumber>& numbers) {
  std::string out;
  const std::size_t shown = std::min<std::size_t>(numbers.size(), 10);
  for (std::size_t i = 0; i < shown; ++i) out += (i ? "、" : "") + std::to_string(numbers[i]);
  if (numbers.size() > shown) out += " ほか " + std::to_string(numbers.size() - shown) + " 件";
  return out;
}

}  // namespace

bool HasExtension(const Book& book) {
  const BookExtension& e = book.extension;
  if (e.nextVoucher > 1 || !e.counterparties.empty() || !e.details.empty() || !e.accountTax.empty() ||
      !(e.tax == TaxSettings{}) || !e.closedThrough.empty() || !e.history.empty())
    return true;
  for (std::size_t i = 0; i < book.journal.size(); ++i)
    if (book.journal.Voucher(i) != 0) return true;
  return false;
}

void PutRowStamp(char* record, const RowStamp& stamp) {
  char* h = record + kStampField.offset;
  std::memcpy(h, kStampSignature.data(), kStampSignature.size());
  PutNumber(h + 4, kStampDigits, stamp.voucher);
  PutNumber(h + 4 + kStampDigits, kStampDigits, stamp.enteredAt);
  PutNumber(h + 4 + 2 * kStampDigits, kStampDigits, stamp.changedAt);
  const std::uint32_t crc = StampCheck({record, kRecordSize}, {h, kStampChecked});
  const std::string check = Hex32(crc);
  std::memcpy(h + kStampChecked, check.data(), kStampCheckWidth);
}

std::optional<RowStamp> ReadRowStamp(std::string_view record) {
  if (record.size() < kRecordSize) return std::nullopt;
  const std::string_view h = record.substr(kStampField.offset, kStampField.width);
  if (h.substr(0, 4) != kStampSignature) return std::nullopt;
  if (h.substr(kStampChecked, kStampCheckWidth) != Hex32(StampCheck(record, h.substr(0, kStampChecked))))
    return std::nullopt;
  const auto voucher = ReadNumber(h.substr(4, kStampDigits));
  const auto entered = ReadNumber(h.substr(4 + kStampDigits, kStampDigits));
  const auto changed = ReadNumber(h.substr(4 + 2 * kStampDigits, kStampDigits));
  if (!voucher || !entered || !changed || *voucher == 0 || *voucher > UINT32_MAX || *entered > UINT32_MAX ||
      *changed > UINT32_MAX)
    return std::nullopt;
  return RowStamp{static_cast<VoucherNumber>(*voucher), static_cast<std::uint32_t>(*entered),
                  static_cast<std::uint32_t>(*changed)};
}

bool CounterpartyFitsRecord(std::string_view code) {
  if (code.size() > kExtrasCodeWidth || code.empty() || code.front() == ' ' || code.back() == ' ') return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

namespace {

char TaxLetter(std::optional<TaxClass> tax) {
  if (!tax) return '-';
  for (std::size_t i = 0; i < std::size(kTaxLetters); ++i)
    if (kTaxLetters[i] == *tax) return static_cast<char>('A' + i);
  return '-';
}

std::optional<TaxClass> TaxByLetter(char letter, bool& ok) {
  if (letter == '-') return std::nullopt;
  const int i = letter - 'A';
  if (i < 0 || i >= static_cast<int>(std::size(kTaxLetters))) {
    ok = false;
    return std::nullopt;
  }
  return kTaxLetters[i];
}

}  // namespace

bool PutRowExtras(char* record, const JournalRow& row) {
  const bool codeFits = row.counterparty.empty() || CounterpartyFitsRecord(row.counterparty);
  if ((row.counterparty.empty() || !codeFits) && !row.debitTax && !row.creditTax && row.category == 0) return codeFits;
  char* h = record + kStampField.offset;
  std::memcpy(h + kExtrasAt, kExtrasSignature.data(), kExtrasSignature.size());
  h[kExtrasDebitTax] = TaxLetter(row.debitTax);
  h[kExtrasCreditTax] = TaxLetter(row.creditTax);
  h[kExtrasCategory] = static_cast<char>('0' + std::min<int>(row.category, kBusinessCategories));
  std::memset(h + kExtrasCodeAt, ' ', kExtrasCodeWidth + 1);
  if (codeFits) std::memcpy(h + kExtrasCodeAt, row.counterparty.data(), row.counterparty.size());
  const std::string check = Hex32(Crc({h + kStampChecked, kExtrasCheckAt - kStampChecked}));
  std::memcpy(h + kExtrasCheckAt, check.data(), kStampCheckWidth);
  return codeFits;
}

std::optional<RowExtras> ReadRowExtras(std::string_view record, bool& damaged) {
  damaged = false;
  if (record.size() < kRecordSize) return std::nullopt;
  const std::string_view h = record.substr(kStampField.offset, kStampField.width);
  if (h.substr(kExtrasAt, kExtrasSignature.size()) != kExtrasSignature) return std::nullopt;
  damaged = true;
  if (h.substr(kExtrasCheckAt, kStampCheckWidth) != Hex32(Crc(h.substr(kStampChecked, kExtrasCheckAt - kStampChecked))))
    return std::nullopt;
  bool ok = true;
  RowExtras extras;
  extras.debitTax = TaxByLetter(h[kExtrasDebitTax], ok);
  extras.creditTax = TaxByLetter(h[kExtrasCreditTax], ok);
  const char category = h[kExtrasCategory];
  if (category < '0' || category > '0' + kBusinessCategories) ok = false;
  extras.category = static_cast<std::uint8_t>(category - '0');
  std::string_view code = h.substr(kExtrasCodeAt, kExtrasCodeWidth);
  while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
  if (!ok || (!code.empty() && !CounterpartyFitsRecord(code))) return std::nullopt;
  extras.counterparty = code;
  damaged = false;
  return extras;
}

std::string RowsHash(const JournalList& journal, std::size_t first, std::size_t count, bool withDescription) {
  // A CRC-32 and the length of the texts: enough to tell rows another program changed, and cheap
  // for the hundreds of thousands of vouchers a large book details. The block as a whole is
  // guarded by its SHA-256, and each row's texts by its stamp.
  static constexpr char kFieldEnd = '\x1f', kRowEnd = '\x1e';
  thread_local std::string text;  // one buffer for the hundreds of thousands of vouchers of a large book
  text.clear();
  for (std::size_t i = first; i < first + count; ++i) {
    const JournalRow row = journal[i];
    for (std::string_view t : {row.date, row.debitAccount, row.debitAmount, row.creditAccount, row.creditAmount}) {
      text += t;
      text += kFieldEnd;
    }
    if (withDescription) {
      text += row.description;
      text += kFieldEnd;
    }
    text += row.orderKey;
    text += kFieldEnd;
    text += kRowEnd;
  }
  return Hex32(Crc(text)) + Hex32(static_cast<std::uint32_t>(text.size()));
}

namespace {

std::string_view TaxName(std::optional<TaxClass> tax) { return tax ? InfoOf(*tax).name : std::string_view(); }

std::string CategoryText(std::uint8_t category) { return category == 0 ? std::string() : std::to_string(category); }

std::uint8_t ReadCategory(std::string_view text) {
  const auto value = ReadNumber(text);
  return value && *value >= 1 && *value <= static_cast<std::uint64_t>(kBusinessCategories) ? static_cast<std::uint8_t>(*value)
                                                                                            : 0;
}

std::optional<TaxMethod> TaxMethodByName(std::string_view name) {
  for (TaxMethod m : {TaxMethod::Exempt, TaxMethod::General, TaxMethod::Simplified, TaxMethod::TwentyPercent,
                      TaxMethod::ThirtyPercent})
    if (name == TaxMethodName(m)) return m;
  return std::nullopt;
}

// Whether a row needs a row line: what its record's field H cannot hold.
bool NeedsRowLine(const JournalList& journal, std::size_t i) {
  if (!journal.DescriptionFits(i)) return true;
  const std::string_view counterparty = journal[i].counterparty;
  return !counterparty.empty() && !CounterpartyFitsRecord(counterparty);
}

}  // namespace

std::string EventHash(std::string_view line) { return Sha256Hex(line); }

namespace {

// Room for tens of megabytes of text, touched once: huge pages fault in far fewer steps.
void ReserveLarge(std::string& text, std::size_t bytes) {
  text.reserve(bytes);
  if (bytes >= (std::size_t{1} << 20)) AdviseHugePages(text.data(), text.capacity());
}

// The detail lines of details[first, end) whose rows are there. A detail still as the file held
// it goes back as it was read.
void AddDetailLines(std::string& out, const JournalList& journal, const std::vector<VoucherDetails::Stored>& details,
                    std::size_t first, std::size_t end, const std::vector<VoucherSpan>& spans) {
  for (std::size_t k = first; k < end; ++k) {
    const VoucherDetails::Stored& stored = details[k];
    const VoucherNumber number = stored.number;
    const VoucherSpan span = number < spans.size() ? spans[number] : VoucherSpan{};
    if (span.count == 0) continue;  // no rows: nothing to describe
    AddLine(out, {"voucher", std::to_string(number), RowsHash(journal, span.first, span.count, false)});
    if (stored.given == nullptr) {
      out += stored.kept;
      if (!stored.kept.empty() && stored.kept.back() != '\n') out += '\n';
      continue;
    }
    for (const auto& [kind, lines] : {std::pair{"debit", &stored.given->debit}, std::pair{"credit", &stored.given->credit}})
      for (const VoucherLine& l : *lines)
        AddLine(out, {kind, l.account, MoneyToPlainText(l.amount), l.description, l.counterparty, TaxName(l.tax),
                      CategoryText(l.category)});
  }
}

}  // namespace

std::size_t BlockText::size() const {
  std::size_t total = 0;
  for (std::string_view piece : pieces_) total += piece.size();
  return total;
}

std::string BlockText::Joined() const {
  std::string out;
  out.reserve(size());
  for (std::string_view piece : pieces_) out += piece;
  return out;
}

std::string& BlockText::Own() {
  owned_.push_back(std::make_unique<std::string>());
  return *owned_.back();
}

void BlockText::AddOwned(std::string& text) { pieces_.push_back(text); }
void BlockText::AddView(std::string_view text) { pieces_.push_back(text); }

BlockText EncodeBlockText(const Book& book) {
  const BookExtension& e = book.extension;
  const JournalList& journal = book.journal;
  BlockText block;
  std::string& head = block.Own();
  head.reserve(64 + 128 * e.counterparties.size());
  head += kBlockHeader;
  head += '\n';
  AddLine(head, {"next", std::to_string(e.nextVoucher)});
  if (!(e.tax == TaxSettings{}))
    AddLine(head, {"tax", TaxMethodName(e.tax.method), e.tax.excludingTax ? "税抜経理" : "税込経理",
                   CategoryText(e.tax.category)});
  for (const auto& [code, tax] : e.accountTax) AddLine(head, {"account-tax", code, InfoOf(tax).name});
  if (!e.closedThrough.empty()) AddLine(head, {"closed", e.closedThrough});
  for (const Counterparty& c : e.counterparties) AddLine(head, {"counterparty", c.code, c.name, c.kana, c.registration});
  block.AddOwned(head);
  // Details in the order of their numbers, so the same book always gives the same block. Where
  // their rows are is found on a second thread meanwhile, and a large book's details are then
  // written in two halves at once.
  const auto findSpans = [&journal] { return SpanIndex(journal, HighestVoucher(journal)); };
  std::future<std::vector<VoucherSpan>> spansFound;
  try {
    spansFound = std::async(std::launch::async, findSpans);
  } catch (const std::system_error&) {
    // no thread to be had: found below
  }
  const std::vector<VoucherDetails::Stored> details = e.details.InOrder();
  const std::vector<VoucherSpan> spans = spansFound.valid() ? spansFound.get() : findSpans();
  std::string& firstHalf = block.Own();
  std::string& secondHalf = block.Own();
  const std::size_t half = details.size() >= 20'000 ? details.size() / 2 : details.size();
  std::future<void> later;
  if (half < details.size()) {
    try {
      later = std::async(std::launch::async, [&] {
        ReserveLarge(secondHalf, (details.size() - half) * 320);
        AddDetailLines(secondHalf, journal, details, half, details.size(), spans);
      });
    } catch (const std::system_error&) {
      // no thread to be had: both halves below
    }
  }
  ReserveLarge(firstHalf, half * 320);
  AddDetailLines(firstHalf, journal, details, 0, later.valid() ? half : details.size(), spans);
  // What a row carries that its record cannot hold, by its voucher and its place in it.
  std::string& rows = block.Own();
  ReserveLarge(rows, journal.RowsWithFullDescriptions() * 160);
  std::size_t place = 0;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const VoucherNumber number = journal.Voucher(i);
    place = i > 0 && number != 0 && journal.Voucher(i - 1) == number ? place + 1 : 0;
    if (number == 0 || !NeedsRowLine(journal, i)) continue;
    const JournalRow row = journal[i];
    AddLine(rows, {"row", std::to_string(number), std::to_string(place), row.counterparty, TaxName(row.debitTax),
                   TaxName(row.creditTax), CategoryText(row.category),
                   journal.DescriptionFits(i) ? std::string_view() : row.description});
  }
  if (later.valid()) later.get();
  block.AddOwned(firstHalf);
  block.AddOwned(secondHalf);
  block.AddOwned(rows);
  // The history last: the events the file held go back as they were read, from where the book
  // keeps them, and the new ones follow, each carrying the hash of the one before it.
  const HistoryLog& h = e.history;
  if (!h.empty()) {
    std::string last;
    std::string& added = block.Own();
    added = h.AddedLines(EncodeHistoryLine, EventHash, last);
    std::string& count = block.Own();
    AddLine(count, {"history", std::to_string(h.size()), last});
    block.AddOwned(count);
    for (std::string_view piece : h.SavedText()) block.AddView(piece);
    block.AddOwned(added);
  }
  return block;
}


bool ForEachBlockRecords(const BlockText& block, const std::function<bool(std::string_view records)>& take) {
  // A few megabytes of records at a time, filled from the pieces as one stream of text.
  constexpr std::size_t kRecordsPerChunk = 16'384;
  std::string chunk;
  std::size_t inRecord = kPayloadPerRecord;  // payload bytes the chunk's last record holds
  const auto flush = [&] {
    if (chunk.empty()) return true;
    const bool taken = take(chunk);
    chunk.clear();
    return taken;
  };
  for (std::string_view piece : block.Pieces()) {
    while (!piece.empty()) {
      if (inRecord == kPayloadPerRecord) {
        if (chunk.size() == kRecordsPerChunk * kRecordSize && !flush()) return false;
        if (chunk.capacity() < kRecordsPerChunk * kRecordSize) chunk.reserve(kRecordsPerChunk * kRecordSize);
        chunk.append(kRecordSize, ' ');
        chunk[chunk.size() - kRecordSize] = kRecordMark;
        inRecord = 0;
      }
      const std::size_t take = std::min(piece.size(), kPayloadPerRecord - inRecord);
      std::memcpy(chunk.data() + chunk.size() - kRecordSize + 1 + inRecord, piece.data(), take);
      inRecord += take;
      piece.remove_prefix(take);
    }
  }
  return flush();
}

std::string BlockRecords(std::string_view block) {
  BlockText text;
  text.AddView(block);
  std::string out;
  ForEachBlockRecords(text, [&](std::string_view records) {
    out += records;
    return true;
  });
  return out;
}

std::optional<std::string> BlockFromRecords(std::string records, std::size_t length) {
  // Each record's text moves down over the marks in place: a large block is never held twice.
  std::size_t out = 0;
  for (std::size_t at = 0; out < length; at += kRecordSize) {
    if (at + 1 > records.size() || records[at] != kRecordMark) return std::nullopt;
    const std::size_t take = std::min(kPayloadPerRecord, length - out);
    if (at + 1 + take > records.size()) return std::nullopt;
    std::memmove(records.data() + out, records.data() + at + 1, take);
    out += take;
  }
  records.resize(length);
  return records;
}

std::size_t Locator::RecordBytes() const {
  return (length + kPayloadPerRecord - 1) / kPayloadPerRecord * kRecordSize;
}

Locator LocatorFor(std::string_view block, std::size_t offset, std::size_t entryCount) {
  return Locator{offset, block.size(), Sha256Hex(block), entryCount};
}

Locator LocatorFor(const BlockText& block, std::size_t offset, std::size_t entryCount) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  bool ok = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
  for (std::string_view piece : block.Pieces()) ok = ok && EVP_DigestUpdate(context, piece.data(), piece.size()) == 1;
  ok = ok && EVP_DigestFinal_ex(context, digest, &size) == 1;
  EVP_MD_CTX_free(context);
  if (!ok) return LocatorFor(block.Joined(), offset, entryCount);
  return Locator{offset, block.size(), Hex(digest, size), entryCount};
}

std::string EncodeLocator(const Locator& locator) {
  std::string record(kRecordSize, ' ');
  std::memcpy(record.data(), kLocatorSignature.data(), kLocatorSignature.size());
  PutNumber(record.data() + kLocatorOffset.offset, kLocatorOffset.width, locator.offset);
  PutNumber(record.data() + kLocatorLength.offset, kLocatorLength.width, locator.length);
  std::memcpy(record.data() + kLocatorHash.offset, locator.sha256.data(), std::min<std::size_t>(64, locator.sha256.size()));
  PutNumber(record.data() + kLocatorEntryCount.offset, kLocatorEntryCount.width, locator.entryCount);
  const std::string check = Hex32(Crc(std::string_view(record).substr(0, kLocatorCheck.offset)));
  std::memcpy(record.data() + kLocatorCheck.offset, check.data(), check.size());
  return record;
}

std::optional<Locator> ReadLocator(std::string_view record, bool& damaged) {
  damaged = false;
  if (record.size() < kRecordSize || record.substr(0, kLocatorSignature.size()) != kLocatorSignature) return std::nullopt;
  const std::string_view check = record.substr(kLocatorCheck.offset, kLocatorCheck.width);
  const auto offset = ReadNumber(record.substr(kLocatorOffset.offset, kLocatorOffset.width));
  const auto length = ReadNumber(record.substr(kLocatorLength.offset, kLocatorLength.width));
  const auto entries = ReadNumber(record.substr(kLocatorEntryCount.offset, kLocatorEntryCount.width));
  if (check != Hex32(Crc(record.substr(0, kLocatorCheck.offset))) || !offset || !length || !entries) {
    damaged = true;
    return std::nullopt;
  }
  return Locator{*offset, *length, std::string(record.substr(kLocatorHash.offset, kLocatorHash.width)), *entries};
}

void SealHistory(HistoryLog& history) { history.Seal(EncodeHistoryLine, EventHash); }

namespace {

// The history's lines as the file holds them: kept as they are, and checked link by link. A
// break is named by the sequence numbers around it; nothing is repaired. lines are views into
// block's text.
void ReadHistory(HistoryLog& history, const std::shared_ptr<const std::string>& block,
                 const std::vector<std::string_view>& lines, std::string_view count, std::string_view lastHash,
                 std::vector<std::string>& notes) {
  history = {};
  std::vector<std::string> problems;
  LineHasher hasher;
  std::string previous;
  // The lines as the file holds them, left in the block's text when they stand together each
  // with its line feed, as a block writes them; an event is decoded only when asked for.
  std::string text;
  std::vector<std::size_t> starts;
  starts.reserve(lines.size());
  const char* blockEnd = block->data() + block->size();
  const char* linesEnd = lines.empty() ? nullptr : lines.back().data() + lines.back().size();
  const bool together = !lines.empty() && linesEnd < blockEnd && *linesEnd == '\n' &&
                        linesEnd - lines.front().data() ==
                            static_cast<std::ptrdiff_t>(std::accumulate(
                                lines.begin(), lines.end(), lines.size() - 1,
                                [](std::size_t sum, std::string_view l) { return sum + l.size(); }));
  std::uint64_t lastSequence = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    starts.push_back(together ? static_cast<std::size_t>(lines[i].data() - lines.front().data()) : text.size());
    if (!together) text.append(lines[i]).append("\n");
    const Parts split = SplitTabs(lines[i]);
    const std::string_view* parts = split.part;
    const auto sequence = ReadNumber(parts[1]);
    const auto at = ReadNumber(parts[2]);
    const auto kind = HistoryKindByCode(parts[3]);
    const auto voucher = ReadNumber(parts[4]);
    if (split.count < 9 || !sequence || !at || !kind || !voucher) {
      problems.push_back("連番 " + (sequence ? std::to_string(*sequence) : std::string("（不明）")) + " の記録が読めません");
      lastSequence = 0;
    } else {
      const std::string shown = std::to_string(*sequence);
      if (*sequence != i + 1) problems.push_back("連番 " + shown + " が " + std::to_string(i + 1) + " 番目にあります（削除または並べ替え）");
      if (parts[8] != previous)
        problems.push_back(i == 0 ? "最初の記録（連番 " + shown + "）の前の記録が削除されています"
                                  : "連番 " + std::to_string(lastSequence) + " が変更されたか、連番 " + shown +
                                        " との間の記録が削除されています");
      lastSequence = *sequence;
    }
    previous = hasher.Hash(lines[i]);
  }
  // The hash the block states is kept, not the one the lines give: an event changed after it was
  // written stays visible through every later save.
  std::string chainEnd = lastHash.empty() && lines.empty() ? std::string() : std::string(lastHash);
  if (together) {
    history.AdoptSaved(block, std::string_view(lines.front().data(), linesEnd + 1 - lines.front().data()),
                       std::move(starts), std::move(chainEnd));
  } else {
    auto owned = std::make_shared<const std::string>(std::move(text));
    const std::string_view all = *owned;
    history.AdoptSaved(std::move(owned), all, std::move(starts), std::move(chainEnd));
  }
  const auto expected = ReadNumber(count);
  if (!lines.empty() || expected.value_or(0) != 0) {
    if (!expected || *expected != lines.size())
      problems.push_back("記録の数が " + std::string(count) + " 件のはずが " + std::to_string(lines.size()) + " 件です");
    else if (lastHash != previous)
      problems.push_back("最後の記録（連番 " + std::to_string(lines.size()) + "）が変更されています");
  }
  if (problems.empty()) return;
  std::string note = "操作履歴が改ざんされています：";
  for (std::size_t i = 0; i < problems.size() && i < 10; ++i) note += (i ? "、" : "") + problems[i];
  if (problems.size() > 10) note += " ほか " + std::to_string(problems.size() - 10) + " 件";
  note += "。記録はそのまま残します。";
  notes.push_back(std::move(note));
}

struct RowLine {
  VoucherNumber number;
  std::size_t place;
  const Parts* parts;
};

}  // namespace

namespace {

// What a stretch of the block's lines (before the history) says.
struct ParsedPart {
  std::vector<VoucherDetails::Kept> kept;  // the details whose rows are there, as written
  std::vector<VoucherNumber> numbers;      // every number a voucher line names
  std::vector<Counterparty> counterparties;
  std::vector<std::string_view> rowLines;  // split when taken, after the scan
  std::optional<TaxSettings> tax;
  std::map<std::string, TaxClass> accountTax;
  std::optional<std::string> closed;
  std::optional<VoucherNumber> next;
  std::vector<VoucherNumber> changed;  // details dropped because their rows changed
};

// A voucher's detail lines as the block keeps them, read.
VoucherDetail DecodeDetailLines(std::string_view text) {
  VoucherDetail detail;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const Parts split = SplitTabs(line);
    const std::string_view* parts = split.part;
    if ((parts[0] != "debit" && parts[0] != "credit") || split.count < 5) continue;
    std::vector<VoucherLine>& side = parts[0] == "debit" ? detail.debit : detail.credit;
    VoucherLine& l = side.emplace_back();
    l.account = Unescaped(parts[1]);
    l.amount = ParseMoney(parts[2]).value_or(0);  // plain decimal: nothing to unescape
    l.description = Unescaped(parts[3]);
    l.counterparty = Unescaped(parts[4]);
    if (split.count >= 6 && !parts[5].empty()) l.tax = TaxClassByName(parts[5]);
    if (split.count >= 7 && !parts[6].empty()) l.category = ReadCategory(parts[6]);
  }
  return detail;
}

// A voucher line's number and hash, and where its detail lines are, while they are read.
struct OpenVoucher {
  VoucherNumber number = 0;
  std::string_view hash;
  const char* begin = nullptr;  // the first detail line
  const char* end = nullptr;    // past the last one
  VoucherDetail amounts;        // the lines' amounts only: whether they pair up
};

// Whole lines; a voucher's lines are never split between two stretches. Reads journal only.
// Details are only checked here, against the rows they were written with, and kept as the
// block's text (block is the whole of it); they are read when asked for.
void ParseLines(std::string_view text, std::string_view block, const JournalList& journal,
                const std::vector<VoucherSpan>& spans, bool withDescription, ParsedPart& out) {
  out.kept.reserve(text.size() / 160);  // a detailed voucher takes some two hundred bytes
  std::optional<OpenVoucher> current;
  OpenVoucher scratch;  // its vectors' room serves every voucher
  const auto close = [&] {
    if (!current) return;
    const VoucherSpan span = current->number < spans.size() ? spans[current->number] : VoucherSpan{};
    if (span.count == 0 || RowsHash(journal, span.first, span.count, withDescription) != current->hash ||
        PairVoucherLines(current->amounts).empty()) {
      out.changed.push_back(current->number);
    } else {
      const char* begin = current->begin != nullptr ? current->begin : current->end;
      out.kept.push_back({current->number, static_cast<std::uint32_t>(current->end - begin),
                          static_cast<std::size_t>(begin - block.data())});
    }
    scratch = std::move(*current);
    current.reset();
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const bool detailLine = line.substr(0, 6) == "debit\t" || line.substr(0, 7) == "credit\t";
    if (!detailLine) close();
    if (line.substr(0, 4) == "row\t") {
      out.rowLines.push_back(line);
      continue;
    }
    const Parts split = SplitTabs(line);
    const std::string_view* parts = split.part;
    const std::string_view kind = parts[0];
    if (detailLine) {
      if (!current) continue;  // no voucher to belong to
      if (current->begin == nullptr) current->begin = line.data();
      current->end = text.data();  // the line and its end
      if (split.count < 5) continue;
      std::vector<VoucherLine>& side = kind == "debit" ? current->amounts.debit : current->amounts.credit;
      side.emplace_back().amount = ParseMoney(parts[2]).value_or(0);  // plain decimal: nothing to unescape
    } else if (kind == "next" && split.count >= 2) {
      out.next = static_cast<VoucherNumber>(std::min<std::uint64_t>(ReadNumber(parts[1]).value_or(1), UINT32_MAX));
    } else if (kind == "counterparty" && split.count >= 5) {
      out.counterparties.push_back({Unescaped(parts[1]), Unescaped(parts[2]), Unescaped(parts[3]), Unescaped(parts[4])});
    } else if (kind == "voucher" && split.count >= 3) {
      const auto number = ReadNumber(parts[1]);
      if (number && *number > 0 && *number <= UINT32_MAX) {
        out.numbers.push_back(static_cast<VoucherNumber>(*number));
        scratch.amounts.debit.clear();
        scratch.amounts.credit.clear();
        current = std::move(scratch);
        current->number = static_cast<VoucherNumber>(*number);
        current->hash = parts[2];
        current->begin = nullptr;
        current->end = text.data();
      }
    } else if (kind == "tax" && split.count >= 4) {
      TaxSettings tax;
      tax.method = TaxMethodByName(parts[1]).value_or(TaxMethod::Exempt);
      tax.excludingTax = parts[2] == "税抜経理";
      tax.category = ReadCategory(parts[3]);
      out.tax = tax;
    } else if (kind == "account-tax" && split.count >= 3) {
      if (const auto c = TaxClassByName(parts[2])) out.accountTax[Unescaped(parts[1])] = *c;
    } else if (kind == "closed" && split.count >= 2) {
      out.closed = Unescaped(parts[1]);
    }
  }
  close();
}

// Takes a later stretch's lines into an earlier one's, as if one scan had read both.
void Absorb(ParsedPart& into, ParsedPart&& later) {
  into.kept.insert(into.kept.end(), later.kept.begin(), later.kept.end());
  into.numbers.insert(into.numbers.end(), later.numbers.begin(), later.numbers.end());
  into.changed.insert(into.changed.end(), later.changed.begin(), later.changed.end());
  into.counterparties.insert(into.counterparties.end(), std::make_move_iterator(later.counterparties.begin()),
                             std::make_move_iterator(later.counterparties.end()));
  into.rowLines.insert(into.rowLines.end(), later.rowLines.begin(), later.rowLines.end());
  if (later.tax) into.tax = later.tax;
  for (auto& [code, tax] : later.accountTax) into.accountTax[code] = tax;
  if (later.closed) into.closed = std::move(later.closed);
  if (later.next) into.next = later.next;
}

// Up to count stretches of text, each starting at a voucher line (or text's start).
std::vector<std::string_view> Stretches(std::string_view text, std::size_t count) {
  std::vector<std::string_view> out;
  std::size_t begin = 0;
  for (std::size_t k = 1; k < count && begin < text.size(); ++k) {
    const std::size_t aim = std::max(begin, text.size() * k / count);
    const std::size_t at = text.find("\nvoucher\t", aim);
    if (at == std::string_view::npos) break;
    out.push_back(text.substr(begin, at + 1 - begin));
    begin = at + 1;
  }
  out.push_back(text.substr(begin));
  return out;
}

}  // namespace

void ApplyBlock(Book& book, std::optional<std::string> block, std::string_view expectedSha256,
                bool locatorFound, bool locatorDamaged, std::size_t unstampedRows,
                std::vector<VoucherNumber> unreadableExtras) {
  BookExtension& e = book.extension;
  JournalList& journal = book.journal;
  std::vector<std::string>& notes = e.openNotes;
  const auto noteUnstamped = [&] {
    notes.push_back("伝票番号のない仕訳が " + std::to_string(unstampedRows) +
                    " 件あります（他のプログラムで追加・変更されたものです）。保存時に新しい伝票番号を付けます。");
  };
  const auto noteDamaged = [&] {
    notes.push_back(
        "拡張データ（伝票の明細・摘要の全文・取引先・税区分）が壊れているため読み込めませんでした。仕訳と残高は通常どおり読み込みました。");
  };
  const VoucherNumber highest = HighestVoucher(journal);
  e.nextVoucher = std::max<VoucherNumber>(e.nextVoucher, highest + 1);
  const auto noteChanged = [&](std::vector<VoucherNumber> changed) {
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    if (!changed.empty())
      notes.push_back("伝票 " + NumberList(changed) +
                      " は他のプログラムで変更されていたため、明細（複数行の内訳・摘要の全文・取引先・税区分）を読み込まず、仕訳のとおりに読み込みました。");
  };
  if (!block) {
    if (locatorDamaged || locatorFound) noteDamaged();
    noteChanged(std::move(unreadableExtras));
    if (locatorFound && unstampedRows > 0 && unstampedRows < journal.size()) noteUnstamped();
    return;
  }
  // Kept by the book for the details and the history it holds, which stay the block's text.
  const std::shared_ptr<const std::string> shared = std::make_shared<const std::string>(std::move(*block));
  std::string_view text = *shared;
  // The history and its events come last. Its chain is checked on a second thread while this one
  // computes the block's hash; both then read the vouchers.
  // memmem: string_view::find stops at every line's start, a million times in a large block.
  std::size_t historyAt = text.size();
  for (std::string_view start : {std::string_view("\nhistory\t"), std::string_view("\nevent\t")}) {
    if (const void* at = ::memmem(text.data(), historyAt, start.data(), start.size()))
      historyAt = static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
  }
  bool blockIntact = false;
  HistoryLog history;
  std::vector<std::string> historyNotes;
  std::exception_ptr historyFailure;
  const auto readHistory = [&] {
    try {
      std::vector<std::string_view> events;
      std::string_view historyCount, historyHash;
      std::string_view rest = std::string_view(*shared).substr(historyAt);
      while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.substr(0, 6) == "event\t") {
          events.push_back(line);
        } else if (line.substr(0, 8) == "history\t") {
          const Parts split = SplitTabs(line);
          if (split.count >= 3) {
            historyCount = split.part[1];
            historyHash = split.part[2];
          }
        }
      }
      ReadHistory(history, shared, events, historyCount, historyHash, historyNotes);
    } catch (...) {
      historyFailure = std::current_exception();
    }
  };
  text = text.substr(0, historyAt);
  const std::string_view header = text.substr(0, text.find('\n'));
  const Parts headerParts = SplitTabs(header);
  const int version = headerParts.part[0] == kBlockSignature && headerParts.count >= 2 && headerParts.part[1] == "1" ? 1 : 2;
  text.remove_prefix(std::min(text.size(), header.size() + 1));
  // The vouchers in stretches, taken in turn by this thread and, once the history is read, by the
  // second; put together in order afterwards.
  // A detail describes its rows only while they are the rows it was written with: each stretch's
  // are checked as it is read.
  const std::vector<VoucherSpan> spans = SpanIndex(journal, highest);
  const std::vector<std::string_view> stretches = Stretches(text, text.size() > (std::size_t{8} << 20) ? 16 : 1);
  std::vector<ParsedPart> parsed(stretches.size());
  std::atomic<std::size_t> nextStretch = 0;
  std::exception_ptr stretchFailure;
  const auto parseStretches = [&](std::exception_ptr& failure) {
    try {
      for (std::size_t k; (k = nextStretch.fetch_add(1)) < stretches.size();) {
        ParseLines(stretches[k], *shared, journal, spans, version == 1, parsed[k]);
      }
    } catch (...) {
      failure = std::current_exception();
      nextStretch = stretches.size();
    }
  };
  std::thread historyThread;
  try {
    historyThread = std::thread([&] {
      readHistory();
      parseStretches(stretchFailure);
    });
  } catch (const std::system_error&) {
    readHistory();  // no thread to be had: all on this one
  }
  struct JoinHistory {
    std::thread& thread;
    ~JoinHistory() {
      if (thread.joinable()) thread.join();
    }
  } joinHistory{historyThread};
  std::exception_ptr mainFailure;
  // The block's hash here while the second thread reads the history, which takes about as long.
  try {
    blockIntact = !locatorDamaged && Sha256Hex(*shared) == expectedSha256;
  } catch (...) {
    mainFailure = std::current_exception();
  }
  if (!mainFailure) parseStretches(mainFailure);
  if (historyThread.joinable()) historyThread.join();
  if (historyFailure) std::rethrow_exception(historyFailure);
  if (stretchFailure) std::rethrow_exception(stretchFailure);
  if (mainFailure) std::rethrow_exception(mainFailure);
  if (parsed.size() > 1) {
    std::size_t kept = 0;
    for (const ParsedPart& part : parsed) kept += part.kept.size();
    parsed[0].kept.reserve(kept);  // merged without growing step by step
  }
  for (std::size_t k = 1; k < parsed.size(); ++k) Absorb(parsed[0], std::move(parsed[k]));
  ParsedPart& whole = parsed[0];
  const std::vector<std::string_view>& rowLines = whole.rowLines;
  // A damaged block gives nothing but its history, which is kept so no save drops it.
  if (!blockIntact) noteDamaged();
  e.history = std::move(history);
  notes.insert(notes.end(), std::make_move_iterator(historyNotes.begin()), std::make_move_iterator(historyNotes.end()));
  if (!blockIntact) {
    noteChanged(std::move(unreadableExtras));
    if (unstampedRows > 0) noteUnstamped();
    return;
  }
  e.counterparties = std::move(whole.counterparties);
  e.nextVoucher = std::max(whole.next.value_or(1), e.nextVoucher);
  e.tax = whole.tax.value_or(TaxSettings{});
  e.accountTax = std::move(whole.accountTax);
  e.closedThrough = std::move(whole.closed).value_or("");
  std::vector<VoucherNumber> changed = std::move(whole.changed);
  // A number given two details describes nothing.
  std::vector<VoucherNumber>& numbers = whole.numbers;
  std::vector<VoucherDetails::Kept>& kept = whole.kept;
  const auto byNumber = [](const VoucherDetails::Kept& a, const VoucherDetails::Kept& b) { return a.number < b.number; };
  if (!std::is_sorted(kept.begin(), kept.end(), byNumber)) std::sort(kept.begin(), kept.end(), byNumber);
  if (!std::is_sorted(numbers.begin(), numbers.end())) std::sort(numbers.begin(), numbers.end());
  if (std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end()) {
    std::vector<VoucherNumber> twice;
    for (auto at = numbers.begin(); (at = std::adjacent_find(at, numbers.end())) != numbers.end(); ++at)
      twice.push_back(*at);
    std::erase_if(kept, [&](const VoucherDetails::Kept& k) { return std::binary_search(twice.begin(), twice.end(), k.number); });
    changed.insert(changed.end(), twice.begin(), twice.end());
  }
  // A first-version detail also held what rows now carry themselves: its rows take it over,
  // and a voucher the rows can say whole keeps no detail.
  std::vector<std::pair<VoucherNumber, VoucherDetail>> given;
  if (version == 1) {
    for (const VoucherDetails::Kept& k : kept) {
      VoucherDetail detail = DecodeDetailLines(std::string_view(*shared).substr(k.offset, k.length));
      const VoucherSpan span = spans[k.number];
      Voucher voucher{std::string(journal[span.first].date), detail, journal.Stamp(span.first)};
      const std::vector<JournalEntry> rows = VoucherRows(voucher, book.accounts);
      for (std::size_t r = 0; r < rows.size() && r < span.count; ++r) {
        JournalEntry row = journal[span.first + r].ToEntry();
        row.description = rows[r].description;
        row.counterparty = rows[r].counterparty;
        journal.Replace(span.first + r, row);
      }
      if (NeedsDetail(detail)) given.emplace_back(k.number, std::move(detail));
    }
    kept.clear();
  }
  // Each row line finds its row by voucher number and place; its full 摘要 only while the row's
  // plain field still holds what it was cut to.
  if (!rowLines.empty()) {
    std::vector<std::uint32_t> firstRow(static_cast<std::size_t>(highest) + 1, UINT32_MAX);
    for (std::size_t i = journal.size(); i-- > 0;) {
      const VoucherNumber number = journal.Voucher(i);
      if (number != 0) firstRow[number] = static_cast<std::uint32_t>(i);
    }
    std::vector<VoucherNumber> lost;
    struct RowExtra {
      std::size_t index;
      std::string counterparty;
      std::optional<TaxClass> debitTax, creditTax;
      std::uint8_t category;
      std::string description;  // empty: the plain field's stands
    };
    std::vector<RowExtra> extras;
    extras.reserve(rowLines.size());
    for (std::string_view line : rowLines) {
      const Parts split = SplitTabs(line);
      if (split.count < 8) continue;
      const std::string_view* parts = split.part;
      const auto number = ReadNumber(parts[1]);
      const auto place = ReadNumber(parts[2]);
      if (!number || !place || *number == 0 || *number > highest || firstRow[*number] == UINT32_MAX ||
          firstRow[*number] + *place >= journal.size() || journal.Voucher(firstRow[*number] + *place) != *number) {
        if (number && *number > 0 && *number <= UINT32_MAX) lost.push_back(static_cast<VoucherNumber>(*number));
        continue;
      }
      const std::size_t index = firstRow[*number] + *place;
      RowExtra extra{index, Unescaped(parts[3]), TaxClassByName(parts[4]), TaxClassByName(parts[5]),
                     ReadCategory(parts[6]), {}};
      if (!parts[7].empty()) {
        std::string description = Unescaped(parts[7]);
        // The field keeps no trailing blanks: a cut that ended in one reads back without it.
        std::string cut = PlainDescription(description);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (cut == journal[index].description)
          extra.description = std::move(description);
        else
          lost.push_back(static_cast<VoucherNumber>(*number));
      }
      extras.push_back(std::move(extra));
    }
    const auto take = [&](JournalRow& row, const RowExtra& extra) {
      if (!extra.counterparty.empty()) row.counterparty = extra.counterparty;
      row.debitTax = extra.debitTax;
      row.creditTax = extra.creditTax;
      row.category = extra.category;
    };
    if (extras.size() > journal.size() / 4) {
      // An older block's line for nearly every row: the rows are stored once more with their
      // texts, in one pass, rather than replaced one by one, which would copy each twice.
      std::vector<std::uint32_t> extraOf(journal.size(), UINT32_MAX);
      for (std::size_t k = 0; k < extras.size(); ++k) extraOf[extras[k].index] = static_cast<std::uint32_t>(k);
      JournalList rebuilt;
      rebuilt.reserve(JournalRoomAfterOpen(journal.size()));
      rebuilt.SetDescriptionsFromFile(true);
      for (std::size_t i = 0; i < journal.size(); ++i) {
        JournalRow row = journal[i];
        if (extraOf[i] != UINT32_MAX) take(row, extras[extraOf[i]]);
        rebuilt.AppendUnsorted(row);
      }
      rebuilt.SetDescriptionsFromFile(false);
      journal = std::move(rebuilt);
      for (RowExtra& extra : extras) {
        if (extra.description.empty()) continue;
        JournalEntry row = journal[extra.index].ToEntry();
        row.description = std::move(extra.description);
        journal.Replace(extra.index, row, false);
      }
    } else {
      for (RowExtra& extra : extras) {
        JournalRow view = journal[extra.index];
        take(view, extra);
        JournalEntry row = view.ToEntry();
        const bool fits = extra.description.empty() && journal.DescriptionFits(extra.index);
        if (!extra.description.empty()) row.description = std::move(extra.description);
        journal.Replace(extra.index, row, fits);
      }
    }
    changed.insert(changed.end(), lost.begin(), lost.end());
  }
  // The details stay the block's text until asked for.
  e.details.Adopt(shared, std::move(kept), DecodeDetailLines);
  for (auto& [number, detail] : given) e.details.Set(number, std::move(detail));
  changed.insert(changed.end(), unreadableExtras.begin(), unreadableExtras.end());
  noteChanged(std::move(changed));
  if (unstampedRows > 0) noteUnstamped();
}

}  // namespace tallimo::book_extension

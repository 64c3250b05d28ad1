#include "book/journal_csv.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

#include "book/book_file.h"
#include "book/csv_records.h"
#include "book/field_codec.h"
#include "core/cp932.h"
#include "core/journal_entry.h"
#include "core/money.h"

namespace tallimo {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 6> kHeaderFields = {"日付",     "借方科目", "借方金額",
                                                           "貸方科目", "貸方金額", "摘要"};

// What the import says of a line it refuses for itself (the entry panel's own texts are in
// core/messages.h).
constexpr const char* kCsvControlCharacter = "改行やタブなどの制御文字は入力できません。";
constexpr const char* kCsvLineTooLongPrefix = "行が長すぎます（";
constexpr const char* kCsvLineTooLongSuffix = "バイトまで）。";

// No journal line comes near this; a file that does is no journal, and reading it on would
// take seconds and gigabytes before saying so.
constexpr std::size_t kLongestCsvLine = 64 * 1024;

// A text a spreadsheet would take for a formula starts with one of these (OWASP's list). Such
// a text leaves with a ' in front, which spreadsheets read as "text follows" and hide; the
// import takes one ' off again. A text that already starts with ' before one of them gets one
// more, so that the way back stays exact.
bool NeedsFormulaGuard(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\'');
  return first != std::string_view::npos && std::string_view("=+-@\t\r").find(text[first]) != std::string_view::npos;
}

std::string GuardFormula(std::string_view text) {
  return NeedsFormulaGuard(text) ? "'" + std::string(text) : std::string(text);
}

void UnguardFormula(std::string& text) {
  if (!text.empty() && text.front() == '\'' && NeedsFormulaGuard(text)) text.erase(0, 1);
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The first physical line longer than kLongestCsvLine (1-based), or 0.
std::size_t FirstOverlongLine(std::string_view text) {
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size() || text[i] == '\n' || text[i] == '\r';
    if (!end) continue;
    if (i - start > kLongestCsvLine) return line;
    if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
    ++line;
  }
  return 0;
}

// "#,##0" as the amount boxes write it, but with the decimals kept, so that what was exported
// comes back the same.
std::string GroupedAmount(Money value) {
  const std::string plain = MoneyToPlainText(value);
  const std::size_t start = plain[0] == '-' ? 1 : 0;
  const std::size_t point = std::min(plain.find('.'), plain.size());
  std::string out = plain.substr(0, start);
  for (std::size_t i = start; i < point; ++i) {
    if (i != start && (point - i) % 3 == 0) out.push_back(',');
    out.push_back(plain[i]);
  }
  out.append(plain, point);
  return out;
}

// Amounts leave as plain numbers; a stored text that is not a number leaves as it is, guarded.
std::string GuardedAmount(std::string_view stored) {
  const std::optional<Money> value = ParseMoney(stored);
  return value ? MoneyToPlainText(*value) : GuardFormula(stored);
}

std::string NormaliseAmount(const std::string& typed) {
  const std::optional<Money> value = ParseMoney(typed);
  return value ? GroupedAmount(*value) : typed;
}

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  std::uint32_t min = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  std::uint32_t code = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

// The offset of the first byte that breaks UTF-8, or npos when the text is sound.
std::size_t FirstNonUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

std::size_t LineAt(std::string_view s, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'))) ++line;
  }
  return line;
}

bool IsBlankRecord(const CsvRecord& record) {
  return std::all_of(record.fields.begin(), record.fields.end(), [](const std::string& f) { return f.empty(); });
}

// The entry panel's checks, then what the book file's fields can hold.
class LineChecker {
 public:
  explicit LineChecker(const AccountTable& accounts) : accounts_(accounts) {}

  // The ready row, or nullopt with the line's messages appended to messages.
  std::optional<JournalEntry> Check(std::vector<std::string>& fields, std::string& messages) {
    for (std::string& field : fields) UnguardFormula(field);
    // The entry panel's boxes hold one line and no control character; a line may not bring one.
    if (std::any_of(fields.begin(), fields.end(), [](const std::string& f) { return HasControlCharacter(f); })) {
      messages += kCsvControlCharacter;
      return std::nullopt;
    }
    EntryTexts texts{std::move(fields[0]), std::move(fields[1]),       NormaliseAmount(fields[2]),
                     std::move(fields[3]), NormaliseAmount(fields[4]), std::move(fields[5])};
    EntryCheck check = ValidateJournalEntry(accounts_, texts);
    for (const std::string& message : check.messages) messages += message;
    const bool fits = CheckFields(texts, check, messages);
    if (!check.ok() || !fits) return std::nullopt;
    return std::move(check.entry);
  }

 private:
  // The stored bytes of a text, or nullopt when code page 932 cannot hold it.
  std::optional<std::size_t> StoredBytes(const std::string& text) {
    scratch_.clear();
    if (!codec_.Encode(text, scratch_)) return std::nullopt;
    return scratch_.size();
  }

  bool CheckFields(const EntryTexts& texts, const EntryCheck& check, std::string& messages) {
    bool representable = true;
    auto length = [&](const std::string& t) {
      const std::optional<std::size_t> n = StoredBytes(t);
      if (!n) representable = false;
      return n.value_or(0);
    };
    length(texts.date);  // any date that passes is stored as yyyy/mm/dd
    const std::size_t debitName = length(texts.debitAccount);
    const std::size_t debitAmount = length(texts.debitAmount);
    const std::size_t creditName = length(texts.creditAccount);
    const std::size_t creditAmount = length(texts.creditAmount);
    const std::size_t description = length(texts.description);

    bool fits = representable;
    if (!representable) messages += msg::kUnsupportedCharacter;
    // Names not in the chart already have their message.
    if (check.ok() && debitName > kEntryAccountBytes) {
      messages += std::string(msg::kNotInChartPrefix) + texts.debitAccount + msg::kCsvNameTooLongSuffix;
      fits = false;
    }
    if (check.ok() && creditName > kEntryAccountBytes) {
      if (texts.creditAccount != texts.debitAccount)
        messages += std::string(msg::kNotInChartPrefix) + texts.creditAccount + msg::kCsvNameTooLongSuffix;
      fits = false;
    }
    if (debitAmount > kEntryAmountBytes || creditAmount > kEntryAmountBytes) {
      messages += msg::kCsvAmountTooLong;
      fits = false;
    }
    if (description > kEntryDescriptionBytes) {
      messages += msg::kDescriptionTooLong;
      fits = false;
    }
    return fits;
  }

  const AccountTable& accounts_;
  FieldCodec codec_;
  std::string scratch_;
};

}  // namespace

std::string CsvLineError::Text() const { return std::to_string(line) + msg::kCsvLineSuffix + message; }

CsvExport ExportJournalCsv(const JournalList& journal, CsvEncoding encoding, const std::optional<CsvPeriod>& period) {
  CsvExport result;
  std::string out;
  out.reserve(64 + journal.size() * 96);
  if (encoding == CsvEncoding::Utf8) out.append(kUtf8Mark);
  AppendCsvRecord(out, {kHeaderFields.begin(), kHeaderFields.end()});
  std::vector<std::string_view> fields(6);
  std::vector<std::size_t> exported;  // journal indexes, to name an entry that cannot be written
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const JournalRow entry = journal[i];
    if (period) {
      const std::optional<Date> date = ParseStoredDate(entry.date);
      if (!date || *date < period->from || *date > period->to) continue;
    }
    // Amounts that read leave as numbers, which spreadsheets should take as numbers; every
    // other text is guarded against being read as a formula.
    const std::string debit = GuardedAmount(entry.debitAmount);
    const std::string credit = GuardedAmount(entry.creditAmount);
    const std::string date = GuardFormula(entry.date), debitAccount = GuardFormula(entry.debitAccount),
                      creditAccount = GuardFormula(entry.creditAccount), description = GuardFormula(entry.description);
    fields = {date, debitAccount, debit, creditAccount, credit, description};
    AppendCsvRecord(out, fields);
    if (encoding == CsvEncoding::Cp932) exported.push_back(i);
  }
  if (encoding == CsvEncoding::Cp932) {
    std::optional<std::string> bytes = Utf8ToCp932(out);
    if (!bytes) {
      FieldCodec codec;
      std::string scratch;
      for (const std::size_t i : exported) {
        const JournalRow e = journal[i];
        scratch.clear();
        if (!codec.Encode(e.date, scratch) || !codec.Encode(e.debitAccount, scratch) ||
            !codec.Encode(e.creditAccount, scratch) || !codec.Encode(e.description, scratch) ||
            !codec.Encode(e.debitAmount, scratch) || !codec.Encode(e.creditAmount, scratch)) {
          result.message = msg::kCsvCannotWriteCp932Prefix + std::to_string(i + 1) + msg::kCsvCannotWriteCp932Suffix;
          return result;
        }
      }
      result.message = msg::kCsvCannotWriteCp932;
      return result;
    }
    out = std::move(*bytes);
  }
  result.ok = true;
  result.bytes = std::move(out);
  return result;
}

CsvImport ReadJournalCsv(const AccountTable& accounts, std::string_view bytes) {
  CsvImport result;
  std::string decoded;
  std::string_view text = bytes;
  if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    text.remove_prefix(kUtf8Mark.size());
    if (const std::size_t bad = FirstNonUtf8(text); bad != std::string_view::npos) {
      result.errors.push_back({LineAt(text, bad), msg::kCsvUnknownEncoding});
      return result;
    }
  } else if (const std::size_t bad = FirstNonUtf8(text); bad != std::string_view::npos) {
    std::optional<std::string> utf8 = Cp932ToUtf8(text);
    if (!utf8) {
      result.errors.push_back({LineAt(text, bad), msg::kCsvUnknownEncoding});
      return result;
    }
    decoded = std::move(*utf8);
    text = decoded;
    result.encoding = CsvEncoding::Cp932;
  }

  if (const std::size_t line = FirstOverlongLine(text); line != 0) {
    result.errors.push_back({line, kCsvLineTooLongPrefix + std::to_string(kLongestCsvLine) + kCsvLineTooLongSuffix});
    return result;
  }
  CsvReader reader(text);
  CsvRecord record;
  const bool hasHeader =
      reader.Next(record) && !record.unclosedQuote &&
      std::equal(record.fields.begin(), record.fields.end(), kHeaderFields.begin(), kHeaderFields.end());
  if (!hasHeader) result.errors.push_back({1, msg::kCsvBadHeader});

  LineChecker checker(accounts);
  std::string messages;
  while (reader.Next(record)) {
    messages.clear();
    if (record.unclosedQuote) {
      messages = msg::kUnclosedQuote;
    } else if (IsBlankRecord(record)) {
      continue;
    } else if (record.fields.size() != kHeaderFields.size()) {
      messages = msg::kCsvFieldCountPrefix + std::to_string(record.fields.size()) + msg::kCsvFieldCountSuffix;
    } else if (std::optional<JournalEntry> entry = checker.Check(record.fields, messages)) {
      if (result.errors.empty()) result.entries.push_back(std::move(*entry));
      continue;
    }
    result.errors.push_back({record.line, messages});
  }
  if (!result.errors.empty()) result.entries.clear();
  return result;
}

namespace {

// What makes two entries the same for the duplicate check; amounts by value, so 1000 and 1,000 agree.
std::string DuplicateKey(std::string_view date, std::string_view debit, std::string_view debitAmount,
                         std::string_view credit, std::string_view creditAmount, std::string_view description) {
  const auto amount = [](std::string_view text) {
    const std::optional<Money> value = ParseMoney(text);
    return value ? MoneyToPlainText(*value) : std::string(text);
  };
  const std::string debitValue = amount(debitAmount), creditValue = amount(creditAmount);
  std::string key;
  for (const std::string_view part :
       {date, debit, std::string_view(debitValue), credit, std::string_view(creditValue), description}) {
    key.append(part);
    key.push_back('\0');  // no field holds a NUL
  }
  return key;
}

}  // namespace

std::vector<bool> FindDuplicateEntries(const JournalList& journal, const std::vector<JournalEntry>& entries) {
  std::unordered_set<std::string> held;
  held.reserve(journal.size());
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const JournalRow row = journal[i];
    held.insert(DuplicateKey(row.date, row.debitAccount, row.debitAmount, row.creditAccount, row.creditAmount,
                             row.description));
  }
  std::vector<bool> duplicate;
  duplicate.reserve(entries.size());
  for (const JournalEntry& e : entries) {
    duplicate.push_back(held.count(DuplicateKey(e.date, e.debitAccount, e.debitAmount, e.creditAccount, e.creditAmount,
                                                e.description)) > 0);
  }
  return duplicate;
}

std::vector<std::size_t> AddImportedEntries(Book& book, std::vector<JournalEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const JournalEntry& a, const JournalEntry& b) { return a.orderKey < b.orderKey; });
  // One merge instead of an insertion per row; the same order as adding them one by one,
  // since a new row goes after every row whose key is not greater.
  JournalList& old = book.journal;
  JournalList merged;
  merged.reserve(old.size() + entries.size());
  std::vector<std::size_t> indexes;
  indexes.reserve(entries.size());
  std::size_t i = 0;
  for (JournalEntry& entry : entries) {
    while (i < old.size() && !(entry.orderKey < old[i].orderKey)) merged.Append(std::move(old[i++]));
    indexes.push_back(merged.size());
    merged.Append(std::move(entry));
  }
  while (i < old.size()) merged.Append(std::move(old[i++]));
  book.journal = std::move(merged);
  return indexes;
}

void RemoveImportedEntries(Book& book, const std::vector<std::size_t>& indexes) {
  JournalList& old = book.journal;
  JournalList kept;
  kept.reserve(old.size() - std::min(old.size(), indexes.size()));
  std::size_t next = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (next < indexes.size() && indexes[next] == i) {
      ++next;
      continue;
    }
    kept.Append(std::move(old[i]));
  }
  book.journal = std::move(kept);
}

}  // namespace tallimo

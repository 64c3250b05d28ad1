#include "book/journal_csv.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "book/book_file.h"
#include "book/csv_records.h"
#include "book/field_codec.h"
#include "core/consumption_tax.h"
#include "core/cp932.h"
#include "core/journal_lines.h"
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
constexpr const char* kCsvEightFieldsPrefix = "項目は8つにしてください（この行は";
constexpr const char* kCsvElevenFieldsPrefix = "項目は11個にしてください（この行は";
constexpr const char* kCsvUnknownTaxClassPrefix = "税区分「";
constexpr const char* kCsvUnknownTaxClassSuffix = "」は税区分の一覧にありません。";
constexpr const char* kCsvUnknownCategoryPrefix = "事業区分「";
constexpr const char* kCsvUnknownCategorySuffix = "」は第1種から第6種で入力してください。";

// The fields of the headers before 税区分: the voucher issue's eight.
constexpr std::size_t kVoucherFields = 8;

// 事業区分 as the file writes it: 第1種 … 第6種; empty for none.
std::string CategoryText(int category) {
  return category >= 1 && category <= kBusinessCategories ? "第" + std::to_string(category) + "種" : std::string();
}

// 1 … 6 for 第1種 … 第6種, 0 for an empty text, nullopt for anything else.
std::optional<std::uint8_t> CategoryOf(std::string_view text) {
  if (text.empty()) return std::uint8_t{0};
  for (int c = 1; c <= kBusinessCategories; ++c)
    if (text == CategoryText(c)) return static_cast<std::uint8_t>(c);
  return std::nullopt;
}

// Every account's default 税区分, by index: the book's setting for the account, else the default
// of its class and name.
std::vector<TaxClass> DefaultClasses(const AccountTable& accounts, const BookExtension& extension) {
  std::vector<TaxClass> classes;
  classes.reserve(accounts.size());
  for (const AccountRecord& a : accounts) {
    const auto own = extension.accountTax.find(a.code);
    classes.push_back(own != extension.accountTax.end() ? own->second : DefaultTaxClass(a.class1, a.name));
  }
  return classes;
}
constexpr const char* kCsvNoPair = "借方か貸方の勘定科目と金額を入力してください。";
const std::string kCsvVoucherNumberPrefix = "伝票番号「";
constexpr const char* kCsvSplitAcrossDates = "」の行の日付が異なります（";
constexpr const char* kCsvLinesSuffix = "）。1つの伝票は同じ日付にしてください。";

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

namespace {

// Writes the CSV rows of the journal's vouchers: plain rows as stored, vouchers kept with their
// lines a row per line (or shared line pair).
class CsvRowWriter {
 public:
  // accounts: the chart whose defaults stand for lines without a class of their own; nullptr
  // writes only the lines' own classes.
  CsvRowWriter(const JournalList& journal, const BookExtension* extension, const AccountTable* accounts)
      : journal_(journal), extension_(extension), accounts_(accounts) {
    if (accounts_ != nullptr) {
      index_.emplace(*accounts_);
      classes_ = DefaultClasses(*accounts_, extension_ != nullptr ? *extension_ : BookExtension{});
    }
    // Rows not yet numbered get what the next save gives them: numbers from the book's next one,
    // in journal order.
    VoucherNumber highest = 0;
    for (std::size_t i = 0; i < journal.size(); ++i) highest = std::max(highest, journal.Voucher(i));
    nextFree_ = std::max<VoucherNumber>(extension != nullptr ? extension->nextVoucher : 1, highest + 1);
    if (extension != nullptr) {
      for (const Counterparty& c : extension->counterparties) {
        ++names_[c.name];
        codes_.insert(c.code);
      }
    }
  }

  // The number row i goes out under; call for every row in journal order.
  VoucherNumber NumberOf(std::size_t i) {
    const VoucherNumber number = journal_.Voucher(i);
    return number != 0 ? number : nextFree_++;
  }

  // True when row i begins a voucher the writer shows (every plain row does).
  bool Begins(std::size_t i) const {
    const VoucherNumber number = journal_.Voucher(i);
    return number == 0 || i == 0 || journal_.Voucher(i - 1) != number || extension_ == nullptr ||
           !extension_->details.Contains(number);
  }

  // Appends the records of the voucher whose first row is i (or of row i alone).
  void Append(std::string& out, std::size_t i, VoucherNumber number) {
    const JournalRow entry = journal_[i];
    const std::string numberText = std::to_string(number);
    const std::optional<VoucherDetail> lines = Detail(journal_.Voucher(i));
    const std::string date = GuardFormula(entry.date);
    if (!lines) {
      // Amounts that read leave as numbers, which spreadsheets should take as numbers; every
      // other text is guarded against being read as a formula.
      const std::string debit = GuardedAmount(entry.debitAmount);
      const std::string credit = GuardedAmount(entry.creditAmount);
      const std::string debitAccount = GuardFormula(entry.debitAccount),
                        creditAccount = GuardFormula(entry.creditAccount),
                        description = GuardFormula(entry.description);
      const std::string counterparty = GuardFormula(CounterpartyText(std::string(entry.counterparty)));
      AppendCsvRecord(out, {date, debitAccount, debit, creditAccount, credit, description, numberText, counterparty,
                            ClassText(entry.debitAccount, entry.debitNo, entry.debitTax),
                            ClassText(entry.creditAccount, entry.creditNo, entry.creditTax),
                            CategoryText(entry.category)});
      return;
    }
    for (const LineRow& laid : LayLinesInRows(*lines)) {
      std::string debitAccount, debit, creditAccount, credit, debitClass, creditClass;
      const VoucherLine* texts = nullptr;
      // The row's 事業区分 is its sales line's, else whichever line has one.
      int category = 0;
      bool salesCategory = false;
      const auto take = [&](const VoucherLine& line, std::string& classText) {
        classText = ClassText(line.account, -1, line.tax);
        const std::optional<TaxClass> effective = TaxClassByName(classText);
        const bool sales = effective && InfoOf(*effective).side == TaxSide::Sales;
        if (line.category != 0 && !salesCategory && (sales || category == 0)) {
          category = line.category;
          salesCategory = sales;
        }
      };
      if (laid.debit) {
        texts = &lines->debit[*laid.debit];
        debitAccount = GuardFormula(texts->account);
        debit = MoneyToPlainText(texts->amount);
        take(*texts, debitClass);
      }
      if (laid.credit) {
        const VoucherLine& line = lines->credit[*laid.credit];
        creditAccount = GuardFormula(line.account);
        credit = MoneyToPlainText(line.amount);
        take(line, creditClass);
        if (texts == nullptr) texts = &line;
      }
      const std::string description = GuardFormula(texts->description);
      const std::string counterparty = GuardFormula(CounterpartyText(texts->counterparty));
      AppendCsvRecord(out, {date, debitAccount, debit, creditAccount, credit, description, numberText, counterparty,
                            debitClass, creditClass, CategoryText(category)});
    }
  }

 private:
  std::optional<VoucherDetail> Detail(VoucherNumber number) const {
    if (extension_ == nullptr || number == 0) return std::nullopt;
    return extension_->details.Find(number);
  }

  // A line's 税区分 by name: its own, else its account's (hint: the stored account number, checked
  // against the name); empty for a side without an account, or when the chart is not known.
  std::string ClassText(std::string_view account, std::int16_t hint, std::optional<TaxClass> own) const {
    if (own) return InfoOf(*own).name;
    if (accounts_ == nullptr || account.empty()) return {};
    std::int16_t index = hint;
    if (index < 0 || static_cast<std::size_t>(index) >= accounts_->size() ||
        (*accounts_)[static_cast<std::size_t>(index)].name != account)
      index = index_->Find(account);
    return InfoOf(index >= 0 ? classes_[static_cast<std::size_t>(index)] : TaxClass::NotSubject).name;
  }

  // The name, which reads back to the same 取引先 unless another has it too or it is some code.
  std::string CounterpartyText(const std::string& code) const {
    if (code.empty() || extension_ == nullptr) return code;
    const Counterparty* found = extension_->FindCounterparty(code);
    if (found == nullptr || found->name.empty()) return code;
    const auto named = names_.find(found->name);
    if (named->second > 1 || codes_.count(found->name) > 0) return code;
    return found->name;
  }

  const JournalList& journal_;
  const BookExtension* extension_;
  const AccountTable* accounts_;
  std::optional<AccountNameIndex> index_;
  std::vector<TaxClass> classes_;
  VoucherNumber nextFree_ = 1;
  std::unordered_map<std::string, int> names_;
  std::unordered_set<std::string> codes_;
};

CsvExport ExportVouchers(const JournalList& journal, const BookExtension* extension, const AccountTable* accounts,
                         CsvEncoding encoding, const std::optional<CsvPeriod>& period) {
  CsvExport result;
  std::string out;
  out.reserve(64 + journal.size() * 100);
  if (encoding == CsvEncoding::Utf8) out.append(kUtf8Mark);
  out.append(kCsvHeader).append("\r\n");
  CsvRowWriter writer(journal, extension, accounts);
  // The rows written, by their first journal index and number, to name one that cannot be written.
  std::vector<std::pair<std::size_t, VoucherNumber>> exported;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const VoucherNumber number = writer.NumberOf(i);
    if (!writer.Begins(i)) continue;
    if (period) {
      const std::optional<Date> date = ParseStoredDate(journal[i].date);
      if (!date || *date < period->from || *date > period->to) continue;
    }
    writer.Append(out, i, number);
    ++result.vouchers;
    if (encoding == CsvEncoding::Cp932) exported.emplace_back(i, number);
  }
  if (encoding == CsvEncoding::Cp932) {
    std::optional<std::string> bytes = Utf8ToCp932(out);
    if (!bytes) {
      std::string scratch;
      for (const auto& [i, number] : exported) {
        scratch.clear();
        writer.Append(scratch, i, number);
        if (!Utf8ToCp932(scratch)) {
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

}  // namespace

CsvExport ExportJournalCsv(const Book& book, CsvEncoding encoding, const std::optional<CsvPeriod>& period) {
  return ExportVouchers(book.journal, &book.extension, &book.accounts, encoding, period);
}

CsvExport ExportJournalCsv(const JournalList& journal, CsvEncoding encoding, const std::optional<CsvPeriod>& period) {
  return ExportVouchers(journal, nullptr, nullptr, encoding, period);
}

namespace {

// Counterparty texts of a file as codes: a code of the master, else a name of it, else a 取引先 to
// add under a new code.
class CounterpartyCodes {
 public:
  explicit CounterpartyCodes(const BookExtension& extension) : master_(extension.counterparties) {}

  std::string Code(const std::string& text) {
    if (text.empty()) return text;
    for (const Counterparty& c : master_)
      if (c.code == text) return c.code;
    for (const Counterparty& c : master_)
      if (c.name == text) return c.code;
    for (const Counterparty& c : added_)
      if (c.name == text) return c.code;
    std::string code;
    do code = NumberedCode(++last_);
    while (Taken(code));
    added_.push_back({code, text, {}, {}});
    return code;
  }

  const std::vector<Counterparty>& Added() const { return added_; }

 private:
  // "0001", "0002" …: a new 取引先's code, which the user may change in the master.
  static std::string NumberedCode(int n) {
    std::string digits = std::to_string(n);
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
  }
  bool Taken(const std::string& code) const {
    const auto has = [&](const Counterparty& c) { return c.code == code; };
    return std::any_of(master_.begin(), master_.end(), has) || std::any_of(added_.begin(), added_.end(), has);
  }

  const std::vector<Counterparty>& master_;
  std::vector<Counterparty> added_;
  int last_ = 0;
};

// The lines of a file with the 伝票番号 and 取引先 columns, gathered into vouchers.
class VoucherLinesReader {
 public:
  VoucherLinesReader(const AccountTable& accounts, const BookExtension& extension)
      : accounts_(accounts),
        extension_(extension),
        codes_(extension),
        index_(accounts),
        classes_(DefaultClasses(accounts, extension)) {}

  // One line's fields; false with messages when the line itself is bad.
  bool Add(std::size_t line, std::vector<std::string>& f, std::string& messages) {
    for (std::string& field : f) UnguardFormula(field);
    if (std::any_of(f.begin(), f.end(), [](const std::string& t) { return HasControlCharacter(t); })) {
      messages += kCsvControlCharacter;
      return false;
    }
    if (f[1].empty() && f[2].empty() && f[3].empty() && f[4].empty()) {
      messages += kCsvNoPair;
      return false;
    }
    bool fits = true;
    for (const std::string* name : {&f[1], &f[3]}) {
      // Code page 932 never takes more bytes than UTF-8, so only a long name needs encoding.
      if (name->size() <= kEntryAccountBytes || FindAccountIndex(accounts_, *name) < 0) continue;
      scratch_.clear();
      if (codec_.Encode(*name, scratch_) && scratch_.size() <= kEntryAccountBytes) continue;
      if (name == &f[3] && f[3] == f[1]) continue;
      messages += std::string(msg::kNotInChartPrefix) + *name + msg::kCsvNameTooLongSuffix;
      fits = false;
    }
    // A line's amount is the largest its pairs can carry; grouped, it must fit the journal's field.
    for (const std::string* amount : {&f[2], &f[4]}) {
      const std::optional<Money> value = ParseMoney(*amount);
      if (value && GroupedAmount(*value).size() > kEntryAmountBytes) {
        messages += msg::kCsvAmountTooLong;
        fits = false;
        break;
      }
    }
    if (!fits) return false;
    // 税区分 and 事業区分: an empty field leaves the line to its account and the book.
    std::optional<TaxClass> debitTax, creditTax;
    for (const auto& [field, tax] : {std::pair{&f[8], &debitTax}, std::pair{&f[9], &creditTax}}) {
      if (field->empty()) continue;
      *tax = TaxClassByName(*field);
      if (!*tax) {
        messages += kCsvUnknownTaxClassPrefix + *field + kCsvUnknownTaxClassSuffix;
        fits = false;
      }
    }
    const std::optional<std::uint8_t> category = CategoryOf(f[10]);
    if (!category) {
      messages += kCsvUnknownCategoryPrefix + f[10] + kCsvUnknownCategorySuffix;
      fits = false;
    }
    if (!fits) return false;
    const bool hasDebit = !f[1].empty() || !f[2].empty();
    const bool hasCredit = !f[3].empty() || !f[4].empty();
    // The class a line keeps: none when its account gives that class anyway.
    const auto own = [&](const std::string& account, std::optional<TaxClass> tax) -> std::optional<TaxClass> {
      const std::int16_t index = index_.Find(account);
      if (tax && index >= 0 && classes_[static_cast<std::size_t>(index)] == *tax) return std::nullopt;
      return tax;
    };
    const auto isSales = [&](const std::string& account, std::optional<TaxClass> tax) {
      const std::int16_t index = index_.Find(account);
      const TaxClass effective =
          tax ? *tax : index >= 0 ? classes_[static_cast<std::size_t>(index)] : TaxClass::NotSubject;
      return InfoOf(effective).side == TaxSide::Sales;
    };
    // The 事業区分 is the sales line's: the credit line's unless only the debit line sells.
    const bool categoryOnCredit =
        hasCredit && (isSales(f[3], creditTax) || !hasDebit || !isSales(f[1], debitTax));
    const std::string code = codes_.Code(f[7]);
    Pending* voucher = nullptr;
    if (!f[6].empty()) {
      const auto [found, fresh] = byNumber_.emplace(f[6], pending_.size());
      if (!fresh) voucher = &pending_[found->second];
    }
    if (voucher == nullptr) {
      voucher = &pending_.emplace_back();
      voucher->number = f[6];
      voucher->texts.date = f[0];
      voucher->day = ParseDate(f[0]);
    } else {
      const std::optional<Date> day = ParseDate(f[0]);
      if (day != voucher->day || (!day && f[0] != voucher->texts.date)) voucher->split = true;
    }
    voucher->lines.push_back(line);
    if (hasDebit) {
      voucher->texts.debit.push_back({f[1], f[2], f[5], code});
      voucher->debitTaxes.push_back({own(f[1], debitTax), categoryOnCredit ? std::uint8_t{0} : *category});
    }
    if (hasCredit) {
      voucher->texts.credit.push_back({f[3], f[4], f[5], code});
      voucher->creditTaxes.push_back({own(f[3], creditTax), categoryOnCredit ? *category : std::uint8_t{0}});
    }
    return true;
  }

  // Checks every voucher gathered: the sound ones into import, the others into its errors.
  void Finish(CsvImport& import) {
    BookExtension withAdded;
    withAdded.counterparties = extension_.counterparties;
    withAdded.counterparties.insert(withAdded.counterparties.end(), codes_.Added().begin(), codes_.Added().end());
    for (Pending& p : pending_) {
      std::string lines;
      for (const std::size_t line : p.lines) lines += (lines.empty() ? "" : "・") + std::to_string(line) + "行目";
      if (p.split) {
        import.errors.push_back(
            {p.lines.front(), kCsvVoucherNumberPrefix + p.number + kCsvSplitAcrossDates + lines + kCsvLinesSuffix});
        continue;
      }
      if (std::optional<Voucher> simple = SimpleVoucher(p)) {
        GiveTaxes(p, *simple);
        import.vouchers.push_back(std::move(*simple));
        import.voucherLines.push_back(std::move(p.lines));
        continue;
      }
      VoucherCheck check = ValidateVoucher(accounts_, withAdded, p.texts);
      if (!check.ok()) {
        std::string messages;
        for (const std::string& m : check.messages) messages += m;
        import.errors.push_back({p.lines.front(), messages + Naming(p)});
        continue;
      }
      GiveTaxes(p, *check.voucher);
      import.vouchers.push_back(std::move(*check.voucher));
      import.voucherLines.push_back(std::move(p.lines));
    }
    import.newCounterparties = codes_.Added();
  }

 private:
  // What a line keeps beyond its texts.
  struct LineTax {
    std::optional<TaxClass> tax;
    std::uint8_t category = 0;
  };
  struct Pending {
    std::string number;
    std::optional<Date> day;
    VoucherTexts texts;
    std::vector<LineTax> debitTaxes, creditTaxes;  // beside texts.debit and texts.credit
    std::vector<std::size_t> lines;
    bool split = false;  // lines of several dates
  };

  // The checked voucher's lines are the texts' lines in their order.
  static void GiveTaxes(const Pending& p, Voucher& voucher) {
    for (std::size_t i = 0; i < voucher.lines.debit.size() && i < p.debitTaxes.size(); ++i) {
      voucher.lines.debit[i].tax = p.debitTaxes[i].tax;
      voucher.lines.debit[i].category = p.debitTaxes[i].category;
    }
    for (std::size_t i = 0; i < voucher.lines.credit.size() && i < p.creditTaxes.size(); ++i) {
      voucher.lines.credit[i].tax = p.creditTaxes[i].tax;
      voucher.lines.credit[i].category = p.creditTaxes[i].category;
    }
  }

  // A voucher of one line a side without a 取引先 whose 摘要 the journal field holds, checked as
  // the entry panel checks an entry (which is what ValidateVoucher would find of it, at the cost of
  // a look-up table per voucher); nullopt for any other voucher or a fault, which ValidateVoucher
  // then words.
  std::optional<Voucher> SimpleVoucher(const Pending& p) const {
    if (p.texts.debit.size() != 1 || p.texts.credit.size() != 1) return std::nullopt;
    const VoucherLineTexts& d = p.texts.debit[0];
    const VoucherLineTexts& c = p.texts.credit[0];
    if (!d.counterparty.empty() || !c.counterparty.empty() || d.description != c.description ||
        !FitsPlainDescription(d.description))
      return std::nullopt;
    const EntryCheck check = ValidateJournalEntry(accounts_, {p.texts.date, d.account, NormaliseAmount(d.amount),
                                                              c.account, NormaliseAmount(c.amount), d.description});
    if (!check.ok()) return std::nullopt;
    const JournalEntry& e = *check.entry;
    return Voucher{e.date, LinesOfRow(e.View()), {}};
  }

  // After a voucher's message when it took several lines: "（伝票番号「9」: 2行目・3行目）".
  static std::string Naming(const Pending& p) {
    if (p.lines.size() < 2) return {};
    std::string lines;
    for (const std::size_t line : p.lines) lines += (lines.empty() ? "" : "・") + std::to_string(line) + "行目";
    return "（" + kCsvVoucherNumberPrefix + p.number + "」: " + lines + "）";
  }

  const AccountTable& accounts_;
  const BookExtension& extension_;
  CounterpartyCodes codes_;
  const AccountNameIndex index_;
  const std::vector<TaxClass> classes_;
  std::vector<Pending> pending_;  // by first line
  std::unordered_map<std::string, std::size_t> byNumber_;
  FieldCodec codec_;
  std::string scratch_;
};

// The fields of kCsvHeader (and, its first eight, of the voucher issue's header).
std::vector<std::string_view> VoucherHeaderFields() {
  std::vector<std::string_view> fields;
  std::string_view header = kCsvHeader;
  for (std::size_t comma; (comma = header.find(',')) != std::string_view::npos; header.remove_prefix(comma + 1))
    fields.push_back(header.substr(0, comma));
  fields.push_back(header);
  return fields;
}

}  // namespace

CsvImport ReadJournalCsv(const AccountTable& accounts, std::string_view bytes) {
  return ReadJournalCsv(accounts, BookExtension{}, bytes);
}

CsvImport ReadJournalCsv(const AccountTable& accounts, const BookExtension& extension, std::string_view bytes) {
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
  const std::vector<std::string_view> voucherHeader = VoucherHeaderFields();
  const bool read = reader.Next(record) && !record.unclosedQuote;
  const bool withTaxes =
      read && std::equal(record.fields.begin(), record.fields.end(), voucherHeader.begin(), voucherHeader.end());
  const bool withVouchers =
      withTaxes || (read && std::equal(record.fields.begin(), record.fields.end(), voucherHeader.begin(),
                                       voucherHeader.begin() + kVoucherFields));
  // Under the longer headers a line may also have the six fields of old, or the eight of vouchers.
  const std::size_t headerFields = withTaxes ? voucherHeader.size() : kVoucherFields;
  const bool hasHeader = withVouchers || (read && std::equal(record.fields.begin(), record.fields.end(),
                                                             kHeaderFields.begin(), kHeaderFields.end()));
  if (!hasHeader) result.errors.push_back({1, msg::kCsvBadHeader});

  if (withVouchers) {
    VoucherLinesReader vouchers(accounts, extension);
    std::string messages;
    while (reader.Next(record)) {
      messages.clear();
      if (record.unclosedQuote) {
        messages = msg::kUnclosedQuote;
      } else if (IsBlankRecord(record)) {
        continue;
      } else if (record.fields.size() != headerFields && record.fields.size() != kHeaderFields.size() &&
                 record.fields.size() != kVoucherFields) {
        messages = (withTaxes ? kCsvElevenFieldsPrefix : kCsvEightFieldsPrefix) + std::to_string(record.fields.size()) +
                   msg::kCsvFieldCountSuffix;
      } else if (record.fields.resize(voucherHeader.size()); vouchers.Add(record.line, record.fields, messages)) {
        continue;
      }
      result.errors.push_back({record.line, messages});
    }
    vouchers.Finish(result);
    std::stable_sort(result.errors.begin(), result.errors.end(),
                     [](const CsvLineError& a, const CsvLineError& b) { return a.line < b.line; });
    if (!result.errors.empty()) {
      result.vouchers.clear();
      result.voucherLines.clear();
      result.newCounterparties.clear();
      return result;
    }
    const ImportedRowMaker rows(accounts);
    for (const Voucher& voucher : result.vouchers) {
      std::vector<JournalEntry> made = rows.Rows(voucher);
      std::move(made.begin(), made.end(), std::back_inserter(result.entries));
    }
    return result;
  }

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
      if (result.errors.empty()) {
        result.vouchers.push_back({entry->date, LinesOfRow(entry->View()), {}});
        result.voucherLines.push_back({record.line});
        result.entries.push_back(std::move(*entry));
      }
      continue;
    }
    result.errors.push_back({record.line, messages});
  }
  if (!result.errors.empty()) {
    result.entries.clear();
    result.vouchers.clear();
    result.voucherLines.clear();
  }
  return result;
}

std::string CounterpartiesAddedText(std::size_t added) {
  return added == 0 ? std::string() : "取引先を" + std::to_string(added) + "件追加しました。";
}

std::vector<JournalEntry> ImportedRows(const Voucher& voucher, const AccountTable& accounts) {
  return ImportedRowMaker(accounts).Rows(voucher);
}

std::vector<JournalEntry> ImportedRowMaker::Rows(const Voucher& voucher) const {
  const VoucherDetail& lines = voucher.lines;
  if (lines.debit.size() != 1 || lines.credit.size() != 1 || NeedsDetail(lines) ||
      lines.debit[0].amount != lines.credit[0].amount) {
    std::vector<JournalEntry> rows = VoucherRows(voucher, accounts_);
    for (JournalEntry& row : rows) {
      if (const std::optional<Money> amount = ParseMoney(row.debitAmount))
        row.debitAmount = row.creditAmount = GroupedAmount(*amount);
    }
    return rows;
  }
  // One pair, as VoucherRows would make it.
  const VoucherLine& d = lines.debit[0];
  const VoucherLine& c = lines.credit[0];
  const std::optional<Date> date = ParseDate(voucher.date);
  std::vector<JournalEntry> rows(1);
  JournalEntry& e = rows[0];
  e.date = voucher.date;
  e.debitAccount = d.account;
  e.creditAccount = c.account;
  e.debitAmount = e.creditAmount = GroupedAmount(d.amount);
  e.description = d.description;
  e.debitNo = index_.Find(d.account);
  e.creditNo = index_.Find(c.account);
  e.orderKey = date ? date->ToCompactText() : std::string();
  if (e.debitNo >= 0) {
    const std::string& code = accounts_[static_cast<std::size_t>(e.debitNo)].code;
    std::size_t end = 0;
    for (int n = 0; n < 3 && end < code.size(); ++n) {
      const auto lead = static_cast<unsigned char>(code[end]);
      end += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    e.orderKey += code.substr(0, std::min(end, code.size()));
  }
  e.stamp = voucher.stamp;
  e.counterparty = d.counterparty;
  e.debitTax = d.tax;
  e.creditTax = c.tax;
  e.category = d.category != 0 ? d.category : c.category;
  return rows;
}

std::vector<bool> FindDuplicateVouchers(const JournalList& journal, const CsvImport& import) {
  const std::vector<bool> rows = FindDuplicateEntries(journal, import.entries);
  std::vector<bool> vouchers;
  vouchers.reserve(import.vouchers.size());
  std::size_t next = 0;
  for (const Voucher& voucher : import.vouchers) {
    const std::size_t count = PairVoucherLines(voucher.lines).size();
    bool all = count > 0;
    for (std::size_t i = next; i < next + count && i < rows.size(); ++i) all = all && rows[i];
    vouchers.push_back(all);
    next += count;
  }
  return vouchers;
}

std::size_t LinesOf(const CsvImport& import, const std::vector<bool>& marked) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < import.vouchers.size() && i < marked.size(); ++i)
    if (marked[i]) lines += import.voucherLines[i].size();
  return lines;
}

void DropVouchers(CsvImport& import, const std::vector<bool>& marked) {
  CsvImport kept;
  std::size_t next = 0;
  for (std::size_t i = 0; i < import.vouchers.size(); ++i) {
    const std::size_t count = PairVoucherLines(import.vouchers[i].lines).size();
    if (i >= marked.size() || !marked[i]) {
      for (std::size_t r = next; r < next + count && r < import.entries.size(); ++r)
        kept.entries.push_back(std::move(import.entries[r]));
      kept.vouchers.push_back(std::move(import.vouchers[i]));
      kept.voucherLines.push_back(std::move(import.voucherLines[i]));
    }
    next += count;
  }
  // Only the 取引先 the kept vouchers name are still to be added.
  for (Counterparty& c : import.newCounterparties) {
    const auto names = [&](const Voucher& v) {
      const auto has = [&](const VoucherLine& l) { return l.counterparty == c.code; };
      return std::any_of(v.lines.debit.begin(), v.lines.debit.end(), has) ||
             std::any_of(v.lines.credit.begin(), v.lines.credit.end(), has);
    };
    if (std::any_of(kept.vouchers.begin(), kept.vouchers.end(), names)) kept.newCounterparties.push_back(std::move(c));
  }
  import.vouchers = std::move(kept.vouchers);
  import.voucherLines = std::move(kept.voucherLines);
  import.entries = std::move(kept.entries);
  import.newCounterparties = std::move(kept.newCounterparties);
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

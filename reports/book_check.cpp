// The book check. Every check reads the book as the reports read it, so that what the
// reports skip, count as 0 or send nowhere is exactly what the check names.
#include "reports/book_check.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "core/book_tax.h"
#include "core/checked_money.h"
#include "core/classification.h"
#include "core/consumption_tax.h"
#include "core/date.h"
#include "core/money.h"
#include "reports/aggregation.h"
#include "reports/report_catalogue.h"
#include "reports/report_runner.h"

namespace tallimo {
namespace {

constexpr std::size_t kFirstAccountRecord = kFirstAccountRecordNumber;
constexpr std::size_t kFirstEntryRecord = kFirstEntryRecordNumber;

std::string Quoted(std::string_view text) { return std::string("「").append(text).append("」"); }

class ProblemList {
 public:
  void Add(std::size_t record, BookProblemKind kind, std::string detail) {
    problems_.push_back(BookProblem{record, kind, std::move(detail)});
  }
  void Append(ProblemList&& other) {
    for (BookProblem& p : other.problems_) problems_.push_back(std::move(p));
  }
  std::vector<BookProblem> Sorted() {
    // By record; the whole-book totals (record 0) last.
    auto key = [](const BookProblem& p) { return p.record == 0 ? SIZE_MAX : p.record; };
    std::stable_sort(problems_.begin(), problems_.end(),
                     [&](const BookProblem& a, const BookProblem& b) { return key(a) < key(b); });
    return std::move(problems_);
  }

 private:
  std::vector<BookProblem> problems_;
};

void CheckCounts(const BookFileFacts& facts, ProblemList& out) {
  // Counts that do not read make a file no book at all: the reader refuses it, and so no check runs.
  if (!facts.accountCount || !facts.entryCount || !facts.expectedSize) return;
  const std::string counts =
      "勘定科目数 " + std::to_string(*facts.accountCount) + "、仕訳数 " + std::to_string(*facts.entryCount);
  const std::uintmax_t expected = *facts.expectedSize;
  if (facts.fileSize < expected) {
    out.Add(1, BookProblemKind::Counts,
            counts + " には " + std::to_string(expected) + " バイト要りますが、ファイルは " +
                std::to_string(facts.fileSize) + " バイトしかありません。");
  } else if (facts.fileSize > expected) {
    out.Add(1, BookProblemKind::Counts,
            counts + " の示す " + std::to_string(expected) + " バイトの後に、読まれない " +
                std::to_string(facts.fileSize - expected) + " バイトがあります。");
  }
  if (facts.entryLikeRecordsBeyond > 0)
    out.Add(1, BookProblemKind::Counts, EntriesBeyondCountText(facts.entryLikeRecordsBeyond));
}

// Whether (class1, class2, class3) is a cell path of the classification table.
bool IsKnownClass(const AccountRecord& a) {
  const ClassificationTable& t = Classes();
  for (int k1 = 1; k1 <= 6; ++k1) {
    if (t.At(k1, 1, 1).empty() || t.At(k1, 1, 1) != a.class1) continue;
    for (int k2 = 2; k2 <= 6; ++k2) {
      if (t.At(k1, k2, 1).empty() || t.At(k1, k2, 1) != a.class2) continue;
      if (!HasClass3Rows(a.class1, a.class2)) return a.class3.empty();
      for (int k3 = 2; k3 <= 4; ++k3)
        if (!t.At(k1, k2, k3).empty() && t.At(k1, k2, k3) == a.class3) return true;
      return false;
    }
  }
  return false;
}

void CheckAccounts(const AccountTable& accounts, ProblemList& out) {
  // The one empty record of a book without accounts is a placeholder, not an account.
  if (accounts.size() == 1 && accounts[0].name.empty() && accounts[0].class1.empty() && accounts[0].code.empty())
    return;
  std::map<std::string, std::size_t> names, codes;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const AccountRecord& a = accounts[i];
    const std::size_t record = kFirstAccountRecord + i;
    if (const auto [at, fresh] = names.try_emplace(a.name, record); !fresh) {
      out.Add(record, BookProblemKind::DuplicateName,
              "勘定科目名" + Quoted(a.name) + "はレコード " + std::to_string(at->second) +
                  " と同じです。この科目への仕訳はすべてそちらに集計されます。");
    }
    if (!a.code.empty()) {
      if (const auto [at, fresh] = codes.try_emplace(a.code, record); !fresh) {
        out.Add(record, BookProblemKind::DuplicateCode,
                "コード" + Quoted(a.code) + "はレコード " + std::to_string(at->second) + " と同じです。");
      }
    }
    if (!IsKnownClass(a)) {
      out.Add(
          record, BookProblemKind::UnknownClass,
          Quoted(a.name) + "の所属" + Quoted(a.class1 + "／" + a.class2 + "／" + a.class3) + "は分類表にありません。");
    }
  }
}

// Opening balances of accounts the statements read as income-statement accounts: each period's
// income statement adds the opening balance again.
void CheckOpeningBalances(const AccountTable& accounts, ProblemList& out) {
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const AccountRecord& a = accounts[i];
    if (a.openingBalance == 0 || a.name.empty() || IsBalanceSheetClass(a.class1)) continue;
    out.Add(kFirstAccountRecord + i, BookProblemKind::Opening,
            Quoted(a.name) + "（所属1" + Quoted(a.class1) + "）の期首残高 " + FormatMoney(a.openingBalance) +
                " は、損益計算書のどの期間にも足されます。期首残高を持つのは資産・負債・資本の科目だけです。");
  }
}

// Line ends, tabs, NUL and the like: the entry panel takes none, the list shows only a text's
// first line, and the reports print them as they are.
void CheckControlCharacters(std::size_t record, const JournalRow& entry, ProblemList& out) {
  const auto hasControl = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < 0x20 || byte == 0x7F;
    });
  };
  const std::pair<const char*, std::string_view> fields[] = {
      {"日付", entry.date},          {"借方", entry.debitAccount},     {"借方金額", entry.debitAmount},
      {"貸方", entry.creditAccount}, {"貸方金額", entry.creditAmount}, {"適用", entry.description}};
  for (const auto& [label, text] : fields) {
    if (hasControl(text))
      out.Add(record, BookProblemKind::Control, std::string(label) + "に改行やタブなどの制御文字があります。");
  }
}

// The amount, read once; one that does not read is named.
std::optional<Money> CheckAmount(std::size_t record, const char* label, std::string_view text, ProblemList& out) {
  bool tooLarge = false;
  const std::optional<Money> amount = ParseMoney(text, tooLarge);
  if (!amount) {
    out.Add(record, BookProblemKind::Amount,
            std::string(label) + Quoted(text) +
                (tooLarge ? "は扱える金額より大きく、0として集計されます。" : "は数値でなく、0として集計されます。"));
  }
  return amount;
}

ReportRequest WholeBook(ReportKind kind) {
  ReportRequest request;
  request.kind = kind;
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = OpenStartDate();
  request.toDate = OpenEndDate();
  request.carryForward = true;
  return request;
}

// Totals beyond the single balances: the ledgers' month sums and the statements' group and
// class totals, over the whole book.
void CheckTotals(const Book& book, ProblemList& out) {
  const ReportOutcome walked = CheckAllLedgerSums(book, WholeBook(ReportKind::AllLedgers));
  if (!walked.error.empty()) out.Add(0, BookProblemKind::SumRange, walked.error);
  for (ReportKind kind : {ReportKind::BalanceSheet, ReportKind::IncomeStatement}) {
    ReportView view;
    // The sheet's totals that differ (the profit check's own warning has its causes named above).
    const ReportWarning totalsDiffer = [&out](const std::string& message) {
      if (message != msg::kProfitMismatch) out.Add(0, BookProblemKind::Totals, "貸借対照表: " + message);
    };
    const ReportOutcome built = BuildReport(book, WholeBook(kind), view, totalsDiffer);
    if (!built.error.empty()) {
      out.Add(0, BookProblemKind::SumRange, std::string(ReportEntryOf(kind).title) + ": " + built.error);
    }
  }
}

}  // namespace

const char* BookProblemKindText(BookProblemKind kind) {
  static constexpr std::pair<BookProblemKind, const char*> kTexts[] = {
      {BookProblemKind::Date, "日付"},
      {BookProblemKind::Amount, "金額"},
      {BookProblemKind::AmountsDiffer, "貸借不一致"},
      {BookProblemKind::UnknownName, "科目なし"},
      {BookProblemKind::DuplicateName, "科目名重複"},
      {BookProblemKind::DuplicateCode, "コード重複"},
      {BookProblemKind::UnknownClass, "所属"},
      {BookProblemKind::Encoding, "文字コード"},
      {BookProblemKind::Counts, "件数"},
      {BookProblemKind::SumRange, "合計"},
      {BookProblemKind::Uncounted, "集計外"},
      {BookProblemKind::Opening, "期首残高"},
      {BookProblemKind::Totals, "貸借合計"},
      {BookProblemKind::Control, "制御文字"},
      {BookProblemKind::Extension, "拡張データ"},
      {BookProblemKind::TaxClass, "税区分"},
  };
  for (const auto& [k, text] : kTexts) {
    if (k == kind) return text;
  }
  return "";
}

std::string BookProblemLine(const BookProblem& problem) {
  const std::string record = problem.record == 0 ? "-" : "レコード " + std::to_string(problem.record);
  return record + "\t" + BookProblemKindText(problem.kind) + "\t" + problem.detail;
}

namespace {

// Lines whose 税区分 belongs to the other side of the business than their account: a sales class
// (課税売上, 非課税売上, 輸出免税) on a 費用 account, a purchase class on a 収益 account. Such a
// line is counted on the wrong side of the return. A voucher's line the journal keeps as several
// pairs is named once.
class TaxClassChecker {
 public:
  explicit TaxClassChecker(const Book& book) : book_(book), classes_(AccountTaxClasses(book)) {}

  void Check(std::size_t record, const JournalRow& row, std::int16_t debit, std::int16_t credit, ProblemList& out) {
    const VoucherNumber number = row.stamp.voucher;
    if (number == 0 || number != voucher_) named_.clear();
    voucher_ = number;
    CheckLine(record, row, "借方", debit, row.debitTax, out);
    CheckLine(record, row, "貸方", credit, row.creditTax, out);
  }

 private:
  void CheckLine(std::size_t record, const JournalRow& row, const char* side, std::int16_t index,
            std::optional<TaxClass> own, ProblemList& out) {
    if (index < 0) return;
    const AccountRecord& account = book_.accounts[static_cast<std::size_t>(index)];
    const TaxClass taxClass = LineTaxClass(classes_, index, own);
    const TaxSide taxSide = InfoOf(taxClass).side;
    const bool contradicts = (taxSide == TaxSide::Sales && account.class1 == "費用") ||
                             (taxSide == TaxSide::Purchase && account.class1 == "収益");
    if (!contradicts) return;
    const std::string key = std::string(side) + account.name + InfoOf(taxClass).name;
    if (std::find(named_.begin(), named_.end(), key) != named_.end()) return;
    named_.push_back(key);
    const std::string number = row.stamp.voucher == 0 ? std::string() : " 伝票番号 " + std::to_string(row.stamp.voucher);
    out.Add(record, BookProblemKind::TaxClass,
            std::string(row.date) + number + ": " + side + Quoted(account.name) + "（" + account.class1 + "）の税区分" +
                Quoted(InfoOf(taxClass).name) + "は" +
                (taxSide == TaxSide::Sales ? "売上の税区分で、費用の科目には使えません。"
                                           : "仕入の税区分で、収益の科目には使えません。"));
  }

  const Book& book_;
  const std::vector<TaxClass> classes_;
  VoucherNumber voucher_ = 0;
  std::vector<std::string> named_;  // the voucher's lines named so far
};

}  // namespace

std::vector<BookProblem> CheckFileCounts(const BookFileFacts& facts) {
  ProblemList out;
  CheckCounts(facts, out);
  return out.Sorted();
}

std::vector<BookProblem> CheckBook(const Book& book, const BookFileFacts* facts) {
  ProblemList out;
  if (facts != nullptr) {
    CheckCounts(*facts, out);
    for (const UndecodableField& f : facts->undecodable) {
      out.Add(f.record, BookProblemKind::Encoding,
              f.field + "にシフトJIS（コードページ932）でない文字があり、正しく表示されません。");
    }
  }
  // What the read found wrong with the extension: record 2 says where it lies.
  for (const std::string& note : book.extension.openNotes) out.Add(2, BookProblemKind::Extension, note);
  CheckAccounts(book.accounts, out);
  CheckOpeningBalances(book.accounts, out);

  // The totals read nothing the rest writes: they are worked out on a second core meanwhile and
  // kept only when every balance fits (below).
  ProblemList totals;
  std::future<void> totalsDone;
  try {
    totalsDone = std::async(std::launch::async, [&book, &totals] { CheckTotals(book, totals); });
  } catch (const std::system_error&) {
    CheckTotals(book, totals);  // no thread to be had: here, in turn
  }

  // Record numbers of the journal rows: from the file when known, else by position.
  std::vector<std::size_t> positions;
  const std::vector<std::size_t>* records = &positions;
  if (facts != nullptr && facts->entryRecords.size() == book.journal.size()) {
    records = &facts->entryRecords;
  } else {
    positions.resize(book.journal.size());
    for (std::size_t e = 0; e < positions.size(); ++e) positions[e] = kFirstEntryRecord + e;
  }

  // Each entry on its own, and the running balances account by account in journal order, as
  // the ledgers run them from the opening balance: the entry at which one first leaves the
  // range is named.
  const AccountTable& accounts = book.accounts;
  std::vector<CheckedMoney> balances;
  std::vector<int> debitSigns;
  std::vector<int> creditSigns;
  balances.reserve(accounts.size());
  for (const AccountRecord& a : accounts) {
    balances.emplace_back(a.openingBalance);
    debitSigns.push_back(SideSign(Side::Debit, a.class1));
    creditSigns.push_back(SideSign(Side::Credit, a.class1));
  }
  std::vector<bool> reported(accounts.size(), false);
  // Accounts of a class the sign rule does not know count as 0 everywhere: what they hold,
  // debit less credit, is named once at the end. Unknown classes have their own line above.
  std::vector<CheckedMoney> uncounted(accounts.size());
  std::vector<bool> posted(accounts.size(), false);
  bool balanceOutOfRange = false;
  const EntryAccountFinder finder(accounts);
  StoredDateReader dates;
  TaxClassChecker taxClasses(book);
  for (std::size_t e = 0; e < book.journal.size(); ++e) {
    const JournalRow entry = book.journal[e];
    const std::size_t record = (*records)[e];
    const std::optional<Date> date = dates.Read(entry.date);
    if (!date) {
      out.Add(
          record, BookProblemKind::Date,
          "日付" + Quoted(entry.date) + "は1900/01/01から9999/12/31までの日付として読めず、どの帳票にも載りません。");
    }
    const std::optional<Money> debit = CheckAmount(record, "借方金額", entry.debitAmount, out);
    const std::optional<Money> credit = CheckAmount(record, "貸方金額", entry.creditAmount, out);
    if (debit && credit && *debit != *credit) {
      out.Add(record, BookProblemKind::AmountsDiffer,
              "借方金額" + Quoted(entry.debitAmount) + "と貸方金額" + Quoted(entry.creditAmount) + "が異なります。");
    }
    CheckControlCharacters(record, entry, out);
    const std::int16_t d = finder.Debit(entry);
    const std::int16_t c = finder.Credit(entry);
    if (d < 0)
      out.Add(record, BookProblemKind::UnknownName, "借方" + Quoted(entry.debitAccount) + "は勘定科目にありません。");
    if (c < 0)
      out.Add(record, BookProblemKind::UnknownName, "貸方" + Quoted(entry.creditAccount) + "は勘定科目にありません。");
    taxClasses.Check(record, entry, d, c, out);
    if (!date) continue;  // the ledgers skip it too
    // An amount that does not read counts as 0, as everywhere.
    auto post = [&](std::int16_t at, const std::vector<int>& signs, Money amount) {
      if (at < 0) return;
      const auto i = static_cast<std::size_t>(at);
      balances[i] += signs[i] > 0 ? amount : (signs[i] < 0 ? -amount : 0);
      if (balances[i].OutOfRange() && !reported[i]) {
        reported[i] = balanceOutOfRange = true;
        out.Add(record, BookProblemKind::SumRange,
                Quoted(accounts[i].name) + "の残高がこの仕訳で扱える範囲を超えます。");
      }
    };
    post(d, debitSigns, debit.value_or(0));
    post(c, creditSigns, credit.value_or(0));
    if (d >= 0 && debitSigns[static_cast<std::size_t>(d)] == 0) {
      uncounted[static_cast<std::size_t>(d)] += debit.value_or(0);
      posted[static_cast<std::size_t>(d)] = true;
    }
    if (c >= 0 && creditSigns[static_cast<std::size_t>(c)] == 0) {
      uncounted[static_cast<std::size_t>(c)] -= credit.value_or(0);
      posted[static_cast<std::size_t>(c)] = true;
    }
  }
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (!posted[i] || !IsKnownClass(accounts[i])) continue;
    const std::string amount =
        uncounted[i].OutOfRange() ? std::string("（範囲外）") : FormatMoney(uncounted[i].Value());
    out.Add(kFirstAccountRecord + i, BookProblemKind::Uncounted,
            Quoted(accounts[i].name) + "（所属1" + Quoted(accounts[i].class1) +
                "）の仕訳は、どの帳票でも0として集計されます。" + "載らない金額（借方−貸方）: " + amount +
                "。当期純利益はその分多く表示されます。");
  }

  if (totalsDone.valid()) totalsDone.get();
  // A balance out of range stops the totals too; they are named only when every balance fits.
  if (!balanceOutOfRange) out.Append(std::move(totals));
  return out.Sorted();
}

}  // namespace tallimo

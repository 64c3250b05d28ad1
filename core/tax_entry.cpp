/*
 * Handles what 税抜経理 adds to a book. ExcludeTax splits each tax-carrying line into a net line and a
 * tax line, and IncludeTax joins such pairs again for editing. MissingAccounts, AddAccounts and
 * WithAccounts put the tax accounts into a chart with unused codes. SettlementVoucher reads the
 * two tax accounts' balances through Balance and the period's totals through PeriodTaxTotals,
 * passes the totals to ComputeConsumptionTax, and books the difference between the balances and
 * the tax due. All amounts stay in Money units until the totals are divided by kMoneyScale.
 */
#include "core/tax_entry.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/book_tax.h"

namespace tallimo {

namespace {

// Where each account the tax entries book to belongs when the chart lacks it.
constexpr TaxAccountPlace kTaxAccountPlaces[] = {
    {kPaidTaxAccount, "資産", "流動資産"},       {kRefundableTaxAccount, "資産", "流動資産"},
    {kReceivedTaxAccount, "負債", "流動負債"},   {kUnpaidTaxAccount, "負債", "流動負債"},
    {kMiscIncomeAccount, "収益", "営業外収益"}, {kMiscLossAccount, "費用", "営業外費用"},
};

// The search below wraps modulo this value, so it covers 1 … 9999 once.
constexpr long long kMaxCode = 9999;

bool AllDigits(std::string_view text) {
  // Empty codes are rejected, and the nine-digit cap keeps std::stoll in range.
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first code above the codes of the account's class (else of its side, else from 900) that
// the chart does not use, as wide as the codes it follows.
std::string FreeCode(const std::vector<AccountRow>& rows, const TaxAccountPlace& place, const std::set<std::string>& used) {
  // Finds the numerically highest all-digit code of class1, also matching class2 when sameClass2
  // is set. Codes with other characters are ignored.
  auto highest = [&](bool sameClass2) -> std::optional<std::string> {
    std::optional<std::string> best;
    for (const AccountRow& row : rows) {
      if (row.class1 != place.class1 || (sameClass2 && row.class2 != place.class2) || !AllDigits(row.code)) continue;
      if (!best || std::stoll(row.code) > std::stoll(*best)) best = row.code;
    }
    return best;
  };
  std::optional<std::string> after = highest(true);
  if (!after) after = highest(false);
  // The width follows the code being continued. For example, after "0450" the width is 4.
  const std::size_t width = after ? after->size() : 3;
  const long long start = after ? std::stoll(*after) + 1 : 900;
  // Codes have at most four digits: past 9999 the search goes on from 1.
  for (long long step = 0; step < kMaxCode; ++step) {
    // Example: start 9999 gives 9999 at step 0, then (9998+1)%9999+1 = 1 at step 1. Start 900
    // gives 900 first.
    const long long code = (start - 1 + step) % kMaxCode + 1;
    std::string text = std::to_string(code);
    // Codes are zero-padded to the width, so 451 after "0450" becomes "0451". A longer number is
    // kept at its full length.
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    if (!used.contains(text)) return text;
  }
  // When all 9999 codes are used, the code is empty.
  return {};
}

// Returns the opening balance plus every row dated on or before last, with no lower bound. Rows
// whose date does not parse are skipped, and an unknown account gives 0. debitSide decides which
// side adds.
Money Balance(const Book& book, std::string_view name, const Date& last, bool debitSide) {
  const std::int16_t index = FindAccountIndex(book.accounts, name);
  if (index < 0) return 0;
  Money balance = book.accounts[static_cast<std::size_t>(index)].openingBalance;
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    const JournalRow row = book.journal[i];
    const std::optional<Date> date = ParseStoredDate(row.date);
    if (!date || *date > last) continue;
    // Both tests run, so a row with the account on both sides nets out.
    if (row.debitAccount == name) balance += (debitSide ? 1 : -1) * MoneyOrZero(row.debitAmount);
    if (row.creditAccount == name) balance += (debitSide ? -1 : 1) * MoneyOrZero(row.creditAmount);
  }
  return balance;
}

}  // namespace

bool CarriesTax(TaxClass taxClass) {
  const TaxClassInfo& info = InfoOf(taxClass);
  // A class carries tax only when it has both a rate and a side.
  return info.rate != TaxRate::None && info.side != TaxSide::None;
}

std::optional<TaxClass> TransitionalClassOf(TaxClass taxClass) {
  if (taxClass == TaxClass::Purchase10) return TaxClass::Purchase10Transitional;
  if (taxClass == TaxClass::Purchase8Reduced) return TaxClass::Purchase8ReducedTransitional;
  return std::nullopt;
}

Money IncludedTax(Money included, TaxClass taxClass) {
  if (!CarriesTax(taxClass)) return 0;
  const bool reduced = InfoOf(taxClass).rate == TaxRate::Reduced;
  // The product is widened so that large amounts cannot overflow, and division truncates toward
  // zero. Example at 10%: 1,099 yen gives 10,990/110 = 99.9, which becomes 99 yen. -1,099 yen
  // gives -99.
  const __int128 yen = static_cast<__int128>(included) * (reduced ? 8 : 10) / ((reduced ? 108 : 110) * kMoneyScale);
  return static_cast<Money>(yen) * kMoneyScale;
}

const char* TaxAccountOf(TaxClass taxClass) {
  if (!CarriesTax(taxClass)) return nullptr;
  return InfoOf(taxClass).side == TaxSide::Sales ? kReceivedTaxAccount : kPaidTaxAccount;
}

VoucherDetail ExcludeTax(const IncludedLines& lines) {
  VoucherDetail out;
  auto side = [](const std::vector<IncludedLine>& in, std::vector<VoucherLine>& kept) {
    for (const IncludedLine& typed : in) {
      const TaxClass taxClass = typed.line.tax.value_or(TaxClass::NotSubject);
      // Typed tax counts only for a class that carries tax. A typed 0 keeps the line whole.
      const Money tax = !CarriesTax(taxClass) ? 0 : typed.typedTax.value_or(IncludedTax(typed.line.amount, taxClass));
      if (tax == 0) {
        kept.push_back(typed.line);
        continue;
      }
      VoucherLine net = typed.line;
      net.amount -= tax;
      // The tax line copies the whole line and changes only its account and amount, so it keeps
      // its class, 摘要 and 取引先.
      VoucherLine taxLine = typed.line;
      taxLine.account = TaxAccountOf(taxClass);
      taxLine.amount = tax;
      kept.push_back(std::move(net));
      kept.push_back(std::move(taxLine));
    }
  };
  side(lines.debit, out.debit);
  side(lines.credit, out.credit);
  return out;
}

IncludedLines IncludeTax(const VoucherDetail& lines, const std::function<TaxClass(const VoucherLine&)>& classOf) {
  IncludedLines out;
  auto side = [&](const std::vector<VoucherLine>& in, std::vector<IncludedLine>& typed) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      IncludedLine line{in[i], std::nullopt};
      const TaxClass taxClass = classOf(in[i]);
      // The tax line must come straight after its line, with the same class and on that class's
      // tax account. The first line must not itself be on the tax account.
      if (CarriesTax(taxClass) && in[i].account != TaxAccountOf(taxClass) && i + 1 < in.size() &&
          in[i + 1].account == TaxAccountOf(taxClass) && classOf(in[i + 1]) == taxClass) {
        const Money tax = in[i + 1].amount;
        line.line.amount += tax;
        // Example: net 1,001 plus tax 99 gives 1,100. IncludedTax(1,100) is 100, not 99, so 99 is
        // kept as typed tax. Net 1,000 plus tax 100 keeps none.
        if (tax != IncludedTax(line.line.amount, taxClass)) line.typedTax = tax;
        // Skips the tax line that was just folded in. A tax line with no partner stays as a line
        // of its own.
        ++i;
      }
      typed.push_back(std::move(line));
    }
  };
  side(lines.debit, out.debit);
  side(lines.credit, out.credit);
  return out;
}

const TaxAccountPlace* TaxAccountPlaceOf(std::string_view name) {
  for (const TaxAccountPlace& place : kTaxAccountPlaces)
    if (name == place.name) return &place;
  return nullptr;
}

std::vector<AccountInput> MissingAccounts(const AccountTable& accounts, const std::vector<std::string>& names) {
  const std::vector<AccountRow> rows = LoadAccountRows(accounts);
  std::set<std::string> used;
  for (const AccountRow& row : rows) used.insert(row.code);
  std::vector<AccountInput> missing;
  for (const std::string& name : names) {
    const TaxAccountPlace* place = TaxAccountPlaceOf(name);
    // Names with no place in the table, and accounts the chart already has, are skipped.
    if (place == nullptr || FindAccountIndex(accounts, name) >= 0) continue;
    // A name repeated in names is added only once.
    if (std::any_of(missing.begin(), missing.end(), [&](const AccountInput& in) { return in.name == name; })) continue;
    AccountInput input{FreeCode(rows, *place, used), name, place->class1, place->class2, "", "0"};
    used.insert(input.code);
    missing.push_back(std::move(input));
  }
  return missing;
}

void AddAccounts(Book& book, const std::vector<AccountInput>& inputs) {
  // Nothing is committed for an empty list, so the book stays as it is.
  if (inputs.empty()) return;
  std::vector<AccountRow> rows = LoadAccountRows(book.accounts);
  for (const AccountInput& input : inputs) AddAccountRow(rows, input);
  CommitAccountRows(book, rows, {});
}

AccountTable WithAccounts(const AccountTable& accounts, const std::vector<AccountInput>& inputs) {
  AccountTable out = accounts;
  for (const AccountInput& input : inputs)
    out.push_back(AccountRecord{input.name, input.class1, input.class2, input.class3, input.code, 0, 0});
  // Renumbered once, after all the new accounts have been appended.
  RenumberAccounts(out);
  return out;
}

TaxPeriodTotals PeriodTaxTotals(const Book& book, const Date& first, const Date& last) {
  const std::vector<TaxClass> classes = AccountTaxClasses(book);
  // Money (ten-thousandths of a yen) until the end, so lines with fractions add up exactly.
  Money sales[2] = {0, 0}, purchases[2] = {0, 0}, exempt = 0, exports = 0;
  Money categories[kBusinessCategories][2] = {};
  // Keyed by rate and deduction percent, because the percent depends on each row's date. The map's
  // ordering sets the order of totals.transitional.
  std::map<std::pair<TaxRate, int>, Money> transitional;
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    const JournalRow row = book.journal[i];
    const std::optional<Date> date = ParseStoredDate(row.date);
    // The range includes both first and last.
    if (!date || *date < first || last < *date) continue;
    auto add = [&](std::int16_t account, std::optional<TaxClass> own, Money amount, bool debit) {
      const TaxClassInfo& info = InfoOf(LineTaxClass(classes, account, own));
      // Index 0 is the standard rate and 1 the reduced rate, in every array here.
      const int rate = info.rate == TaxRate::Reduced ? 1 : 0;
      if (info.side == TaxSide::Sales) {
        const Money signedAmount = debit ? -amount : amount;
        if (info.taxClass == TaxClass::ExemptSales) {
          exempt += signedAmount;
        } else if (info.taxClass == TaxClass::ExportSales) {
          exports += signedAmount;
        } else {
          sales[rate] += signedAmount;
          const int category = LineCategory(book, row.category);
          // A row with no 事業区分 (0) counts toward sales but toward no category.
          if (category >= 1) categories[category - 1][rate] += signedAmount;
        }
      } else if (info.side == TaxSide::Purchase && info.rate != TaxRate::None) {
        const Money signedAmount = debit ? amount : -amount;
        if (info.transitional)
          transitional[{info.rate, TransitionalDeductionPercent(*date)}] += signedAmount;
        else
          purchases[rate] += signedAmount;
      }
    };
    add(row.debitNo, row.debitTax, MoneyOrZero(row.debitAmount), true);
    add(row.creditNo, row.creditTax, MoneyOrZero(row.creditAmount), false);
  }
  TaxPeriodTotals totals;
  for (int r = 0; r < 2; ++r) {
    // Each total is cut to the yen once, after summing, so the fractions of single lines are not
    // cut one by one.
    totals.sales[r] = sales[r] / kMoneyScale;
    totals.purchases[r] = purchases[r] / kMoneyScale;
    for (int c = 0; c < kBusinessCategories; ++c) totals.categorySales[c][r] = categories[c][r] / kMoneyScale;
  }
  totals.exemptSales = exempt / kMoneyScale;
  totals.exportSales = exports / kMoneyScale;
  for (const auto& [key, amount] : transitional)
    totals.transitional.push_back({key.first, key.second, amount / kMoneyScale});
  return totals;
}

std::optional<Settlement> SettlementVoucher(const Book& book, const Date& first, const Date& last) {
  Settlement s;
  // Both balances include the opening balance and every row up to last, before first as well.
  s.received = Balance(book, kReceivedTaxAccount, last, false);
  s.paid = Balance(book, kPaidTaxAccount, last, true);
  if (s.received == 0 && s.paid == 0) return std::nullopt;
  const TaxReturn figures = ComputeConsumptionTax(PeriodTaxTotals(book, first, last), book.extension.tax.method);
  for (const TaxReturnLine& line : figures.lines)
    if (line.label == "消費税及び地方消費税の合計税額") s.payable = line.amount * kMoneyScale;
  const char* description = "消費税の精算";
  auto line = [&](const char* account, Money amount) {
    return VoucherLine{account, amount, description, "", TaxClass::NotSubject, 0};
  };
  VoucherDetail& lines = s.voucher.lines;
  if (s.received != 0) lines.debit.push_back(line(kReceivedTaxAccount, s.received));
  if (s.paid != 0) lines.credit.push_back(line(kPaidTaxAccount, s.paid));
  if (s.payable > 0) lines.credit.push_back(line(kUnpaidTaxAccount, s.payable));
  if (s.payable < 0) lines.debit.push_back(line(kRefundableTaxAccount, -s.payable));
  // What the tax accounts hold beyond the tax due: the roundings of the return, and the part of
  // (経過) purchases' tax that may not be deducted.
  const Money difference = s.received - s.paid - s.payable;
  if (difference > 0) lines.credit.push_back(line(kMiscIncomeAccount, difference));
  if (difference < 0) lines.debit.push_back(line(kMiscLossAccount, -difference));
  // The voucher is dated the period's last day, as slash text.
  s.voucher.date = last.ToSlashText();
  return s;
}

}  // namespace tallimo

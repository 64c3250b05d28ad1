// What 税抜経理 and the year-end settlement need beyond the rules of the return: a tax-included
// line split into its net line and its tax line and joined again, the tax accounts the split
// and the settlement book to (added to the chart when it lacks them), a period's tax-included
// totals, and the settlement voucher itself.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/book.h"
#include "core/chart_of_accounts.h"
#include "core/consumption_tax.h"
#include "core/date.h"
#include "core/money.h"
#include "core/voucher_rows.h"

namespace tallimo {

inline constexpr const char* kPaidTaxAccount = "仮払消費税";
inline constexpr const char* kReceivedTaxAccount = "仮受消費税";
inline constexpr const char* kUnpaidTaxAccount = "未払消費税";
inline constexpr const char* kRefundableTaxAccount = "未収消費税";
inline constexpr const char* kMiscIncomeAccount = "雑収入";
inline constexpr const char* kMiscLossAccount = "雑損失";

// True for the classes whose lines carry the tax at a rate: taxable sales and purchases, (経過)
// included. Exempt and zero-rated sales, exempt purchases and 対象外 carry none.
bool CarriesTax(TaxClass taxClass);

// The (経過) class a 課対仕入 line takes when its seller has no 登録番号; nullopt for any other class.
std::optional<TaxClass> TransitionalClassOf(TaxClass taxClass);

// The tax inside a tax-included amount: × 10/110 or 8/108, cut to the yen (toward zero, so a
// return's tax mirrors its sale's). 0 for a class that carries none.
Money IncludedTax(Money included, TaxClass taxClass);

// The account a class's tax is kept on in 税抜経理: 仮受消費税 for sales, 仮払消費税 for purchases;
// nullptr for a class that carries none.
const char* TaxAccountOf(TaxClass taxClass);

// A line as the user types it in a 税抜経理 book: the amount tax included, its class set, and the
// tax from the invoice when the user typed one.
struct IncludedLine {
  VoucherLine line;
  std::optional<Money> typedTax;
  friend bool operator==(const IncludedLine&, const IncludedLine&) = default;
};
struct IncludedLines {
  std::vector<IncludedLine> debit;
  std::vector<IncludedLine> credit;
};

// The lines as the book keeps them: each line whose class carries tax becomes its net line
// followed, on the same side, by its tax line (the tax account, the same class, 摘要, 取引先 and
// 事業区分). A line whose tax comes to 0 stays whole.
VoucherDetail ExcludeTax(const IncludedLines& lines);

// The lines as the user typed them again: a tax-account line right after a line of the same
// class that carries tax is added back into it; its amount is kept as typed tax when it is not
// what IncludedTax gives. classOf gives a line's class (its own, else its account's).
IncludedLines IncludeTax(const VoucherDetail& lines, const std::function<TaxClass(const VoucherLine&)>& classOf);

// The classification and the code an account the tax entries need is added with.
struct TaxAccountPlace {
  const char* name;
  const char* class1;
  const char* class2;
};
const TaxAccountPlace* TaxAccountPlaceOf(std::string_view name);

// The accounts among names the chart lacks, as the chart editor adds them: each under its class
// with a code the chart does not use (after the codes of its class), opening balance 0.
std::vector<AccountInput> MissingAccounts(const AccountTable& accounts, const std::vector<std::string>& names);
// The chart with those accounts added, committed as the chart editor commits.
void AddAccounts(Book& book, const std::vector<AccountInput>& inputs);
// The chart as it would be after AddAccounts, for checking lines that name the new accounts.
AccountTable WithAccounts(const AccountTable& accounts, const std::vector<AccountInput>& inputs);

// The tax-included totals of the lines dated first..last, by class as the return takes them:
// sales credited less sales debited (returns), purchases debited less purchases credited.
TaxPeriodTotals PeriodTaxTotals(const Book& book, const Date& first, const Date& last);

// The year-end settlement of a 税抜経理 book: 仮受消費税 (its balance) against 仮払消費税 (its
// balance) and 未払消費税 (the return's 合計税額; 未収消費税 for a refund), the difference to 雑収入
// or 雑損失, dated last. Every line 対象外. nullopt when both tax accounts stand at 0.
struct Settlement {
  Voucher voucher;
  Money received = 0;  // 仮受消費税's balance
  Money paid = 0;      // 仮払消費税's balance
  Money payable = 0;   // 消費税及び地方消費税の合計税額
};
std::optional<Settlement> SettlementVoucher(const Book& book, const Date& first, const Date& last);

}  // namespace tallimo

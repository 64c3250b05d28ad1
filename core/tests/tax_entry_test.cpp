// 税抜経理's split of a tax-included line and its join on reading back, the accounts the tax
// entries add to a chart that lacks them, a period's totals by class, and the year-end
// settlement: figures worked by hand from 10/110 and 8/108 cut to the yen.
#include "core/tax_entry.h"

#include <gtest/gtest.h>

#include "core/book_tax.h"

namespace tallimo {
namespace {

constexpr Money Yen(long long yen) { return yen * kMoneyScale; }

// Every line has the description 売上, no counterparty and category 0; only the account, amount and
// tax class vary.
VoucherLine Line(const char* account, long long yen, std::optional<TaxClass> tax) {
  return VoucherLine{account, Yen(yen), "売上", "", tax, 0};
}

// Each case gives an included amount, its class, and the tax expected inside it. For example, 5400
// at 8% gives 5400 × 8/108 = 400 exactly. Classes that carry no tax give 0.
TEST(TaxEntrySplit, TheTaxInsideAnIncludedAmountIsCutToTheYen) {
  struct Case {
    long long included;
    TaxClass taxClass;
    long long tax;
  } cases[] = {
      {11000, TaxClass::Sales10, 1000},
      {10800, TaxClass::Sales8Reduced, 800},
      {999, TaxClass::Purchase10, 90},         // 90.81… cut
      {1079, TaxClass::Purchase8Reduced, 79},  // 79.92… cut
      {11000, TaxClass::Purchase10Transitional, 1000},
      {-11000, TaxClass::Sales10, -1000},  // a return mirrors its sale
      {-1099, TaxClass::Sales10, -99},     // cut toward zero, not down
      {11000, TaxClass::ExemptSales, 0},
      {11000, TaxClass::ExportSales, 0},
      {11000, TaxClass::NotSubject, 0},
      {11000, TaxClass::ExemptPurchase, 0},
  };
  // The amount and the class name are printed with any failure, so the failing case can be told
  // apart.
  for (const Case& c : cases)
    EXPECT_EQ(IncludedTax(Yen(c.included), c.taxClass), Yen(c.tax)) << c.included << " " << InfoOf(c.taxClass).name;
  // Fractions of a yen in the amount do not reach the tax.
  EXPECT_EQ(IncludedTax(Yen(11000) + 5000, TaxClass::Sales10), Yen(1000));
}

// ExcludeTax stores each taxable line at its net amount and adds a line on the paid or received
// tax account right after it, on the same side. That line copies the class, counterparty, category
// and description. IncludeTax folds these lines back into the gross ones, given a function that
// yields each line's class. NotSubject lines get no tax line, so each side grows from two lines to
// three.
TEST(TaxEntrySplit, EachTaxableLineIsFollowedByItsTaxLineOnItsSideAndJoinsBack) {
  IncludedLines typed;
  typed.debit = {{Line("売掛金", 11000, TaxClass::NotSubject), std::nullopt},
                 {Line("仕入高", 5400, TaxClass::Purchase8Reduced), std::nullopt}};
  typed.credit = {{Line("売上高", 11000, TaxClass::Sales10), std::nullopt},
                  {Line("現金", 5400, TaxClass::NotSubject), std::nullopt}};
  typed.credit[0].line.counterparty = "C001";
  typed.credit[0].line.category = 5;
  // 5400 of 仕入高 at 8% splits into 5000 net and 400 on 仮払消費税. 11000 of 売上高 at 10% splits into 10000
  // net and 1000 on 仮受消費税.
  const VoucherDetail stored = ExcludeTax(typed);
  ASSERT_EQ(stored.debit.size(), 3u);
  ASSERT_EQ(stored.credit.size(), 3u);
  EXPECT_EQ(stored.debit[1].account, "仕入高");
  EXPECT_EQ(stored.debit[1].amount, Yen(5000));
  EXPECT_EQ(stored.debit[2].account, "仮払消費税");
  EXPECT_EQ(stored.debit[2].amount, Yen(400));
  EXPECT_EQ(stored.debit[2].tax, TaxClass::Purchase8Reduced);
  EXPECT_EQ(stored.credit[0].amount, Yen(10000));
  const VoucherLine& taxLine = stored.credit[1];
  EXPECT_EQ(taxLine.account, "仮受消費税");
  EXPECT_EQ(taxLine.amount, Yen(1000));
  EXPECT_EQ(taxLine.tax, TaxClass::Sales10);
  EXPECT_EQ(taxLine.counterparty, "C001");
  EXPECT_EQ(taxLine.category, 5);
  EXPECT_EQ(taxLine.description, "売上");
  // Reads a line's class from the line itself; a line with no class counts as NotSubject.
  const auto own = [](const VoucherLine& line) { return line.tax.value_or(TaxClass::NotSubject); };
  const IncludedLines back = IncludeTax(stored, own);
  // The joined lines equal the typed ones in full, typedTax included, which stays empty here.
  EXPECT_EQ(back.debit, typed.debit);
  EXPECT_EQ(back.credit, typed.credit);
}

TEST(TaxEntrySplit, ATypedTaxIsKeptAndComesBackAsTyped) {
  IncludedLines typed;
  typed.debit = {{Line("消耗品費", 1099, TaxClass::Purchase10), Yen(100)}};  // the invoice says 100, not 99
  typed.credit = {{Line("現金", 1099, TaxClass::NotSubject), std::nullopt}};
  const VoucherDetail stored = ExcludeTax(typed);
  ASSERT_EQ(stored.debit.size(), 2u);
  EXPECT_EQ(stored.debit[0].amount, Yen(999));
  EXPECT_EQ(stored.debit[1].amount, Yen(100));
  const IncludedLines back = IncludeTax(stored, [](const VoucherLine& l) { return l.tax.value_or(TaxClass::NotSubject); });
  ASSERT_EQ(back.debit.size(), 1u);
  EXPECT_EQ(back.debit[0].line.amount, Yen(1099));
  // The tax line's 100 differs from what 1099 computes to, and it comes back as the typed tax
  // rather than being lost.
  EXPECT_EQ(back.debit[0].typedTax, Yen(100));
}

// None of these tax-account lines has a taxable line of its own class before it. 50000 on 仮受消費税
// leads the debit side. 100 at 8% follows a NotSubject line. 800 at 8% follows a 10% sale. So all
// four lines stay as they are.
TEST(TaxEntrySplit, ATaxAccountLineOfAnotherClassOrStandingAloneIsNotJoined) {
  const auto own = [](const VoucherLine& l) { return l.tax.value_or(TaxClass::NotSubject); };
  VoucherDetail lines;
  lines.debit = {Line("仮受消費税", 50000, TaxClass::NotSubject), Line("仮払消費税", 100, TaxClass::Purchase8Reduced)};
  lines.credit = {Line("売上高", 10000, TaxClass::Sales10), Line("仮受消費税", 800, TaxClass::Sales8Reduced)};
  const IncludedLines back = IncludeTax(lines, own);
  EXPECT_EQ(back.debit.size(), 2u);
  EXPECT_EQ(back.credit.size(), 2u);
}

// A chart with a few accounts per class and free codes after each, for the tax accounts to be
// fitted into.
Book TaxBook() {
  Book book;
  book.info.fiscalPeriod = "3月期末";
  book.info.fiscalYear = "2026年度";
  book.accounts = {
      {"現金", "資産", "流動資産", "", "101", 0, 0},   {"売掛金", "資産", "流動資産", "", "103", 0, 0},
      {"買掛金", "負債", "流動負債", "", "301", 0, 0}, {"売上高", "収益", "売上高", "", "501", 0, 0},
      {"仕入高", "費用", "売上原価", "", "601", 0, 0},
  };
  RenumberAccounts(book.accounts);
  return book;
}

// MissingAccounts skips names already in the chart and names asked for twice. It places each new
// account under its class, with the code after the class's last one, counting codes it has just
// handed out. 仮払消費税 follows 103 as 104. 仮受消費税 and 未払消費税 follow 301 as 302 and 303.
TEST(TaxEntryAccounts, TheMissingTaxAccountsAreAddedUnderTheirClassesWithFreeCodes) {
  Book book = TaxBook();
  const std::vector<AccountInput> missing =
      MissingAccounts(book.accounts, {kPaidTaxAccount, kReceivedTaxAccount, "現金", kUnpaidTaxAccount, kPaidTaxAccount});
  ASSERT_EQ(missing.size(), 3u);
  EXPECT_EQ(missing[0].name, "仮払消費税");
  EXPECT_EQ(missing[0].class1, "資産");
  EXPECT_EQ(missing[0].class2, "流動資産");
  EXPECT_EQ(missing[0].code, "104");
  EXPECT_EQ(missing[1].name, "仮受消費税");
  EXPECT_EQ(missing[1].class2, "流動負債");
  EXPECT_EQ(missing[1].code, "302");
  EXPECT_EQ(missing[2].code, "303");  // after the one just chosen
  AddAccounts(book, missing);
  // Past the last four-digit code, the first code free from 1.
  AccountTable full = TaxBook().accounts;
  // 9999 takes the last four-digit code, leaving nothing after it for a new account.
  full.push_back({"雑費", "費用", "営業外費用", "", "9999", 0, 0});
  RenumberAccounts(full);
  const std::vector<AccountInput> wrapped = MissingAccounts(full, {kMiscLossAccount});
  ASSERT_EQ(wrapped.size(), 1u);
  EXPECT_EQ(wrapped[0].code, "0001");
  EXPECT_GE(FindAccountIndex(book.accounts, "仮払消費税"), 0);
  EXPECT_GE(FindAccountIndex(book.accounts, "未払消費税"), 0);
  // Once the accounts are added, the same request finds nothing missing.
  EXPECT_TRUE(MissingAccounts(book.accounts, {kPaidTaxAccount, kReceivedTaxAccount}).empty());
}

// Stores a voucher as the program does. It takes the next voucher number and inserts the voucher's
// rows into the journal. The lines are kept as a detail only when NeedsDetail says the rows alone
// cannot give them back.
void Put(Book& book, const char* date, const VoucherDetail& lines) {
  Voucher voucher{date, lines, {}};
  voucher.stamp.voucher = book.extension.nextVoucher++;
  for (const JournalEntry& row : VoucherRows(voucher, book.accounts)) book.journal.Insert(row);
  if (NeedsDetail(voucher.lines)) book.extension.details.Set(voucher.stamp.voucher, voucher.lines);
}

TEST(TaxEntrySettlement, TheTaxAccountsAreClearedIntoTheTaxDueAndTheRemainder) {
  Book book = TaxBook();
  book.extension.tax = {TaxMethod::General, true, 0};
  // Adds the paid and received tax accounts that the excluded lines post to.
  AddAccounts(book, MissingAccounts(book.accounts, {kPaidTaxAccount, kReceivedTaxAccount}));
  // Sales of 5,500,000 and a purchase of 1,100,000 from a registered seller, tax excluded.
  IncludedLines sale;
  sale.debit = {{Line("売掛金", 5'500'000, TaxClass::NotSubject), std::nullopt}};
  sale.credit = {{Line("売上高", 5'500'000, TaxClass::Sales10), std::nullopt}};
  Put(book, "2026/05/10", ExcludeTax(sale));
  IncludedLines purchase;
  purchase.debit = {{Line("仕入高", 1'100'000, TaxClass::Purchase10), std::nullopt}};
  purchase.credit = {{Line("買掛金", 1'100'000, TaxClass::NotSubject), std::nullopt}};
  Put(book, "2026/06/10", ExcludeTax(purchase));
  const Date first = *Date::FromYmd(2026, 4, 1), last = *Date::FromYmd(2027, 3, 31);

  // Totals are in whole yen, and the tax lines count along with the net ones: 5,000,000 net plus
  // 500,000 tax gives 5,500,000.
  const TaxPeriodTotals totals = PeriodTaxTotals(book, first, last);
  EXPECT_EQ(totals.sales[0], 5'500'000);  // net and tax lines together
  EXPECT_EQ(totals.purchases[0], 1'100'000);

  const std::optional<Settlement> s = SettlementVoucher(book, first, last);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->received, Yen(500'000));
  EXPECT_EQ(s->paid, Yen(100'000));
  // 本則: 390,000 - 78,000 = 312,000; local 88,000; total 400,000. The 0 left goes nowhere.
  EXPECT_EQ(s->payable, Yen(400'000));
  EXPECT_EQ(s->voucher.date, "2027/03/31");
  ASSERT_EQ(s->voucher.lines.debit.size(), 1u);
  ASSERT_EQ(s->voucher.lines.credit.size(), 2u);
  EXPECT_EQ(s->voucher.lines.credit[1].account, "未払消費税");
  // Every line of the settlement carries NotSubject.
  for (const auto* side : {&s->voucher.lines.debit, &s->voucher.lines.credit})
    for (const VoucherLine& line : *side) EXPECT_EQ(line.tax, TaxClass::NotSubject);

  // Under 2割特例 the tax due is 100,000: 300,000 more is left in the accounts, income.
  book.extension.tax.method = TaxMethod::TwentyPercent;
  // Under this method the tax due is a fifth of the 500,000 received, which is 100,000. The debit
  // of 500,000 is then met by three credits: 100,000 paid, 100,000 due, and 300,000 cleared to
  // 雑収入.
  const std::optional<Settlement> twenty = SettlementVoucher(book, first, last);
  ASSERT_TRUE(twenty.has_value());
  EXPECT_EQ(twenty->payable, Yen(100'000));
  ASSERT_EQ(twenty->voucher.lines.credit.size(), 3u);
  EXPECT_EQ(twenty->voucher.lines.credit[2].account, "雑収入");
  EXPECT_EQ(twenty->voucher.lines.credit[2].amount, Yen(300'000));
}

// Lines without a class still count by their account. 売上高 on the credit side adds to sales, and on
// the debit side, as a return, subtracts: 110,000 - 11,000 = 99,000. Transitional purchases stay
// out of purchases[0] and are listed by date. The one dated 2026/09/15 counts at 80% and the one
// dated 2026/10/15 at 70%.
TEST(TaxEntrySettlement, ReturnsAndTransitionalPurchasesCountByDateAndSide) {
  Book book = TaxBook();
  book.extension.tax = {TaxMethod::General, false, 0};
  const auto simple = [&](const char* date, const char* debit, const char* credit, long long yen,
                          std::optional<TaxClass> debitTax, std::optional<TaxClass> creditTax) {
    Put(book, date, {{Line(debit, yen, debitTax)}, {Line(credit, yen, creditTax)}});
  };
  simple("2026/05/01", "売掛金", "売上高", 110'000, std::nullopt, std::nullopt);
  simple("2026/05/02", "売上高", "売掛金", 11'000, std::nullopt, std::nullopt);  // a return
  simple("2026/09/15", "仕入高", "現金", 11'000, TaxClass::Purchase10Transitional, std::nullopt);
  simple("2026/10/15", "仕入高", "現金", 22'000, TaxClass::Purchase10Transitional, std::nullopt);
  const TaxPeriodTotals t = PeriodTaxTotals(book, *Date::FromYmd(2026, 4, 1), *Date::FromYmd(2027, 3, 31));
  EXPECT_EQ(t.sales[0], 99'000);
  EXPECT_EQ(t.purchases[0], 0);
  ASSERT_EQ(t.transitional.size(), 2u);
  long long at80 = 0, at70 = 0;
  for (const auto& p : t.transitional) (p.percent == 80 ? at80 : at70) += p.included;
  EXPECT_EQ(at80, 11'000);
  EXPECT_EQ(at70, 22'000);
  // Nothing in the tax accounts: nothing to settle.
  EXPECT_FALSE(SettlementVoucher(book, *Date::FromYmd(2026, 4, 1), *Date::FromYmd(2027, 3, 31)).has_value());
}

}  // namespace
}  // namespace tallimo

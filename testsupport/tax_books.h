// Small books with consumption-tax classes for the tests of the tax reports, the check, the CSV
// and the printed journal: a chart with sales, purchase and expense accounts and the two tax
// accounts, and lines entered as vouchers with their own 税区分 and 事業区分 where they differ
// from the account's.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/book.h"
#include "core/tax_class.h"
#include "testsupport/voucher_books.h"

namespace tallimo::testing {

inline AccountTable TaxChart() {
  AccountTable accounts = {
      {"現金", "資産", "流動資産", "", "111", VoucherYen(1000000), 0},
      {"普通預金", "資産", "流動資産", "", "112", VoucherYen(5000000), 0},
      {"売掛金", "資産", "流動資産", "", "131", 0, 0},
      {"仮払消費税", "資産", "流動資産", "", "151", 0, 0},
      {"買掛金", "負債", "流動負債", "", "211", 0, 0},
      {"仮受消費税", "負債", "流動負債", "", "231", 0, 0},
      {"資本金", "資本", "資本金", "", "311", VoucherYen(6000000), 0},
      {"売上高", "収益", "売上高", "", "411", 0, 0},
      {"受取利息", "収益", "営業外収益", "", "421", 0, 0},
      {"仕入高", "費用", "売上原価", "", "511", 0, 0},
      {"給料手当", "費用", "販売費及び一般管理費", "", "711", 0, 0},
      {"消耗品費", "費用", "販売費及び一般管理費", "", "721", 0, 0},
  };
  RenumberAccounts(accounts);
  return accounts;
}

// A line with its own 税区分 (and 事業区分 for a sales line).
inline VoucherLine TLine(const char* account, long long yen, std::optional<TaxClass> tax = std::nullopt,
                         std::uint8_t category = 0, const char* description = "") {
  VoucherLine line{account, VoucherYen(yen), description, "", std::nullopt, 0};
  line.tax = tax;
  line.category = category;
  return line;
}

// A simple voucher of one debit and one credit line, both with the 摘要 either gives.
inline void PutPair(Book& book, const char* date, VoucherLine debit, VoucherLine credit) {
  if (debit.description.empty()) debit.description = credit.description;
  if (credit.description.empty()) credit.description = debit.description;
  PutVoucher(book, Voucher{date, {{std::move(debit)}, {std::move(credit)}}, {}});
}

inline Book EmptyTaxBook(TaxMethod method) {
  Book book;
  book.info.companyName = "テスト商店";
  book.info.fiscalPeriod = "第3期";
  book.info.fiscalYear = "2026年度";
  book.accounts = TaxChart();
  book.extension.tax.method = method;
  return book;
}

// The worked figures' book: tax-included standard-rate sales of 5,500,000 (the account's default
// class) and, when purchaseDate is given, a purchase of 1,100,000 of the class given on that date.
inline Book WorkedFiguresBook(TaxMethod method, std::uint8_t category = 0, const char* purchaseDate = nullptr,
                              TaxClass purchaseClass = TaxClass::Purchase10) {
  Book book = EmptyTaxBook(method);
  book.extension.tax.category = category;
  PutPair(book, "2026/08/31", TLine("売掛金", 5500000), TLine("売上高", 5500000, std::nullopt, 0, "8月分売上"));
  if (purchaseDate != nullptr)
    PutPair(book, purchaseDate, TLine("仕入高", 1100000, purchaseClass, 0, "商品仕入"), TLine("買掛金", 1100000));
  return book;
}

// A year with two rates, a sales return, a (経過) purchase either side of 2026/10/01, exempt and
// outside lines, and an expense whose line overrides its account's class.
inline Book MixedTaxBook() {
  Book book = EmptyTaxBook(TaxMethod::General);
  PutPair(book, "2026/04/10", TLine("売掛金", 1100000), TLine("売上高", 1100000, std::nullopt, 0, "売上"));
  PutPair(book, "2026/04/15", TLine("現金", 540000), TLine("売上高", 540000, TaxClass::Sales8Reduced, 0, "食品売上"));
  PutPair(book, "2026/05/01", TLine("売上高", 110000, std::nullopt, 0, "返品"), TLine("売掛金", 110000));
  PutPair(book, "2026/05/10", TLine("仕入高", 330000, std::nullopt, 0, "仕入"), TLine("買掛金", 330000));
  PutPair(book, "2026/05/20", TLine("仕入高", 216000, TaxClass::Purchase8Reduced, 0, "食品仕入"),
          TLine("現金", 216000));
  PutPair(book, "2026/09/15", TLine("消耗品費", 55000, TaxClass::Purchase10Transitional, 0, "事務用品"),
          TLine("現金", 55000));
  PutPair(book, "2026/10/15", TLine("消耗品費", 33000, TaxClass::Purchase10Transitional, 0, "事務用品"),
          TLine("現金", 33000));
  PutPair(book, "2026/11/30", TLine("普通預金", 1200), TLine("受取利息", 1200, TaxClass::ExemptSales, 0, "利息"));
  PutPair(book, "2026/11/30", TLine("給料手当", 250000, std::nullopt, 0, "給与"), TLine("普通預金", 250000));
  PutPair(book, "2026/12/01", TLine("普通預金", 300000), TLine("現金", 300000, std::nullopt, 0, "預け入れ"));
  return book;
}

}  // namespace tallimo::testing

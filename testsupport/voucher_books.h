// A small book with vouchers for the tests of the reports, the CSV and the outputs: a salary with
// withholding, a receipt net of a transfer fee, a sale with a long description to a 取引先 with a
// 登録番号, and simple entries around them; and the same amounts entered as plain pairs.
#pragma once
#include <string>
#include <vector>

#include "core/book.h"
#include "core/date.h"
#include "core/money.h"
#include "core/voucher_rows.h"

namespace tallimo::testing {

inline constexpr Money VoucherYen(long long yen) { return yen * kMoneyScale; }

inline VoucherLine VLine(const char* account, long long yen, const char* description = "",
                         const char* counterparty = "") {
  return {account, VoucherYen(yen), description, counterparty};
}

inline AccountTable VoucherChart() {
  AccountTable accounts = {
      {"現金", "資産", "流動資産", "", "111", VoucherYen(500000), 0},
      {"普通預金", "資産", "流動資産", "", "112", VoucherYen(1000000), 0},
      {"売掛金", "資産", "流動資産", "", "131", 0, 0},
      {"預り金", "負債", "流動負債", "", "221", 0, 0},
      {"資本金", "資本", "資本金", "", "311", VoucherYen(1500000), 0},
      {"売上高", "収益", "売上高", "", "411", 0, 0},
      {"給料手当", "費用", "販売費及び一般管理費", "", "711", 0, 0},
      {"支払手数料", "費用", "販売費及び一般管理費", "", "741", 0, 0},
  };
  RenumberAccounts(accounts);
  return accounts;
}

// The voucher's rows placed as the journal places them, with the book's next number; its
// detail kept when the pairs cannot say it all.
inline void PutVoucher(Book& book, Voucher voucher) {
  voucher.stamp.voucher = book.extension.nextVoucher++;
  voucher.stamp.enteredAt = voucher.stamp.changedAt = 1700000000;
  for (const JournalEntry& row : VoucherRows(voucher, book.accounts)) book.journal.Insert(row);
  if (NeedsDetail(voucher.lines)) book.extension.details.Set(voucher.stamp.voucher, voucher.lines);
}

inline const char* kLongSaleDescription = "株式会社サンプル商事向け　業務用コーヒー豆（エチオピア産）四月納品分";

// The vouchers of the fixture, in the order they are entered.
inline std::vector<Voucher> FixtureVouchers() {
  return {
      {"2026/04/01", {{VLine("普通預金", 200000, "現金預け入れ")}, {VLine("現金", 200000, "現金預け入れ")}}, {}},
      {"2026/04/10",
       {{VLine("売掛金", 110000, kLongSaleDescription, "C001")},
        {VLine("売上高", 110000, kLongSaleDescription, "C001")}},
       {}},
      {"2026/04/25",
       {{VLine("給料手当", 300000, "4月分給与")},
        {VLine("預り金", 30000, "4月分給与"), VLine("普通預金", 270000, "4月分給与")}},
       {}},
      {"2026/05/20",
       {{VLine("普通預金", 109340, "サンプル商事 入金", "C001"), VLine("支払手数料", 660, "振込手数料")},
        {VLine("売掛金", 110000, "サンプル商事 入金", "C001")}},
       {}},
      {"2026/05/31", {{VLine("現金", 5000, "小口入金")}, {VLine("普通預金", 5000, "小口入金")}}, {}},
  };
}

inline Book VoucherFixtureBook() {
  Book book;
  book.info.companyName = "テスト商店";
  book.info.fiscalPeriod = "第10期";
  book.info.fiscalYear = "2026年度";
  book.accounts = VoucherChart();
  book.extension.counterparties = {
      {"C001", "株式会社サンプル商事", "サンプルショウジ", "T1234567890123"},
      {"C002", "山田商店", "ヤマダショウテン", ""},
  };
  for (Voucher& voucher : FixtureVouchers()) PutVoucher(book, std::move(voucher));
  return book;
}

// The same amounts as plain pairs, one row per pair, no numbers, no detail, no counterparties.
inline Book PlainPairsTwin() {
  Book book = VoucherFixtureBook();
  book.extension = BookExtension{};
  JournalList plain;
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    JournalEntry row = book.journal[i].ToEntry();
    row.stamp = {};
    row.counterparty.clear();
    row.description = PlainDescription(row.description);
    plain.Append(row);
  }
  book.journal = std::move(plain);
  return book;
}

}  // namespace tallimo::testing

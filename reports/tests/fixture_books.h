// Small books built in code for the report tests: accounts by name and class, entries in journal order.
// Amounts are whole yen; the entry's order key is made the way journal entry makes it.
#pragma once
#include <string>
#include <vector>

#include "core/date.h"
#include "core/book.h"
#include "core/money.h"

namespace tallimo::testing {

struct AccountSpec {
  std::string name;
  std::string class1;
  std::string class2;
  std::string class3;
  std::string code;
  long long openingYen = 0;
};

struct EntrySpec {
  std::string date;  // "yyyy/mm/dd"
  std::string debit;
  std::string debitAmount;  // as typed
  std::string credit;
  std::string creditAmount;
  std::string description;
};

inline Book MakeBook(const std::vector<AccountSpec>& accounts, const std::vector<EntrySpec>& entries,
                     std::string companyName = "テスト商店") {
  Book book;
  book.info.companyName = std::move(companyName);
  book.info.fiscalYear = "2004年度";
  if (!accounts.empty()) book.accounts.clear();
  for (const AccountSpec& a : accounts) {
    book.accounts.push_back(
        AccountRecord{a.name, a.class1, a.class2, a.class3, a.code, static_cast<Money>(a.openingYen) * kMoneyScale, 0});
  }
  RenumberAccounts(book.accounts);
  for (const EntrySpec& e : entries) {
    const std::int16_t debitIndex = FindAccountIndex(book.accounts, e.debit);
    const std::string code = debitIndex >= 0 ? book.accounts[static_cast<std::size_t>(debitIndex)].code : "";
    JournalEntry entry;
    entry.date = e.date;
    entry.debitAccount = e.debit;
    entry.debitAmount = e.debitAmount;
    entry.creditAccount = e.credit;
    entry.creditAmount = e.creditAmount;
    entry.description = e.description;
    entry.orderKey = ParseStoredDate(e.date)->ToCompactText() + code.substr(0, 3);
    book.journal.Insert(std::move(entry));
  }
  RecomputeAccountNumbers(book);
  return book;
}

inline Date D(const char* text) { return *ParseStoredDate(text); }

// Cash, capital and sales with one cash sale: the balance sheet's worked example.
inline Book CashSaleBook(long long capitalOpeningYen) {
  return MakeBook({{"現金", "資産", "流動資産", "", "111", 1000000},
                   {"資本金", "資本", "資本金", "", "311", capitalOpeningYen},
                   {"売上", "収益", "売上高", "", "411", 0}},
                  {{"2004/04/10", "現金", "300,000", "売上", "300,000", "現金売上"}});
}

// Accounts in every kind of balance-sheet group, one idle, one with postings netting to 0,
// one under 固定資産 without a class 3, one under 繰越利益, and an entry after the period.
inline Book BalanceGroupsBook() {
  return MakeBook({{"現金", "資産", "流動資産", "", "111", 500000},
                   {"普通預金", "資産", "流動資産", "", "112", 0},
                   {"小口現金", "資産", "流動資産", "", "113", 0},
                   {"備品", "資産", "固定資産", "有形固定資産", "151", 200000},
                   {"土地", "資産", "固定資産", "", "152", 100000},
                   {"買掛金", "負債", "流動負債", "", "211", 150000},
                   {"資本金", "資本", "資本金", "", "311", 500000},
                   {"繰越利益剰余金", "資本", "利益剰余金", "繰越利益", "321", 150000},
                   {"売上", "収益", "売上高", "", "411", 0},
                   {"仕入", "費用", "売上原価", "", "511", 0}},
                  {{"2004/05/01", "普通預金", "100,000", "現金", "100,000", "預け入れ"},
                   {"2004/05/20", "現金", "100,000", "普通預金", "100,000", "引き出し"},
                   {"2004/06/01", "現金", "250,000", "売上", "250,000", "売上"},
                   {"2004/06/15", "仕入", "80,000", "買掛金", "80,000", "掛仕入"},
                   {"2005/04/10", "現金", "1,000", "売上", "1,000", "翌期の売上"}});
}

// Sales, purchases and wages of one month: the income statement's worked example.
inline Book IncomeExampleBook() {
  return MakeBook({{"現金", "資産", "流動資産", "", "111", 1000000},
                   {"売上", "収益", "売上高", "", "411", 0},
                   {"仕入", "費用", "売上原価", "", "511", 0},
                   {"給料", "費用", "販売費および一般管理費", "", "521", 0}},
                  {{"2004/05/10", "現金", "500,000", "売上", "500,000", "売上"},
                   {"2004/05/15", "仕入", "300,000", "現金", "300,000", "仕入"},
                   {"2004/05/25", "給料", "100,000", "現金", "100,000", "給料"}});
}

// A year in which sales only cover the cost of sales, with interest and idle accounts.
inline Book IncomeLossBook() {
  return MakeBook({{"現金", "資産", "流動資産", "", "111", 1000000},
                   {"売上", "収益", "売上高", "", "411", 0},
                   {"受取利息", "収益", "営業外収益", "", "421", 0},
                   {"仕入", "費用", "売上原価", "", "511", 0},
                   {"給料", "費用", "販売費および一般管理費", "", "521", 0},
                   {"雑費", "費用", "販売費および一般管理費", "", "529", 0},
                   {"支払利息", "費用", "営業外費用", "", "531", 0}},
                  {{"2004/09/30", "現金", "50,000", "売上", "50,000", "期間前の売上"},
                   {"2004/10/01", "現金", "300,000", "売上", "300,000", "売上"},
                   {"2004/10/02", "仕入", "300,000", "現金", "300,000", "仕入"},
                   {"2004/11/25", "給料", "120,000", "現金", "120,000", "給料"},
                   {"2004/12/01", "支払利息", "5,000", "現金", "5,000", "利息"},
                   {"2004/12/10", "現金", "5,000", "支払利息", "5,000", "利息の戻し"},
                   {"2004/12/31", "現金", "20,000", "受取利息", "20,000", "受取利息"},
                   {"2005/01/04", "給料", "10,000", "現金", "10,000", "期間後の給料"}});
}

// Ledger cases: month breaks across years, balanced months, negative balances, an entry
// on one account twice, an unknown class, and the corporate-tax class.
inline Book LedgerBook() {
  return MakeBook({{"現金", "資産", "流動資産", "", "111", 5000},
                   {"預金", "資産", "流動資産", "", "112", 0},
                   {"買掛金", "負債", "流動負債", "", "211", 20000},
                   {"売上", "収益", "売上高", "", "411", 0},
                   {"仕入", "費用", "売上原価", "", "511", 0},
                   {"法人税", "法人税等", "法人税等", "", "610", 0},
                   {"雑勘定", "雑", "", "", "900", 0},
                   {"休眠", "資産", "流動資産", "", "119", 0},
                   {"受取手数料", "収益", "営業外収益", "", "421", 0}},
                  {{"2004/03/10", "現金", "700", "売上", "700", "三月の売上"},
                   {"2004/03/15", "現金", "1,500", "受取手数料", "1,500", "手数料"},
                   {"2004/05/01", "預金", "10,000", "現金", "10,000", "預け入れ"},
                   {"2004/05/01", "雑勘定", "700", "現金", "700", "雑"},
                   {"2004/05/20", "現金", "10,000", "預金", "10,000", "引き出し"},
                   {"2004/06/01", "預金", "3000", "売上", "3000", "振込"},
                   {"2004/06/01", "現金", "200", "雑勘定", "200", "雑の戻し"},
                   {"2004/07/01", "仕入", "8,000", "預金", "8,000", "仕入代金"},
                   {"2004/09/01", "買掛金", "30,000", "現金", "30,000", "買掛金支払"},
                   {"2004/10/01", "仕入", "5,000", "買掛金", "5,000", "掛仕入"},
                   {"2004/11/05", "現金", "1,000", "売上", "1,000", "十一月の売上"},
                   {"2004/12/10", "仕入", "400", "現金", "400", "十二月の仕入"},
                   {"2004/12/20", "現金", "2000", "売上", "2000", "十二月の売上"},
                   {"2004/12/28", "現金", "1,000", "現金", "1,000", "両替"},
                   {"2004/12/28", "法人税", "900", "現金", "900", "中間納付"},
                   {"2005/01/15", "仕入", "500", "現金", "500", "一月の仕入"},
                   {"2005/03/01", "現金", "300", "売上", "300", "三月の売上"},
                   {"2005/03/20", "現金", "2,500", "受取手数料", "2,500", "手数料"},
                   {"2005/04/02", "仕入", "100", "現金", "100", "四月の仕入"}});
}

}  // namespace tallimo::testing

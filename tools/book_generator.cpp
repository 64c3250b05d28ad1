// The sample company year and the large benchmark books. Randomness comes from a fixed
// splitmix64 stream, never from the standard distributions, so every platform builds the same bytes.
#include "tools/book_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/classification.h"
#include "core/date.h"
#include "core/journal_entry.h"
#include "core/money.h"
#include "core/session.h"

namespace tallimo {
namespace {

// Each Next adds a fixed constant to the state and mixes the result. A given seed therefore always
// yields the same sequence. Between and Pick each use exactly one Next, so adding or removing any
// draw shifts every value drawn after it.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform enough for made-up books: lo..hi inclusive.
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    // The range size is hi - lo + 1, and the result is lo plus Next modulo that size. For example,
    // Between(5, 7) takes Next() % 3, which is 0 to 2, and returns 5 to 7. The caller must pass lo
    // <= hi.
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    // Indexes by Next modulo the array's compile-time length, so every element can be drawn.
    return items[Next() % N];
  }

 private:
  std::uint64_t state_;
};

// The class texts come from the one table, so a typo here cannot invent a class.
using ClassPath = ClassCell;
// Gives the name at one position of the Classes() table. MakeAccount passes 1 for the lower levels
// to get the name of a higher level.
const std::string& ClassText(int k1, int k2, int k3) { return Classes().At(k1, k2, k3); }

// Fills each class level from the table by the path's numbers. A level of 1 below the top leaves
// that text empty. For kTangible {1,3,2}, class1 is At(1,1,1), class2 is At(1,3,1) and class3 is
// At(1,3,2). For kCurrentAssets {1,2,1}, class3 stays empty. Opening balances are given in whole
// yen and scaled to Money.
AccountRecord MakeAccount(const char* code, const char* name, ClassPath path, std::int64_t yen) {
  AccountRecord account;
  account.code = code;
  account.name = name;
  account.class1 = ClassText(path.k1, 1, 1);
  account.class2 = path.k2 > 1 ? ClassText(path.k1, path.k2, 1) : std::string();
  account.class3 = path.k3 > 1 ? ClassText(path.k1, path.k2, path.k3) : std::string();
  account.openingBalance = yen * kMoneyScale;
  return account;
}

// Whole yen become amount text, because the entry path checks text fields rather than Money
// values.
std::string Yen(std::int64_t yen) { return FormatMoney(yen * kMoneyScale); }

std::string DateText(int year, int month, int day) {
  // Day numbers past a short month's end fall on its last day.
  const int last = DaysInMonth(year, month);
  // The day is capped at the month's last day, so FromYmd gets a real date, given a day of at
  // least 1. For example, DateText(2025, 2, 29) gives 2025/02/28. Callers pass 31 for "month end".
  return Date::FromYmd(year, month, std::min(day, last))->ToSlashText();
}

// The first number of a path is its class1 row. Later code treats 1 as assets, 2 as liabilities, 3
// as capital, and anything above 3 as profit and loss.
constexpr ClassPath kCurrentAssets{1, 2, 1};
constexpr ClassPath kTangible{1, 3, 2};
constexpr ClassPath kIntangible{1, 3, 3};
constexpr ClassPath kInvestments{1, 3, 4};
constexpr ClassPath kDeferred{1, 4, 1};
constexpr ClassPath kCurrentLiabilities{2, 2, 1};
constexpr ClassPath kLongTermLiabilities{2, 3, 1};
constexpr ClassPath kCapitalStock{3, 2, 1};
constexpr ClassPath kCapitalReserve{3, 3, 2};
constexpr ClassPath kLegalReserve{3, 4, 2};
constexpr ClassPath kRetained{3, 4, 4};
constexpr ClassPath kSales{4, 2, 1};
constexpr ClassPath kOtherIncome{4, 3, 1};
constexpr ClassPath kExtraordinaryGain{4, 4, 1};
constexpr ClassPath kCostOfSales{5, 2, 1};
constexpr ClassPath kSga{5, 3, 1};
constexpr ClassPath kOtherExpense{5, 4, 1};
constexpr ClassPath kExtraordinaryLoss{5, 5, 1};

AccountTable SampleAccounts() {
  AccountTable accounts{
      MakeAccount("100", "現金", kCurrentAssets, 350'000),
      MakeAccount("110", "普通預金", kCurrentAssets, 5'800'000),
      MakeAccount("120", "売掛金", kCurrentAssets, 1'650'000),
      MakeAccount("130", "商品", kCurrentAssets, 980'000),
      MakeAccount("200", "建物", kTangible, 3'600'000),
      MakeAccount("210", "車両運搬具", kTangible, 1'200'000),
      MakeAccount("220", "工具器具備品", kTangible, 450'000),
      MakeAccount("230", "ソフトウェア", kIntangible, 300'000),
      MakeAccount("240", "敷金", kInvestments, 600'000),
      MakeAccount("250", "開業費", kDeferred, 150'000),
      MakeAccount("300", "買掛金", kCurrentLiabilities, 1'120'000),
      MakeAccount("310", "未払金", kCurrentLiabilities, 230'000),
      MakeAccount("320", "預り金", kCurrentLiabilities, 85'000),
      MakeAccount("350", "長期借入金", kLongTermLiabilities, 3'000'000),
      MakeAccount("400", "資本金", kCapitalStock, 5'000'000),
      MakeAccount("410", "資本準備金", kCapitalReserve, 500'000),
      MakeAccount("420", "利益準備金", kLegalReserve, 250'000),
      MakeAccount("430", "繰越利益剰余金", kRetained, 0),
      MakeAccount("500", "売上高", kSales, 0),
      MakeAccount("510", "受取利息", kOtherIncome, 0),
      MakeAccount("520", "雑収入", kOtherIncome, 0),
      MakeAccount("530", "固定資産売却益", kExtraordinaryGain, 0),
      MakeAccount("600", "仕入高", kCostOfSales, 0),
      MakeAccount("700", "給料手当", kSga, 0),
      MakeAccount("705", "法定福利費", kSga, 0),
      MakeAccount("710", "旅費交通費", kSga, 0),
      MakeAccount("715", "通信費", kSga, 0),
      MakeAccount("720", "水道光熱費", kSga, 0),
      MakeAccount("725", "地代家賃", kSga, 0),
      MakeAccount("730", "消耗品費", kSga, 0),
      MakeAccount("735", "支払手数料", kSga, 0),
      MakeAccount("740", "減価償却費", kSga, 0),
      MakeAccount("745", "租税公課", kSga, 0),
      MakeAccount("750", "広告宣伝費", kSga, 0),
      MakeAccount("800", "支払利息", kOtherExpense, 0),
      MakeAccount("890", "固定資産除却損", kExtraordinaryLoss, 0),
  };
  // Retained earnings take up the difference, so that assets = liabilities + capital.
  Money difference = 0;
  // The loop sums the opening balances of asset accounts and subtracts those of liability and
  // capital accounts, matching by class1 text. With the figures above, assets total 15,080,000 and
  // liabilities plus capital total 10,185,000, so 繰越利益剰余金 opens at 4,895,000 yen. Its own zero
  // balance is subtracted and changes nothing.
  AccountRecord* retained = nullptr;
  for (AccountRecord& account : accounts) {
    if (account.class1 == kAssets) difference += account.openingBalance;
    if (account.class1 == kLiabilities || account.class1 == kCapital) difference -= account.openingBalance;
    if (account.name == "繰越利益剰余金") retained = &account;
  }
  // 繰越利益剰余金 must stay in the list above, because this pointer is used without a check. It is taken
  // and used before RenumberAccounts touches the table.
  retained->openingBalance = difference;
  RenumberAccounts(accounts);
  return accounts;
}

// Collects the year's entries and adds each through the entry window's own path.
class SampleJournal {
 public:
  // Keeps a reference, so the book must outlive this object.
  explicit SampleJournal(Book& book) : book_(book) {}

  void Add(const std::string& date, const char* debit, const char* credit, std::int64_t yen,
           const std::string& description) {
    // The debit and credit get the same amount text, so every entry balances.
    EntryTexts texts{date, debit, Yen(yen), credit, Yen(yen), description};
    // The entry goes through the same validation and insertion as a hand-typed entry, rather than
    // being built row by row as MakeLargeBook does. Account names must therefore already be in
    // book_.accounts.
    const EntryCheck check = ValidateJournalEntry(book_.accounts, texts);
    // Every text here is made to pass; a failure is a fault in this generator.
    if (!check.ok() || !InsertJournalEntry(book_, 0, check).stored) std::abort();
  }

 private:
  Book& book_;
};

// For example, 4 becomes "4月分".
std::string MonthName(int month) { return std::to_string(month) + "月分"; }

// The fixed seed gives the same sample year every run. Because every draw comes from one stream,
// reordering the Add calls below changes the amounts and dates.
void AddSampleEntries(Book& book) {
  SampleJournal journal(book);
  Random random(20240401);
  static constexpr std::array<const char*, 5> kCustomers{"青葉商店", "山田物産", "みどり工業", "東西商事",
                                                         "さくら食品"};
  static constexpr std::array<const char*, 3> kSuppliers{"北山商会", "大和産業", "丸一問屋"};
  static constexpr std::array<const char*, 4> kTravel{"電車代 得意先訪問", "タクシー代", "出張旅費 大阪",
                                                      "高速道路料金"};
  static constexpr std::array<const char*, 4> kSupplies{"コピー用紙", "事務用品", "トナー", "文房具"};

  // The opening receivables, payables and withholdings settle in the first month.
  journal.Add("2024/04/10", "預り金", "普通預金", 85'000, "源泉税等納付 3月分");
  // These amounts equal the opening balances of 預り金, 売掛金, 買掛金 and 未払金 in SampleAccounts, so those
  // carried balances clear in April.
  journal.Add("2024/04/25", "普通預金", "売掛金", 1'650'000, "前期売掛金回収");
  journal.Add("2024/04/30", "買掛金", "普通預金", 1'120'000, "前期買掛金支払");
  journal.Add("2024/04/30", "未払金", "普通預金", 230'000, "前期未払金支払");

  for (int step = 0; step < 12; ++step) {
    // Step 0 gives April, step 8 gives December, step 9 gives January and step 11 gives March.
    const int month = (step + 3) % 12 + 1;  // April first
    // April to December fall in 2024 and January to March in 2025, which is one fiscal year.
    const int year = month >= 4 ? 2024 : 2025;
    const bool lastMonth = step == 11;
    // For December, the next month is January of the following year. For March (the last step), it
    // is April, which is used only in the rent label below.
    const int nextMonth = month % 12 + 1;
    const int nextYear = month == 12 ? year + 1 : year;

    // n is drawn once when the loop starts, so each month gets 5 to 7 credit sales.
    for (int i = 0, n = static_cast<int>(random.Between(5, 7)); i < n; ++i) {
      const char* customer = random.Pick(kCustomers);
      // Each credit sale is between 80,000 and 600,000 yen in whole thousands.
      const std::int64_t yen = random.Between(80, 600) * 1'000;
      journal.Add(DateText(year, month, static_cast<int>(random.Between(1, 28))), "売掛金", "売上高", yen,
                  std::string(customer) + " 掛売上");
      // Collected at the end of the following month, or carried into next year.
      if (!lastMonth)
        journal.Add(DateText(nextYear, nextMonth, 31), "普通預金", "売掛金", yen,
                    std::string(customer) + " 売掛金回収");
    }
    // Cash sales are summed and banked on the 29th. In February 2025 that becomes 2025/02/28
    // through DateText.
    std::int64_t shopSales = 0;
    for (int i = 0, n = static_cast<int>(random.Between(2, 4)); i < n; ++i) {
      const std::int64_t yen = random.Between(5, 60) * 1'000;
      journal.Add(DateText(year, month, static_cast<int>(random.Between(1, 28))), "現金", "売上高", yen, "店頭売上");
      shopSales += yen;
    }
    journal.Add(DateText(year, month, 29), "普通預金", "現金", shopSales, "売上金預入");
    for (int i = 0, n = static_cast<int>(random.Between(3, 5)); i < n; ++i) {
      const char* supplier = random.Pick(kSuppliers);
      // Purchases are paid on the 20th of the next month. March purchases stay in 買掛金 at year end,
      // as March sales stay in 売掛金.
      const std::int64_t yen = random.Between(50, 320) * 1'000;
      journal.Add(DateText(year, month, static_cast<int>(random.Between(1, 28))), "仕入高", "買掛金", yen,
                  std::string(supplier) + " 仕入");
      if (!lastMonth)
        journal.Add(DateText(nextYear, nextMonth, 20), "買掛金", "普通預金", yen,
                    std::string(supplier) + " 買掛金支払");
    }

    // Every month draws 50,000 yen of cash from the bank on the 5th.
    journal.Add(DateText(year, month, 5), "現金", "普通預金", 50'000, "現金引出");
    // Gross salary is 945,000 a month: 850,000 paid from the bank and 95,000 withheld. The
    // withholding is paid on the 10th of the next month, so March's 95,000 remains in 預り金 at year
    // end.
    journal.Add(DateText(year, month, 25), "給料手当", "普通預金", 850'000, MonthName(month) + "給与");
    journal.Add(DateText(year, month, 25), "給料手当", "預り金", 95'000, MonthName(month) + "源泉税・住民税");
    if (!lastMonth)
      journal.Add(DateText(nextYear, nextMonth, 10), "預り金", "普通預金", 95'000, "源泉税等納付 " + MonthName(month));
    journal.Add(DateText(year, month, 31), "法定福利費", "普通預金", 128'000, "社会保険料 " + MonthName(month));
    // Rent is paid on the 27th and labelled for the following month, so March's payment reads
    // "事務所家賃 4月分".
    journal.Add(DateText(year, month, 27), "地代家賃", "普通預金", 180'000, "事務所家賃 " + MonthName(nextMonth));
    // The electricity bill ranges from 18,480 to 32,480 yen, and the water bill below from 3,120
    // to 6,120.
    journal.Add(DateText(year, month, 20), "水道光熱費", "普通預金", random.Between(18, 32) * 1'000 + 480, "電気料金");
    journal.Add(DateText(year, month, 22), "水道光熱費", "普通預金", random.Between(3, 6) * 1'000 + 120, "水道料金");
    journal.Add(DateText(year, month, 26), "通信費", "普通預金", 14'300, "電話・インターネット料金");
    journal.Add(DateText(year, month, 31), "長期借入金", "普通預金", 50'000, "借入金返済");
    journal.Add(DateText(year, month, 31), "支払利息", "普通預金", random.Between(3'000, 4'500), "借入金利息");
    // Transfer fees are two to five times 660, which is 1,320 to 3,300 yen.
    journal.Add(DateText(year, month, 31), "支払手数料", "普通預金", 660 * random.Between(2, 5), "振込手数料");
    for (int i = 0, n = static_cast<int>(random.Between(2, 4)); i < n; ++i) {
      journal.Add(DateText(year, month, static_cast<int>(random.Between(1, 28))), "旅費交通費", "現金",
                  random.Between(6, 90) * 100, random.Pick(kTravel));
    }
    for (int i = 0, n = static_cast<int>(random.Between(1, 2)); i < n; ++i) {
      journal.Add(DateText(year, month, static_cast<int>(random.Between(1, 28))), "消耗品費", "現金",
                  random.Between(8, 120) * 100, random.Pick(kSupplies));
    }
    // Flyers are billed in months 6, 9, 12 and 3. March is the last step, so its 66,000 stays in
    // 未払金.
    if (month % 3 == 0) {
      journal.Add(DateText(year, month, 12), "広告宣伝費", "未払金", 66'000, "チラシ印刷代");
      if (!lastMonth) journal.Add(DateText(nextYear, nextMonth, 10), "未払金", "普通預金", 66'000, "チラシ印刷代 支払");
    }
    // Stamps are bought in even months (4, 6, 8, 10, 12 and 2), six times a year.
    if (month % 2 == 0) journal.Add(DateText(year, month, 15), "租税公課", "現金", 2'000, "収入印紙");
  }

  // These one-off entries are added after the monthly loop and not in date order. Each still goes
  // through the entry path.
  journal.Add("2024/07/16", "現金", "雑収入", 12'000, "自販機手数料");
  journal.Add("2024/06/28", "租税公課", "普通預金", 86'500, "固定資産税 第1期");
  journal.Add("2024/09/30", "普通預金", "受取利息", 42, "預金利息");
  journal.Add("2024/10/15", "工具器具備品", "普通預金", 240'000, "パソコン購入");
  journal.Add("2024/11/08", "普通預金", "工具器具備品", 30'000, "備品売却");
  journal.Add("2024/11/08", "普通預金", "固定資産売却益", 20'000, "備品売却益");
  journal.Add("2024/12/20", "固定資産除却損", "工具器具備品", 15'000, "古いパソコン廃棄");
  journal.Add("2025/03/31", "普通預金", "受取利息", 38, "預金利息");
  // The opening stock of 980,000, which equals 商品's opening balance, moves into 仕入高. The closing
  // stock of 1,050,000 moves back, so 商品 ends the year at 1,050,000.
  journal.Add("2025/03/31", "仕入高", "商品", 980'000, "期首商品棚卸高");
  journal.Add("2025/03/31", "商品", "仕入高", 1'050'000, "期末商品棚卸高");
  journal.Add("2025/03/31", "減価償却費", "建物", 180'000, "減価償却 建物");
  journal.Add("2025/03/31", "減価償却費", "車両運搬具", 300'000, "減価償却 車両");
  journal.Add("2025/03/31", "減価償却費", "工具器具備品", 112'000, "減価償却 備品");
  journal.Add("2025/03/31", "減価償却費", "ソフトウェア", 60'000, "減価償却 ソフトウェア");
  journal.Add("2025/03/31", "減価償却費", "開業費", 30'000, "開業費償却");
}

// Leaves of the class table, with the share of a large chart each class-1 row gets.
struct LargeClass {
  // A leaf's path in the class table, which sets an account's three class texts.
  ClassPath path;
  // The start of each generated account name, followed by its code, such as 預金1000.
  const char* stem;
};
// The 18 leaves are in class-table order, and each gets an equal run of consecutive accounts in
// LargeChart. No extraordinary or 利益準備金 class appears here.
constexpr std::array<LargeClass, 18> kLargeClasses{{
    {kCurrentAssets, "預金"},
    {kCurrentAssets, "売掛金"},
    {kCurrentAssets, "商品"},
    {kTangible, "備品"},
    {kIntangible, "ソフトウェア"},
    {kInvestments, "投資有価証券"},
    {kDeferred, "開発費"},
    {kCurrentLiabilities, "買掛金"},
    {kCurrentLiabilities, "未払金"},
    {kLongTermLiabilities, "借入金"},
    {kCapitalStock, "資本金"},
    {kCapitalReserve, "資本準備金"},
    {kRetained, "繰越利益"},
    {kSales, "売上"},
    {kOtherIncome, "雑収入"},
    {kCostOfSales, "仕入"},
    {kSga, "経費"},
    {kOtherExpense, "支払利息"},
}};

}  // namespace

// The chart must be set before the entries, because each entry is validated against book.accounts.
Book MakeSampleBook() {
  Book book;
  book.info.companyName = "株式会社サンプル商事";
  book.info.fiscalPeriod = "3月期末";
  book.info.fiscalYear = "2024年度";
  book.accounts = SampleAccounts();
  AddSampleEntries(book);
  return book;
}

namespace {

// The chart of a large book: accountCount accounts over every class, codes ascending, opening
// balances that agree.
Book LargeChart(std::size_t accountCount, Random& random) {
  Book book;
  book.info.companyName = "株式会社ベンチマーク";
  book.info.fiscalPeriod = "3月期末";
  book.info.fiscalYear = "2024年度";
  book.accounts.clear();
  // Classes in table order and codes ascending, as the chart editor keeps them.
  Money difference = 0;
  for (std::size_t i = 0; i < accountCount; ++i) {
    // The index i * 18 / accountCount never decreases as i grows, so the classes follow table
    // order. With 100 accounts, i from 0 to 5 gets the first leaf and i = 6 starts the second.
    const LargeClass& cls = kLargeClasses[i * kLargeClasses.size() / accountCount];
    // Codes run 1000, 1001 and so on, ascending with i.
    const std::string number = std::to_string(1000 + i);
    // Only balance-sheet accounts draw an opening balance (0 to 5,000,000 yen). The number of
    // draws used here therefore depends on how many accounts fall in those classes.
    const bool balanceSheet = cls.path.k1 <= 3;
    AccountRecord account = MakeAccount(number.c_str(), (cls.stem + number).c_str(), cls.path,
                                        balanceSheet ? random.Between(0, 5'000'000) : 0);
    if (cls.path.k1 == 1) difference += account.openingBalance;
    if (cls.path.k1 == 2 || cls.path.k1 == 3) difference -= account.openingBalance;
    book.accounts.push_back(std::move(account));
  }
  // The last capital account takes up the difference, so opening balances agree.
  for (std::size_t i = book.accounts.size(); i-- > 0;) {
    if (book.accounts[i].class1 == kCapital) {
      book.accounts[i].openingBalance += difference;
      break;
    }
  }
  RenumberAccounts(book.accounts);
  return book;
}

// An account drawn with weight 1/(rank + 1): a few accounts (cash, deposits, sales) carry most of
// the postings, as in a real book, and most accounts see only a few.
class SkewedAccounts {
 public:
  // The constructor uses count - 1 draws to shuffle which account holds which rank. This changes
  // every value drawn after construction.
  SkewedAccounts(std::size_t count, Random& random) : ofRank_(count), ends_(count) {
    for (std::size_t i = 0; i < count; ++i) ofRank_[i] = i;
    // This is a Fisher–Yates shuffle. Each position from the top down swaps with a random position
    // at or below it.
    for (std::size_t i = count; i-- > 1;) std::swap(ofRank_[i], ofRank_[random.Next() % (i + 1)]);
    std::uint64_t sum = 0;
    // Rank r weighs 1,000,000 / (r + 1), and ends_ holds the running sums. The first three are
    // 1,000,000, 1,500,000 and 1,833,333.
    for (std::size_t rank = 0; rank < count; ++rank) ends_[rank] = sum += 1'000'000 / (rank + 1);
  }
  std::size_t Draw(Random& random) const {
    const std::uint64_t at = random.Next() % ends_.back();
    // The rank is the first whose running sum exceeds the drawn point. For example, any point
    // below 1,000,000 picks rank 0, so rank 0 is drawn in proportion to its weight of 1,000,000.
    const auto rank = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), at) - ends_.begin());
    return ofRank_[rank];
  }

 private:
  std::vector<std::size_t> ofRank_;  // the account of each rank
  std::vector<std::uint64_t> ends_;  // cumulative weights by rank
};

}  // namespace

Book MakeLargeBook(std::size_t accountCount, std::size_t entryCount, std::uint64_t seed) {
  Random random(seed);
  // At least two accounts are needed so that a credit account different from the debit always
  // exists.
  accountCount = std::clamp<std::size_t>(accountCount, 2, kMaxAccounts);
  Book book = LargeChart(accountCount, random);

  static constexpr std::array<const char*, 12> kDescriptions{
      "商品売上", "仕入代金",   "売掛金回収", "買掛金支払", "給与支払",   "事務所家賃",
      "電気料金", "交通費精算", "消耗品購入", "振込手数料", "借入金返済", "office supplies"};

  const Date first = *Date::FromYmd(2024, 4, 1);
  // 365 days from 2024/04/01 reaches 2025/03/31.
  const int days = 365;
  std::vector<std::string> dateTexts, keyDates;
  for (int d = 0; d < days; ++d) {
    dateTexts.push_back(first.AddDays(d).ToSlashText());
    keyDates.push_back(first.AddDays(d).ToCompactText());
  }

  book.journal.reserve(entryCount);
  std::vector<JournalEntry> day;
  std::size_t made = 0;
  for (int d = 0; d < days; ++d) {
    // The target count is cumulative, so the entries spread evenly and the last day ends at
    // exactly entryCount. With 1,000 entries, day 0 gets 2 and day 1 gets 3 (until = 5).
    const std::size_t until = entryCount * static_cast<std::size_t>(d + 1) / days;
    day.clear();
    for (; made < until; ++made) {
      const auto debit = static_cast<std::size_t>(random.Between(0, static_cast<std::int64_t>(accountCount) - 1));
      // The credit is drawn from one fewer account and stepped past the debit, so it is uniform
      // over the other accounts. With 4 accounts and debit 2, a draw of 2 becomes 3, giving
      // credits 0, 1 or 3.
      auto credit = static_cast<std::size_t>(random.Between(0, static_cast<std::int64_t>(accountCount) - 2));
      if (credit >= debit) ++credit;
      JournalEntry entry;
      entry.date = dateTexts[static_cast<std::size_t>(d)];
      entry.debitAccount = book.accounts[debit].name;
      entry.creditAccount = book.accounts[credit].name;
      entry.debitAmount = Yen(random.Between(1, 2'000'000));
      entry.creditAmount = entry.debitAmount;
      entry.description = random.Pick(kDescriptions);
      // About one entry in three gets a 1-based running number, such as " No.17".
      if (random.Next() % 3 == 0) entry.description += " No." + std::to_string(made + 1);
      // The key is the compact date text followed by the first three characters of the debit
      // account's code.
      entry.orderKey = keyDates[static_cast<std::size_t>(d)] + book.accounts[debit].code.substr(0, 3);
      // Account numbers are stored as indexes into book.accounts.
      entry.debitNo = static_cast<std::int16_t>(debit);
      entry.creditNo = static_cast<std::int16_t>(credit);
      day.push_back(std::move(entry));
    }
    // A stable sort orders the day by key while keeping generation order among equal keys. The
    // days are appended in turn, so the journal runs by date and then by key.
    std::stable_sort(day.begin(), day.end(),
                     [](const JournalEntry& a, const JournalEntry& b) { return a.orderKey < b.orderKey; });
    for (JournalEntry& entry : day) book.journal.Append(std::move(entry));
  }
  return book;
}

Book MakeRealisticBook(std::size_t accountCount, std::size_t entryCount, std::uint64_t seed) {
  Random random(seed);
  accountCount = std::clamp<std::size_t>(accountCount, 2, kMaxAccounts);
  Book book = LargeChart(accountCount, random);
  // Unlike MakeLargeBook, both accounts are drawn from the skewed ranking.
  const SkewedAccounts accounts(accountCount, random);

  // Descriptions as a firm writes them: a counterpart, what was bought or sold, often the month;
  // some counterparts far more often than others.
  // At most 30 bytes in code page 932 however they combine, as the book file holds them.
  static constexpr std::array<const char*, 8> kHeads{"(株)", "(有)", "", "", "", "", "", ""};
  static constexpr std::array<const char*, 40> kNames{
      "サクラ",   "アオバ",     "ミドリ",   "ヒカリ",     "ツバサ",   "コスモ",   "ヤマト",   "フジ",
      "ミナト",   "カエデ",     "ハヤテ",   "アサヒ",     "ニシキ",   "ホクト",   "シンセイ", "タイヨウ",
      "山田商店", "佐藤工業",   "鈴木産業", "高橋物産",   "田中運輸", "伊藤電機", "渡辺建設", "中村印刷",
      "小林食品", "加藤製作所", "吉田商会", "山本設計",   "松本薬品", "井上紙業", "木村興業", "林金属",
      "ABC商事",  "Blue Sky",   "Nova",     "Green Leaf", "Orion",    "Delta",    "Apex",     "Zen"};
  static constexpr std::array<const char*, 32> kItems{
      "商品売上", "仕入代金", "売掛金回収", "買掛金支払", "事務用品", "交通費", "接待交際費", "通信費",
      "電気料金", "ガス料金", "水道料金",   "家賃",       "リース料", "保守料", "広告掲載",   "振込手数料",
      "会議費",   "書籍購入", "修繕費",     "運送料",     "外注費",   "顧問料", "保険料",     "消耗品",
      "印刷代",   "ソフト代", "清掃代",     "駐車場代",   "燃料費",   "研修費", "会費",       "雑費"};
  // 8 slots for each of the 40 names gives 320 weighted counterparts. The 8 slots select the heads
  // below.
  const SkewedAccounts counterparts(kNames.size() * 8, random);

  const Date first = *Date::FromYmd(2022, 4, 1);
  // 2022/04/01 to 2025/03/31 inclusive is three fiscal years of 1,096 days, including 2024/02/29.
  const int days = Date::FromYmd(2025, 3, 31)->Serial() - first.Serial() + 1;
  book.journal.reserve(entryCount);
  std::vector<JournalEntry> day;
  std::size_t made = 0;
  for (int d = 0; d < days; ++d) {
    const Date date = first.AddDays(d);
    const std::string dateText = date.ToSlashText();
    const std::string keyDate = date.ToCompactText();
    const std::size_t until = entryCount * static_cast<std::size_t>(d + 1) / static_cast<std::size_t>(days);
    day.clear();
    for (; made < until; ++made) {
      const std::size_t debit = accounts.Draw(random);
      std::size_t credit = accounts.Draw(random);
      // A repeated account is replaced by shifting 1 to accountCount - 1 places round the table.
      // With 5 accounts and debit 4, a shift of 1 gives credit 0.
      if (credit == debit) credit = (debit + 1 + random.Next() % (accountCount - 1)) % accountCount;
      const std::size_t who = counterparts.Draw(random);
      JournalEntry entry;
      entry.date = dateText;
      entry.debitAccount = book.accounts[debit].name;
      entry.creditAccount = book.accounts[credit].name;
      // Round sums more often than not, from a few hundred yen to a few million.
      std::int64_t yen = random.Between(1, 99);
      for (int zeros = static_cast<int>(random.Between(1, 5)); zeros > 0; --zeros) yen *= 10;
      if (random.Next() % 3 == 0) yen += random.Between(0, 999);
      entry.debitAmount = Yen(yen);
      entry.creditAmount = entry.debitAmount;
      // Only slots 0 to 79 get a (株) or (有) head. For example, slot 45 gives "(有)コスモ" followed by
      // an item.
      entry.description = std::string(kHeads[who / kNames.size() % kHeads.size()]) + kNames[who % kNames.size()] + " " +
                          kItems[random.Next() % kItems.size()];
      if (random.Next() % 2 == 0) entry.description += " " + std::to_string(date.Month()) + "月";
      entry.orderKey = keyDate + book.accounts[debit].code.substr(0, 3);
      entry.debitNo = static_cast<std::int16_t>(debit);
      entry.creditNo = static_cast<std::int16_t>(credit);
      day.push_back(std::move(entry));
    }
    std::stable_sort(day.begin(), day.end(),
                     [](const JournalEntry& a, const JournalEntry& b) { return a.orderKey < b.orderKey; });
    for (JournalEntry& entry : day) book.journal.Append(std::move(entry));
  }
  return book;
}

void AddVoucherFeatures(Book& book) {
  BookExtension& e = book.extension;
  // The counterparty codes run from C0001 to C2000. The 8-byte buffer holds five characters and
  // the terminator.
  constexpr std::size_t kCounterparties = 2000;
  e.counterparties.reserve(kCounterparties);
  for (std::size_t i = 1; i <= kCounterparties; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "C%04zu", i);
    char registration[16];
    // Registration numbers are "T" plus 13 digits, such as T1000000000007 for i = 7. Only even i
    // keeps one.
    std::snprintf(registration, sizeof registration, "T%013zu", 1000000000000 + i);
    e.counterparties.push_back({code, std::string("取引先") + code, std::string("トリヒキサキ") + code,
                                i % 2 == 0 ? registration : ""});
  }
  const JournalList& source = book.journal;
  JournalList journal;
  journal.reserve(JournalRoomAfterOpen(source.size()));
  VoucherNumber number = 0;
  constexpr std::uint32_t kEntered = 1'720'000'000;
  for (std::size_t i = 0; i < source.size(); ++i) {
    ++number;
    // Only rows at index 0 mod 5 whose next row has the same order key become two-row vouchers.
    // The second row is skipped by the step at the end of the loop.
    const bool pair = i % 5 == 0 && i + 1 < source.size() && source.OrderKey(i) == source.OrderKey(i + 1);
    const std::size_t rows = pair ? 2 : 1;
    VoucherDetail detail;
    for (std::size_t k = i; k < i + rows; ++k) {
      JournalEntry row = source[k].ToEntry();
      // Every row of a voucher shares its number. Entry and change times are one second apart by
      // row index.
      row.stamp = {number, kEntered + static_cast<std::uint32_t>(k), kEntered + static_cast<std::uint32_t>(k)};
      const std::string counterparty = e.counterparties[k % kCounterparties].code;
      // For k = 3, this gives a description such as "商品売上（C0004 様 請求書番号 3）".
      const std::string full = row.description + "（" + counterparty + " 様 請求書番号 " + std::to_string(k) + "）";
      row.counterparty = counterparty;
      // Even-index rows get explicit tax classes, and odd-index rows keep whatever the row
      // carried.
      if (k % 2 == 0) {
        row.debitTax = TaxClass::Purchase10;
        row.creditTax = TaxClass::NotSubject;
      }
      if (pair) {
        // A compound voucher: lines whose descriptions differ, kept as its detail.
        detail.debit.push_back({row.debitAccount, MoneyOrZero(row.debitAmount), full, counterparty, row.debitTax, 0});
        detail.credit.push_back({row.creditAccount, MoneyOrZero(row.creditAmount), row.description, counterparty,
                                 row.creditTax, 0});
      } else if (i % 5 == 1) {
        row.description = full;  // longer than the plain field: the extension keeps it whole
      }
      journal.Append(row);
    }
    if (pair) e.details.Set(number, std::move(detail));
    i += rows - 1;
  }
  book.journal = std::move(journal);
  // The next voucher number is one past the last one used.
  e.nextVoucher = number + 1;
}

void AddHistory(Book& book, std::size_t events) {
  HistoryLog& history = book.extension.history;
  constexpr std::uint32_t kFrom = 1'720'000'000;
  for (std::size_t i = 0; i < events; ++i) {
    // The modulus is never below 1, so an empty journal does not divide by zero.
    const std::size_t row = (i * 7919) % std::max<std::size_t>(book.journal.size(), 1);
    HistoryEvent event;
    // Sequence numbers are 1-based and continue after any events already in the log.
    event.sequence = history.size() + 1;
    event.at = kFrom + static_cast<std::uint32_t>(i * 60);
    // Every tenth event (0, 10, 20 and so on) is a correction. Indexes that are multiples of 25
    // but not 10 (25, 75 and so on) are deletions, and the rest are additions.
    event.kind = i % 10 == 0 ? HistoryKind::Correct : i % 25 == 0 ? HistoryKind::Delete : HistoryKind::Add;
    if (!book.journal.empty()) {
      const JournalRow r = book.journal[row];
      event.voucher = book.journal.Voucher(row);
      event.date = std::string(r.date);
      // The content is a debit line and a credit line, tab-separated: account, amount,
      // description, counterparty and two empty fields.
      const std::string content = "借方\t" + std::string(r.debitAccount) + "\t" + std::string(r.debitAmount) + "\t" +
                                  std::string(r.description) + "\t" + std::string(r.counterparty) + "\t\t\n貸方\t" +
                                  std::string(r.creditAccount) + "\t" + std::string(r.creditAmount) + "\t" +
                                  std::string(r.description) + "\t" + std::string(r.counterparty) + "\t\t";
      // Corrections and deletions carry the before text, and corrections and additions carry the
      // after text. With an empty journal, an event has only its sequence number, time and kind.
      if (event.kind != HistoryKind::Add) event.before = content;
      if (event.kind != HistoryKind::Delete) event.after = content;
    }
    history.Append(std::move(event));
  }
}

}  // namespace tallimo

// The tax summary builder: one journal pass sums each line into its (税区分, percentage, account)
// group; the tax of a group is worked out from its sum, so a row's figures never drift from the
// lines they stand for.
#include "reports/tax_summary.h"

#include <climits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/book_tax.h"
#include "core/consumption_tax.h"
#include "core/money.h"
#include "reports/aggregation.h"
#include "reports/report_span.h"

namespace tallimo {

namespace {

// Further-column numbers for SetCell and SetAmount; column 0, the account code, is given to AddRow
// itself.
constexpr std::size_t kNameCell = 1;
constexpr std::size_t kClassCell = 2;
constexpr std::size_t kIncludedCell = 3;
constexpr std::size_t kNetCell = 4;
constexpr std::size_t kTaxCell = 5;

// Where a class's group stands: the program's order, 対象外 last.
int GroupOrder(TaxClass taxClass) {
  // Each class groups at its own enum value, but NotSubject takes kTaxClassCount, so its rows come
  // last; closeGroup and the row loop map that number back to NotSubject.
  return taxClass == TaxClass::NotSubject ? static_cast<int>(kTaxClassCount) : static_cast<int>(taxClass);
}

// The map key of one group. operator< leaves percent out and compares step instead, which carries
// the same value: 80 % gives step 20 and 70 % gives step 30, so the 80 % group sorts first.
struct GroupKey {
  int order;
  int percent;       // the deductible percentage of a (経過) class, else 0
  int step;          // 100 - percent: a (経過) class's periods in date order, 80 % before 70 %
  int accountIndex;  // INT_MAX for a name the chart lacks
  std::string name;  // the account's name
  friend bool operator<(const GroupKey& a, const GroupKey& b) {
    return std::tie(a.order, a.step, a.accountIndex, a.name) < std::tie(b.order, b.step, b.accountIndex, b.name);
  }
};

struct Figures {
  Money included = 0;
  Money net = 0;
  Money tax = 0;
  void Add(const Figures& other, const std::string& name) {
    included = AddAmounts(included, other.included, name);
    net = AddAmounts(net, other.net, name);
    tax = AddAmounts(tax, other.tax, name);
  }
};

// The tax in a tax-included amount, cut toward zero to the yen: × 10/110 or 8/108, and for a
// purchase from a seller who is not registered × the deductible percentage.
Money TaxIn(Money included, TaxRate rate, int percent) {
  // The products run in __int128 so that amount × 10 × percent cannot overflow Money before the
  // division.
  if (rate == TaxRate::None) return 0;
  const __int128 numerator = rate == TaxRate::Reduced ? 8 : 10;
  const __int128 denominator = rate == TaxRate::Reduced ? 108 : 110;
  // Worked: 11,000 yen at the standard rate and percent 100 gives 11,000 × 10 × 100 / 11,000 =
  // 1,000 yen; at percent 80 it gives 800.
  const __int128 tax = __int128(included) * numerator * percent / (denominator * 100);
  // Dividing by kMoneyScale and multiplying back drops any part below one yen, toward zero for
  // refunds as well.
  return static_cast<Money>(tax / kMoneyScale * kMoneyScale);
}

std::string ClassText(TaxClass taxClass, int percent) {
  std::string text = InfoOf(taxClass).name;
  // Only a transitional class shows its percentage, as in name・80%控除.
  if (InfoOf(taxClass).transitional) text.append("・").append(std::to_string(percent)).append("%控除");
  return text;
}

}  // namespace

void BuildTaxSummary(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view) {
  const AccountTable& accounts = book.accounts;
  const std::vector<TaxClass> classes = AccountTaxClasses(book);
  const EntryAccountFinder finder(accounts);
  StoredDateReader dates;
  Date earliest = OpenEndDate();
  Date latest = kZeroDate;
  std::map<GroupKey, Money> groups;

  const auto add = [&](std::string_view accountName, std::int16_t index, std::optional<TaxClass> own, Side side,
                       std::string_view amountText, const Date& date) {
    const TaxClass taxClass = LineTaxClass(classes, index, own);
    // A line with neither account nor class is half of a one-sided row: nothing moved.
    if (accountName.empty() && !own) return;
    const TaxClassInfo& info = InfoOf(taxClass);
    // Sales lines count on the credit side and purchase lines on the debit side; anything else
    // follows its account's normal side, and debit when no account is found or SideSign gives 0.
    int sign = 0;
    if (info.side == TaxSide::Sales) {
      sign = side == Side::Credit ? 1 : -1;
    } else if (info.side == TaxSide::Purchase) {
      sign = side == Side::Debit ? 1 : -1;
    } else {
      sign = index >= 0 ? SideSign(side, accounts[static_cast<std::size_t>(index)].class1) : 0;
      if (sign == 0) sign = side == Side::Debit ? 1 : -1;
    }
    const std::string name(index >= 0 ? std::string_view(accounts[static_cast<std::size_t>(index)].name) : accountName);
    // The percentage depends on the line's date, so one account can fall into several groups
    // across the transition's periods.
    const int percent = info.transitional ? TransitionalDeductionPercent(date) : 0;
    const GroupKey key{GroupOrder(taxClass), percent, 100 - percent, index >= 0 ? index : INT_MAX, name};
    Money& sum = groups[key];
    sum = AddAmounts(sum, ApplySign(sign, MoneyOrZero(amountText), name), name);
  };

  const JournalList& journal = book.journal;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const JournalRow row = journal[i];
    // Rows with an unreadable date are skipped. earliest and latest span every dated row, inside
    // the period or not, for the caption built after the loop.
    const std::optional<Date> date = dates.Read(row.date);
    if (!date) continue;
    if (*date < earliest) earliest = *date;
    if (*date > latest) latest = *date;
    if (*date < fromDate || *date > toDate) continue;
    add(row.debitAccount, finder.Debit(row), row.debitTax, Side::Debit, row.debitAmount, *date);
    add(row.creditAccount, finder.Credit(row), row.creditTax, Side::Credit, row.creditAmount, *date);
  }

  view.SetCaption(SpanOf(periodKind, fromDate, toDate, {earliest, latest}).Caption());
  view.AddColumn("コード", Align::Left, 900);
  view.AddColumn("勘定科目", Align::Left, 2400);
  view.AddColumn("税区分", Align::Left, 2600);
  view.AddColumn("税込金額", Align::Right);
  view.AddColumn("税抜金額", Align::Right);
  view.AddColumn("消費税額", Align::Right);

  const auto put = [&](std::size_t row, const Figures& f) {
    view.SetAmount(row, kIncludedCell, f.included);
    view.SetAmount(row, kNetCell, f.net);
    view.SetAmount(row, kTaxCell, f.tax);
  };
  // When the book keeps amounts net of tax, the tax is whatever the two tax accounts hold, and
  // every other account's sum counts as net.
  const bool excludingTax = book.extension.tax.excludingTax;
  Figures sales, purchases, subtotal;
  // Writes the finished class's subtotal and adds it to the sales or the purchase total by the
  // class's side; classes on neither side reach neither total. subtotal must be reset here, or it
  // would carry into the next class.
  const auto closeGroup = [&](int order) {
    const TaxClass taxClass =
        order == static_cast<int>(kTaxClassCount) ? TaxClass::NotSubject : static_cast<TaxClass>(order);
    const std::size_t row = view.AddRow("", RowKind::Total);
    view.SetCell(row, kNameCell, "小計");
    view.SetCell(row, kClassCell, InfoOf(taxClass).name);
    put(row, subtotal);
    const TaxSide side = InfoOf(taxClass).side;
    if (side == TaxSide::Sales) sales.Add(subtotal, "売上合計");
    if (side == TaxSide::Purchase) purchases.Add(subtotal, "仕入合計");
    subtotal = Figures{};
  };

  int openGroup = -1;
  // The map yields keys in order, so all groups of a class come together and a change of order
  // closes the previous class.
  for (const auto& [key, included] : groups) {
    if (openGroup >= 0 && key.order != openGroup) closeGroup(openGroup);
    openGroup = key.order;
    const TaxClass taxClass =
        key.order == static_cast<int>(kTaxClassCount) ? TaxClass::NotSubject : static_cast<TaxClass>(key.order);
    const TaxClassInfo& info = InfoOf(taxClass);
    Figures f;
    f.included = included;
    if (excludingTax) {
      const bool taxAccount = key.name == kTaxAccountSales || key.name == kTaxAccountPurchases;
      f.tax = taxAccount ? included : 0;
    } else {
      f.tax = TaxIn(included, info.rate, info.transitional ? key.percent : 100);
    }
    f.net = SubtractAmounts(f.included, f.tax, key.name);
    const std::string code =
        key.accountIndex != INT_MAX ? accounts[static_cast<std::size_t>(key.accountIndex)].code : std::string();
    const std::size_t row = view.AddRow(code, RowKind::Detail);
    view.SetCell(row, kNameCell, key.name);
    view.SetCell(row, kClassCell, ClassText(taxClass, key.percent));
    put(row, f);
    subtotal.Add(f, InfoOf(taxClass).name);
  }
  // The last class has no following group to close it. With no groups at all, no subtotal row is
  // written.
  if (openGroup >= 0) closeGroup(openGroup);

  // The two total rows are written every time, all zero when the period holds no lines.
  for (const auto& [label, figures] : {std::pair<const char*, const Figures&>{"売上合計", sales},
                                       std::pair<const char*, const Figures&>{"仕入合計", purchases}}) {
    const std::size_t row = view.AddRow("", RowKind::Total);
    view.SetCell(row, kNameCell, label);
    put(row, figures);
  }
}

}  // namespace tallimo

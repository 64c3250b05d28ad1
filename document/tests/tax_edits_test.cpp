// The tax edits: the book's settings and the accounts' 税区分 replaced and put back, and a voucher
// with the tax accounts its lines need added as one step, undone and redone whole.
#include "document/tax_edits.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/tax_entry.h"
#include "document/book_document.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::VoucherFixtureBook;
using testing::VoucherYen;

TEST(TaxEdits, SettingsAndAccountClassesAreReplacedAndPutBack) {
  BookDocument document;
  document.Replace(VoucherFixtureBook(), "");
  // The settings are a method, a flag and a number, replaced as a whole by one edit.
  TaxSettingsEdit settings(TaxSettings{TaxMethod::Simplified, true, 3});
  document.Apply(settings);
  EXPECT_EQ(document.Contents().extension.tax, (TaxSettings{TaxMethod::Simplified, true, 3}));
  EXPECT_TRUE(document.HasUnsavedChanges());
  // The edit maps account "411" to a tax class; before it, `accountTax` holds no entries.
  AccountTaxEdit classes({{"411", TaxClass::ExportSales}});
  document.Apply(classes);
  EXPECT_EQ(document.Contents().extension.accountTax.at("411"), TaxClass::ExportSales);
  // The edits are reverted in reverse order, which restores the default settings and the saved
  // state.
  document.Revert(classes);
  EXPECT_TRUE(document.Contents().extension.accountTax.empty());
  document.Revert(settings);
  EXPECT_EQ(document.Contents().extension.tax, TaxSettings{});
  EXPECT_FALSE(document.HasUnsavedChanges());
}

TEST(TaxEdits, AVoucherAndTheAccountsItNeedsAreOneStep) {
  BookDocument document;
  document.Replace(VoucherFixtureBook(), "");
  const Book before = document.Contents();
  IncludedLines typed;
  // The amounts are tax-included. `ExcludeTax` splits the 10% credit of 33,000 into 30,000 on the
  // sales account and a 3,000 line on the received-tax account.
  typed.debit = {{VoucherLine{"売掛金", VoucherYen(33000), "売上", "", TaxClass::NotSubject, 0}, std::nullopt}};
  typed.credit = {{VoucherLine{"売上高", VoucherYen(33000), "売上", "", TaxClass::Sales10, 0}, std::nullopt}};
  Voucher voucher{"2026/06/01", ExcludeTax(typed), {}};
  // The fixture lacks the received-tax account, so exactly one account must be added.
  const std::vector<AccountInput> missing = MissingAccounts(before.accounts, {kReceivedTaxAccount});
  ASSERT_EQ(missing.size(), 1u);

  std::vector<std::unique_ptr<BookEdit>> edits;
  // The chart edit comes first so that when the entry edit builds rows, the chart already holds
  // the new account's number.
  edits.push_back(std::make_unique<ChartEdit>([missing](Book& book) { AddAccounts(book, missing); }));
  edits.push_back(std::make_unique<EntryEdit>(EntryEdit::AddVoucher(voucher)));
  EditGroup group(std::move(edits));
  // The group reports itself as an entry added, while still noting that it changes the chart.
  EXPECT_EQ(group.Kind(), EditKind::AddEntry);
  EXPECT_TRUE(group.ChangesChart());
  document.Apply(group);
  const Book after = document.Contents();
  ASSERT_GE(FindAccountIndex(after.accounts, kReceivedTaxAccount), 0);
  // The voucher adds two rows: the sale and its tax line.
  ASSERT_EQ(after.journal.size(), before.journal.size() + 2);
  // The tax line's row knows its account: the chart had it when the rows were made.
  bool found = false;
  for (std::size_t i = 0; i < after.journal.size(); ++i) {
    const JournalRow row = after.journal[i];
    if (row.creditAccount != kReceivedTaxAccount) continue;
    found = true;
    EXPECT_EQ(row.creditNo, FindAccountIndex(after.accounts, kReceivedTaxAccount));
    // The tax on 33,000 at 10% included is 33,000 × 10 / 110 = 3,000.
    EXPECT_EQ(row.creditAmount, "3,000");
    EXPECT_EQ(row.creditTax, TaxClass::Sales10);
  }
  EXPECT_TRUE(found);
  // One revert removes both the voucher and the added account; a single apply then redoes both.
  document.Revert(group);
  EXPECT_EQ(document.Contents().accounts, before.accounts);
  EXPECT_EQ(document.Contents().journal.size(), before.journal.size());
  document.Apply(group);
  EXPECT_EQ(document.Contents().accounts, after.accounts);
  EXPECT_EQ(document.Contents().journal.size(), after.journal.size());
}

}  // namespace
}  // namespace tallimo

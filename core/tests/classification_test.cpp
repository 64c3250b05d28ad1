/*
 * Checks the fixed classification table read through At, the sign SignedAmount gives an amount
 * from its side and class, and RefillClassLists. RefillClassLists rebuilds a ClassChoice's three
 * dependent lists and its opening-balance field when the user enters a level. Each lower list is
 * filled from the text chosen in the list above it.
 */
#include "core/classification.h"

#include <gtest/gtest.h>

namespace tallimo {
namespace {

using Strings = std::vector<std::string>;

// A position outside the table, such as 9,9,9, reads as an empty text rather than failing.
TEST(ClassificationTableTest, HoldsTheFixedPositions) {
  const ClassificationTable& t = Classes();
  EXPECT_EQ(t.At(3, 4, 4), "繰越利益");
  EXPECT_EQ(t.At(6, 2, 1), "法人税等");
  EXPECT_EQ(t.At(5, 3, 1), "販売費および一般管理費");
  EXPECT_EQ(t.At(1, 5, 1), "");
  EXPECT_EQ(t.At(9, 9, 9), "");
}

TEST(ClassificationTableTest, NamedCellsHoldTheirTexts) {
  struct Case {
    ClassCell cell;
    std::string_view text;
  };
  const Case cases[] = {
      {kAssetsCell, kAssets},
      {kLiabilitiesCell, kLiabilities},
      {kCapitalCell, kCapital},
      {kRevenueCell, kRevenue},
      {kExpensesCell, kExpenses},
      {kCorporateTaxCell, kCorporateTax},
      {kRetainedProfitCell, "繰越利益"},
  };
  for (const Case& c : cases) EXPECT_EQ(Classes().At(c.cell), c.text) << c.text;
}

// Debit-side classes (資産, 費用, 税金) keep the amount on a debit and negate it on a credit; 負債, 資本 and
// 収益 work the other way. 法人税等, an empty class and an unknown side all give 0.
TEST(SignedAmountTest, FollowsTheNormalSide) {
  constexpr Side kDebit = Side::Debit;
  constexpr Side kCredit = Side::Credit;
  constexpr Side kNoSide = static_cast<Side>(2);  // a value no book gives; still 0
  struct Case {
    Side side;
    const char* cls;
    Money amount;
    Money expected;
  };
  const Case cases[] = {
      {kDebit, "資産", 1000, 1000}, {kCredit, "資産", 1000, -1000}, {kDebit, "収益", 1000, -1000},
      {kCredit, "負債", 500, 500},  {kDebit, "費用", 7, 7},         {kCredit, "資本", 7, 7},
      {kDebit, "税金", 3, 3},       {kDebit, "法人税等", 1000, 0},  {kCredit, "", 1000, 0},
      {kNoSide, "資産", 1000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SignedAmount(c.side, c.cls, c.amount), c.expected) << c.cls << int(c.side);
}

// Entering class 1 rebuilds list1, selects its first item, and drops any lower lists and typed
// opening text.
TEST(RefillClassListsTest, EnteringTheClass1ListResetsEverything) {
  ClassChoice c;
  c.list2 = {"x"};
  c.list3 = {"y"};
  c.openingText = "500";
  RefillClassLists(ClassLevel::Class1, c);
  EXPECT_EQ(c.list1, (Strings{"資産", "負債", "資本", "収益", "費用"}));
  EXPECT_EQ(c.Chosen1(), "資産");
  EXPECT_TRUE(c.list2.empty());
  EXPECT_TRUE(c.list3.empty());
  EXPECT_EQ(c.openingText, "0");
  EXPECT_FALSE(c.openingEnabled);
}

TEST(RefillClassListsTest, LeavingClass1FillsClass2AndAppliesTheOpeningRule) {
  ClassChoice c;
  RefillClassLists(ClassLevel::Class1, c);
  c.chosen1 = 1;  // 負債
  // 負債 is a balance-sheet class, so its opening field is enabled. Choosing 収益 afterwards turns the
  // typed "100" back into "0" and disables the field.
  RefillClassLists(ClassLevel::Class2, c);
  EXPECT_EQ(c.list2, (Strings{"流動負債", "固定負債"}));
  EXPECT_EQ(c.Chosen2(), "流動負債");
  EXPECT_TRUE(c.list3.empty());
  EXPECT_TRUE(c.openingEnabled);
  EXPECT_EQ(c.openingText, "0");

  c.chosen1 = 3;  // 収益
  c.openingText = "100";
  RefillClassLists(ClassLevel::Class2, c);
  EXPECT_EQ(c.list2, (Strings{"売上高", "営業外収益", "特別利益"}));
  EXPECT_FALSE(c.openingEnabled);
  EXPECT_EQ(c.openingText, "0");
}

TEST(RefillClassListsTest, LeavingClass2FillsClass3WhereTheTableHasRows) {
  ClassChoice c;
  RefillClassLists(ClassLevel::Class1, c);
  RefillClassLists(ClassLevel::Class2, c);  // 資産
  c.chosen2 = 1;                            // 固定資産
  RefillClassLists(ClassLevel::Class3, c);
  EXPECT_EQ(c.list3, (Strings{"有形固定資産", "無形固定資産", "投資等"}));
  EXPECT_EQ(c.Chosen3(), "有形固定資産");
  c.chosen2 = 0;  // 流動資産
  RefillClassLists(ClassLevel::Class3, c);
  EXPECT_TRUE(c.list3.empty());
  // With no class-3 rows the selection is -1, not 0, so Chosen3 has nothing to read.
  EXPECT_EQ(c.chosen3, -1);
  EXPECT_TRUE(HasClass3Rows("資本", "利益剰余金"));
  EXPECT_FALSE(HasClass3Rows("資産", "流動資産"));
}

TEST(RefillClassListsTest, TheChangeDialogsOwnTextsDriveTheLowerLists) {
  // The account change dialog starts with the account's own texts only.
  ClassChoice c;
  c.list1 = {"負債"};
  c.chosen1 = 0;
  c.list2 = {"固定負債"};
  c.chosen2 = 0;
  // Only the text list1[chosen1], 負債, is used; index 0 into the full class list would have meant
  // 資産. The refill then replaces list2 with the full list for 負債.
  RefillClassLists(ClassLevel::Class2, c);
  EXPECT_EQ(c.list2, (Strings{"流動負債", "固定負債"}));
}

}  // namespace
}  // namespace tallimo

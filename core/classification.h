// The fixed three-level account classification and the rules that act on it:
// the cascading class lists of the account dialogs, the opening-balance rule and the sign rule.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/money.h"

namespace tallimo {

// Addressed (k1, k2, k3) with k1, k2 in 0..6 and k3 in 0..4; index 0 is never used.
class ClassificationTable {
 public:
  const std::string& At(int k1, int k2, int k3) const;
  void Set(int k1, int k2, int k3, std::string text);
 private:
  std::string cells_[7][7][5];
};

ClassificationTable InitClassificationTable();
// The one table of the run: filled once, never written afterwards.
const ClassificationTable& Classes();

// Class-1 texts the other modules address by position.
inline constexpr std::string_view kAssets = "資産";
inline constexpr std::string_view kLiabilities = "負債";
inline constexpr std::string_view kCapital = "資本";
inline constexpr std::string_view kRevenue = "収益";
inline constexpr std::string_view kExpenses = "費用";
inline constexpr std::string_view kCorporateTax = "法人税等";

// Normal-side sign rule: side 0 debit, 1 credit. 0 for unknown classes and sides.
Money SignedAmount(std::uint8_t side, std::string_view class1, Money amount);

// True for 資産, 負債, 資本: the classes that carry an opening balance.
bool IsBalanceSheetClass(std::string_view class1);

// Contents of the four controls the class rules act on, as the dialogs hold them.
struct ClassChoice {
  std::vector<std::string> list1, list2, list3;  // 所属1, 所属2, 所属3 entries
  int chosen1 = -1, chosen2 = -1, chosen3 = -1;  // selected index, -1 for none
  std::string openingText = "0";                 // 期首残高 box
  bool openingEnabled = true;

  std::string Chosen1() const;
  std::string Chosen2() const;
  std::string Chosen3() const;
};

// Refills one level's list: syori 0 class 1, 1 class 2, 2 class 3.
void RefillClassLists(std::uint8_t syori, ClassChoice& choice);
// Opening balance box enabled only for 資産/負債/資本; otherwise "0" and disabled.
void UpdateOpeningBalanceBox(ClassChoice& choice);

// True when the class-2 row under class1 has class-3 rows (固定資産, 資本剰余金, 利益剰余金).
bool HasClass3Rows(std::string_view class1, std::string_view class2);

}  // namespace tallimo

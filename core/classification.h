// The fixed three-level account classification and the rules that act on it:
// the cascading class lists of the account dialogs, the opening-balance rule and the sign rule.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/money.h"

namespace tallimo {

// Debit or credit: the side of a posting or of a balance.
enum class Side : std::uint8_t { Debit = 0, Credit = 1 };

// A cell of the classification table by its position (k1, k2, k3).
struct ClassCell {
  int k1, k2, k3;
};

// Cells the other modules address by position.
inline constexpr ClassCell kAssetsCell{1, 1, 1};
inline constexpr ClassCell kLiabilitiesCell{2, 1, 1};
inline constexpr ClassCell kCapitalCell{3, 1, 1};
inline constexpr ClassCell kRevenueCell{4, 1, 1};
inline constexpr ClassCell kExpensesCell{5, 1, 1};
inline constexpr ClassCell kCorporateTaxCell{6, 1, 1};
inline constexpr ClassCell kRetainedProfitCell{3, 4, 4};  // 繰越利益: the net profit is listed here

// Addressed (k1, k2, k3) with k1, k2 in 0..6 and k3 in 0..4; index 0 is never used.
class ClassificationTable {
 public:
  const std::string& At(int k1, int k2, int k3) const;
  const std::string& At(ClassCell cell) const { return At(cell.k1, cell.k2, cell.k3); }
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
// A class-1 text that names no row of the table; a book file's account may still carry it,
// and the sign rule counts it debit-normal.
inline constexpr std::string_view kTaxes = "税金";

// The staged profits of the income statement, in their order.
inline constexpr const char* kGrossProfit = "売上総利益";
inline constexpr const char* kOperatingProfit = "営業利益";
inline constexpr const char* kOrdinaryProfit = "経常利益";
inline constexpr const char* kProfitBeforeTax = "税引前当期純利益";
inline constexpr const char* kNetProfit = "当期純利益";

// Normal-side sign rule: the amount as it moves the balance. 0 for unknown classes and sides.
Money SignedAmount(Side side, std::string_view class1, Money amount);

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

// Which list a refill starts from: the class-1 list (all three are refilled or emptied),
// the class-2 list (it and the class-3 list), or the class-3 list alone.
enum class ClassLevel : std::uint8_t { Class1 = 0, Class2 = 1, Class3 = 2 };

// Refills the level's list from the choices above it and empties the lists below it.
void RefillClassLists(ClassLevel level, ClassChoice& choice);
// Opening balance box enabled only for 資産/負債/資本; otherwise "0" and disabled.
void UpdateOpeningBalanceBox(ClassChoice& choice);

// True when the class-2 row under class1 has class-3 rows (固定資産, 資本剰余金, 利益剰余金).
bool HasClass3Rows(std::string_view class1, std::string_view class2);

}  // namespace tallimo

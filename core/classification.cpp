/*
 * Holds the fixed three-level classification in a 7×7×5 table that is filled once, and applies it
 * in three ways: the sign rule, the balance-sheet test and the cascading class lists of the
 * dialogs. Cell (k1,1,1) holds a class-1 text, (k1,k2,1) with k2 ≥ 2 a class-2 text, and
 * (k1,k2,k3) with k3 ≥ 2 its class-3 texts. Chosen texts are mapped back to k1 and k2 by scanning
 * those cells.
 */
#include "core/classification.h"

namespace tallimo {

const std::string& ClassificationTable::At(int k1, int k2, int k3) const {
  static const std::string kEmpty;
  // Out-of-range positions return a shared empty string, so callers may probe past the filled
  // cells without indexing outside cells_.
  if (k1 < 0 || k1 > 6 || k2 < 0 || k2 > 6 || k3 < 0 || k3 > 4) return kEmpty;
  return cells_[k1][k2][k3];
}

void ClassificationTable::Set(int k1, int k2, int k3, std::string text) { cells_[k1][k2][k3] = std::move(text); }

ClassificationTable InitClassificationTable() {
  ClassificationTable t;
  struct Cell {
    int k1, k2, k3;
    const char* text;
  };
  // Both 6-1-1 and 6-2-1 hold 法人税等, so that class 1 has a single class 2 of the same name.
  static constexpr Cell kCells[] = {
      {1, 1, 1, "資産"},
      {1, 2, 1, "流動資産"},
      {1, 3, 1, "固定資産"},
      {1, 3, 2, "有形固定資産"},
      {1, 3, 3, "無形固定資産"},
      {1, 3, 4, "投資等"},
      {1, 4, 1, "繰延資産"},
      {2, 1, 1, "負債"},
      {2, 2, 1, "流動負債"},
      {2, 3, 1, "固定負債"},
      {3, 1, 1, "資本"},
      {3, 2, 1, "資本金"},
      {3, 3, 1, "資本剰余金"},
      {3, 3, 2, "資本準備金"},
      {3, 3, 3, "その他資本準備金"},
      {3, 4, 1, "利益剰余金"},
      {3, 4, 2, "利益準備金"},
      {3, 4, 3, "任意積立金"},
      {3, 4, 4, "繰越利益"},
      {3, 5, 1, "その他有価証券評価差額金"},
      {3, 6, 1, "自己株式"},
      {4, 1, 1, "収益"},
      {4, 2, 1, "売上高"},
      {4, 3, 1, "営業外収益"},
      {4, 4, 1, "特別利益"},
      {5, 1, 1, "費用"},
      {5, 2, 1, "売上原価"},
      {5, 3, 1, "販売費および一般管理費"},
      {5, 4, 1, "営業外費用"},
      {5, 5, 1, "特別損失"},
      {6, 1, 1, "法人税等"},
      {6, 2, 1, "法人税等"},
  };
  for (const Cell& c : kCells) t.Set(c.k1, c.k2, c.k3, c.text);
  return t;
}

const ClassificationTable& Classes() {
  // A function-local static: built on the first call and shared by every caller after that.
  static const ClassificationTable table = InitClassificationTable();
  return table;
}

Money SignedAmount(Side side, std::string_view class1, Money amount) {
  // A side value other than the two enumerators, such as one cast from a stray byte, gives 0.
  if (side != Side::Debit && side != Side::Credit) return 0;
  const bool debitNormal = class1 == kAssets || class1 == kExpenses || class1 == kTaxes;
  const bool creditNormal = class1 == kLiabilities || class1 == kCapital || class1 == kRevenue;
  // For example, 資産 on the credit side 500 gives -500, and 負債 on the debit side 500 gives -500.
  // 法人税等 is in neither set, so it gets 0.
  if (debitNormal) return side == Side::Debit ? amount : -amount;
  if (creditNormal) return side == Side::Debit ? -amount : amount;
  return 0;
}

bool IsBalanceSheetClass(std::string_view class1) {
  const ClassificationTable& t = Classes();
  return class1 == t.At(kAssetsCell) || class1 == t.At(kLiabilitiesCell) || class1 == t.At(kCapitalCell);
}

namespace {
// Any index outside the list, including -1 for no choice, gives empty text.
std::string ChosenText(const std::vector<std::string>& list, int chosen) {
  return chosen >= 0 && static_cast<std::size_t>(chosen) < list.size() ? list[static_cast<std::size_t>(chosen)]
                                                                       : std::string();
}

int FindClass1Row(const std::string& text) {
  // 0 means no match, since real positions start at 1.
  if (text.empty()) return 0;
  for (int k1 = 1; k1 <= 6; ++k1)
    if (Classes().At(k1, 1, 1) == text) return k1;
  return 0;
}

int FindClass2Row(int k1, const std::string& text) {
  if (k1 == 0 || text.empty()) return 0;
  // The scan starts at 2, because k2 = 1 holds the class-1 heading, not a class 2.
  for (int k2 = 2; k2 <= 6; ++k2)
    if (Classes().At(k1, k2, 1) == text) return k2;
  return 0;
}
}  // namespace

std::string ClassChoice::Chosen1() const { return ChosenText(list1, chosen1); }
std::string ClassChoice::Chosen2() const { return ChosenText(list2, chosen2); }
std::string ClassChoice::Chosen3() const { return ChosenText(list3, chosen3); }

void UpdateOpeningBalanceBox(ClassChoice& choice) {
  if (IsBalanceSheetClass(choice.Chosen1())) {
    choice.openingEnabled = true;
  } else {
    // clear + push_back rather than = "0": GCC 12 warns falsely (-Wrestrict) on the latter.
    choice.openingText.clear();
    choice.openingText.push_back('0');
    choice.openingEnabled = false;
  }
}

void RefillClassLists(ClassLevel level, ClassChoice& choice) {
  const ClassificationTable& t = Classes();
  std::vector<std::string>* target = nullptr;
  int* targetChosen = nullptr;
  // Candidates are read before the lists are cleared: they depend on the choices above.
  const int k1 = FindClass1Row(choice.Chosen1());
  const int k2 = FindClass2Row(k1, choice.Chosen2());
  std::vector<std::string> candidates;
  switch (level) {
    case ClassLevel::Class1:
      // Only k1 1..5 are offered, so 法人税等 at k1 = 6 never appears in the class-1 list.
      for (int i = 1; i <= 5 && !t.At(i, 1, 1).empty(); ++i) candidates.push_back(t.At(i, 1, 1));
      choice.list1.clear();
      choice.chosen1 = -1;
      choice.list2.clear();
      choice.chosen2 = -1;
      target = &choice.list1;
      targetChosen = &choice.chosen1;
      break;
    case ClassLevel::Class2:
      if (k1 != 0)
        for (int i = 1; i <= 5 && !t.At(k1, 1 + i, 1).empty(); ++i) candidates.push_back(t.At(k1, 1 + i, 1));
      choice.list2.clear();
      choice.chosen2 = -1;
      target = &choice.list2;
      targetChosen = &choice.chosen2;
      break;
    case ClassLevel::Class3:
      if (k1 != 0 && k2 != 0)
        for (int i = 1; i <= 3 && !t.At(k1, k2, 1 + i).empty(); ++i) candidates.push_back(t.At(k1, k2, 1 + i));
      target = &choice.list3;
      targetChosen = &choice.chosen3;
      break;
    default:
      return;
  }
  // The class-3 list is emptied at every level; at Class3 it is also the target, so it is refilled
  // just below.
  choice.list3.clear();
  choice.chosen3 = -1;
  for (auto& c : candidates) target->push_back(c);
  UpdateOpeningBalanceBox(choice);
  // The first candidate is selected; with no candidates the choice stays at -1.
  if (!candidates.empty()) *targetChosen = 0;
}

bool HasClass3Rows(std::string_view class1, std::string_view class2) {
  const int k1 = FindClass1Row(std::string(class1));
  const int k2 = FindClass2Row(k1, std::string(class2));
  // A non-zero k2 implies a non-zero k1. A non-empty (k1,k2,2) means at least one class-3 row
  // exists.
  return k2 != 0 && !Classes().At(k1, k2, 2).empty();
}

}  // namespace tallimo

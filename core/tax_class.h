// The consumption-tax vocabulary a book's lines and settings carry: the 税区分 of a line, the
// book's 課税方式 and its 事業区分. The rules that go with them are in core/consumption_tax.h.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tallimo {

enum class TaxClass : std::uint8_t {
  NotSubject,                    // 対象外
  Sales10,                       // 課税売上10%
  Sales8Reduced,                 // 課税売上8%(軽)
  ExemptSales,                   // 非課税売上
  ExportSales,                   // 輸出免税
  Purchase10,                    // 課対仕入10%
  Purchase8Reduced,              // 課対仕入8%(軽)
  Purchase10Transitional,        // 課対仕入10%(経過)
  Purchase8ReducedTransitional,  // 課対仕入8%(軽)(経過)
  ExemptPurchase,                // 非課税仕入
};
inline constexpr std::size_t kTaxClassCount = 10;

enum class TaxMethod : std::uint8_t { Exempt, General, Simplified, TwentyPercent, ThirtyPercent };

// 事業区分 第1種 … 第6種 are 1 … 6; 0 is none.
inline constexpr int kBusinessCategories = 6;

// The book's consumption-tax settings (会社情報).
struct TaxSettings {
  TaxMethod method = TaxMethod::Exempt;  // 課税方式
  bool excludingTax = false;             // 経理方式: false 税込経理, true 税抜経理
  std::uint8_t category = 0;             // 簡易: the default 事業区分 of sales lines, 0 for none set
  friend bool operator==(const TaxSettings&, const TaxSettings&) = default;
};

}  // namespace tallimo

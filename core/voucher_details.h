// The details of a book's vouchers, by number. Those read from a file stay as the file's text
// until asked for: a large book holds some hundred thousand, and the window shows a screenful.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/money.h"
#include "core/tax_class.h"

namespace tallimo {

// A voucher's number (伝票番号). Numbers are never reused, even after a deletion.
using VoucherNumber = std::uint32_t;

struct VoucherLine {
  std::string account;
  Money amount = 0;
  std::string description;   // in full, up to kMaxDescriptionCharacters
  std::string counterparty;  // a 取引先 code; empty for none
  std::optional<TaxClass> tax;  // 税区分; none: the account's default
  std::uint8_t category = 0;    // 事業区分 of a sales line, 0: the book's default
  friend bool operator==(const VoucherLine&, const VoucherLine&) = default;
};

// What a voucher holds beyond the pairs it is kept as.
struct VoucherDetail {
  std::vector<VoucherLine> debit;
  std::vector<VoucherLine> credit;
  friend bool operator==(const VoucherDetail&, const VoucherDetail&) = default;
};

class VoucherDetails {
 public:
  // Reads a voucher's lines as the file keeps them.
  using Reader = VoucherDetail (*)(std::string_view lines);
  // Where a number's lines are in the text adopted.
  struct Kept {
    VoucherNumber number;
    std::uint32_t length;
    std::size_t offset;
  };

  // Takes the details of kept (each number once, in ascending order) as text's bytes, read when
  // asked for; replaces whatever was held. The text is let go when kept is empty.
  void Adopt(std::shared_ptr<const std::string> text, std::vector<Kept> kept, Reader read);

  std::optional<VoucherDetail> Find(VoucherNumber number) const;
  bool Contains(VoucherNumber number) const;
  void Set(VoucherNumber number, VoucherDetail detail);
  // False when the number had none.
  bool Erase(VoucherNumber number);
  void Clear();
  bool empty() const { return size() == 0; }
  std::size_t size() const { return given_.size() + keptAlive_; }

  // Every detail held, in number order: given is the detail set as a value, or null when the
  // number's lines are still the text adopted.
  struct Stored {
    VoucherNumber number;
    const VoucherDetail* given;
    std::string_view kept;
  };
  std::vector<Stored> InOrder() const;
  // Reads a stored detail, kept or given.
  VoucherDetail Read(const Stored& stored) const;
  std::vector<VoucherNumber> Numbers() const;

  friend bool operator==(const VoucherDetails& a, const VoucherDetails& b);

 private:
  static constexpr std::size_t kNone = SIZE_MAX;
  std::size_t KeptIndex(VoucherNumber number) const;  // kNone when not kept

  std::unordered_map<VoucherNumber, VoucherDetail> given_;
  std::shared_ptr<const std::string> text_;
  std::vector<Kept> kept_;  // by number; a number since set or erased has its length at kGone
  std::size_t keptAlive_ = 0;
  Reader read_ = nullptr;
};

}  // namespace tallimo

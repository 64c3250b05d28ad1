/*
 * Holds voucher details in two stores: values set in memory and byte ranges of an adopted file
 * text, parsed by the Reader only when asked for. Set and Erase take a number out of the kept
 * ranges by marking its length gone, so each number sits in at most one store. Lookups check the
 * given values first, and listings merge both stores by number. The text is released once no kept
 * range is left.
 */
#include "core/voucher_details.h"

#include <algorithm>
#include <utility>

namespace tallimo {
namespace {

// The length of a kept number since set or erased.
constexpr std::uint32_t kGone = UINT32_MAX;

}  // namespace

// Counts every adopted range as alive, so kept must come fresh with no entry at kGone; any earlier
// given values are dropped.
void VoucherDetails::Adopt(std::shared_ptr<const std::string> text, std::vector<Kept> kept, Reader read) {
  given_.clear();
  text_ = kept.empty() ? nullptr : std::move(text);
  kept_ = std::move(kept);
  keptAlive_ = kept_.size();
  read_ = read;
}

// Binary search works because kept_ stays ascending by number. A range marked gone keeps its place
// in the vector but is reported as not kept.
std::size_t VoucherDetails::KeptIndex(VoucherNumber number) const {
  const auto at = std::lower_bound(kept_.begin(), kept_.end(), number,
                                   [](const Kept& k, VoucherNumber n) { return k.number < n; });
  return at != kept_.end() && at->number == number && at->length != kGone ? static_cast<std::size_t>(at - kept_.begin())
                                                                           : kNone;
}

// A kept number is sliced from the text and parsed again on every call; only given details are
// stored parsed.
std::optional<VoucherDetail> VoucherDetails::Find(VoucherNumber number) const {
  if (const auto found = given_.find(number); found != given_.end()) return found->second;
  if (const std::size_t k = KeptIndex(number); k != kNone)
    return read_(std::string_view(*text_).substr(kept_[k].offset, kept_[k].length));
  return std::nullopt;
}

bool VoucherDetails::Contains(VoucherNumber number) const {
  return given_.count(number) > 0 || KeptIndex(number) != kNone;
}

// Erasing first marks any kept range gone, so size() never counts the number twice.
void VoucherDetails::Set(VoucherNumber number, VoucherDetail detail) {
  Erase(number);
  given_.emplace(number, std::move(detail));
}

bool VoucherDetails::Erase(VoucherNumber number) {
  if (given_.erase(number) > 0) return true;
  if (const std::size_t k = KeptIndex(number); k != kNone) {
    kept_[k].length = kGone;
    // keptAlive_ counts ranges not yet gone. For example, after three are adopted and three erased
    // it reaches 0, and the whole text is freed.
    if (--keptAlive_ == 0) {  // nothing left of the text: let it go
      kept_.clear();
      text_.reset();
    }
    return true;
  }
  return false;
}

void VoucherDetails::Clear() {
  given_.clear();
  kept_.clear();
  keptAlive_ = 0;
  text_.reset();
}

// kept_ is already in number order while given_ is unordered. So only the given part is sorted,
// then the two runs are merged.
std::vector<VoucherDetails::Stored> VoucherDetails::InOrder() const {
  std::vector<Stored> out;
  out.reserve(size());
  for (const Kept& k : kept_)
    if (k.length != kGone) out.push_back({k.number, nullptr, std::string_view(*text_).substr(k.offset, k.length)});
  const std::size_t keptCount = out.size();
  for (const auto& [number, detail] : given_) out.push_back({number, &detail, {}});
  const auto byNumber = [](const Stored& a, const Stored& b) { return a.number < b.number; };
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(keptCount), out.end(), byNumber);
  std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(keptCount), out.end(), byNumber);
  return out;
}

VoucherDetail VoucherDetails::Read(const Stored& stored) const {
  return stored.given != nullptr ? *stored.given : read_(stored.kept);
}

std::vector<VoucherNumber> VoucherDetails::Numbers() const {
  std::vector<VoucherNumber> out;
  for (const Stored& s : InOrder()) out.push_back(s.number);
  return out;
}

bool operator==(const VoucherDetails& a, const VoucherDetails& b) {
  if (a.size() != b.size()) return false;
  const std::vector<VoucherDetails::Stored> left = a.InOrder(), right = b.InOrder();
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i].number != right[i].number) return false;
    // Two kept entries with identical bytes match without parsing. Otherwise both are read, so a
    // kept and a given detail with the same lines compare equal.
    if (left[i].given == nullptr && right[i].given == nullptr && left[i].kept == right[i].kept) continue;
    if (a.Read(left[i]) != b.Read(right[i])) return false;
  }
  return true;
}

}  // namespace tallimo

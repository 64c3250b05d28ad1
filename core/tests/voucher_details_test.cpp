// Details kept as a file's text until asked for behave as details given as values.
#include "core/voucher_details.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tallimo {
namespace {

// A stand-in for the file's format: "account amount" lines, debit first, "|" before the credits.
VoucherDetail ReadLines(std::string_view text) {
  // Lines go to the debit side until a line holding only "|" switches to the credits. Amounts are
  // taken as raw Money units, not yen.
  VoucherDetail detail;
  bool credit = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack a newline; in that case all that is left is taken, and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line == "|") {
      credit = true;
      continue;
    }
    const std::size_t space = line.find(' ');
    (credit ? detail.credit : detail.debit)
        .push_back({std::string(line.substr(0, space)), std::stoll(std::string(line.substr(space + 1)))});
  }
  return detail;
}

VoucherDetail Lines(std::initializer_list<VoucherLine> debit, std::initializer_list<VoucherLine> credit) {
  return {debit, credit};
}

// Numbers 3, 7 and 9 kept as text; the text's owner may let it go at once.
VoucherDetails Kept() {
  // Each entry is a number, a length and an offset into this text. 3 is the 12 bytes from offset
  // 0, 7 the 10 bytes from 12, and 9 the 14 bytes from 22. The rest of the text belongs to no
  // entry.
  auto text = std::make_shared<const std::string>("a 10\n|\nb 10\nc 5\n|\nd 5\ne 1\nf 1\n|\ng 2\n");
  VoucherDetails details;
  // ReadLines is the parser applied to a kept entry when that entry is first asked for.
  details.Adopt(text, {{3, 12, 0}, {7, 10, 12}, {9, 14, 22}}, ReadLines);
  return details;
}

TEST(VoucherDetails, KeptDetailsAreReadWhenAskedForAndMixWithGivenOnes) {
  VoucherDetails details = Kept();
  EXPECT_EQ(details.size(), 3u);
  EXPECT_EQ(details.Find(7), Lines({{"c", 5}}, {{"d", 5}}));
  EXPECT_EQ(details.Find(9), Lines({{"e", 1}, {"f", 1}}, {{"g", 2}}));
  EXPECT_FALSE(details.Find(4));
  EXPECT_FALSE(details.Contains(8));

  // Set replaces 7's kept text with given lines and adds 5. With 3 erased, the count stays at
  // three.
  details.Set(7, Lines({{"x", 6}}, {{"y", 6}}));  // a correction replaces the kept text
  details.Set(5, Lines({{"p", 1}}, {{"q", 1}}));
  EXPECT_TRUE(details.Erase(3));
  EXPECT_FALSE(details.Erase(3)) << "gone once";
  EXPECT_FALSE(details.Contains(3));
  EXPECT_EQ(details.Find(7), Lines({{"x", 6}}, {{"y", 6}}));
  EXPECT_EQ(details.size(), 3u);
  EXPECT_EQ(details.Numbers(), (std::vector<VoucherNumber>{5, 7, 9})) << "in number order, kept and given alike";
  // InOrder tells the two kinds apart. A given entry has a non-null given; a kept one carries the
  // text it came from in kept.
  const std::vector<VoucherDetails::Stored> stored = details.InOrder();
  EXPECT_NE(stored[1].given, nullptr);
  EXPECT_EQ(stored[2].given, nullptr) << "an untouched detail stays the file's text";
  EXPECT_EQ(stored[2].kept, "e 1\nf 1\n|\ng 2\n");
}

// Equality compares the details that each number stands for, whether they were read from text or
// given as values.
TEST(VoucherDetails, CopiesAndComparisonsSeeTheSameDetailsWhateverHoldsThem) {
  const VoucherDetails kept = Kept();
  VoucherDetails given;
  given.Set(9, Lines({{"e", 1}, {"f", 1}}, {{"g", 2}}));
  given.Set(3, Lines({{"a", 10}}, {{"b", 10}}));
  given.Set(7, Lines({{"c", 5}}, {{"d", 5}}));
  EXPECT_EQ(kept, given);
  VoucherDetails copy = kept;
  copy.Erase(9);
  EXPECT_EQ(kept.Find(9), given.Find(9)) << "a copy's change leaves the original alone";
  EXPECT_NE(copy, given);
  copy.Erase(3);
  copy.Erase(7);
  // With every entry erased the set is empty, and it takes new given entries as before.
  EXPECT_TRUE(copy.empty());
  copy.Set(1, Lines({{"a", 1}}, {{"b", 1}}));
  EXPECT_EQ(copy.Numbers(), std::vector<VoucherNumber>{1});
}

}  // namespace
}  // namespace tallimo

/*
 * Tests for money parsing, formatting and overflow-checked arithmetic. The test values show that
 * Money counts ten-thousandths, so "1500000" parses to 15000000000. ParseMoney refuses text it
 * cannot read and amounts it cannot hold. IsTooLargeNumberText tells those two failures apart, and
 * MoneyOrZero must agree with ParseMoney. The sums in this file report overflow instead of
 * wrapping, and formatting rounds to whole units.
 */
#include "core/money.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/checked_money.h"

namespace tallimo {
namespace {

// An expected value of nullopt means the text must be refused.
struct ParseCase {
  const char* name;
  const char* text;
  std::optional<Money> expected;
};

// The ten-thousandths scale sets the limit: the largest whole amount 922337203685477 becomes
// 9223372036854770000, which is still at most the type's maximum. One more unit would exceed it,
// so that text is refused.
TEST(ParseMoneyTest, ReadsTheNumberTest) {
  const ParseCase cases[] = {
      ParseCase{"plain", "1500000", 15000000000},
      ParseCase{"separators", "1,200,000", 12000000000},
      ParseCase{"irregular grouping still between digits", "1,0,0", 1000000},
      ParseCase{"blanks around", "  42 ", 420000},
      ParseCase{"leading minus", "-2500.5", -25005000},
      ParseCase{"leading plus", "+7", 70000},
      ParseCase{"zero", "0", 0},
      ParseCase{"minus zero", "-0", 0},
      ParseCase{"four decimals kept", "1.2345", 12345},
      ParseCase{"fifth decimal rounds half to even, down", "0.00005", 0},
      ParseCase{"fifth decimal rounds half to even, up", "0.00015", 2},
      ParseCase{"above half rounds up", "0.000051", 1},
      ParseCase{"leading point", ".5", 5000},
      ParseCase{"trailing point", "5.", 50000},
      ParseCase{"empty", "", std::nullopt},
      ParseCase{"blank only", "   ", std::nullopt},
      ParseCase{"sign only", "-", std::nullopt},
      ParseCase{"comma first", ",100", std::nullopt},
      ParseCase{"comma last", "100,", std::nullopt},
      ParseCase{"double comma", "1,,000", std::nullopt},
      ParseCase{"comma in fraction", "1.0,0", std::nullopt},
      ParseCase{"two points", "1.2.3", std::nullopt},
      ParseCase{"exponent", "1e3", std::nullopt},
      ParseCase{"currency sign",
                "\xC2\xA5"
                "100",
                std::nullopt},
      ParseCase{"full-width digits", "\xEF\xBC\x91\xEF\xBC\x90", std::nullopt},
      ParseCase{"inner blank", "1 000", std::nullopt},
      ParseCase{"trailing sign", "100-", std::nullopt},
      ParseCase{"largest whole amount", "922337203685477", 9223372036854770000},
      ParseCase{"out of range is not a number", "922337203685478", std::nullopt},
      ParseCase{"far out of range", "99999999999999999999999999", std::nullopt},
  };
  // The text is printed with each failure, because several cases differ only in their input.
  for (const ParseCase& c : cases) EXPECT_EQ(ParseMoney(c.text), c.expected) << c.name << ": " << c.text;
}

// Only texts that would otherwise be numbers count as too large. "922337203685477.5807" is exactly
// the maximum and passes, while .5808 is one ten-thousandth over. Full-width digits, letters,
// empty text and doubled commas are simply not numbers.
TEST(ParseMoneyTest, TellsANumberTooLargeFromOneThatIsNoNumber) {
  const struct {
    const char* text;
    bool tooLarge;
  } cases[] = {
      {"922337203685477", false},
      {"922337203685478", true},
      {"-922,337,203,685,478", true},
      {"1,000,000,000,000,000", true},
      {"922337203685477.5808", true},
      {"99999999999999999999", true},
      {"１０", false},
      {"12a", false},
      {"", false},
      {"1,,000", false},
      {"922337203685477.5807", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTooLargeNumberText(c.text), c.tooLarge) << c.text;
}

// Issue 12: sums wrapped round instead of saying they could not be held.
TEST(CheckedMoneyTest, SumsOutsideTheRangeAreReportedNotWrapped) {
  // These limits are used to show that each operation returns nullopt at the edges instead of
  // wrapping.
  constexpr Money kMax = std::numeric_limits<Money>::max();
  constexpr Money kMin = std::numeric_limits<Money>::min();
  EXPECT_EQ(AddMoney(kMax - 1, 1), kMax);
  EXPECT_EQ(AddMoney(kMax, 1), std::nullopt);
  EXPECT_EQ(AddMoney(kMin, -1), std::nullopt);
  EXPECT_EQ(SubtractMoney(kMin + 1, 1), kMin);
  EXPECT_EQ(SubtractMoney(0, kMin), std::nullopt);
  // Negating the minimum cannot be held, so the result is nullopt. A sign of 0 gives 0 even for
  // the minimum, as the last check shows.
  EXPECT_EQ(SignedMoney(-1, kMin), std::nullopt);
  EXPECT_EQ(SignedMoney(-1, kMax), -kMax);
  EXPECT_EQ(SignedMoney(0, kMin), 0);

  // CheckedMoney keeps the running sum and remembers whether it ever went out of range.
  CheckedMoney sum;
  const Money large = *ParseMoney("922,337,203,685,477");
  sum += large;
  EXPECT_FALSE(sum.OutOfRange());
  sum += large;
  EXPECT_TRUE(sum.OutOfRange());
  sum -= large;  // coming back does not undo it
  EXPECT_TRUE(sum.OutOfRange());
}

// Formatting rounds to whole units, with halves going away from zero. The maximum,
// 922337203685477.5807, therefore shows as ...478.
TEST(FormatMoneyTest, GroupsRoundsAndNeverShowsMinusZero) {
  struct Case {
    Money value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},
      {12345000, "1,235"},  // 1234.5: halves away from zero
      {-12345000, "-1,235"},
      {12344999, "1,234"},
      {-4999, "0"},  // -0.4999 rounds to zero: no "-0"
      {-5000, "-1"},
      {9990000, "999"},
      {10000000, "1,000"},
      {1234567890000, "123,456,789"},
      {std::numeric_limits<Money>::min(), "-922,337,203,685,478"},
      {std::numeric_limits<Money>::max(), "922,337,203,685,478"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMoney(c.value), c.expected) << c.value;
}

// The file form keeps up to four decimals and drops trailing zeros: 1 is written as "0.0001".
TEST(MoneyToPlainTextTest, WritesTheBookFileForm) {
  EXPECT_EQ(MoneyToPlainText(0), "0");
  EXPECT_EQ(MoneyToPlainText(15000000000), "1500000");
  EXPECT_EQ(MoneyToPlainText(-25005000), "-2500.5");
  EXPECT_EQ(MoneyToPlainText(1), "0.0001");
  EXPECT_EQ(MoneyToPlainText(-1), "-0.0001");
  // Every value survives writing and parsing again, including the maximum.
  for (Money v : {Money{0}, Money{1}, Money{-25005000}, Money{123456789}, std::numeric_limits<Money>::max()})
    EXPECT_EQ(ParseMoney(MoneyToPlainText(v)), v);
}

// A number is rounded and grouped, so 1000.6 becomes "1,001". Text that does not parse, including
// empty text, is returned unchanged.
TEST(ReformatAmountTextTest, NumbersBecomeGroupedOthersStay) {
  EXPECT_EQ(ReformatAmountText("1000"), "1,000");
  EXPECT_EQ(ReformatAmountText("1000.6"), "1,001");
  EXPECT_EQ(ReformatAmountText("abc"), "abc");
  EXPECT_EQ(ReformatAmountText(""), "");
}

// Stored amounts take a short path; it must agree with the number test on every text.
TEST(MoneyOrZeroTest, ShortPathAgreesWithTheNumberTest) {
  // The texts cover grouping, leading zeros, odd commas, fractions, blanks, signs, full-width
  // digits, and amounts on both sides of the range limit.
  const char* texts[] = {"0",
                         "7",
                         "1,234",
                         "1,234,567",
                         "0001",
                         "1,2,3",
                         "99,999,999,999,999",
                         "999,999,999,999,999",
                         "922337203685477",
                         "999999999999999999",
                         "1,,234",
                         ",1",
                         "1,",
                         "1.5",
                         "1,234.5",
                         " 1",
                         "1 ",
                         "-1",
                         "+1",
                         "１",
                         "",
                         ",",
                         "1a",
                         "12345678901234567890"};
  // The expected value is ParseMoney's answer, with any refused text counting as 0.
  for (const char* text : texts) EXPECT_EQ(MoneyOrZero(text), ParseMoney(text).value_or(0)) << text;
}

}  // namespace
}  // namespace tallimo

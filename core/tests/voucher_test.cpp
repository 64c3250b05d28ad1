/*
 * Tests the voucher rules. PairVoucherLines splits a voucher's lines into debit–credit pairs.
 * Descriptions are cut to the plain format's 30 bytes, and registration numbers are checked for
 * form. ValidateVoucher reports messages for typed texts. VoucherRows writes a voucher as journal
 * rows, and VoucherAt reads it back. Chart builds a small account table whose codes go into the
 * rows' order keys.
 */
#include "core/voucher.h"

#include <gtest/gtest.h>

#include "core/voucher_rows.h"

namespace tallimo {
namespace {

constexpr Money Yen(long long yen) { return yen * kMoneyScale; }

// Only the account, amount and description are set; every other field is left at its default.
VoucherLine Line(const char* account, long long yen, const char* description = "") {
  return {account, Yen(yen), description, {}};
}

// The pairs are what a reader of the plain format sees: each must balance, and every line's
// pairs must add up to the line.
TEST(VoucherPairs, SplitLinesIntoBalancedPairsThatAddUpToEachLine) {
  // Each expected pair is the debit line's index, the credit line's index, and the amount in yen.
  struct Case {
    const char* name;
    VoucherDetail lines;
    std::vector<std::tuple<std::size_t, std::size_t, long long>> pairs;
  };
  // In the many-against-many case, A's 700 meets C's 400 first, leaving 300 of A for D. B's 300
  // then meets the 300 left of D.
  const Case cases[] = {
      {"simple", {{Line("現金", 1000)}, {Line("売上高", 1000)}}, {{0, 0, 1000}}},
      {"salary with withholding",
       {{Line("給料手当", 300000)}, {Line("預り金", 30000), Line("普通預金", 270000)}},
       {{0, 0, 30000}, {0, 1, 270000}}},
      {"receipt net of a fee",
       {{Line("普通預金", 109340), Line("支払手数料", 660)}, {Line("売掛金", 110000)}},
       {{0, 0, 109340}, {1, 0, 660}}},
      {"many against many, amounts split where lines do not meet",
       {{Line("A", 700), Line("B", 300)}, {Line("C", 400), Line("D", 600)}},
       {{0, 0, 400}, {0, 1, 300}, {1, 1, 300}}},
      {"one against many keeps a negative line", {{Line("A", 500)}, {Line("B", 700), Line("C", -200)}},
       {{0, 0, 700}, {0, 1, -200}}},
  };
  for (const Case& c : cases) {
    const std::vector<VoucherPair> pairs = PairVoucherLines(c.lines);
    ASSERT_EQ(pairs.size(), c.pairs.size()) << c.name;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i].debitLine, std::get<0>(c.pairs[i])) << c.name;
      EXPECT_EQ(pairs[i].creditLine, std::get<1>(c.pairs[i])) << c.name;
      EXPECT_EQ(pairs[i].amount, Yen(std::get<2>(c.pairs[i]))) << c.name;
    }
  }
}

// Pairs are refused when the totals differ (1000 against 999), when a side is empty, or when both
// sides have several lines and one of them is negative.
TEST(VoucherPairs, RefuseWhatCannotBeKeptAsPairs) {
  EXPECT_TRUE(PairVoucherLines({{Line("A", 1000)}, {Line("B", 999)}}).empty());
  EXPECT_TRUE(PairVoucherLines({{Line("A", 1000)}, {}}).empty());
  EXPECT_TRUE(PairVoucherLines({{Line("A", 1200), Line("B", -200)}, {Line("C", 500), Line("D", 500)}}).empty());
}

// Each character is measured by its code page 932 width. A character with no code there becomes a
// two-byte mark before the cut is applied.
TEST(PlainDescription, KeepsWhatFitsThirtyBytesAndMarksWhatTheCodePageLacks) {
  EXPECT_EQ(PlainDescription("ABC"), "ABC");
  // 20 full-width characters are 40 bytes: 15 fit.
  EXPECT_EQ(PlainDescription("一二三四五六七八九十一二三四五六七八九十"), "一二三四五六七八九十一二三四五");
  // A half-width character then full-width ones: the one that would straddle byte 30 goes.
  EXPECT_EQ(PlainDescription("a一二三四五六七八九十一二三四五"), "a一二三四五六七八九十一二三四");
  EXPECT_EQ(PlainDescription("支払🍣代"), "支払〓代");
  EXPECT_TRUE(FitsPlainDescription("一二三四五六七八九十一二三四五"));
  EXPECT_FALSE(FitsPlainDescription("一二三四五六七八九十一二三四五六"));
  EXPECT_FALSE(FitsPlainDescription("🍣"));
}

// Rejected, in order: empty, 12 digits, 14 digits, a lower-case t, no T, a letter among the
// digits, and full-width digits.
TEST(RegistrationNumber, IsTAndThirteenDigits) {
  EXPECT_TRUE(IsRegistrationNumber("T1234567890123"));
  for (const char* bad : {"", "T123456789012", "T12345678901234", "t1234567890123", "1234567890123", "T123456789012X",
                          "T１２３４５６７８９０１２３"})
    EXPECT_FALSE(IsRegistrationNumber(bad)) << bad;
}

// An account's code is what the rows' order key uses: 給料手当 is 711, as in 20260425711.
AccountTable Chart() {
  AccountTable accounts = {
      {"普通預金", "資産", "流動資産", "", "111", 0, 0},   {"売掛金", "資産", "流動資産", "", "131", 0, 0},
      {"預り金", "負債", "流動負債", "", "221", 0, 0},     {"給料手当", "費用", "販管費", "", "711", 0, 0},
      {"支払手数料", "費用", "販管費", "", "741", 0, 0},
  };
  RenumberAccounts(accounts);
  return accounts;
}

// Messages are listed with the date first, then each line's account, amount and counterparty,
// debit before credit. An unbalanced voucher names the difference with thousands separators.
// Amounts are accepted with or without commas, and dates without leading zeros.
TEST(VoucherCheck, NamesEveryFaultAndTheDifference) {
  BookExtension extension;
  extension.counterparties.push_back({"C01", "山田商店", "ヤマダショウテン", ""});
  struct Case {
    const char* name;
    VoucherTexts texts;
    std::vector<std::string> messages;
  };
  // In the last case the pairs are 給料手当–預り金 30,000, 給料手当–普通預金 270,000 and 支払手数料–普通預金 660. Only the
  // last pair has no description on either side, which raises the message.
  const Case cases[] = {
      {"balanced", {"2026/4/25", {{"給料手当", "300,000", "4月分給与", ""}}, {{"預り金", "30000", "", ""}, {"普通預金", "270,000", "", ""}}}, {}},
      {"unbalanced names the difference",
       {"2026/04/25", {{"給料手当", "300,000", "", ""}}, {{"預り金", "30000", "", ""}, {"普通預金", "260,000", "", ""}}},
       {"貸借が一致しません（差額 10,000 円）。"}},
      {"one side empty", {"2026/04/25", {{"給料手当", "300,000", "", ""}}, {{"", "", "", ""}}}, {msg::kVoucherNeedsBothSides}},
      {"unknown account, bad amount, unknown counterparty",
       {"2026/13/01", {{"旅費", "1,000", "", ""}}, {{"普通預金", "1O00", "", "C99"}}},
       {msg::kBadDate, "「旅費」は勘定科目のリストにありません。", msg::kHalfWidthAmount, "取引先「C99」は登録されていません。"}},
      {"description over 64 characters",
       {"2026/04/25",
        {{"支払手数料", "660", std::string(65, 'x'), "C01"}},
        {{"普通預金", "660", "", ""}}},
       {msg::kDescriptionOver64}},
      {"a pair without any 摘要",
       {"2026/04/25", {{"給料手当", "300,000", "4月分給与", ""}, {"支払手数料", "660", "", ""}},
        {{"預り金", "30000", "", ""}, {"普通預金", "270,660", "", ""}}},
       {"摘要を入力してください。"}},
  };
  for (const Case& c : cases) {
    const VoucherCheck check = ValidateVoucher(Chart(), extension, c.texts);
    EXPECT_EQ(check.messages, c.messages) << c.name;
    EXPECT_EQ(check.ok(), c.messages.empty()) << c.name;
  }
  // A passing check also hands back the parsed voucher, with its date padded to 2026/04/25 and its
  // comma-separated amounts read as numbers.
  const VoucherCheck ok = ValidateVoucher(Chart(), extension, cases[0].texts);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.voucher->date, "2026/04/25");
  EXPECT_EQ(ok.voucher->lines.credit[1].amount, Yen(270000));
}

// Each row carries the same order key (the date, then the debit account's code), the voucher's
// stamp, and the debit line's description. Each row is one balanced pair.
TEST(VoucherRows, KeepTheVoucherTogetherAndReadBackAsItsLines) {
  Book book;
  book.accounts = Chart();
  Voucher salary{"2026/04/25",
                 {{Line("給料手当", 300000, "4月分給与")}, {Line("預り金", 30000), Line("普通預金", 270000)}},
                 {7, 100, 100}};
  const std::vector<JournalEntry> rows = VoucherRows(salary, book.accounts);
  ASSERT_EQ(rows.size(), 2u);
  for (const JournalEntry& row : rows) {
    EXPECT_EQ(row.orderKey, "20260425711");
    EXPECT_EQ(row.stamp.voucher, 7u);
    EXPECT_EQ(row.debitAmount, row.creditAmount);
    EXPECT_EQ(row.description, "4月分給与");
  }
  EXPECT_EQ(rows[1].creditAmount, "270,000");
  for (const JournalEntry& row : rows) book.journal.Insert(row);
  book.extension.details.Set(7, salary.lines);
  // VoucherRowsAt finds the whole run of a voucher's rows from any one of them, here from the
  // second row.
  const VoucherSpan span = VoucherRowsAt(book.journal, 1);
  EXPECT_EQ(span.first, 0u);
  EXPECT_EQ(span.count, 2u);
  EXPECT_EQ(VoucherAt(book, span), salary);
  // Without its detail the voucher reads as its pairs, which still balance.
  book.extension.details.Clear();
  // Rebuilt from its rows alone, the single 給料手当 line comes back as two debit lines, one per pair,
  // together still 300,000.
  const Voucher pairs = VoucherAt(book, span);
  EXPECT_EQ(pairs.lines.debit.size(), 2u);
  EXPECT_EQ(pairs.lines.debit[0].amount + pairs.lines.debit[1].amount, Yen(300000));
}

}  // namespace
}  // namespace tallimo

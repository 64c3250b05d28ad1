// The book file's extension: vouchers, counterparties and full descriptions kept in room that
// readers of the plain format ignore, without changing what such a reader sees.
#include "book/book_extension.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "book/book_file.h"
#include "core/voucher_rows.h"

namespace tallimo {
namespace {

constexpr Money Yen(long long yen) { return yen * kMoneyScale; }
constexpr std::size_t kRecord = 252;

Book Chart() {
  Book book;
  book.info = {"株式会社テスト", "3月期末", "2026年度"};
  book.accounts = {
      {"現金", "資産", "流動資産", "", "101", 0, 0},         {"普通預金", "資産", "流動資産", "", "111", 0, 0},
      {"売掛金", "資産", "流動資産", "", "131", 0, 0},       {"預り金", "負債", "流動負債", "", "221", 0, 0},
      {"売上高", "収益", "売上高", "", "501", 0, 0},         {"給料手当", "費用", "販管費", "", "711", 0, 0},
      {"支払手数料", "費用", "販管費", "", "741", 0, 0},
  };
  RenumberAccounts(book.accounts);
  return book;
}

void Put(Book& book, const Voucher& voucher) {
  for (const JournalEntry& row : VoucherRows(voucher, book.accounts)) book.journal.Insert(row);
  if (NeedsDetail(voucher.lines)) book.extension.details[voucher.stamp.voucher] = voucher.lines;
  book.extension.nextVoucher = std::max(book.extension.nextVoucher, voucher.stamp.voucher + 1);
}

// A month of a small firm: a simple sale, a salary with withholding, a receipt net of a fee
// from a registered customer with a long description.
Book VoucherBook() {
  Book book = Chart();
  book.extension.counterparties = {{"C001", "山田商店", "ヤマダショウテン", "T1234567890123"},
                                   {"C002", "タブ\t改行\n入り", "", ""}};
  Put(book, {"2026/04/01", {{{"現金", Yen(5500), "現金売上", ""}}, {{"売上高", Yen(5500), "現金売上", ""}}}, {1, 100, 100}});
  Put(book, {"2026/04/25",
             {{{"給料手当", Yen(300000), "4月分給与", ""}},
              {{"預り金", Yen(30000), "源泉所得税", ""}, {"普通預金", Yen(270000), "差引支給額", ""}}},
             {2, 200, 250}});
  Put(book, {"2026/04/30",
             {{{"普通預金", Yen(109340), "山田商店様より3月分売掛金の入金（請求書No.2026-0331、振込手数料差引）", "C001"},
               {"支払手数料", Yen(660), "振込手数料", "C001"}},
              {{"売掛金", Yen(110000), "3月分売掛金", "C001"}}},
             {5, 300, 300}});
  book.extension.nextVoucher = 7;  // 3, 4 and 6 were deleted
  return book;
}

std::string Bytes(const Book& book) {
  std::string bytes;
  EXPECT_EQ(WriteBookBytes(book, bytes).result, SaveResult::Saved);
  return bytes;
}

Book Read(const std::string& bytes) {
  Book book;
  EXPECT_TRUE(ReadBookBytes(bytes, book).ok);
  return book;
}

std::size_t EntryRecordOffset(std::size_t row) { return (1000 + row) * kRecord; }

// What a reader of the plain format computes: each account's debits less its credits.
std::map<std::string, Money> PlainBalances(const Book& book) {
  std::map<std::string, Money> out;
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    const JournalRow row = book.journal[i];
    out[std::string(row.debitAccount)] += MoneyOrZero(row.debitAmount);
    out[std::string(row.creditAccount)] -= MoneyOrZero(row.creditAmount);
  }
  return out;
}

std::map<std::string, Money> LineBalances(const Book& book) {
  std::map<std::string, Money> out;
  for (std::size_t i = 0; i < book.journal.size();) {
    const VoucherSpan span = VoucherRowsAt(book.journal, i);
    const Voucher v = VoucherAt(book, span);
    for (const VoucherLine& l : v.lines.debit) out[l.account] += l.amount;
    for (const VoucherLine& l : v.lines.credit) out[l.account] -= l.amount;
    i = span.first + span.count;
  }
  return out;
}

TEST(BookExtension, VouchersCounterpartiesAndFullTextsSurviveSaveAndOpen) {
  const Book book = VoucherBook();
  const Book read = Read(Bytes(book));
  EXPECT_TRUE(read.journal == book.journal);
  EXPECT_TRUE(SameStamps(read.journal, book.journal));
  EXPECT_EQ(read.extension, book.extension);
  EXPECT_TRUE(read.extension.openNotes.empty());
  EXPECT_EQ(Bytes(read), Bytes(book)) << "a second save writes the same bytes";
}

TEST(BookExtension, APlainReaderSeesBalancedPairsWithTheSameBalances) {
  const std::string bytes = Bytes(VoucherBook());
  // A reader of the plain format: record 2, field H and what follows the entries mean nothing to it.
  std::string plain = bytes;
  plain.replace(kRecord, kRecord, std::string(kRecord, ' '));
  const Book book = Read(bytes);
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    plain.replace(EntryRecordOffset(i) + 152, 100, std::string(100, ' '));
    EXPECT_EQ(book.journal[i].debitAmount, book.journal[i].creditAmount) << "every pair balances";
  }
  const Book plainBook = Read(plain.substr(0, (1000 + book.journal.size()) * kRecord));
  EXPECT_TRUE(plainBook.journal == book.journal);
  EXPECT_EQ(PlainBalances(plainBook), LineBalances(book));
  EXPECT_EQ(book.journal.size(), 5u);
}

TEST(BookExtension, APlainBookStaysPlainAndNumberingLeavesItsFieldsAlone) {
  Book plain = Chart();
  for (const char* date : {"2026/04/02", "2026/04/01"}) {
    JournalEntry e{date, "現金", "1,000", "売上高", "1,000", "売上", std::string(date).substr(0, 4) + "0401101", 0, 4, {}};
    e.orderKey = std::string(date).substr(0, 4) + std::string(date).substr(5, 2) + std::string(date).substr(8, 2) + "101";
    plain.journal.Insert(e);
  }
  const std::string before = Bytes(plain);
  EXPECT_EQ(before.size(), (1000 + 2) * kRecord) << "no extension for a book that has nothing to keep in one";
  Book numbered = plain;
  for (std::size_t i = 0; i < 2; ++i) numbered.journal.SetStamp(i, {static_cast<VoucherNumber>(i + 1), 0, 0});
  numbered.extension.nextVoucher = 3;
  const std::string after = Bytes(numbered);
  EXPECT_EQ(after.substr(0, kRecord), before.substr(0, kRecord)) << "header";
  for (std::size_t r = 10; r < 1002; ++r)
    EXPECT_EQ(after.substr(r * kRecord, 152), before.substr(r * kRecord, 152)) << "fields A-G of record " << r + 1;
  const Book read = Read(after);
  EXPECT_EQ(read.journal.Voucher(0), 1u);
  EXPECT_EQ(read.extension.nextVoucher, 3u);
}

TEST(BookExtension, AFlippedByteInTheBlockIsReportedAndThePlainDataStillRead) {
  const Book book = VoucherBook();
  std::string bytes = Bytes(book);
  const std::size_t blockStart = (1000 + book.journal.size()) * kRecord;
  for (std::size_t at : {blockStart + 40, blockStart + 1, std::size_t{kRecord + 20}}) {
    std::string damaged = bytes;
    damaged[at] ^= 0x01;
    const Book read = Read(damaged);
    EXPECT_TRUE(read.journal == book.journal) << at;
    EXPECT_TRUE(read.extension.details.empty()) << at;
    ASSERT_EQ(read.extension.openNotes.size(), 1u) << at;
    EXPECT_NE(read.extension.openNotes[0].find("壊れている"), std::string::npos);
    EXPECT_GE(read.extension.nextVoucher, 6u) << "numbers in use are never given again";
  }
}

TEST(BookExtension, LeftOverTextInUnusedFieldsIsNeverTakenForAStamp) {
  Book plain = Chart();
  plain.journal.Insert(JournalEntry{"2026/04/01", "現金", "1,000", "売上高", "1,000", "売上", "20260401101", 0, 4, {}});
  std::string bytes = Bytes(plain);
  for (const std::string& leftOver : {std::string("メモ：旧システムより"), std::string("TLV10000000001"),
                                     std::string("TLV1000000000100000000000000000000deadbeef")}) {
    std::string withText = bytes;
    withText.replace(EntryRecordOffset(0) + 152, leftOver.size(), leftOver);
    withText.replace(kRecord, 13, "TALLIMO-EXT/0");
    const Book read = Read(withText);
    EXPECT_EQ(read.journal.Voucher(0), 0u) << leftOver;
    EXPECT_TRUE(read.extension.openNotes.empty()) << leftOver;
  }
}

// An older program saves every record it knows, with blank unused fields, and leaves the rest
// of the file as it was: what it changed loses its detail, what it left keeps it.
TEST(BookExtension, ChangesByAPlainWriterAreNoticedAndNeverMixedUp) {
  const Book book = VoucherBook();
  std::string bytes = Bytes(book);
  const Book read = Read(bytes);
  // Row 3 is the receipt's first pair: the older program changed its amount and blanked H.
  const std::size_t changedRow = 3;
  ASSERT_EQ(read.journal.Voucher(changedRow), 5u);
  std::string older = bytes;
  older.replace(EntryRecordOffset(changedRow) + 41, 20, "109,000             ");
  older.replace(EntryRecordOffset(changedRow) + 152, 100, std::string(100, ' '));
  const Book after = Read(older);
  EXPECT_EQ(after.extension.details.count(2), 1u) << "the salary was left alone";
  EXPECT_EQ(after.extension.details.count(5), 0u) << "the receipt's detail no longer fits its rows";
  EXPECT_EQ(after.journal.Voucher(changedRow), 0u);
  ASSERT_EQ(after.extension.openNotes.size(), 2u);
  EXPECT_NE(after.extension.openNotes[0].find("伝票 5 は他のプログラムで変更"), std::string::npos);
  EXPECT_NE(after.extension.openNotes[1].find("伝票番号のない仕訳が 1 件"), std::string::npos);
  EXPECT_EQ(after.extension.counterparties, book.extension.counterparties);
}

TEST(BookExtension, TheCheckFindsTheExtensionsRecordsPartOfTheFile) {
  const std::string bytes = Bytes(VoucherBook());
  const BookFileFacts facts = BookBytesFacts(bytes);
  ASSERT_TRUE(facts.expectedSize.has_value());
  EXPECT_EQ(*facts.expectedSize, bytes.size());
  EXPECT_EQ(facts.entryLikeRecordsBeyond, 0u);
}

}  // namespace
}  // namespace tallimo

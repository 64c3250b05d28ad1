// The book file's extension: vouchers, counterparties and full descriptions kept in room that
// readers of the plain format ignore, without changing what such a reader sees.
#include "book/book_extension.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "book/book_file.h"
#include "core/consumption_tax.h"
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
  if (NeedsDetail(voucher.lines)) book.extension.details.Set(voucher.stamp.voucher, voucher.lines);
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

// The same month kept by a taxable firm: a simple sale to a 取引先 with a long description and
// reduced-rate and transitional classes on single rows (no detail), its settings, its accounts'
// own classes, a closed month and a history.
Book TaxBook() {
  Book book = VoucherBook();
  JournalEntry sale = VoucherRows({"2026/04/10",
                                   {{{"売掛金", Yen(10800), "山田商店様 4月10日納品分 食料品（軽減税率）請求書No.2026-0410", "C001"}},
                                    {{"売上高", Yen(10800), "山田商店様 4月10日納品分 食料品（軽減税率）請求書No.2026-0410", "C001",
                                      TaxClass::Sales8Reduced, 2}}},
                                   {7, 400, 400}},
                                  book.accounts)[0];
  book.journal.Insert(sale);
  JournalEntry fee = VoucherRows({"2026/04/12",
                                  {{{"支払手数料", Yen(1100), "手数料", "C002", TaxClass::Purchase10Transitional, 0}},
                                   {{"現金", Yen(1100), "手数料", "C002"}}},
                                  {8, 500, 500}},
                                 book.accounts)[0];
  book.journal.Insert(fee);
  book.extension.nextVoucher = 9;
  book.extension.tax = {TaxMethod::Simplified, true, 4};
  book.extension.accountTax = {{"741", TaxClass::ExemptPurchase}};
  book.extension.closedThrough = "2026/03/31";
  for (int i = 1; i <= 3; ++i) {
    HistoryEvent event;
    event.sequence = static_cast<std::uint64_t>(i);
    event.at = 1'780'000'000u + static_cast<std::uint32_t>(i);
    event.kind = i == 2 ? HistoryKind::Correct : HistoryKind::Add;
    event.voucher = static_cast<std::uint32_t>(i);
    event.date = "2026/04/0" + std::to_string(i);
    event.before = i == 2 ? "借方\t現金\t1,000\t摘要\t\t\t" : "";
    event.after = "借方\t現金\t2,000\t摘要\tC001\t\t\n貸方\t売上高\t2,000\t摘要\tC001\t課税売上10%\t";
    book.extension.history.Append(event);
  }
  return book;
}

// The journal as a reader of the plain format sees it: each description cut to its field.
JournalList PlainView(const JournalList& journal) {
  JournalList out;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    JournalEntry row = journal[i].ToEntry();
    row.description = PlainDescription(row.description);
    out.Append(row);
  }
  return out;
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

// Details read from a file go back as they were read, also the last one, which the history's
// lines follow at once when no row needs a line of its own; one corrected or deleted since goes
// back as it now is.
TEST(BookExtension, DetailsReadBackAreSavedAsReadAndCorrectionsTakeTheirPlace) {
  Book book = Chart();
  Put(book, {"2026/04/25",
             {{{"給料手当", Yen(300000), "4月分給与", ""}},
              {{"預り金", Yen(30000), "源泉所得税", ""}, {"普通預金", Yen(270000), "差引支給", ""}}},
             {2, 200, 250}});
  Put(book, {"2026/04/30",
             {{{"普通預金", Yen(109340), "入金", "C1"}, {"支払手数料", Yen(660), "手数料", "C1"}},
              {{"売掛金", Yen(110000), "売掛金", "C1"}}},
             {5, 300, 300}});
  book.extension.counterparties = {{"C1", "山田商店", "", ""}};
  HistoryEvent event;
  event.sequence = 1;
  event.at = 1'780'000'000u;
  event.voucher = 5;
  event.date = "2026/04/30";
  book.extension.history.Append(event);
  const std::string bytes = Bytes(book);
  ASSERT_EQ(bytes.find("\nrow\t"), std::string::npos) << "no row lines between the details and the history";
  Book read = Read(bytes);
  EXPECT_EQ(read.extension, book.extension);
  EXPECT_EQ(Bytes(read), bytes);

  VoucherDetail corrected = *read.extension.details.Find(5);
  corrected.debit[1].description = "振込手数料（先方負担分）";
  read.extension.details.Set(5, corrected);
  const Book again = Read(Bytes(read));
  EXPECT_EQ(again.extension.details.Find(5), corrected);
  EXPECT_EQ(again.extension.details.Find(2), book.extension.details.Find(2));
  read.extension.details.Erase(2);
  EXPECT_EQ(Read(Bytes(read)).extension.details.Numbers(), std::vector<VoucherNumber>{5});
}

TEST(BookExtension, RowsKeepTheirCounterpartyFullTextAndTaxClassesWithoutADetail) {
  const Book book = TaxBook();
  ASSERT_EQ(book.extension.details.size(), 2u) << "only the two compound vouchers keep a detail";
  const Book read = Read(Bytes(book));
  EXPECT_TRUE(read.journal == book.journal);
  EXPECT_TRUE(SameStamps(read.journal, book.journal)) << "取引先, 税区分 and 事業区分 of every row";
  EXPECT_EQ(read.extension, book.extension) << "tax settings, accounts' classes and the closing date";
  EXPECT_TRUE(read.extension.openNotes.empty()) << read.extension.openNotes.front();
  EXPECT_EQ(read.extension.history.Events(), book.extension.history.Events());
  for (std::size_t i = 0; i < read.journal.size(); ++i)
    if (read.journal.Voucher(i) == 7) {
      EXPECT_EQ(read.journal[i].description, "山田商店様 4月10日納品分 食料品（軽減税率）請求書No.2026-0410");
      EXPECT_EQ(read.journal[i].counterparty, "C001");
      EXPECT_EQ(read.journal[i].creditTax, TaxClass::Sales8Reduced);
      EXPECT_EQ(read.journal[i].debitTax, std::nullopt) << "the account's default";
      EXPECT_EQ(read.journal[i].category, 2);
    }
  EXPECT_EQ(Bytes(read), Bytes(book)) << "a second save writes the same bytes";
}

std::string BlockText(const std::string& bytes) {
  bool damaged = false;
  const auto locator = book_extension::ReadLocator(std::string_view(bytes).substr(kRecord, kRecord), damaged);
  if (!locator) return {};
  return book_extension::BlockFromRecords(bytes.substr(locator->offset), locator->length).value_or("");
}

// The file with another block in place of its own, and record 2 pointing at it.
std::string WithBlock(std::string bytes, const std::string& block, std::size_t entryCount) {
  bool damaged = false;
  const auto locator = book_extension::ReadLocator(std::string_view(bytes).substr(kRecord, kRecord), damaged);
  bytes.resize(locator->offset);
  bytes += book_extension::BlockRecords(block);
  bytes.replace(kRecord, kRecord, book_extension::EncodeLocator(book_extension::LocatorFor(block, locator->offset, entryCount)));
  return bytes;
}

std::size_t RowOfVoucher(const Book& book, VoucherNumber number) {
  for (std::size_t i = 0; i < book.journal.size(); ++i)
    if (book.journal.Voucher(i) == number) return i;
  return SIZE_MAX;
}

// A row's 取引先 and 税区分 sit in its own record, next to its stamp; the block keeps a row line
// only for what the record cannot hold: a full 摘要, or a code that is not short ASCII.
TEST(BookExtension, ARowsCounterpartyAndTaxClassesLiveInItsRecord) {
  Book book = TaxBook();
  book.extension.counterparties.push_back({"取引先コード", "漢字のコード", "", ""});
  book.journal.Insert(VoucherRows({"2026/04/15",
                                   {{{"支払手数料", Yen(330), "手数料", "取引先コード", TaxClass::Purchase10, 0}},
                                    {{"現金", Yen(330), "手数料", "取引先コード"}}},
                                   {9, 600, 600}},
                                  book.accounts)[0]);
  book.extension.nextVoucher = 10;
  const std::string bytes = Bytes(book);
  const std::string block = BlockText(bytes);
  const std::size_t fee = RowOfVoucher(book, 8);
  EXPECT_EQ(bytes.substr(EntryRecordOffset(fee) + 152 + 42, 7), "R1H-0C0") << "(経過) 仕入, none, 事業区分 0, C0…";
  EXPECT_EQ(block.find("row\t8\t"), std::string::npos) << "a short code needs no row line";
  EXPECT_NE(block.find("row\t7\t0\tC001\t\t課税売上8%(軽)\t2\t山田商店様"), std::string::npos) << "a full 摘要 does";
  EXPECT_NE(block.find("row\t9\t0\t取引先コード\t課対仕入10%\t"), std::string::npos) << "so does a code of kanji";
  const Book read = Read(bytes);
  EXPECT_TRUE(read.journal == book.journal);
  EXPECT_TRUE(SameStamps(read.journal, book.journal));
  EXPECT_TRUE(read.extension.openNotes.empty()) << read.extension.openNotes.front();
  EXPECT_EQ(Bytes(read), bytes);

  // The previous version kept a row line for every row that carried anything, and nothing in H
  // after the stamp: such a file reads the same.
  std::string older = bytes;
  std::string olderBlock = block;
  olderBlock.replace(olderBlock.find("\t3\n"), 3, "\t2\n");
  for (std::size_t at; (at = olderBlock.find("\nrow\t")) != std::string::npos;)
    olderBlock.erase(at + 1, olderBlock.find('\n', at + 1) - at);
  std::string rowLines;
  std::size_t place = 0;
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    older.replace(EntryRecordOffset(i) + 152 + 42, 58, std::string(58, ' '));
    const JournalRow row = book.journal[i];
    place = i > 0 && book.journal.Voucher(i - 1) == row.stamp.voucher ? place + 1 : 0;
    if (row.counterparty.empty() && !row.debitTax && !row.creditTax && row.category == 0 && book.journal.DescriptionFits(i))
      continue;
    rowLines += "row\t" + std::to_string(row.stamp.voucher) + "\t" + std::to_string(place) + "\t" +
                std::string(row.counterparty) + "\t" + (row.debitTax ? InfoOf(*row.debitTax).name : "") + "\t" +
                (row.creditTax ? InfoOf(*row.creditTax).name : "") + "\t" +
                (row.category ? std::to_string(row.category) : "") + "\t" +
                (book.journal.DescriptionFits(i) ? std::string() : std::string(row.description)) + "\n";
  }
  olderBlock.insert(olderBlock.find("history\t"), rowLines);
  const Book readOlder = Read(WithBlock(older, olderBlock, book.journal.size()));
  EXPECT_TRUE(readOlder.journal == book.journal);
  EXPECT_TRUE(SameStamps(readOlder.journal, book.journal));
  EXPECT_EQ(readOlder.extension, book.extension);
  EXPECT_TRUE(readOlder.extension.openNotes.empty()) << readOlder.extension.openNotes.front();
  EXPECT_EQ(Bytes(readOlder), bytes) << "saved again in today's layout";
}

// A voucher given two details (no writer does that) keeps neither, and the open names it: its
// lines are never run together.
TEST(BookExtension, AVoucherGivenTwoDetailsKeepsNeither) {
  const Book book = VoucherBook();
  const std::string bytes = Bytes(book);
  std::string block = BlockText(bytes);
  const std::size_t begin = block.find("voucher\t2\t");
  ASSERT_NE(begin, std::string::npos);
  const std::size_t end = block.find("voucher\t", begin + 1);
  block.insert(end, block.substr(begin, end - begin));
  const Book read = Read(WithBlock(bytes, block, book.journal.size()));
  EXPECT_FALSE(read.extension.details.Contains(2));
  EXPECT_TRUE(read.extension.details.Contains(5)) << "the others keep theirs";
  ASSERT_EQ(read.extension.openNotes.size(), 1u);
  EXPECT_NE(read.extension.openNotes[0].find("伝票 2 は"), std::string::npos) << read.extension.openNotes[0];
}

// A flipped byte among a row's extras: the row keeps its plain fields and its number, loses what
// the extras said, and the open names its voucher.
TEST(BookExtension, ARowsDamagedExtrasAreNamedAndNeverGuessed) {
  const Book book = TaxBook();
  std::string bytes = Bytes(book);
  const std::size_t fee = RowOfVoucher(book, 8);
  bytes[EntryRecordOffset(fee) + 152 + 48] ^= 0x01;  // C002 -> C012
  const Book read = Read(bytes);
  EXPECT_EQ(read.journal.Voucher(fee), 8u);
  EXPECT_EQ(read.journal[fee].counterparty, "");
  EXPECT_EQ(read.journal[fee].debitTax, std::nullopt);
  ASSERT_EQ(read.extension.openNotes.size(), 1u);
  EXPECT_NE(read.extension.openNotes[0].find("伝票 8 は他のプログラムで変更"), std::string::npos);
}

TEST(BookExtension, AFullDescriptionWhoseCutEndsInABlankComesBackWhole) {
  Book book = Chart();
  const std::string full = std::string(29, 'x') + " and the rest of a long description";
  JournalEntry row = VoucherRows({"2026/04/01", {{{"現金", Yen(100), full, ""}}, {{"売上高", Yen(100), full, ""}}}, {1, 1, 1}},
                                 book.accounts)[0];
  book.journal.Insert(row);
  book.extension.nextVoucher = 2;
  const Book read = Read(Bytes(book));
  EXPECT_EQ(read.journal[0].description, full);
  EXPECT_TRUE(read.extension.openNotes.empty()) << read.extension.openNotes.front();
}

// A history is a chain: each event carries the hash of the one before, and the block the last
// one's. Whatever is changed, removed or reordered is named by its sequence number at open (and
// so by the check); the books still open, and the events stay as they were read.
TEST(BookExtension, ATamperedHistoryIsNamedAndKeptAsItWas) {
  const Book book = TaxBook();
  const std::string bytes = Bytes(book);
  const std::size_t blockStart = (1000 + book.journal.size()) * kRecord;
  struct Case {
    const char* name;
    std::function<void(std::string&)> tamper;
    const char* named;
  };
  const auto replaceFirst = [](std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  const Case cases[] = {
      {"an amount changed", [&](std::string& t) { replaceFirst(t, "1,000", "9,000"); }, "連番 2 が変更された"},
      {"the last changed", [&](std::string& t) { replaceFirst(t, "event\t3\t1780000003", "event\t3\t1780000004"); },
       "最後の記録（連番 3）"},
  };
  for (const Case& c : cases) {
    // The tamperer edits the text of the block in place (the same length), leaving the locator's
    // hash as it was: the open says the block is damaged and still takes the history from it.
    std::string tampered = bytes;
    std::string text = tampered.substr(blockStart);
    c.tamper(text);
    tampered.replace(blockStart, text.size(), text);
    const Book read = Read(tampered);
    ASSERT_EQ(read.extension.history.size(), 3u) << c.name;
    std::string notes;
    for (const std::string& n : read.extension.openNotes) notes += n + "\n";
    EXPECT_NE(notes.find("操作履歴が改ざんされています"), std::string::npos) << c.name << notes;
    EXPECT_NE(notes.find(c.named), std::string::npos) << c.name << notes;
    const Book again = Read(Bytes(read));
    EXPECT_EQ(again.extension.history.Events(), read.extension.history.Events()) << c.name << ": never repaired";
    ASSERT_FALSE(again.extension.openNotes.empty()) << c.name;
    EXPECT_NE(again.extension.openNotes.back().find(c.named), std::string::npos) << c.name << ": still named after a save";
  }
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
  EXPECT_TRUE(plainBook.journal == PlainView(book.journal)) << "the same pairs, descriptions cut to the field";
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
    EXPECT_TRUE(read.journal == PlainView(book.journal)) << at;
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
  EXPECT_TRUE(after.extension.details.Contains(2)) << "the salary was left alone";
  EXPECT_FALSE(after.extension.details.Contains(5)) << "the receipt's detail no longer fits its rows";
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

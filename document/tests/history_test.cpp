// The history of changes: every edit that reaches the book leaves an event, an undo included;
// the file keeps them chained, a save appends, and the list finds them again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "book/book_extension.h"
#include "book/book_file.h"
#include "core/clock.h"
#include "core/journal_entry.h"
#include "document/book_document.h"
#include "reports/history_list.h"

namespace tallimo {
namespace {

// `Money` is fixed-point: whole yen are multiplied by `kMoneyScale`.
constexpr Money Yen(long long yen) { return yen * kMoneyScale; }

Book Chart() {
  Book book;
  book.info = BasicInfo{"株式会社テスト", "3月期末", "2026年度"};
  book.accounts = {
      AccountRecord{"現金", "資産", "流動資産", "", "101", 0, 0},
      AccountRecord{"普通預金", "資産", "流動資産", "", "111", 0, 0},
      AccountRecord{"預り金", "負債", "流動負債", "", "221", 0, 0},
      AccountRecord{"売上高", "収益", "売上高", "", "501", 0, 0},
      AccountRecord{"給料手当", "費用", "販売費及び一般管理費", "", "711", 0, 0},
  };
  RenumberAccounts(book.accounts);
  // The kana on C001 is what the counterparty query "ヤマダ" matches in the `HistoryList` test.
  book.extension.counterparties = {{"C001", "山田商店", "ヤマダショウテン", "T1234567890123"}};
  return book;
}

// One debit of 300,000 balances the two credits, 30,000 + 270,000.
Voucher Salary() {
  return {"2026/04/25",
          {{{"給料手当", Yen(300000), "4月分給与", ""}},
           {{"預り金", Yen(30000), "源泉所得税", ""}, {"普通預金", Yen(270000), "差引支給額", ""}}},
          {}};
}

// Both sides carry counterparty C001, and the date defaults to 2026/04/10.
Voucher Sale(long long yen, const char* date = "2026/04/10") {
  return {date, {{{"現金", Yen(yen), "売上", "C001"}}, {{"売上高", Yen(yen), "売上", "C001"}}}, {}};
}

// The clock is replaced for this object's lifetime. The lambda reads `now` through `this`, so
// bumping `now` changes every later stamp; the destructor restores the real clock.
struct Clock {
  std::uint32_t now = 1'780'000'000;  // 2026/05/28
  Clock() {
    SetClockForTests([this] { return now; });
  }
  ~Clock() { SetClockForTests(nullptr); }
};

std::vector<HistoryKind> Kinds(const Book& book) {
  std::vector<HistoryKind> kinds;
  for (const HistoryEvent& e : book.extension.history.Events()) kinds.push_back(e.kind);
  return kinds;
}

// The saved events' lines as a save writes them.
std::string SavedLines(const HistoryLog& history) {
  std::string lines;
  // The saved text comes in pieces, which are joined here so two saves can be compared as plain
  // strings.
  for (std::string_view piece : history.SavedText()) lines += piece;
  return lines;
}

// The copy's history is sealed the way a save does, then written to bytes and read back. `EXPECT`
// is used instead of `ASSERT` because this helper returns a value.
Book Reread(BookDocument& document) {
  Book copy = document.Contents();
  book_extension::SealHistory(copy.extension.history);
  std::string bytes;
  EXPECT_EQ(WriteBookBytes(copy, bytes).result, SaveResult::Saved);
  Book read;
  EXPECT_TRUE(ReadBookBytes(bytes, read).ok);
  return read;
}

TEST(History, EveryChangeAndEveryUndoLeavesAnEvent) {
  Clock clock;
  BookDocument document;
  document.Replace(Chart(), "");
  std::vector<std::unique_ptr<BookEdit>> edits;
  // Each edit is kept alive in `edits` because `Revert` needs the same object. The clock is bumped
  // so each apply gets its own second.
  auto apply = [&](std::unique_ptr<BookEdit> edit) {
    document.Apply(*edit);
    edits.push_back(std::move(edit));
    ++clock.now;
  };
  apply(std::make_unique<EntryEdit>(EntryEdit::AddVoucher(Salary())));
  apply(std::make_unique<EntryEdit>(EntryEdit::AddVoucher(Sale(5500))));
  // The salary takes two rows and the sale one, and the order is not assumed. The sale is row 0 if
  // its number 2 sorts first, otherwise row 2.
  const std::size_t saleRow = document.Contents().journal.Voucher(0) == 2 ? 0 : 2;
  apply(std::make_unique<EntryEdit>(EntryEdit::CorrectVoucher(saleRow, Sale(6600))));
  // Likewise, the salary starts at row 0 when row 0 is voucher 1, otherwise at row 1.
  const std::size_t salaryRow = document.Contents().journal.Voucher(0) == 1 ? 0 : 1;
  apply(std::make_unique<EntryEdit>(EntryEdit::Delete(salaryRow)));
  // Undoing the deletion is logged as an Add (event 5).
  document.Revert(*edits.back());  // the deletion undone: the salary is added back
  apply(std::make_unique<ImportEdit>(std::vector<Voucher>{Sale(1000, "2026/04/11"), Sale(2000, "2026/04/12")},
                                     std::vector<Counterparty>{}));
  // Undoing the two-voucher import logs one Delete per voucher (events 8 and 9).
  document.Revert(*edits.back());
  BasicInfo info = document.Contents().info;
  info.companyName = "株式会社テスト商事";
  apply(std::make_unique<DetailsEdit>(info));

  const Book& book = document.Contents();
  using K = HistoryKind;
  EXPECT_EQ(Kinds(book), (std::vector<K>{K::Add, K::Add, K::Correct, K::Delete, K::Add, K::Import, K::Import,
                                         K::Delete, K::Delete, K::Company}));
  const std::vector<HistoryEvent> events = book.extension.history.Events();
  // Sequence numbers start at 1 and rise by one per event, with no gaps for undos.
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].sequence, i + 1);
  EXPECT_EQ(events[0].voucher, 1u);
  EXPECT_EQ(events[0].date, "2026/04/25");
  // Each line of the voucher becomes one tab-separated line: side, account, amount with thousands
  // separators, then the memo and the empty remaining fields.
  EXPECT_EQ(events[0].after,
            "借方\t給料手当\t300,000\t4月分給与\t\t\t\n貸方\t預り金\t30,000\t源泉所得税\t\t\t\n"
            "貸方\t普通預金\t270,000\t差引支給額\t\t\t");
  EXPECT_EQ(events[2].voucher, 2u) << "a correction keeps its number";
  EXPECT_NE(events[2].before.find("5,500"), std::string::npos);
  EXPECT_NE(events[2].after.find("6,600"), std::string::npos);
  EXPECT_EQ(events[3].before, events[0].after) << "a deletion keeps the whole voucher";
  EXPECT_TRUE(events[3].after.empty());
  EXPECT_EQ(events[4].after, events[0].after) << "its undo puts it back";
  // The imported vouchers take consecutive numbers, one event each.
  EXPECT_EQ(events[5].voucher + 1, events[6].voucher) << "one event per voucher imported";
  EXPECT_EQ(events[7].before, events[5].after) << "the import undone deletes what it added";
  EXPECT_NE(events[9].after.find("株式会社テスト商事"), std::string::npos);
  // `apply` bumps the clock after each edit, so the two adds are exactly one second apart.
  EXPECT_EQ(events[1].at + 1, events[2].at);
}

TEST(History, SavedAndOpenedItHoldsTogetherAndASaveAppends) {
  Clock clock;
  BookDocument document;
  document.Replace(Chart(), "");
  EntryEdit salary = EntryEdit::AddVoucher(Salary());
  document.Apply(salary);
  const Book first = Reread(document);
  // Reading back must give the same events that are held in memory.
  EXPECT_EQ(first.extension.history.Events(), document.Contents().extension.history.Events());
  // An empty `openNotes` means the reopened file raised no complaint about its history.
  EXPECT_TRUE(first.extension.openNotes.empty());

  // Opened again and changed: the file's events go back byte for byte, the new one is chained on.
  document.Replace(first, "");
  EntryEdit sale = EntryEdit::AddVoucher(Sale(5500));
  document.Apply(sale);
  const Book second = Reread(document);
  ASSERT_EQ(second.extension.history.size(), 2u);
  EXPECT_TRUE(second.extension.openNotes.empty()) << second.extension.openNotes.front();
  const std::string firstLines = SavedLines(first.extension.history);
  const std::string secondLines = SavedLines(second.extension.history);
  // The first save's lines come back unchanged as the prefix of the second save: a save appends
  // and never rewrites.
  EXPECT_EQ(secondLines.substr(0, firstLines.size()), firstLines);
  // The appended event embeds the hash of the previous last event, which chains the log.
  EXPECT_NE(secondLines.find(first.extension.history.LastHash()), std::string::npos)
      << "the new event carries the hash of the last one";
}

TEST(History, ANewYearStartsItsOwnHistoryNamingTheBookItCameFrom) {
  Clock clock;
  BookDocument document;
  // The book's path is kept so that a following year can name where it came from.
  document.Replace(Chart(), "/books/2025.tlmo");
  EntryEdit salary = EntryEdit::AddVoucher(Salary());
  document.Apply(salary);
  HistoryLog old = document.Contents().extension.history;
  // The copy is sealed so that `LastHash` matches what the old file would hold.
  book_extension::SealHistory(old);
  WholeBookEdit newYear([](Book& book) { ClearJournal(book); });
  document.ApplyForGood(newYear);
  const std::vector<HistoryEvent> events = document.Contents().extension.history.Events();
  // After `ApplyForGood`, the history holds one `Origin` event. Its `before` names the old book's
  // path and its last hash.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, HistoryKind::Origin);
  EXPECT_NE(events[0].before.find("/books/2025.tlmo"), std::string::npos);
  EXPECT_NE(events[0].before.find(old.LastHash()), std::string::npos);
}

TEST(HistoryList, FindsDeletedVouchersLateEntriesAndCounterparties) {
  Clock clock;
  BookDocument document;
  document.Replace(Chart(), "");
  EntryEdit salary = EntryEdit::AddVoucher(Salary());
  document.Apply(salary);
  // The clock reads 2026/05/28, so a voucher dated 03/31 is entered 58 days late; the salary,
  // dated 04/25, is 33 days late.
  EntryEdit sale = EntryEdit::AddVoucher(Sale(5500, "2026/03/31"));  // entered 58 days after its date
  document.Apply(sale);
  // This deletes the salary, voucher 1, whichever row it ended up on.
  EntryEdit remove = EntryEdit::Delete(document.Contents().journal.Voucher(0) == 1 ? 0 : 1);
  document.Apply(remove);
  const Book& book = document.Contents();

  HistoryQuery byNumber;
  byNumber.voucher = 1;
  // Voucher 1 has two events: its add, and the deletion whose summary still lists its lines.
  const std::vector<HistoryListRow> salaryRows = ListHistory(book, byNumber);
  ASSERT_EQ(salaryRows.size(), 2u);
  EXPECT_EQ(salaryRows[1].kind, "削除");
  EXPECT_NE(salaryRows[1].summary.find("給料手当 300,000"), std::string::npos) << salaryRows[1].summary;

  struct Case {
    const char* name;
    HistoryQuery query;
    std::vector<std::uint64_t> sequences;
  };
  HistoryQuery late30, late60, yamada, deletions, today, tomorrow;
  late30.lateDays = 40;
  late60.lateDays = 60;
  yamada.counterparty = "ヤマダ";
  deletions.kind = HistoryKind::Delete;
  // The clock is never bumped in this test, so all three events fall on 2026/05/28.
  today.from = today.to = Date::FromYmd(2026, 5, 28);
  tomorrow.from = Date::FromYmd(2026, 5, 29);
  // Sequences are 1 for the salary add, 2 for the sale add and 3 for the deletion. Only the sale
  // is over 40 days late (58), and none is over 60.
  const Case cases[] = {
      {"late by more than 40 days", late30, {2}}, {"late by more than 60 days", late60, {}},
      {"a counterparty's kana", yamada, {2}},     {"deletions", deletions, {3}},
      {"made today", today, {1, 2, 3}},           {"made tomorrow", tomorrow, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint64_t> got;
    for (const HistoryListRow& row : ListHistory(book, c.query)) got.push_back(row.event.sequence);
    EXPECT_EQ(got, c.sequences) << c.name;
  }
  const std::string tsv = HistoryTsv(ListHistory(book, deletions));
  EXPECT_EQ(tsv.substr(0, 2), "3\t");
  // One deletion row with five tabs gives six columns and no header line.
  EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\t'), 5) << tsv;
}

}  // namespace
}  // namespace tallimo

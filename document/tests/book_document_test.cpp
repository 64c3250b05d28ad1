/*
 * Tests BookDocument through its edits: the unsaved flag across saves, undo and redo; the row
 * notices observers hear; exact revert and reapply of each edit kind; voucher stamps and details;
 * and numbering of older books. Stack plays the undo stack by owning, applying and reverting
 * edits. Recorder logs each notice together with the journal size at that moment.
 */
#include "document/book_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/journal_entry.h"

namespace tallimo {
namespace {

// 現金 and 売上高 are the only two accounts the helpers below post to.
Book SmallBook() {
  Book book;
  book.info = BasicInfo{"株式会社テスト", "3月期末", "2004年度"};
  book.accounts = {
      AccountRecord{"現金", "資産", "流動資産", "", "101", 0, 0},
      AccountRecord{"売上高", "収益", "売上高", "", "501", 0, 0},
  };
  RenumberAccounts(book.accounts);
  return book;
}

// Debits 現金 and credits 売上高 for the same amount. A failed check marks the test failed and names
// the description.
JournalEntry Ready(const Book& book, const char* date, const char* amount, const char* description) {
  const EntryCheck check = ValidateJournalEntry(book.accounts, {date, "現金", amount, "売上高", amount, description});
  EXPECT_TRUE(check.ok()) << description;
  return *check.entry;
}

// Only info, accounts and journal are compared; stamps and details are checked separately where a
// test needs them.
bool Same(const Book& a, const Book& b) {
  return a.info == b.info && a.accounts == b.accounts && a.journal == b.journal;
}

std::vector<std::string> Descriptions(const Book& book) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < book.journal.size(); ++i) out.emplace_back(book.journal[i].description);
  return out;
}

// Drives a document the way the window's undo stack does: applied edits can be reverted in
// order and applied again.
struct Stack {
  explicit Stack(BookDocument& d) : document(d) {}
  BookDocument& document;
  std::vector<std::unique_ptr<BookEdit>> done;
  std::vector<std::unique_ptr<BookEdit>> undone;

  // A new edit clears the redo list, so Redo only replays edits undone since the last push.
  void Push(std::unique_ptr<BookEdit> edit) {
    document.Apply(*edit);
    done.push_back(std::move(edit));
    undone.clear();
  }
  // Undo and Redo take the last element without checking, so each step string must have something
  // to undo or redo at that point.
  void Undo() {
    document.Revert(*done.back());
    undone.push_back(std::move(done.back()));
    done.pop_back();
  }
  void Redo() {
    document.Apply(*undone.back());
    done.push_back(std::move(undone.back()));
    undone.pop_back();
  }
};

// The unsaved state follows the book: any path back to the saved state by undo or redo is
// clean, and a change the history cannot take back leaves no earlier state clean.
TEST(BookDocumentTest, UnsavedStateFollowsEditsSavesAndUndo) {
  struct Case {
    const char* name;
    const char* steps;  // a add, u undo, r redo, s save, d company details, o changed outside
    bool unsaved;
  };
  // For "aausr": two adds, then an undo leaves entry 1 and the save marks that book; redo brings
  // entry 2 back, so the book is unsaved. In "asdu" the details change bypasses the stack, so
  // undoing the add cannot reach the saved book.
  const Case cases[] = {
      {"a book just opened", "", false},
      {"an entry added", "a", true},
      {"saved after adding", "as", false},
      {"added then undone", "au", false},
      {"saved, then undone", "asu", true},
      {"saved, undone, redone", "asur", false},
      {"saved, added again, undone", "asau", false},
      {"undone past the save", "aasuu", true},
      {"saved after undoing", "aaus", false},
      {"saved after undoing, then redone", "aausr", true},
      {"company details changed", "d", true},
      {"details changed, then saved", "ds", false},
      {"no undo goes back past details", "asdu", true},
      {"nor does a redo", "asudr", true},
      {"a restored copy", "o", true},
      {"restored copy, undo", "aou", true},
  };
  for (const Case& c : cases) {
    BookDocument document;
    document.Replace(SmallBook(), "/books/a.tlmo");
    Stack stack(document);
    int added = 0;
    for (const char* step = c.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'a':
          // Each added entry gets its own description, 1, 2, and so on, so books after different
          // adds always differ.
          stack.Push(std::make_unique<EntryEdit>(
              EntryEdit::Add(Ready(document.Contents(), "2004/01/05", "1,000", std::to_string(++added).c_str()))));
          break;
        case 'u':
          stack.Undo();
          break;
        case 'r':
          stack.Redo();
          break;
        case 's':
          document.MarkSaved();
          break;
        // ApplyForGood takes no part in the stack, so no later undo or redo reaches an earlier
        // saved state.
        case 'd': {
          DetailsEdit details(BasicInfo{"別の会社", "12月期末", "2005年度"});
          document.ApplyForGood(details);
          break;
        }
        case 'o':
          document.MarkChangedOutside();
          break;
      }
    }
    EXPECT_EQ(document.HasUnsavedChanges(), c.unsaved) << c.name;
  }
}

// Records what the observers hear, with the journal's size at that moment.
struct Recorder : BookObserver {
  const BookDocument& document;
  std::vector<std::string> heard;
  explicit Recorder(const BookDocument& d) : document(d) {}
  // The size is read at the moment of the notice, so "of N" shows whether the call came before or
  // after the row changed.
  void Note(const char* what, std::size_t index) {
    heard.push_back(std::string(what) + " " + std::to_string(index) + " of " +
                    std::to_string(document.Contents().journal.size()));
  }
  void RowInserting(std::size_t i) override { Note("inserting", i); }
  void RowInserted(std::size_t i) override { Note("inserted", i); }
  void RowRemoving(std::size_t i) override { Note("removing", i); }
  void RowRemoved(std::size_t i) override { Note("removed", i); }
  void BookResetting() override { heard.push_back("resetting"); }
  void BookReset() override { heard.push_back("reset"); }
};

// Views are told before and after each row, at the row's index, so item views stay in step.
TEST(BookDocumentTest, ObserversHearEachRowAroundTheChange) {
  BookDocument document;
  document.Replace(SmallBook(), "");
  Recorder recorder(document);
  document.AddObserver(&recorder);
  EntryEdit first = EntryEdit::Add(Ready(document.Contents(), "2004/01/07", "1", "7th"));
  document.Apply(first);
  EntryEdit earlier = EntryEdit::Add(Ready(document.Contents(), "2004/01/05", "1", "5th"));
  document.Apply(earlier);
  // Correct(0) replaces 5th with an entry dated after 7th. It is heard as a removal at 0 and an
  // insertion at 1.
  EntryEdit moved = EntryEdit::Correct(0, Ready(document.Contents(), "2004/01/09", "2", "9th"));
  document.Apply(moved);
  EXPECT_EQ(Descriptions(document.Contents()), (std::vector<std::string>{"7th", "9th"}));
  document.Revert(moved);
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{
                                "inserting 0 of 0", "inserted 0 of 1",  // 7th
                                "inserting 0 of 1", "inserted 0 of 2",  // 5th goes first
                                "removing 0 of 2", "removed 0 of 1",    // the correction takes 5th out ...
                                "inserting 1 of 1", "inserted 1 of 2",  // ... and puts 9th after 7th
                                "removing 1 of 2", "removed 1 of 1",    // undone: 9th out ...
                                "inserting 0 of 1", "inserted 0 of 2",  // ... 5th back where it was
                            }));
  EXPECT_EQ(Descriptions(document.Contents()), (std::vector<std::string>{"5th", "7th"}));
  // Once the recorder is removed it hears nothing more, so the revert below leaves the count at
  // 12.
  document.RemoveObserver(&recorder);
  document.Revert(earlier);
  EXPECT_EQ(recorder.heard.size(), 12u);
}

// Each edit's revert gives back exactly the book it started from, and its apply again exactly
// the book it made.
TEST(BookDocumentTest, EditsRevertToTheBookTheyStartedFrom) {
  BookDocument document;
  Book start = SmallBook();
  // Six entries dated 2004/01/01 to 2004/01/06, each inserted at index 0, with its date as its
  // description.
  for (int day = 1; day <= 6; ++day) {
    const std::string date = "2004/01/0" + std::to_string(day);
    InsertJournalEntry(start, 0, ValidateJournalEntry(start.accounts, {date, "現金", "100", "売上高", "100", date}));
  }
  document.Replace(start, "");
  const Book before = document.Contents();

  std::vector<std::unique_ptr<BookEdit>> edits;
  edits.push_back(std::make_unique<EntryEdit>(EntryEdit::Delete(2)));
  // Built against the starting book but applied after Delete(2), so index 0 is taken in the book
  // as it stands then.
  edits.push_back(std::make_unique<EntryEdit>(EntryEdit::Correct(0, Ready(before, "2004/01/04", "5", "moved"))));
  std::vector<JournalEntry> imported{Ready(before, "2004/01/03", "7", "imported a"),
                                     Ready(before, "2003/12/31", "8", "imported b")};
  edits.push_back(std::make_unique<ImportEdit>(imported));
  // Renames account 1 and rewrites every row's credit account name to match, keeping the debit
  // account and both numbers.
  edits.push_back(std::make_unique<ChartEdit>([](Book& book) {
    book.accounts[1].name = "売上";
    for (std::size_t i = 0; i < book.journal.size(); ++i) {
      const JournalRow row = book.journal[i];
      book.journal.SetAccounts(i, row.debitAccount, "売上", row.debitNo, row.creditNo);
    }
  }));
  // Each edit is applied, reverted and applied again before the next one, so later edits act on
  // the book the earlier ones left.
  for (auto& edit : edits) {
    const Book beforeEdit = document.Contents();
    document.Apply(*edit);
    const Book afterEdit = document.Contents();
    EXPECT_FALSE(Same(afterEdit, beforeEdit));
    document.Revert(*edit);
    EXPECT_TRUE(Same(document.Contents(), beforeEdit));
    document.Apply(*edit);
    EXPECT_TRUE(Same(document.Contents(), afterEdit));
  }
  EXPECT_EQ(document.Contents().accounts[1].name, "売上");
  EXPECT_EQ(document.Contents().journal[0].description, "imported b");
  // Reverting in reverse order must pass back through every intermediate book to the start.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) document.Revert(**edit);
  EXPECT_TRUE(Same(document.Contents(), before));
}

}  // namespace
}  // namespace tallimo

namespace tallimo {
namespace {

// A balanced voucher: one 300,000 debit against two credits, the withheld part and the rest, which
// sum to 300,000. Amounts are multiplied by kMoneyScale into Money.
Voucher Salary(const char* date, long long withheld) {
  const Money scale = kMoneyScale;
  return {date,
          {{{"現金", 300000 * scale, "給与", ""}},
           {{"売上高", withheld * scale, "源泉", ""}, {"現金", (300000 - withheld) * scale, "差引支給", ""}}},
          {}};
}

// A voucher goes in, is corrected and deleted as a whole; each step gets the stamp it should,
// and reverting restores rows, stamps and detail exactly.
TEST(VoucherEdits, ActOnTheWholeVoucherAndRevertExactly) {
  // The test clock returns now, so changing now sets each step's stamp times.
  std::uint32_t now = 1'000;
  SetClockForTests([&] { return now; });
  BookDocument document;
  document.Replace(SmallBook(), "");
  Stack stack(document);
  stack.Push(std::make_unique<EntryEdit>(EntryEdit::Add(Ready(document.Contents(), "2004/01/05", "1", "simple"))));
  const Book afterSimple = document.Contents();
  now = 2'000;
  stack.Push(std::make_unique<EntryEdit>(EntryEdit::AddVoucher(Salary("2004/01/06", 30000))));
  const Book& book = document.Contents();
  ASSERT_EQ(book.journal.size(), 3u);
  // The simple entry is voucher 1; both salary rows share voucher 2 with entry and change time
  // 2000.
  EXPECT_EQ(book.journal.Stamp(0), (RowStamp{1, 1000, 1000}));
  EXPECT_EQ(book.journal.Stamp(1), (RowStamp{2, 2000, 2000}));
  EXPECT_EQ(book.journal.Stamp(2), (RowStamp{2, 2000, 2000}));
  // Only the lines are compared, so the empty date passed here plays no part.
  EXPECT_EQ(book.extension.details.Find(2), Salary("", 30000).lines);
  const Book afterVoucher = document.Contents();

  now = 3'000;
  // Dated 01/04, the corrected voucher moves ahead of the 01/05 entry into rows 0 and 1. It keeps
  // number 2 and entry time 2000, and its change time becomes 3000.
  stack.Push(std::make_unique<EntryEdit>(EntryEdit::CorrectVoucher(2, Salary("2004/01/04", 20000))));
  ASSERT_EQ(book.journal.size(), 3u);
  EXPECT_EQ(book.journal.Stamp(0), (RowStamp{2, 2000, 3000})) << "keeps its number and entry time";
  // Row 1 holds the net pay: 300,000 − 20,000 = 280,000.
  EXPECT_EQ(book.journal[1].creditAmount, "280,000");
  EXPECT_EQ(book.extension.details.Find(2), Salary("", 20000).lines);

  // Deleting row 1 removes both rows of the voucher and its details, leaving only the simple
  // entry.
  stack.Push(std::make_unique<EntryEdit>(EntryEdit::Delete(1)));
  ASSERT_EQ(book.journal.size(), 1u);
  EXPECT_TRUE(book.extension.details.empty());
  stack.Push(std::make_unique<EntryEdit>(EntryEdit::Add(Ready(document.Contents(), "2004/01/07", "1", "after"))));
  EXPECT_EQ(book.journal.Stamp(1).voucher, 3u) << "a deleted voucher's number is never given again";

  // These undo the add, the delete and the correction, restoring rows, stamps and details as they
  // were right after the voucher was added.
  stack.Undo();
  stack.Undo();
  stack.Undo();
  EXPECT_TRUE(Same(book, afterVoucher));
  EXPECT_TRUE(SameStamps(book.journal, afterVoucher.journal));
  EXPECT_EQ(book.extension.details, afterVoucher.extension.details);
  stack.Undo();
  EXPECT_TRUE(Same(book, afterSimple));
  EXPECT_TRUE(book.extension.details.empty());
  // Redo reapplies the voucher with its recorded number and times, though the clock now reads
  // 3000.
  stack.Redo();
  EXPECT_TRUE(SameStamps(book.journal, afterVoucher.journal)) << "redo brings back the same number and times";
  SetClockForTests(nullptr);
}

TEST(VoucherEdits, KeepALongDescriptionWholeInTheRow) {
  BookDocument document;
  document.Replace(SmallBook(), "");
  const std::string longText = "東京都千代田区の山田商店様より商品代金の入金（請求書No.1234）";
  JournalEntry entry = Ready(document.Contents(), "2004/01/05", "1", "x");
  // The description is set after validation, to a text too long for the row's own field.
  entry.description = longText;
  EntryEdit add = EntryEdit::Add(entry);
  document.Apply(add);
  const Book& book = document.Contents();
  EXPECT_EQ(book.journal[0].description, longText);
  EXPECT_FALSE(book.journal.DescriptionFits(0)) << "the file's extension keeps it whole";
  EXPECT_TRUE(book.extension.details.empty()) << "a simple entry needs no detail for it";
  const Voucher voucher = VoucherAt(book, VoucherRowsAt(book.journal, 0));
  EXPECT_EQ(voucher.lines.debit[0].description, longText);
  EXPECT_EQ(voucher.lines.credit[0].description, longText);
}

TEST(VoucherNumbers, BooksFromBeforeNumberingGetNumbersInJournalOrder) {
  Book old = SmallBook();
  // The rows are inserted out of date order; numbering follows journal index, from 1 to 3.
  for (const char* d : {"2004/01/07", "2004/01/05", "2004/01/06"}) old.journal.Insert(Ready(old, d, "1", d));
  BookDocument document;
  document.Replace(old, "old.tlmo");
  document.NumberVouchers();
  const Book& book = document.Contents();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(book.journal.Voucher(i), i + 1);
  // The next number is one past the last, and numbering counts as no unsaved change.
  EXPECT_EQ(book.extension.nextVoucher, 4u);
  EXPECT_FALSE(document.HasUnsavedChanges());
}

}  // namespace
}  // namespace tallimo

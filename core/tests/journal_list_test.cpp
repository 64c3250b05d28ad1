// The journal's compact store against the plainest possible journal: a vector of whole entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/book.h"

namespace tallimo {
namespace {

JournalEntry MakeEntry(std::mt19937& random, std::size_t textBytes) {
  const int day = static_cast<int>(random() % 28) + 1;
  const std::string date = "2024/04/" + std::string(day < 10 ? "0" : "") + std::to_string(day);
  JournalEntry e;
  e.date = date;
  e.debitAccount = "現金" + std::to_string(random() % 5);
  e.debitAmount = std::to_string(random() % 100000);
  e.creditAccount = random() % 7 == 0 ? "" : "売上";
  e.creditAmount = e.debitAmount;
  e.description = std::string(random() % textBytes, static_cast<char>('a' + random() % 26));
  e.orderKey = "202404" + date.substr(8) + std::to_string(random() % 3);
  e.debitNo = static_cast<std::int16_t>(random() % 5);
  e.creditNo = -1;
  return e;
}

// Where the journal puts a key: after every row whose key is <= it.
std::size_t ModelInsertionIndex(const std::vector<JournalEntry>& model, const std::string& key) {
  return static_cast<std::size_t>(
      std::upper_bound(model.begin(), model.end(), key,
                       [](const std::string& k, const JournalEntry& row) { return k < row.orderKey; }) -
      model.begin());
}

void ExpectSame(const JournalList& journal, const std::vector<JournalEntry>& model, int step) {
  ASSERT_EQ(journal.size(), model.size()) << "after step " << step;
  for (std::size_t i = 0; i < model.size(); ++i) {
    ASSERT_TRUE(journal[i] == model[i]) << "row " << i << " after step " << step;
    ASSERT_EQ(journal.OrderKey(i), model[i].orderKey);
  }
}

// One random change, made to the journal and to the plain list alike: an insertion, an append,
// a removal, a replacement, new accounts or a row put back where undo found it.
void ChangeBoth(JournalList& journal, std::vector<JournalEntry>& model, std::mt19937& random, int step) {
  const unsigned op = model.empty() ? 0 : random() % 6;
  if (op == 0) {
    const JournalEntry e = MakeEntry(random, 2000);
    const std::size_t at = ModelInsertionIndex(model, e.orderKey);
    ASSERT_EQ(journal.InsertionIndex(e.orderKey), at);
    ASSERT_EQ(journal.Insert(e), at);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), e);
  } else if (op == 1) {
    const JournalEntry e = MakeEntry(random, 2000);
    const std::size_t at = journal.Append(e);
    const std::size_t expected =
        !model.empty() && e.orderKey < model.back().orderKey ? ModelInsertionIndex(model, e.orderKey) : model.size();
    ASSERT_EQ(at, expected);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), e);
  } else if (op == 2) {
    const std::size_t position = random() % model.size() + 1;
    ASSERT_TRUE(journal.RemoveAt(position));
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(position - 1));
  } else if (op == 3) {
    const std::size_t index = random() % model.size();
    JournalEntry e = MakeEntry(random, 2000);
    e.orderKey = model[index].orderKey;
    journal.Replace(index, e);
    model[index] = e;
  } else if (op == 4) {
    const std::size_t index = random() % model.size();
    const std::string debit = "普通預金" + std::to_string(step);
    journal.SetAccounts(index, debit, model[index].creditAccount, 3, 4);
    model[index].debitAccount = debit;
    model[index].debitNo = 3;
    model[index].creditNo = 4;
  } else {
    const std::size_t index = random() % (model.size() + 1);
    const JournalEntry e = MakeEntry(random, 40);
    ASSERT_EQ(journal.InsertAt(index, e), index);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(index), e);
  }
}

// Long descriptions and many replacements make the store drop its dead text several times.
TEST(JournalList, EveryChangeLeavesTheSameRowsAsAPlainListOfEntries) {
  std::mt19937 random(7);
  JournalList journal;
  std::vector<JournalEntry> model;
  for (int step = 0; step < 30000; ++step) {
    ChangeBoth(journal, model, random, step);
    if (step % 997 == 0) ExpectSame(journal, model, step);
  }
  ExpectSame(journal, model, -1);
  // Nearly everything gone: what is left is rewritten into fresh text and still reads the same.
  while (model.size() > 10) {
    const std::size_t position = random() % model.size() + 1;
    ASSERT_TRUE(journal.RemoveAt(position));
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(position - 1));
  }
  ExpectSame(journal, model, -2);
  EXPECT_FALSE(journal.RemoveAt(0));
  EXPECT_FALSE(journal.RemoveAt(journal.size() + 1));
}

// A reader appends rows as the file holds them, in two halves on two threads, and sorts once:
// the same journal as inserting row after row, equal keys in file order.
TEST(JournalList, HalvesJoinedAndSortedOnceEqualRowByRowInsertion) {
  std::mt19937 random(11);
  std::vector<JournalEntry> file;
  for (int i = 0; i < 5000; ++i) file.push_back(MakeEntry(random, 30));

  JournalList oneByOne;
  for (const JournalEntry& e : file) oneByOne.Insert(e);

  JournalList first;
  bool inOrder = true;
  {
    JournalList later;
    for (std::size_t i = 0; i < file.size() / 2; ++i) inOrder &= first.AppendUnsorted(file[i].View());
    for (std::size_t i = file.size() / 2; i < file.size(); ++i) inOrder &= later.AppendUnsorted(file[i].View());
    first.AppendAll(std::move(later));
    EXPECT_TRUE(later.empty());
  }  // the later list is gone; its text lives on in first
  EXPECT_FALSE(inOrder);
  first.SortByKey();
  EXPECT_TRUE(first == oneByOne);
}

TEST(JournalList, ACopyIsIndependentOfItsOriginal) {
  std::mt19937 random(3);
  JournalList original;
  for (int i = 0; i < 100; ++i) original.Insert(MakeEntry(random, 30));
  const JournalEntry firstBefore = original[0].ToEntry();
  JournalList copy = original;
  EXPECT_TRUE(copy == original);
  copy.Change(0, [](JournalEntry& e) { e.description = "changed"; });
  copy.RemoveAt(2);
  EXPECT_TRUE(original[0] == firstBefore);
  EXPECT_EQ(original.size(), 100U);
  original = JournalList();
  EXPECT_EQ(copy[0].description, "changed");
}

// A copy shares its original's rows until one of them changes, however small the change: each
// of these, made to either side, leaves the other as it was.
TEST(JournalList, ACopySharesItsRowsUntilEitherChangesEvenOneField) {
  const std::pair<const char*, std::function<void(JournalList&)>> changes[] = {
      {"stamp", [](JournalList& j) { j.SetStamp(1, RowStamp{9, 90, 91}); }},
      {"taxes", [](JournalList& j) { j.SetTaxes(1, TaxClass::Purchase10, std::nullopt, 2); }},
      {"account numbers", [](JournalList& j) { j.SetAccountNumbers(1, 7, 8); }},
      {"appended out of order", [](JournalList& j) { j.AppendUnsorted(JournalEntry{"2024/01/01"}.View()); }},
      {"sorted", [](JournalList& j) {
         j.AppendUnsorted(JournalEntry{"2024/01/01"}.View());
         j.SortByKey();
       }},
      {"emptied", [](JournalList& j) { j.clear(); }},
  };
  std::mt19937 random(17);
  JournalList original;
  for (int i = 0; i < 20; ++i) original.Insert(MakeEntry(random, 30));
  for (const auto& [name, change] : changes) {
    for (const bool changeTheCopy : {false, true}) {
      JournalList before = original;
      before.SetStamp(0, before.Stamp(0));  // rows of its own, to compare with
      JournalList copy = original;
      JournalList& changed = changeTheCopy ? copy : original;
      const JournalList& kept = changeTheCopy ? original : copy;
      change(changed);
      EXPECT_TRUE(kept == before) << name;
      EXPECT_TRUE(SameStamps(kept, before)) << name;
      EXPECT_FALSE(changed == before && SameStamps(changed, before)) << name;
      original = before;
    }
  }
}

// A list moved from is empty and may be filled again: what it then stores must not land in the
// block its texts went away with, where the list that took them goes on storing its own.
TEST(JournalList, AListMovedFromFillsAgainApartFromTheOneThatTookItsRows) {
  std::mt19937 random(5);
  for (const bool byAssignment : {false, true}) {
    JournalList first;
    std::vector<JournalEntry> firstModel;
    for (int step = 0; step < 50; ++step) ChangeBoth(first, firstModel, random, step);
    std::optional<JournalList> taker;
    if (byAssignment) {
      taker.emplace();
      *taker = std::move(first);
    } else {
      taker.emplace(std::move(first));
    }
    std::vector<JournalEntry> takerModel = std::move(firstModel);
    firstModel.clear();
    ASSERT_TRUE(first.empty());
    for (int step = 0; step < 400; ++step) {
      ChangeBoth(first, firstModel, random, step);
      ChangeBoth(*taker, takerModel, random, step);
    }
    ExpectSame(first, firstModel, byAssignment ? 1 : 0);
    ExpectSame(*taker, takerModel, byAssignment ? 1 : 0);
  }
}

// A copy shares its original's text. Both go on changing, turn about, each adding text where the
// other might (the room left in the block they share) and each dropping its dead text now and
// then; each still reads as its own plain list, and the copy outlives the original.
TEST(JournalList, ACopyAndItsOriginalChangeApartThoughTheyShareText) {
  std::mt19937 random(11);
  JournalList original;
  std::vector<JournalEntry> originalModel;
  for (int step = 0; step < 200; ++step) ChangeBoth(original, originalModel, random, step);
  auto copy = std::make_unique<JournalList>(original);
  std::vector<JournalEntry> copyModel = originalModel;
  for (int step = 0; step < 6000; ++step) {
    ChangeBoth(original, originalModel, random, step);
    ChangeBoth(*copy, copyModel, random, step);
    if (step % 499 == 0) {
      ExpectSame(original, originalModel, step);
      ExpectSame(*copy, copyModel, step);
    }
  }
  JournalList second = *copy;  // a copy of a copy, by assignment
  second = *copy;
  copy.reset();
  ExpectSame(second, copyModel, -1);
  original = JournalList();
  ExpectSame(second, copyModel, -2);
}

}  // namespace
}  // namespace tallimo

// The journal search: folding of the description text and every criterion, alone and together.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reports/journal_search.h"
#include "reports/search_fold.h"
#include "reports/tests/fixture_books.h"

namespace tallimo {
namespace {

using testing::D;

// Each case runs FoldForSearch alone, and the name is printed on failure.
TEST(SearchFold, MakesCompatibilityFormsAndLatinCaseEqual) {
  struct Case {
    const char* name;
    const char* text;
    const char* folded;
  };
  const Case cases[] = {
      {"ascii lowered", "ABC Shop", "abc shop"},
      {"full-width letters and digits", "ＡＢＣ１２３", "abc123"},
      {"ideographic space", "売上　現金", "売上 現金"},
      {"half-width katakana", "ｻｸﾗ", "サクラ"},
      {"half-width voiced and semi-voiced marks join their kana", "ｶﾞｽ ﾊﾟﾝ ｳﾞ", "ガス パン ヴ"},
      {"half-width mark after a full-width kana joins it", "カﾞ", "ガ"},
      {"a mark that joins nothing stays a mark", "ｱﾞ", "ア\xE3\x82\x99"},
      {"half-width punctuation", "｢ｵｰﾌﾟﾝ｣｡", "「オープン」。"},
      {"full-width standalone mark keeps its space", "カ゛", "カ \xE3\x82\x99"},
      {"circled numbers and roman numerals", "①⑳Ⅳⅸ", "120ivix"},
      {"company abbreviations and squared words", "㈱さくら㌔", "(株)さくらキロ"},
      {"units lowered after expansion", "℡㎏", "telkg"},
      {"full-width yen sign", "￥", "¥"},
      {"compatibility ideograph", "\xEF\xA8\x91", "\xEF\xA8\x91"},  // U+FA11 is not in the table and stays
      {"compatibility ideograph in the table", "\xEF\xA8\x90", "塚"},
      {"kanji and hiragana unchanged", "さくら食品", "さくら食品"},
      {"invalid bytes kept",
       "a\xFF"
       "B",
       "a\xFF"
       "b"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.name;
  }
}

// Encodes only up to three bytes, so callers must stay below 0x10000; the caller skips the
// surrogate range, which has no encoding.
std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Changes only A–Z, so the bytes of multibyte characters pass through unchanged.
std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A search spares the folding when told a text needs none or only its case lowered: that must
// never differ from folding it, for any character alone, after a kana or before a kana mark;
// and plain descriptions qualify.
TEST(SearchFold, TextsSparedTheFoldingFoldToWhatTheSearchReads) {
  // Every character outside the surrogate range is tried in four places: alone, after か, before
  // the combining-mark bytes used above, and before a half-width ﾟ, since a mark can join the
  // character before it.
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    for (const std::string& text : {Utf8Of(c), "か" + Utf8Of(c), Utf8Of(c) + "\xE3\x82\x99", Utf8Of(c) + "ﾟ"}) {
      const FoldNeed need = FoldNeededForSearch(text);
      // Only None and CaseOnly promise a shortcut, so Full texts need no check.
      if (need == FoldNeed::Full) continue;
      const std::string expected = need == FoldNeed::None ? text : LowerAscii(text);
      ASSERT_EQ(FoldForSearch(text), expected) << "U+" << std::hex << std::uint32_t{c};
    }
  }
  struct Case {
    const char* text;
    FoldNeed need;
  };
  // The capital N alone makes the fourth text CaseOnly; half-width kana, full-width letters and an
  // invalid byte each need the full folding.
  for (const Case& c : {Case{"売上 no.12", FoldNeed::None}, Case{"かな カナ ー・本店", FoldNeed::None},
                        Case{"", FoldNeed::None}, Case{"商品売上 No.12", FoldNeed::CaseOnly},
                        Case{"ｶﾅ", FoldNeed::Full}, Case{"ＡＢＣ", FoldNeed::Full}, Case{"\xFF", FoldNeed::Full}}) {
    EXPECT_EQ(FoldNeededForSearch(c.text), c.need) << c.text;
  }
}

// The last entry's amounts are not numbers, so no amount query can find it.
Book SearchBook() {
  return testing::MakeBook({{"現金", "資産", "流動資産", "現金・預金", "101"},
                            {"普通預金", "資産", "流動資産", "現金・預金", "102"},
                            {"買掛金", "負債", "流動負債", "", "301"},
                            {"売上高", "収益", "売上", "", "501"},
                            {"仕入高", "費用", "売上原価", "", "601"}},
                           {{"2004/04/01", "現金", "1,000", "売上高", "1,000", "ｻｸﾗ商店 売上"},
                            {"2004/05/12", "仕入高", "12,960", "現金", "12,960", "さくら食品 仕入"},
                            {"2004/05/20", "買掛金", "12960", "普通預金", "12960", "サクラ食品 支払"},
                            {"2004/06/30", "普通預金", "1000", "売上高", "1000", "ＡＢＣ商事"},
                            {"2004/07/01", "現金", "abc", "売上高", "abc", "abc 不明な金額"}});
}

// A query from a table row: empty texts and null dates leave their criterion out.
JournalQuery Q(const char* text, const char* account = "", const char* from = nullptr, const char* to = nullptr,
               std::optional<long long> yen = std::nullopt) {
  JournalQuery query;
  query.text = text;
  query.account = account;
  if (from) query.fromDate = D(from);
  if (to) query.toDate = D(to);
  if (yen) query.amount = static_cast<Money>(*yen) * kMoneyScale;
  return query;
}

TEST(JournalSearch, FindsEveryEntryThatMeetsAllGivenCriteria) {
  struct Case {
    const char* name;
    JournalQuery query;
    std::vector<std::size_t> found;
  };
  // Found indices are positions in journal order, which here is the order of the entries' dates.
  const std::vector<Case> cases = {
      {"no criteria finds everything", Q(""), {0, 1, 2, 3, 4}},
      {"full-width katakana finds half-width", Q("サクラ"), {0, 2}},
      {"half-width finds full-width", Q("ｻｸﾗ食品"), {2}},
      {"lower case finds full-width capitals", Q("abc"), {3, 4}},
      {"hiragana does not find katakana", Q("さくら"), {1}},
      {"account on the debit side", Q("", "仕入高"), {1}},
      {"account on either side", Q("", "普通預金"), {2, 3}},
      {"account name is exact", Q("", "預金"), {}},
      {"dates are inclusive", Q("", "", "2004/05/12", "2004/05/20"), {1, 2}},
      {"open start", Q("", "", nullptr, "2004/04/30"), {0}},
      {"open end", Q("", "", "2004/06/30"), {3, 4}},
      {"amount by value across formats", Q("", "", nullptr, nullptr, 12960), {1, 2}},
      {"amount 1000 finds 1,000", Q("", "", nullptr, nullptr, 1000), {0, 3}},
      {"an amount that is not a number matches no amount", Q("", "", nullptr, nullptr, 0), {}},
      {"all criteria together", Q("ｻｸﾗ", "現金", "2004/04/01", nullptr, 1000), {0}},
      {"one criterion failing excludes", Q("サクラ", "売上高", nullptr, "2004/03/31"), {}},
  };
  const Book book = SearchBook();
  for (const Case& c : cases) {
    JournalSearch search;
    search.SetQuery(c.query);
    EXPECT_EQ(search.Find(book.journal), c.found) << c.name;
  }
}

TEST(JournalSearch, AJournalSearchedInTwoHalvesFindsWhatOnePassFinds) {
  // The sample's five entries again and again, past the size searched on two threads, with a
  // number in each description so that halves cannot be mixed up unseen.
  const Book small = SearchBook();
  Book book = small;
  book.journal = JournalList();
  // 30,001 copies of the 5 entries give 150,005 rows, appended unsorted so that each index matches
  // the build order.
  constexpr std::size_t kRepeats = 30'001;
  for (std::size_t r = 0; r < kRepeats; ++r) {
    for (std::size_t k = 0; k < small.journal.size(); ++k) {
      JournalEntry entry = small.journal[k].ToEntry();
      entry.description += " " + std::to_string(r);
      book.journal.AppendUnsorted(entry.View());
    }
  }
  // "支払 1500" finds only copies of entry 2 whose number starts with 1500 (r = 1500 or 15000 to
  // 15009), far into the journal.
  for (const JournalQuery& query : {Q("サクラ"), Q("abc", "", "2004/06/01"), Q("", "普通預金"), Q("支払 1500")}) {
    JournalSearch search;
    search.SetQuery(query);
    std::vector<std::size_t> onePass;
    // The reference result is Matches applied row by row, with nothing split.
    for (std::size_t i = 0; i < book.journal.size(); ++i) {
      if (search.Matches(book.journal[i])) onePass.push_back(i);
    }
    EXPECT_FALSE(onePass.empty()) << query.text;
    EXPECT_EQ(search.Find(book.journal), onePass) << query.text;
  }
}

TEST(JournalSearch, AnEntryWithAnUnreadableDateIsOutsideEveryRange) {
  Book book = SearchBook();
  // Change edits the stored entry in place through the callback.
  book.journal.Change(0, [](JournalEntry& e) { e.date = "not a date"; });
  JournalSearch search;
  search.SetQuery(Q("", "", "1900/01/01"));
  // Entry 0 fails the from-date criterion because its date cannot be read; with no dates in the
  // query it is found again.
  EXPECT_EQ(search.Find(book.journal), (std::vector<std::size_t>{1, 2, 3, 4}));
  search.SetQuery(JournalQuery{});
  EXPECT_EQ(search.Find(book.journal).size(), 5u);
}

TEST(JournalSearch, UsesTheFolderItIsGiven) {
  // The window brings its own folder; the query and the descriptions both pass through it.
  const Book book = SearchBook();
  // The default folder keeps the space, so a query without it misses "ｻｸﾗ商店 売上".
  JournalSearch plain;
  plain.SetQuery(Q("サクラ商店売上"));
  EXPECT_EQ(plain.Find(book.journal), (std::vector<std::size_t>{}));
  // Removing blanks in the folder applies to the query and to each description alike, which is why
  // entry 0 is found.
  JournalSearch withoutBlanks([](std::string_view text) {
    std::string folded = FoldForSearch(text);
    std::erase(folded, ' ');
    return folded;
  });
  withoutBlanks.SetQuery(Q("ｻｸﾗ商店 売上"));
  EXPECT_EQ(withoutBlanks.Find(book.journal), (std::vector<std::size_t>{0}));
}

}  // namespace
}  // namespace tallimo

// Finding journal entries: a query (words of the description, an account on either side, a date
// range, an amount or a range of amounts on either side, a 取引先, a 税区分) and the search that
// answers it for the window and the CLI. A voucher kept with its lines is found by any of its lines, and found whole.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/book.h"
#include "core/date.h"
#include "core/money.h"
#include "core/tax_class.h"

namespace tallimo {

// Every criterion given must hold; an empty text or account and an absent date or amount
// leave their criterion out.
struct JournalQuery {
  std::string text;              // found anywhere in 適用, after folding both sides
  std::string account;           // the debit or the credit account, by its exact name
  std::optional<Date> fromDate;  // inclusive
  std::optional<Date> toDate;    // inclusive
  std::optional<Money> amount;   // the debit or the credit amount, as a value
  // A 取引先 of a line: its code exactly, or found in its name or kana after folding both sides.
  std::string counterparty;
  // Some line's amount, of either side, lies in the range (both ends inclusive, either may be absent).
  std::optional<Money> amountMin;
  std::optional<Money> amountMax;
  // Some line's 税区分: its own, else its account's.
  std::optional<TaxClass> taxClass;

  bool IsEmpty() const {
    return text.empty() && account.empty() && !fromDate && !toDate && !amount && counterparty.empty() &&
           !amountMin && !amountMax && !taxClass;
  }
  // A range whose lower end lies above its upper end finds nothing; callers refuse it.
  bool HasEmptyAmountRange() const { return amountMin && amountMax && *amountMin > *amountMax; }
};

// Folds text for comparison; FoldForSearch unless the caller brings its own (the window uses
// Qt's normaliser, which agrees with it on every character a book can hold).
using SearchFolder = std::function<std::string(std::string_view)>;

// A query ready to test entries. Folded descriptions are remembered by their text, so typing
// one more character into a search of a large journal folds nothing again.
class JournalSearch {
 public:
  explicit JournalSearch(SearchFolder fold = {});

  void SetQuery(JournalQuery query);
  const JournalQuery& Query() const { return query_; }
  bool IsEmpty() const { return query_.IsEmpty(); }

  // The row by its own columns, without its book: no 取引先 is then found, and a 税区分 only as the
  // row's own.
  bool Matches(const JournalRow& entry) const;
  // The voucher of the book's row at a 0-based index: by any of its lines when the book keeps them
  // (each criterion met by some line), else by the row. Every row of a voucher answers the same.
  bool MatchesVoucher(const Book& book, std::size_t index) const;
  // 0-based indexes of the matching entries, in journal order.
  std::vector<std::size_t> Find(const JournalList& journal) const;
  // 0-based indexes of every row of the matching vouchers, in journal order.
  std::vector<std::size_t> Find(const Book& book) const;

 private:
  const std::string& Folded(std::string_view description) const;
  bool TextMatches(std::string_view description) const;
  // The accounts' 税区分 by index and the chart's names (for a query by 税区分), and the 取引先
  // codes a query by 取引先 matches, made once for a walk of the journal.
  struct WalkLookup {
    std::vector<TaxClass> classes;
    AccountNameIndex names;
    std::optional<std::unordered_set<std::string>> counterparties;
  };
  bool CounterpartyMatches(const BookExtension& extension, const WalkLookup* lookup, std::string_view code) const;
  bool NameMatches(const Counterparty& counterparty) const;  // its name or kana holds the query's
  static TaxClass ClassOf(const Book& book, const WalkLookup* lookup, std::int16_t accountIndex,
                          std::optional<TaxClass> own);
  bool RowMatches(const JournalRow& entry, const Book* book, const WalkLookup* lookup) const;
  bool LinesMatch(const Book& book, const WalkLookup* lookup, const VoucherDetail& lines, std::string_view date) const;
  bool AnyLineOfClass(const Book& book, const WalkLookup* lookup, const VoucherDetail& lines) const;
  // The last voucher with lines a walk matched, for the rest of its rows, which lie together.
  struct LastVoucher {
    VoucherNumber number = 0;
    bool matched = false;
  };
  bool VoucherMatches(const Book& book, const WalkLookup* lookup, std::size_t index, LastVoucher* last) const;
  // Appends the indexes of the matching rows in [begin, end): by the row, or by its voucher in book.
  void FindIn(const JournalList& journal, const Book* book, const WalkLookup* lookup, std::size_t begin,
              std::size_t end, std::vector<std::size_t>& found) const;
  std::vector<std::size_t> FindAll(const JournalList& journal, const Book* book) const;
  // Below this many rows a second thread costs more than it saves.
  static constexpr std::size_t kRowsForTwoThreads = 100'000;

  SearchFolder fold_;
  bool standardFold_ = false;    // fold_ is FoldForSearch, so FoldNeededForSearch may spare it
  mutable std::string lowered_;  // a description with its capitals lowered, reused
  JournalQuery query_;
  std::string foldedText_;
  std::string foldedCounterparty_;
  // Found by a row's view without making a string of it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  mutable std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> foldedDescriptions_;
};

}  // namespace tallimo

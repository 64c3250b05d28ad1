// The journal search. The criteria are tested cheapest first: account names and amounts
// before dates, and the description (a folded-text lookup) last.
#include "reports/journal_search.h"

#include <algorithm>
#include <future>
#include <system_error>

#include "core/book_tax.h"
#include "core/voucher_rows.h"
#include "reports/search_fold.h"

namespace tallimo {

namespace {

// A stored amount that is not a number matches no amount.
bool AmountIs(std::string_view stored, Money wanted) {
  const std::optional<Money> value = ParseMoney(stored);
  return value && *value == wanted;
}

// Both bounds are inclusive and each is optional: with only amountMin 1000 set, 1000 and above
// pass.
bool InRange(Money value, const JournalQuery& query) {
  return (!query.amountMin || value >= *query.amountMin) && (!query.amountMax || value <= *query.amountMax);
}

// An amount that does not parse lies in no range, just as it equals no amount in AmountIs.
bool StoredInRange(std::string_view stored, const JournalQuery& query) {
  const std::optional<Money> value = ParseMoney(stored);
  return value && InRange(*value, query);
}

}  // namespace

// An empty folder is replaced by the standard folding. standardFold_ records this, and it gates
// both the case-only shortcut in TextMatches and the two-thread walk in FindAll.
JournalSearch::JournalSearch(SearchFolder fold) : fold_(std::move(fold)) {
  if (!fold_) {
    fold_ = [](std::string_view text) { return FoldForSearch(text); };
    standardFold_ = true;
  }
}

void JournalSearch::SetQuery(JournalQuery query) {
  query_ = std::move(query);
  // The query texts are folded once here, with the same folder as the searched texts, so folded is
  // always compared with folded. An empty text stays empty, which RowMatches and LinesMatch read
  // as no text criterion.
  foldedText_ = query_.text.empty() ? std::string() : fold_(query_.text);
  foldedCounterparty_ = query_.counterparty.empty() ? std::string() : fold_(query_.counterparty);
  // A cache grown past any sensible journal's distinct descriptions starts over.
  if (foldedDescriptions_.size() > 4'000'000) foldedDescriptions_.clear();
}

// Folds each distinct text once and keeps the result in foldedDescriptions_, a cache changed from
// const methods. For that reason FindAll gives its second thread a search object of its own.
const std::string& JournalSearch::Folded(std::string_view description) const {
  auto found = foldedDescriptions_.find(description);
  if (found == foldedDescriptions_.end())
    found = foldedDescriptions_.emplace(std::string(description), fold_(description)).first;
  return found->second;
}

// With the standard folder, FoldNeededForSearch chooses the cheapest work: lowering ASCII capitals
// in the reused lowered_ buffer, a full fold through the cache, or searching the text as it is. A
// custom folder always takes the full fold.
bool JournalSearch::TextMatches(std::string_view text) const {
  const FoldNeed need = standardFold_ ? FoldNeededForSearch(text) : FoldNeed::Full;
  if (need == FoldNeed::CaseOnly) {
    lowered_.assign(text);
    for (char& c : lowered_)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // text now views lowered_, so lowered_ must stay unchanged until the find below.
    text = lowered_;
  } else if (need == FoldNeed::Full) {
    text = Folded(text);
  }
  return text.find(foldedText_) != std::string_view::npos;
}

// Without a book, a counterparty criterion rejects every row, and a tax class criterion sees only
// the row's own classes.
bool JournalSearch::Matches(const JournalRow& entry) const { return RowMatches(entry, nullptr, nullptr); }

// The row's own class wins. Next comes the walk's precomputed table; without a table, the book's
// account is used. An index outside the accounts, such as -1 for a name not found, counts as
// NotSubject.
TaxClass JournalSearch::ClassOf(const Book& book, const WalkLookup* lookup, std::int16_t accountIndex,
                                std::optional<TaxClass> own) {
  if (own) return *own;
  if (lookup != nullptr) return LineTaxClass(lookup->classes, accountIndex, own);
  if (accountIndex < 0 || static_cast<std::size_t>(accountIndex) >= book.accounts.size()) return TaxClass::NotSubject;
  return AccountTaxClass(book, static_cast<std::size_t>(accountIndex));
}

bool JournalSearch::RowMatches(const JournalRow& entry, const Book* book, const WalkLookup* lookup) const {
  // A row read without its book knows no 取引先 master and no account's 税区分.
  if (!query_.counterparty.empty() &&
      (book == nullptr || !CounterpartyMatches(book->extension, lookup, entry.counterparty)))
    return false;
  // The account name must equal the query exactly, on either side, with no folding.
  if (!query_.account.empty() && entry.debitAccount != query_.account && entry.creditAccount != query_.account) {
    return false;
  }
  if (query_.amount && !AmountIs(entry.debitAmount, *query_.amount) && !AmountIs(entry.creditAmount, *query_.amount)) {
    return false;
  }
  // A row passes when either side's amount lies in the range; both sides need not.
  if ((query_.amountMin || query_.amountMax) && !StoredInRange(entry.debitAmount, query_) &&
      !StoredInRange(entry.creditAmount, query_)) {
    return false;
  }
  if (query_.taxClass) {
    if (book == nullptr) {
      // Comparing optionals means that a row with no own class on either side never matches here.
      if (entry.debitTax != query_.taxClass && entry.creditTax != query_.taxClass) return false;
    } else if (ClassOf(*book, lookup, entry.debitNo, entry.debitTax) != *query_.taxClass &&
               ClassOf(*book, lookup, entry.creditNo, entry.creditTax) != *query_.taxClass) {
      return false;
    }
  }
  // The date is parsed only when a date criterion is set.
  if (query_.fromDate || query_.toDate) {
    // An entry whose date does not read lies in no range.
    const std::optional<Date> date = ParseStoredDate(entry.date);
    if (!date || (query_.fromDate && *date < *query_.fromDate) || (query_.toDate && *date > *query_.toDate)) {
      return false;
    }
  }
  if (!foldedText_.empty() && !TextMatches(entry.description)) return false;
  return true;
}

// An empty code never matches. A code equal to the query matches at once. During a walk that
// gathered codes, set membership decides; otherwise the master entry for the code is tested by
// folded name or kana.
bool JournalSearch::CounterpartyMatches(const BookExtension& extension, const WalkLookup* lookup,
                                        std::string_view code) const {
  if (code.empty()) return false;
  if (code == query_.counterparty) return true;
  // A walk asks the master once, not once a row.
  if (lookup != nullptr && lookup->counterparties) return lookup->counterparties->count(std::string(code)) > 0;
  const Counterparty* found = extension.FindCounterparty(code);
  return found != nullptr && NameMatches(*found);
}

// The query must be a substring of the folded name or the folded kana; both go through the fold
// cache.
bool JournalSearch::NameMatches(const Counterparty& counterparty) const {
  return Folded(counterparty.name).find(foldedCounterparty_) != std::string::npos ||
         Folded(counterparty.kana).find(foldedCounterparty_) != std::string::npos;
}

// Each criterion needs some line to meet it, not the same line for all: 現金 on one line and the
// amount on another still match. The date is taken from the voucher's journal row.
bool JournalSearch::LinesMatch(const Book& book, const WalkLookup* lookup, const VoucherDetail& lines,
                               std::string_view date) const {
  const auto any = [&](const auto& test) {
    return std::any_of(lines.debit.begin(), lines.debit.end(), test) ||
           std::any_of(lines.credit.begin(), lines.credit.end(), test);
  };
  if (!query_.account.empty() && !any([&](const VoucherLine& l) { return l.account == query_.account; })) return false;
  if (query_.amount && !any([&](const VoucherLine& l) { return l.amount == *query_.amount; })) return false;
  if ((query_.amountMin || query_.amountMax) && !any([&](const VoucherLine& l) { return InRange(l.amount, query_); }))
    return false;
  if (query_.fromDate || query_.toDate) {
    const std::optional<Date> day = ParseStoredDate(date);
    if (!day || (query_.fromDate && *day < *query_.fromDate) || (query_.toDate && *day > *query_.toDate)) return false;
  }
  if (!foldedText_.empty() && !any([&](const VoucherLine& l) { return TextMatches(l.description); })) return false;
  if (!query_.counterparty.empty() &&
      !any([&](const VoucherLine& l) { return CounterpartyMatches(book.extension, lookup, l.counterparty); }))
    return false;
  if (query_.taxClass && !AnyLineOfClass(book, lookup, lines)) return false;
  return true;
}

bool JournalSearch::AnyLineOfClass(const Book& book, const WalkLookup* lookup, const VoucherDetail& lines) const {
  const auto ofClass = [&](const VoucherLine& l) {
    if (l.tax) return *l.tax == *query_.taxClass;
    // Stays -1 when no account has the line's name, which ClassOf treats as NotSubject when no
    // walk lookup is given.
    std::int16_t index = -1;
    if (lookup != nullptr) {
      index = lookup->names.Find(l.account);
    } else {
      // The first account with the name wins.
      for (std::size_t a = 0; a < book.accounts.size() && index < 0; ++a)
        if (book.accounts[a].name == l.account) index = static_cast<std::int16_t>(a);
    }
    return ClassOf(book, lookup, index, std::nullopt) == *query_.taxClass;
  };
  return std::any_of(lines.debit.begin(), lines.debit.end(), ofClass) ||
         std::any_of(lines.credit.begin(), lines.credit.end(), ofClass);
}

bool JournalSearch::MatchesVoucher(const Book& book, std::size_t index) const {
  return VoucherMatches(book, nullptr, index, nullptr);
}

// Every row of a voucher kept with lines gets the answer from those lines. Rows with no voucher
// number, or whose voucher has no kept lines, are tested as plain rows.
bool JournalSearch::VoucherMatches(const Book& book, const WalkLookup* lookup, std::size_t index,
                                   LastVoucher* last) const {
  const JournalRow row = book.journal[index];
  const VoucherNumber number = book.journal.Voucher(index);
  if (number != 0 && !book.extension.details.empty()) {
    // Only the voucher just tested is remembered, so adjacent rows of one voucher reuse its answer
    // instead of testing its lines again.
    if (last != nullptr && last->number == number) return last->matched;
    if (const std::optional<VoucherDetail> detail = book.extension.details.Find(number)) {
      const bool matched = LinesMatch(book, lookup, *detail, row.date);
      if (last != nullptr) *last = {number, matched};
      return matched;
    }
  }
  return RowMatches(row, &book, lookup);
}

// Pushes the matching indexes of [begin, end) in ascending order; without a book, each row is
// tested alone.
void JournalSearch::FindIn(const JournalList& journal, const Book* book, const WalkLookup* lookup, std::size_t begin,
                           std::size_t end, std::vector<std::size_t>& found) const {
  // Each range keeps its own LastVoucher, so the two halves of a threaded walk share no memory of
  // vouchers.
  LastVoucher last;
  for (std::size_t i = begin; i < end; ++i) {
    if (book != nullptr ? VoucherMatches(*book, lookup, i, &last) : Matches(journal[i])) found.push_back(i);
  }
}

// A bare journal has no book, so a counterparty criterion matches nothing.
std::vector<std::size_t> JournalSearch::Find(const JournalList& journal) const { return FindAll(journal, nullptr); }

std::vector<std::size_t> JournalSearch::Find(const Book& book) const {
  // A book without vouchers kept as lines is searched row by row, as it always was, unless the
  // query asks what only the book knows (its 取引先 master, its accounts' 税区分).
  const bool needsBook = !book.extension.details.empty() || !query_.counterparty.empty() || query_.taxClass;
  return FindAll(book.journal, needsBook ? &book : nullptr);
}

std::vector<std::size_t> JournalSearch::FindAll(const JournalList& journal, const Book* book) const {
  std::vector<std::size_t> found;
  // The accounts' classes once for the walk, rather than once a line.
  std::optional<WalkLookup> lookup;
  // The lookup is built only when a book is given and a criterion needs it; the table of classes
  // is built only for a tax class query.
  if (book != nullptr && (query_.taxClass || !query_.counterparty.empty())) {
    lookup.emplace(WalkLookup{query_.taxClass ? AccountTaxClasses(*book) : std::vector<TaxClass>(),
                              AccountNameIndex(book->accounts), std::nullopt});
    if (!query_.counterparty.empty()) {
      lookup->counterparties.emplace();
      for (const Counterparty& c : book->extension.counterparties)
        if (c.code == query_.counterparty || NameMatches(c)) lookup->counterparties->insert(c.code);
    }
  }
  const WalkLookup* classes = lookup ? &*lookup : nullptr;
  // A large journal is searched in two halves at once, the later one by a search of its own
  // (each keeps its own folded texts). Only with the standard folding, which is plain code
  // safe on any thread.
  if (!standardFold_ || journal.size() < kRowsForTwoThreads) {
    FindIn(journal, book, classes, 0, journal.size(), found);
    return found;
  }
  // For 10 rows, rows 0 to 4 are searched here and rows 5 to 9 by later.
  const std::size_t half = journal.size() / 2;
  // later gets the same query but its own fold cache and lowered_ buffer, so the threads share
  // only the journal, the book and the lookup, which are read and never changed.
  JournalSearch later;
  later.SetQuery(query_);
  std::vector<std::size_t> laterFound;
  std::future<void> laterDone;
  try {
    laterDone = std::async(std::launch::async,
                           [&] { later.FindIn(journal, book, classes, half, journal.size(), laterFound); });
  } catch (const std::system_error&) {
    // std::async reports a thread it cannot start as system_error; the whole range is then
    // searched on this thread and later goes unused.
    FindIn(journal, book, classes, 0, journal.size(), found);  // no thread to be had: all here
    return found;
  }
  FindIn(journal, book, classes, 0, half, found);
  // Waits for the later half, which the lambda's references need, and passes on any exception it
  // threw.
  laterDone.get();
  // Appending the later half after the earlier one keeps the indexes in journal order.
  found.insert(found.end(), laterFound.begin(), laterFound.end());
  return found;
}

}  // namespace tallimo

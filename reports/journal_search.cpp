// The journal search. The criteria are tested cheapest first: account names and amounts
// before dates, and the description (a folded-text lookup) last.
#include "reports/journal_search.h"

#include <future>
#include <system_error>

#include "reports/search_fold.h"

namespace tallimo {

namespace {

// A stored amount that is not a number matches no amount.
bool AmountIs(std::string_view stored, Money wanted) {
  const std::optional<Money> value = ParseMoney(stored);
  return value && *value == wanted;
}

}  // namespace

JournalSearch::JournalSearch(SearchFolder fold) : fold_(std::move(fold)) {
  if (!fold_) {
    fold_ = [](std::string_view text) { return FoldForSearch(text); };
    standardFold_ = true;
  }
}

void JournalSearch::SetQuery(JournalQuery query) {
  query_ = std::move(query);
  foldedText_ = query_.text.empty() ? std::string() : fold_(query_.text);
  // A cache grown past any sensible journal's distinct descriptions starts over.
  if (foldedDescriptions_.size() > 4'000'000) foldedDescriptions_.clear();
}

const std::string& JournalSearch::Folded(std::string_view description) const {
  auto found = foldedDescriptions_.find(description);
  if (found == foldedDescriptions_.end())
    found = foldedDescriptions_.emplace(std::string(description), fold_(description)).first;
  return found->second;
}

bool JournalSearch::Matches(const JournalRow& entry) const {
  if (!query_.account.empty() && entry.debitAccount != query_.account && entry.creditAccount != query_.account) {
    return false;
  }
  if (query_.amount && !AmountIs(entry.debitAmount, *query_.amount) && !AmountIs(entry.creditAmount, *query_.amount)) {
    return false;
  }
  if (query_.fromDate || query_.toDate) {
    // An entry whose date does not read lies in no range.
    const std::optional<Date> date = ParseStoredDate(entry.date);
    if (!date || (query_.fromDate && *date < *query_.fromDate) || (query_.toDate && *date > *query_.toDate)) {
      return false;
    }
  }
  if (!foldedText_.empty()) {
    std::string_view text = entry.description;
    const FoldNeed need = standardFold_ ? FoldNeededForSearch(text) : FoldNeed::Full;
    if (need == FoldNeed::CaseOnly) {
      lowered_.assign(text);
      for (char& c : lowered_)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      text = lowered_;
    } else if (need == FoldNeed::Full) {
      text = Folded(entry.description);
    }
    if (text.find(foldedText_) == std::string_view::npos) return false;
  }
  return true;
}

void JournalSearch::FindIn(const JournalList& journal, std::size_t begin, std::size_t end,
                           std::vector<std::size_t>& found) const {
  for (std::size_t i = begin; i < end; ++i) {
    if (Matches(journal[i])) found.push_back(i);
  }
}

std::vector<std::size_t> JournalSearch::Find(const JournalList& journal) const {
  std::vector<std::size_t> found;
  // A large journal is searched in two halves at once, the later one by a search of its own
  // (each keeps its own folded texts). Only with the standard folding, which is plain code
  // safe on any thread.
  if (!standardFold_ || journal.size() < kRowsForTwoThreads) {
    FindIn(journal, 0, journal.size(), found);
    return found;
  }
  const std::size_t half = journal.size() / 2;
  JournalSearch later;
  later.SetQuery(query_);
  std::vector<std::size_t> laterFound;
  std::future<void> laterDone;
  try {
    laterDone = std::async(std::launch::async, [&] { later.FindIn(journal, half, journal.size(), laterFound); });
  } catch (const std::system_error&) {
    FindIn(journal, 0, journal.size(), found);  // no thread to be had: all here
    return found;
  }
  FindIn(journal, 0, half, found);
  laterDone.get();
  found.insert(found.end(), laterFound.begin(), laterFound.end());
  return found;
}

}  // namespace tallimo

// Closed periods (締め): once a period is closed through a date (the book's 締め日), no voucher dated
// on or before it may be added, corrected or deleted, wherever the change comes from (the entry
// panel, 仕訳訂正, the 振替伝票 grid, a deletion, an import). The one rule every path asks.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/book.h"
#include "core/date.h"

namespace tallimo {

// The refusal for a voucher dated date ("yyyy/mm/dd") in book: the reason with the 締め日, or
// nullopt when the date lies in the open period (or no period is closed, or the date does not read:
// the entry's own checks speak for that).
std::optional<std::string> ClosedPeriodMessage(const Book& book, std::string_view date);

// The same for a correction, which takes the voucher out of its old date and puts it at its new one:
// both must lie in the open period.
std::optional<std::string> ClosedPeriodMessage(const Book& book, std::string_view oldDate, std::string_view newDate);

// The 締め日 as a date, when a period is closed.
std::optional<Date> ClosedThrough(const Book& book);

// The first day of the open period: the day after the 締め日; nullopt while none is closed.
std::optional<Date> FirstOpenDay(const Book& book);

// Where the window shows the 締め日 (the status bar): "締め日: 2026/03/31", or empty while none.
std::string ClosedThroughCaption(const Book& book);

// What closing or reopening would do, checked before the book is changed.
struct ClosingChange {
  std::string through;  // the new 締め日 ("yyyy/mm/dd"), empty to leave no period closed
  std::string refusal;  // why the change is refused (Japanese), empty when it may go ahead
};
// Closing through date: refused when date is not later than today's 締め日 (moving it back is a
// reopening, asked on its own).
ClosingChange CloseThrough(const Book& book, const Date& date);
// Reopening: the 締め日 moves back to date when given (it must be earlier than today's), or is
// cleared; refused when no period is closed.
ClosingChange Reopen(const Book& book, const std::optional<Date>& date);

}  // namespace tallimo

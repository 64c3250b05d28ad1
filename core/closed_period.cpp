/*
 * Reads the book's closedThrough text (empty means nothing is closed) and tells whether a date
 * falls in the closed period. CloseThrough and Reopen only compute a proposed closing date and a
 * refusal; they never change the book.
 */
#include "core/closed_period.h"

namespace tallimo {

namespace {

constexpr const char* kClosedSuffix = " までは締め済みのため、追加・訂正・削除はできません。";
constexpr const char* kNotLaterSuffix = " まで締め済みです。締め日を戻すには締めを解除してください。";
constexpr const char* kNothingClosed = "締められた期間はありません。";
constexpr const char* kNotEarlierSuffix = " より前の日付を指定してください（締め日は戻すことだけができます）。";

}  // namespace

std::optional<Date> ClosedThrough(const Book& book) {
  if (book.extension.closedThrough.empty()) return std::nullopt;
  // Stored text that fails to parse also counts as nothing closed.
  return ParseStoredDate(book.extension.closedThrough);
}

std::optional<Date> FirstOpenDay(const Book& book) {
  const std::optional<Date> through = ClosedThrough(book);
  if (!through) return std::nullopt;
  return through->AddDays(1);
}

std::optional<std::string> ClosedPeriodMessage(const Book& book, std::string_view date) {
  const std::optional<Date> through = ClosedThrough(book);
  if (!through) return std::nullopt;
  const std::optional<Date> day = ParseStoredDate(date);
  // The closed-through day itself is refused and the next day passes; a date that does not parse
  // is let through.
  if (!day || *day > *through) return std::nullopt;
  return through->ToSlashText() + kClosedSuffix;
}

std::optional<std::string> ClosedPeriodMessage(const Book& book, std::string_view oldDate, std::string_view newDate) {
  // For a correction, both the old and the new date must be open; the old date is checked first.
  if (std::optional<std::string> refused = ClosedPeriodMessage(book, oldDate)) return refused;
  return ClosedPeriodMessage(book, newDate);
}

std::string ClosedThroughCaption(const Book& book) {
  const std::optional<Date> through = ClosedThrough(book);
  return through ? "締め日: " + through->ToSlashText() : std::string();
}

ClosingChange CloseThrough(const Book& book, const Date& date) {
  ClosingChange change;
  change.through = date.ToSlashText();
  // Closing may only move forward. through is filled even when the request is refused.
  if (const std::optional<Date> through = ClosedThrough(book); through && date <= *through)
    change.refusal = through->ToSlashText() + kNotLaterSuffix;
  return change;
}

ClosingChange Reopen(const Book& book, const std::optional<Date>& date) {
  ClosingChange change;
  const std::optional<Date> through = ClosedThrough(book);
  // Reopening with no date leaves through empty and gives no refusal when something was closed.
  if (!through) {
    change.refusal = kNothingClosed;
  } else if (date && *date >= *through) {
    change.refusal = through->ToSlashText() + kNotEarlierSuffix;
  } else if (date) {
    change.through = date->ToSlashText();
  }
  return change;
}

}  // namespace tallimo

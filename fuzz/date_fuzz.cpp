// The date parser on any text: no crash, and every date it accepts is a real day in range
// that reads back from its own "yyyy/mm/dd" form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/date.h"
#include "core/journal_entry.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tallimo::Date today = *tallimo::Date::FromYmd(2024, 6, 15);
  const auto date = tallimo::ParseDate(text, today);
  if (date) {
    int year = 0, month = 0, day = 0;
    date->Ymd(year, month, day);
    Require(year >= 1900 && year <= 9999);
    Require(tallimo::Date::FromYmd(year, month, day) == *date);
    const std::string slash = date->ToSlashText();
    Require(slash.size() == 10 && slash[4] == '/' && slash[7] == '/');
    Require(tallimo::ParseDate(slash, today) == *date);
    Require(tallimo::ParseStoredDate(slash) == *date);
    Require(date->ToCompactText() == slash.substr(0, 4) + slash.substr(5, 2) + slash.substr(8, 2));
    Require(date->FirstOfMonth() <= *date && *date <= date->LastOfMonth());
    Require(date->LastOfMonth().Day() == tallimo::DaysInMonth(year, month));
  }
  // The stored-date fast path must agree with the parser it stands in for.
  const auto parsedNow = tallimo::ParseDate(text);
  Require(tallimo::ParseStoredDate(text) == parsedNow);
  // The date boxes' step: one day on from a date, anything else untouched.
  const std::string stepped = tallimo::StepDateText(std::string(text), 1);
  if (!parsedNow) {
    Require(stepped == text);
  } else if (parsedNow->Year() < 9999 || parsedNow->Month() < 12 || parsedNow->Day() < 31) {
    Require(stepped == parsedNow->AddDays(1).ToSlashText());
  }
  return 0;
}

// The 優先番号 that orders the journal: the date as yyyymmdd and the first three characters of
// the debit account's code. One rule for the entry panel's rows and a voucher's pairs.
#pragma once
#include <string>
#include <string_view>

namespace tallimo {

std::string EntryOrderKey(std::string_view compactDate, const std::string& debitCode);

}  // namespace tallimo

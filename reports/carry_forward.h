// Starting a new year from an earlier book: closing balances of the balance-sheet
// classes become the new opening balances; revenue and expense accounts keep theirs.
#pragma once
#include <optional>
#include <string>

#include "core/book.h"

namespace tallimo {

// nullopt when carried; otherwise no balance is changed and the answer is the message naming
// an account whose closing balance leaves the money range.
std::optional<std::string> CarryForwardBalances(Book& book);

}  // namespace tallimo

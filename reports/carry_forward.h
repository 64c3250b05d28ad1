// Starting a new year from an earlier book: closing balances of the balance-sheet
// classes become the new opening balances; revenue and expense accounts keep theirs.
#pragma once
#include "core/book.h"

namespace tallimo {

void CarryForwardBalances(Book& book);

}  // namespace tallimo

// The 税区分 a book's lines carry: a line's own, else its account's (the book's setting for the
// account, else the default of the account's class and name).
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "core/book.h"
#include "core/tax_class.h"

namespace tallimo {

// The default 税区分 of the account at index in the chart.
TaxClass AccountTaxClass(const Book& book, std::size_t accountIndex);
// AccountTaxClass of every account, by index: for walks over many lines.
std::vector<TaxClass> AccountTaxClasses(const Book& book);

// The class of a line: its own when it has one, else its account's (accountIndex < 0: an account
// the chart lacks, 対象外).
TaxClass LineTaxClass(const std::vector<TaxClass>& accountClasses, std::int16_t accountIndex,
                      std::optional<TaxClass> own);

// The 事業区分 (1-6) of a sales line: its own, else the book's default, else 0.
int LineCategory(const Book& book, std::uint8_t own);

}  // namespace tallimo

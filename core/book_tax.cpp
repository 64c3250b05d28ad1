/*
 * Works out the 税区分 of accounts and lines, and the 事業区分 of lines. An account's class is the book's
 * per-code setting when present, else DefaultTaxClass of its class 1 and name. A line's class is
 * its own when it has one, else its account's class from a vector built once by AccountTaxClasses.
 */
#include "core/book_tax.h"

#include "core/consumption_tax.h"

namespace tallimo {

TaxClass AccountTaxClass(const Book& book, std::size_t accountIndex) {
  const AccountRecord& account = book.accounts[accountIndex];
  const auto own = book.extension.accountTax.find(account.code);
  if (own != book.extension.accountTax.end()) return own->second;
  return DefaultTaxClass(account.class1, account.name);
}

std::vector<TaxClass> AccountTaxClasses(const Book& book) {
  std::vector<TaxClass> classes;
  classes.reserve(book.accounts.size());
  for (std::size_t i = 0; i < book.accounts.size(); ++i) classes.push_back(AccountTaxClass(book, i));
  return classes;
}

TaxClass LineTaxClass(const std::vector<TaxClass>& accountClasses, std::int16_t accountIndex,
                      std::optional<TaxClass> own) {
  if (own) return *own;
  // A negative index, or one past the vector, yields NotSubject rather than reading outside the
  // vector.
  if (accountIndex < 0 || static_cast<std::size_t>(accountIndex) >= accountClasses.size()) return TaxClass::NotSubject;
  return accountClasses[static_cast<std::size_t>(accountIndex)];
}

int LineCategory(const Book& book, std::uint8_t own) {
  // Only 1..kBusinessCategories counts as the line's own category; 0 or any larger byte falls back
  // to the book's setting.
  if (own >= 1 && own <= kBusinessCategories) return own;
  return book.extension.tax.category;
}

}  // namespace tallimo

// tallimo-cli history BOOK [--voucher N] [--from D] [--to D] [--kind KIND] [--counterparty NAME]
//                          [--late DAYS]: the book's history of changes as TSV.
#pragma once
#include <string>
#include <vector>

namespace tallimo {

// args as main gets them. Exit 0 (also when nothing matches), 1 for a book that cannot be read,
// 2 for a command-line mistake.
int RunHistory(const std::vector<std::string>& args);

}  // namespace tallimo

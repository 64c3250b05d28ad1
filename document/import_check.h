// What an import must not do although every line of it is sound: take a balance or total beyond
// the amount range, after which every report stops. The window and the command line ask the
// same question before they import.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "book/journal_csv.h"
#include "core/book.h"
#include "document/book_document.h"

namespace tallimo {

// The first sum the entries would take out of range, as the book check words it; nullopt when
// none. The document is tried and left exactly as it was.
std::optional<std::string> SumOutOfRangeAfterImport(BookDocument& document, const std::vector<JournalEntry>& entries);

// The first voucher of the import dated in the closed period, as "N行目: " and the reason with the
// 締め日 (N: the voucher's first line of the file); nullopt when every voucher lies in the open period.
std::optional<std::string> ClosedPeriodInImport(const Book& book, const CsvImport& import);

inline constexpr const char* kImportSumOutOfRange =
    "取り込むと金額の合計が扱える範囲を超えるため、取り込みませんでした。";

}  // namespace tallimo

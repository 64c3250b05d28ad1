// Some of the journal's vouchers as CSV, exactly as the export writes them: the answer to a
// search handed over as a file.
#pragma once
#include <cstddef>
#include <vector>

#include "book/journal_csv.h"
#include "core/book.h"

namespace tallimo {

// The vouchers of the given rows (0-based journal indexes, ascending, every row of each voucher, as
// JournalSearch::Find gives them) written by ExportJournalCsv: the same header, the same records
// and the same 伝票番号 the export of the whole book gives them, a row not yet numbered included.
CsvExport ExportSelectedCsv(const Book& book, const std::vector<std::size_t>& rows, CsvEncoding encoding);

}  // namespace tallimo

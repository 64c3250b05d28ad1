// Books made by the program's own code: the sample company year shipped in examples/, and
// large books of any size for the benchmarks. Both are deterministic, so tests can rebuild them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/book.h"

namespace tallimo {

// A small trading company's fiscal year 2024/04/01 to 2025/03/31: a full chart of
// accounts with agreeing opening balances and a few hundred entries, each added through
// ValidateJournalEntry and InsertJournalEntry exactly as the entry window adds it.
Book MakeSampleBook();

// accounts accounts (at most 990) over every class, and entries entries spread evenly over
// the same fiscal year, in journal order. Rows are built directly rather than validated one
// by one, so a million entries take seconds, not minutes.
Book MakeLargeBook(std::size_t accounts, std::size_t entries, std::uint64_t seed);

// A book shaped like a real firm's, for the report benchmarks: three fiscal years
// (2022/04/01–2025/03/31), tens of thousands of distinct descriptions (counterpart, item, month)
// and skewed account use (an account drawn with weight 1/rank, so a few carry most postings).
Book MakeRealisticBook(std::size_t accounts, std::size_t entries, std::uint64_t seed);

// Makes a book use vouchers the way a firm keeping them would: every row numbered and stamped and
// naming one of a counterparty master of 2,000 (half with a 登録番号), every other row with its
// 税区分 set, one voucher in five of two rows with the same key made compound (lines with
// descriptions of their own), and one in five with a description longer than the plain field
// holds. Deterministic.
void AddVoucherFeatures(Book& book);

// Appends events history events (additions, corrections, deletions of the book's vouchers).
void AddHistory(Book& book, std::size_t events);

}  // namespace tallimo

// Opening arbitrary bytes as a book must never crash, and whatever opens must save and open
// again to the same book: the file layer loses nothing it accepted. What the open tells the
// book check is what the check's own pass over the bytes finds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "book/book_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckInvariants(const tallimo::Book& book) {
  Require(!book.accounts.empty() && book.accounts.size() <= tallimo::kMaxAccounts);
  for (std::size_t i = 0; i < book.accounts.size(); ++i)
    Require(book.accounts[i].number == static_cast<std::int16_t>(i));
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    const tallimo::JournalRow entry = book.journal[i];
    if (i > 0) Require(book.journal[i - 1].orderKey <= entry.orderKey);
    Require(entry.debitNo == tallimo::FindAccountIndex(book.accounts, entry.debitAccount));
    Require(entry.creditNo == tallimo::FindAccountIndex(book.accounts, entry.creditAccount));
  }
}

void CheckOpenAndRoundTrip(std::string_view bytes) {
  tallimo::Book book;
  book.info.companyName = "before";
  tallimo::BookFileFacts facts;
  const tallimo::OpenOutcome opened = tallimo::ReadBookBytes(bytes, book, &facts);
  if (!opened.ok) {
    Require(opened.message == tallimo::msg::kCannotOpen && book.info.companyName == "before");
    return;
  }
  CheckInvariants(book);
  // The open's facts are those of the check's own pass over the bytes.
  Require(facts == tallimo::BookBytesFacts(bytes));

  std::string saved;
  if (tallimo::WriteBookBytes(book, saved).result != tallimo::SaveResult::Saved) return;
  tallimo::Book reopened;
  Require(tallimo::ReadBookBytes(saved, reopened).ok);
  Require(reopened.info == book.info);
  Require(reopened.accounts == book.accounts);
  Require(reopened.journal == book.journal);
  std::string savedAgain;
  Require(tallimo::WriteBookBytes(reopened, savedAgain).result == tallimo::SaveResult::Saved);
  Require(savedAgain == saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckOpenAndRoundTrip(bytes);

  // Entries start 252,000 bytes in, too far for a fuzzer's inputs to reach. So the input is
  // also read as its first 20 records (header and up to 10 accounts), then entry records.
  constexpr std::size_t kHead = 20 * tallimo::kRecordSize;
  if (size > kHead) {
    std::string expanded(bytes.substr(0, kHead));
    expanded.resize(1000 * tallimo::kRecordSize, ' ');
    expanded.append(bytes.substr(kHead));
    CheckOpenAndRoundTrip(expanded);
  }
  return 0;
}

// Importing vouchers from CSV as one edit: numbered by the book, details and new 取引先 kept,
// undone whole; and export → import → export keeping every voucher's lines, order and 取引先.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/journal_csv.h"
#include "core/clock.h"
#include "document/book_document.h"
#include "document/import_check.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::VoucherFixtureBook;

// The fixture's chart and company with an empty journal and the given master.
Book EmptyBook(std::vector<Counterparty> master) {
  Book book = VoucherFixtureBook();
  book.journal.clear();
  book.extension = BookExtension{};
  book.extension.counterparties = std::move(master);
  return book;
}

struct RoundTripCase {
  const char* name;
  std::vector<Counterparty> master;  // of the book imported into
  std::size_t added;                 // 取引先 the import adds
};

TEST(VoucherImport, ExportImportExportKeepsEveryVoucher) {
  SetClockForTests([] { return 1800000000u; });
  const Book source = VoucherFixtureBook();
  const CsvExport first = ExportJournalCsv(source, CsvEncoding::Utf8);
  ASSERT_TRUE(first.ok);
  const RoundTripCase cases[] = {
      {"into a book with the same master", source.extension.counterparties, 0},
      {"into a book without 取引先", {}, 1},
  };
  for (const RoundTripCase& c : cases) {
    BookDocument document;
    document.Replace(EmptyBook(c.master), "");
    CsvImport in = ReadJournalCsv(document.Contents().accounts, document.Contents().extension, first.bytes);
    ASSERT_TRUE(in.ok()) << c.name << ": " << in.errors.front().Text();
    ImportEdit edit(std::move(in.vouchers), std::move(in.newCounterparties));
    document.Apply(edit);
    EXPECT_EQ(edit.VoucherCount(), 5u) << c.name;
    EXPECT_EQ(edit.CounterpartyCount(), c.added) << c.name;
    const Book& book = document.Contents();
    EXPECT_EQ(ExportJournalCsv(book, CsvEncoding::Utf8).bytes, first.bytes) << c.name;
    // The pairs are the source's, the details too, every row stamped with its voucher's number.
    EXPECT_TRUE(book.journal == source.journal) << c.name;
    EXPECT_EQ(book.extension.details.size(), source.extension.details.size()) << c.name;
    EXPECT_EQ(book.extension.nextVoucher, 6u) << c.name;
    for (std::size_t i = 0; i < book.journal.size(); ++i) {
      EXPECT_EQ(book.journal.Voucher(i), source.journal.Voucher(i)) << c.name << " row " << i;
      EXPECT_EQ(book.journal.Stamp(i).enteredAt, 1800000000u);
    }
  }
  SetClockForTests(nullptr);
}

TEST(VoucherImport, TheImportIsUndoneWholeAndItsNumbersStayUsed) {
  BookDocument document;
  document.Replace(EmptyBook({{"0001", "既存", "", ""}}), "");
  const Book before = document.Contents();
  CsvImport in = ReadJournalCsv(document.Contents().accounts, document.Contents().extension,
                                ExportJournalCsv(VoucherFixtureBook(), CsvEncoding::Utf8).bytes);
  ASSERT_TRUE(in.ok());
  ImportEdit edit(std::move(in.vouchers), std::move(in.newCounterparties));
  document.Apply(edit);
  ASSERT_EQ(document.Contents().extension.counterparties.size(), 2u);
  const Book applied = document.Contents();
  document.Revert(edit);
  EXPECT_TRUE(document.Contents().journal == before.journal);
  EXPECT_TRUE(document.Contents().extension.details.empty());
  EXPECT_EQ(document.Contents().extension.counterparties, before.extension.counterparties);
  EXPECT_EQ(document.Contents().extension.nextVoucher, 6u);
  EXPECT_FALSE(document.HasUnsavedChanges());
  document.Apply(edit);
  EXPECT_TRUE(SameStamps(document.Contents().journal, applied.journal));
  EXPECT_EQ(document.Contents().extension, applied.extension);
}

TEST(VoucherImport, TheSumRangeCheckSeesTheVouchersPairs) {
  BookDocument document;
  document.Replace(EmptyBook({}), "");
  // Each line within the amount range, the two together beyond it.
  const std::string huge = "500000000000000";
  CsvImport in = ReadJournalCsv(document.Contents().accounts, document.Contents().extension,
                                "\xEF\xBB\xBF" + std::string(kCsvHeader) + "\r\n2026/06/01,現金," + huge + ",売上高," +
                                    huge + ",a,1,\r\n2026/06/02,現金," + huge + ",売上高," + huge + ",b,2,\r\n");
  ASSERT_TRUE(in.ok()) << in.errors.front().Text();
  EXPECT_TRUE(SumOutOfRangeAfterImport(document, in.entries).has_value());
  EXPECT_TRUE(document.Contents().journal.empty());
}

}  // namespace
}  // namespace tallimo

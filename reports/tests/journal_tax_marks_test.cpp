// The 仕訳帳 of a book that uses tax classes marks its reduced-rate lines ※ and its purchases
// from sellers who are not registered with the share deducted by their date; other books' journals
// are as before.
#include <gtest/gtest.h>

#include <string>

#include "reports/journal_report.h"
#include "reports/report_tsv.h"
#include "testsupport/tax_books.h"

namespace tallimo {
namespace {

using testing::PutPair;
using testing::TLine;

std::string Journal(const Book& book) {
  ReportView view;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), view);
  return ReportToTsv(view);
}

TEST(JournalTaxMarks, ReducedRateAndTransitionalLinesAreMarkedByTheirDate) {
  Book book = testing::MixedTaxBook();
  PutPair(book, "2028/10/01", TLine("仕入高", 1080, TaxClass::Purchase8ReducedTransitional, 0, "青果"),
          TLine("現金", 1080));
  testing::PutVoucher(book, Voucher{"2026/12/15",
                                    {{TLine("仕入高", 1080, TaxClass::Purchase8Reduced, 0, "食品"),
                                      TLine("消耗品費", 550, TaxClass::Purchase10Transitional, 0, "雑貨")},
                                     {TLine("現金", 1630, std::nullopt, 0, "食品")}},
                                    {}});
  const std::string tsv = Journal(book);
  for (const char* cell : {"\t食品売上　※\t", "\t食品仕入　※\t", "\t事務用品　80%控除対象\t",
                           "\t事務用品　70%控除対象\t", "\t青果　※ 50%控除対象\t",
                           // A voucher of several lines, each line marked on its own row.
                           "\t食品　※\t", "\t雑貨　70%控除対象\t"}) {
    EXPECT_NE(tsv.find(cell), std::string::npos) << cell << "\n" << tsv;
  }
  // Standard-rate and outside lines carry nothing.
  EXPECT_NE(tsv.find("\t売上\t"), std::string::npos);
  EXPECT_NE(tsv.find("\t給与\t"), std::string::npos);
}

TEST(JournalTaxMarks, BooksWithoutClassesOfTheirOwnAreUnchanged) {
  const Book plain = testing::VoucherFixtureBook();
  Book marked = plain;
  marked.extension.tax.method = TaxMethod::General;  // a method alone marks nothing: no line is reduced
  EXPECT_EQ(Journal(marked), Journal(plain));
  EXPECT_EQ(Journal(plain).find("※"), std::string::npos);
}

}  // namespace
}  // namespace tallimo

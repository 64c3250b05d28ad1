// Every report on whatever the book reader accepts. The input is read twice: as raw book bytes,
// and as a recipe for a small book (accounts on the classification table, entries with dates,
// names and amounts that are mostly sensible and sometimes not) written out as a book image,
// because a real book with entries is over 250 KB, far beyond what a fuzzer grows to.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_file.h"
#include "core/classification.h"
#include "core/cp932.h"
#include "reports/aggregation.h"
#include "reports/report_runner.h"
#include "reports/report_tsv.h"

namespace {

using namespace tallimo;

struct Period {
  PeriodKind kind;
  Date from;
  Date to;
};

// Where the report sizes go, so that nothing is optimised away.
volatile std::size_t gSink = 0;

void RunReports(const Book& book) {
  const auto [earliest, latest] = JournalDateRange(book.journal);
  const Date mid = Date::FromSerial(earliest.Serial() / 2 + latest.Serial() / 2);
  const Period periods[] = {
      {PeriodKind::AllDates, OpenStartDate(), OpenEndDate()},
      {PeriodKind::FromFiscalStart, OpenStartDate(), mid},
      {PeriodKind::AnyPeriod, mid, OpenEndDate()},
      {PeriodKind::AnyPeriod, latest, earliest},  // ends before it starts for any non-empty journal
  };
  // The first and last account, a name in no account, and the first entry's debit account.
  const std::string names[] = {book.accounts.front().name, book.accounts.back().name, "存在しない科目",
                               book.journal.empty() ? std::string() : std::string(book.journal[0].debitAccount)};

  std::size_t sink = 0;
  for (const Period& p : periods) {
    for (std::uint8_t options = 0; options < 4; ++options) {
      ReportRequest request;
      request.periodKind = p.kind;
      request.fromDate = p.from;
      request.toDate = p.to;
      request.carryForward = (options & 1) != 0;
      request.printEmpty = (options & 2) != 0;
      // The options steer only the ledger; the other reports run once per period.
      for (ReportKind kind : {ReportKind::IncomeStatement, ReportKind::BalanceSheet, ReportKind::Journal,
                              ReportKind::TrialBalance, ReportKind::MonthlyTrend, ReportKind::TaxSummary,
                              ReportKind::ConsumptionTax}) {
        if (options != 0) break;
        request.kind = kind;
        ReportView view;
        BuildReport(book, request, view, [&](const std::string& m) { sink += m.size(); });
        sink += ReportToTsv(view).size();
      }
      request.kind = ReportKind::AccountLedger;
      for (const std::string& name : names) {
        request.item = name;
        ReportView view;
        BuildReport(book, request, view, {});
        sink += ReportToTsv(view).size();
      }
      request.kind = ReportKind::AllLedgers;
      std::string walked;
      const ReportOutcome walk = WalkAllLedgers(book, request, [&](const LedgerVisit& v) {
        walked += v.toOutput ? "+" : "-";
        AppendReportBodyTsv(walked, *v.view);
        return true;
      });
      // Made on two threads, the same text in the same order.
      std::string rendered;
      const ReportOutcome render = RenderAllLedgers(
          book, request,
          [](const LedgerVisit& v, std::string& out) {
            if (!v.continued) {
              out += v.toOutput ? "+" : "-";
              AppendReportHeaderTsv(out, *v.view);
            }
            AppendReportRowsTsv(out, *v.view);
          },
          [&](std::string& text) {
            rendered += text;
            return true;
          });
      if (render.error != walk.error || rendered != walked) std::abort();
      sink += walked.size();
    }
  }
  gSink = sink;
}

// Record fields as offset and width (bytes), the same for every record kind.
struct Field {
  std::size_t offset;
  std::size_t width;
};
constexpr Field kA{0, 11}, kB{11, 30}, kC{41, 20}, kD{61, 30}, kE{91, 20}, kF{111, 30}, kG{141, 11}, kH{152, 100};

void Put(std::string& image, std::size_t record, Field field, const std::string& utf8) {
  std::string bytes = Utf8ToCp932(utf8).value_or("?");
  bytes = CutCp932(bytes, field.width);
  image.replace((record - 1) * kRecordSize + field.offset, bytes.size(), bytes);
}

// Choices come from the input while it lasts, then from a generator seeded by the whole input,
// so that even the short inputs a fuzzer starts with make books with many postings.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data, size) {
    for (std::size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 0x100000001b3ULL;
  }
  template <typename T>
  T In(T low, T high) {
    if (data_.remaining_bytes() > 0) return data_.ConsumeIntegralInRange<T>(low, high);
    const auto span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
    return static_cast<T>(static_cast<std::uint64_t>(low) + (span == 0 ? Next() : Next() % span));
  }
  std::int64_t Any() {
    return data_.remaining_bytes() > 0 ? data_.ConsumeIntegral<std::int64_t>() : static_cast<std::int64_t>(Next());
  }
  std::string Text(std::size_t maxLength) {
    return data_.remaining_bytes() > 0 ? data_.ConsumeRandomLengthString(maxLength) : std::string("摘要");
  }

 private:
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  FuzzedDataProvider data_;
  std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

class BookRecipe {
 public:
  explicit BookRecipe(Choices& choices) : c_(choices) {}

  std::string Image() {
    const std::size_t accounts = c_.In<std::size_t>(0, 12);
    const std::size_t entries = c_.In<std::size_t>(0, 40);
    const std::size_t records = entries > 0 ? 1000 + entries : 10 + accounts;
    std::string image(records * kRecordSize, ' ');
    Put(image, 1, kH, "ファズ商事");
    Put(image, 1, kE, std::to_string(accounts));
    Put(image, 1, kG, std::to_string(entries));
    for (std::size_t i = 0; i < accounts; ++i) {
      const std::size_t r = 11 + i;
      const int k1 = c_.In(0, 6), k2 = c_.In(1, 6), k3 = c_.In(1, 4);
      const ClassificationTable& t = Classes();
      Put(image, r, kB, c_.In(0, 7) > 0 ? t.At(k1, 1, 1) : c_.Text(6));
      Put(image, r, kD, t.At(k1, k2, 1));
      Put(image, r, kF, k3 >= 2 ? t.At(k1, k2, k3) : "");
      Put(image, r, kC, Amount(false));
      Put(image, r, kG, std::to_string(100 + i));
      Put(image, r, kH, Name());
    }
    for (std::size_t i = 0; i < entries; ++i) {
      const std::size_t r = 1001 + i;
      const std::string date = DateText();
      std::string key;
      for (char ch : date) {
        if (ch != '/') key.push_back(ch);
      }
      Put(image, r, kA, date);
      Put(image, r, kB, Name());
      Put(image, r, kC, Amount(true));
      Put(image, r, kD, Name());
      Put(image, r, kE, Amount(true));
      Put(image, r, kF, c_.Text(20));
      Put(image, r, kG, key);
    }
    return image;
  }

 private:
  // A few names shared by accounts and entries, so that postings find their accounts.
  std::string Name() {
    static const std::array<const char*, 6> kNames{"現金", "売上", "仕入", "資本金", "買掛金", ""};
    return c_.In(0, 7) < 6 ? kNames[c_.In<std::size_t>(0, 5)] : c_.Text(8);
  }

  // An opening balance that is no number makes the reader refuse the book, so only entries get those.
  std::string Amount(bool anyText) {
    switch (c_.In(0, anyText ? 3 : 2)) {
      case 0:
        return FormatMoney(c_.Any());
      case 1:
        return std::to_string(c_.In(-100000, 100000));
      case 2:
        return FormatMoney(c_.In<std::int64_t>(0, 1'000'000) * kMoneyScale);
      default:
        return c_.Text(20);
    }
  }

  // Mostly dates around a fiscal year end, so months break across years; sometimes anything.
  std::string DateText() {
    if (c_.In(0, 15) == 0) return c_.Text(11);
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", c_.In(2003, 2006), c_.In(1, 12), c_.In(1, 31));
    return text;
  }

  Choices& c_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Anything shorter than the header record is refused; the book's own fuzz target covers that.
  Book raw;
  if (size >= kRecordSize && ReadBookBytes(std::string_view(reinterpret_cast<const char*>(data), size), raw).ok) {
    RunReports(raw);
  }
  Choices choices(data, size);
  Book made;
  if (ReadBookBytes(BookRecipe(choices).Image(), made).ok) RunReports(made);
  return 0;
}

// make-sample-book: writes the sample company year to the path given (examples/sample.tlmo),
// or with --large a generated book of any size for benchmarks and comparisons by hand, with
// --realistic one shaped like a real firm's (three years, skewed accounts, varied descriptions).
// After those, --vouchers adds compound vouchers, counterparties, tax classes and long
// descriptions, and --history N that many history events, as the book benchmarks make them.
// The books come from the generator, so the shipped sample is always what the code makes.
#include <cstdlib>
#include <iostream>
#include <string>

#include "book/book_file.h"
#include "tools/book_generator.h"

int main(int argc, char** argv) {
  tallimo::Book book;
  if (argc == 2) {
    book = tallimo::MakeSampleBook();
  } else if (argc >= 6 && (std::string(argv[2]) == "--large" || std::string(argv[2]) == "--realistic")) {
    const auto make = std::string(argv[2]) == "--large" ? tallimo::MakeLargeBook : tallimo::MakeRealisticBook;
    book = make(std::strtoul(argv[3], nullptr, 10), std::strtoul(argv[4], nullptr, 10),
                std::strtoull(argv[5], nullptr, 10));
    for (int i = 6; i < argc; ++i) {
      const std::string option = argv[i];
      if (option == "--vouchers") {
        tallimo::AddVoucherFeatures(book);
      } else if (option == "--history" && i + 1 < argc) {
        tallimo::AddHistory(book, std::strtoul(argv[++i], nullptr, 10));
      } else {
        std::cerr << "make-sample-book: unknown option " << option << "\n";
        return 2;
      }
    }
  } else {
    std::cerr << "usage: make-sample-book OUTPUT.tlmo [--large|--realistic ACCOUNTS ENTRIES SEED "
                 "[--vouchers] [--history N]]\n";
    return 2;
  }
  const tallimo::SaveOutcome outcome = tallimo::WriteBookFile(book, argv[1]);
  if (outcome.result != tallimo::SaveResult::Saved) {
    std::cerr << "make-sample-book: " << outcome.reason << "\n";
    return 1;
  }
  return 0;
}

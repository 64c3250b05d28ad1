// make-sample-book: writes the sample company year to the path given (examples/sample.tlmo).
// The book comes from MakeSampleBook, so the shipped sample is always what the code makes.
#include <iostream>

#include "book/book_file.h"
#include "tools/book_generator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-sample-book OUTPUT.tlmo\n";
    return 2;
  }
  const tallimo::SaveOutcome outcome = tallimo::WriteBookFile(tallimo::MakeSampleBook(), argv[1]);
  if (outcome.result != tallimo::SaveResult::Saved) {
    std::cerr << "make-sample-book: " << outcome.reason << "\n";
    return 1;
  }
  return 0;
}

// Comma-separated records as RFC 4180 writes them, read back leniently: the journal's hand-off
// format to tax accountants and from bank data. Text only; encodings belong to the caller.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"

namespace tallimo {

// Appends one record ended by CR LF. A field holding a comma, a double quote, CR or LF is
// enclosed in double quotes, with each double quote inside doubled.
void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields);

struct CsvRecord {
  std::size_t line = 0;             // 1-based line of the file on which the record starts
  std::vector<std::string> fields;  // at least one, possibly empty
  bool unclosedQuote = false;       // a quoted field ran to the end of the text
};

// Records one after another. Lines end with CR LF, LF or CR alike; a quoted field may hold
// line ends and "" for a double quote. Characters after a closing quote and a double quote
// inside an unquoted field are kept as they are, as spreadsheet programs read them.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}
  // False once the text is used up; a final line end does not start another record.
  bool Next(CsvRecord& record);

 private:
  // Moves past a line end at pos_, if there is one, counting the line.
  bool SkipLineEnd();

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

}  // namespace tallimo

/*
 * Writes records by quoting only the fields that need it, and reads them back one record at a
 * time. Next moves pos_ through a field's quoted part and then its unquoted rest, until a comma
 * starts the next field or a line end, passed by SkipLineEnd, ends the record. line_ counts
 * physical lines, including those inside quotes, so each record knows the line it starts on.
 */
#include "book/csv_records.h"

namespace tallimo {

void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) out.push_back(',');
    const std::string_view field = fields[i];
    // A field without a comma, quote or line end goes in bare. For example, a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
      out.append(field);
      continue;
    }
    out.push_back('"');
    for (const char c : field) {
      if (c == '"') out.push_back('"');
      out.push_back(c);
    }
    out.push_back('"');
  }
  out.append("\r\n");
}

bool CsvReader::SkipLineEnd() {
  if (pos_ >= text_.size()) return false;
  if (text_[pos_] == '\r') {
    ++pos_;
    // CR LF counts as one line end, not two.
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  } else {
    return false;
  }
  ++line_;
  return true;
}

bool CsvReader::Next(CsvRecord& record) {
  record.fields.clear();
  record.unclosedQuote = false;
  record.line = line_;
  // A final line end leaves pos_ at the end, so no empty record follows it.
  if (pos_ >= text_.size()) return false;

  std::string field;
  while (true) {
    field.clear();
    if (pos_ < text_.size() && text_[pos_] == '"') {
      ++pos_;
      while (true) {
        const std::size_t quote = text_.find('"', pos_);
        const std::size_t end = quote == std::string_view::npos ? text_.size() : quote;
        // Line ends inside the quotes belong to the field but still count as lines.
        for (std::size_t i = pos_; i < end; ++i) {
          // A CR counts only when no LF follows it, so CR LF adds one line, as SkipLineEnd does.
          if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= end || text_[i + 1] != '\n'))) ++line_;
        }
        field.append(text_.substr(pos_, end - pos_));
        if (quote == std::string_view::npos) {
          pos_ = text_.size();
          record.unclosedQuote = true;
          break;
        }
        pos_ = quote + 1;
        // A doubled quote adds one quote to the field, and the scan for the closing quote goes on.
        if (pos_ < text_.size() && text_[pos_] == '"') {
          field.push_back('"');
          ++pos_;
          continue;
        }
        break;
      }
    }
    // The unquoted part of the field, or what follows a closing quote.
    const std::size_t stop = text_.find_first_of(",\r\n", pos_);
    const std::size_t end = stop == std::string_view::npos ? text_.size() : stop;
    // For example, "ab"c yields abc.
    field.append(text_.substr(pos_, end - pos_));
    pos_ = end;
    record.fields.push_back(field);
    if (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
      continue;
    }
    SkipLineEnd();
    return true;
  }
}

}  // namespace tallimo

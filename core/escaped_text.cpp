/*
 * Escapes backslash, tab, newline and carriage return as two-character sequences, and undoes that.
 * Any other escaped character stands for itself, so two backslashes yield one.
 */
#include "core/escaped_text.h"

#include <algorithm>

namespace tallimo {

void AppendEscaped(std::string& out, std::string_view text) {
  // One look at each byte: find_first_of would search the four for every byte of the text.
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; })) {
    out += text;
    return;
  }
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

std::string Unescaped(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash in the last position has nothing after it to escape and is copied as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

}  // namespace tallimo

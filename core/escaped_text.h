// The tab-separated lines the book's extension block is made of: in a field, \, tab, line feed
// and carriage return are written \\, \t, \n and \r.
#pragma once
#include <string>
#include <string_view>

namespace tallimo {

void AppendEscaped(std::string& out, std::string_view text);
std::string Unescaped(std::string_view text);

}  // namespace tallimo

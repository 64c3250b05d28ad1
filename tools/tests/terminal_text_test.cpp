// Texts on their way to a terminal: every control character becomes U+FFFD wherever it stands,
// also in the long runs of plain text the fast scan steps over eight bytes at a time.
#include "tools/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tallimo {
namespace {

// One byte or character at a time, as the check is defined.
std::string SafeByReference(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t length = ControlCharacterAt(text, i); length != 0) {
      out += "\xEF\xBF\xBD";
      i += length;
    } else {
      out += text[i++];
    }
  }
  return out;
}

TEST(TerminalText, EveryControlCharacterIsReplacedWhereverItStands) {
  const std::string plain = "2024/04/01\t現金\t1,000\n売上 No.12 ABC\t";  // tabs and newlines stay
  const std::string inserts[] = {"\x1b[31m", "\x07",     "\r",   "\x7F", "\xC2\x85",
                                 "\xC2\x9F", "\xC2\xA0", "\xC2", "\t",   "\n"};
  for (const std::string& insert : inserts) {
    for (std::size_t at = 0; at <= plain.size() + 20; ++at) {
      std::string text = plain + plain;
      text.insert(std::min(at, text.size()), insert);
      std::string safe = text;
      MakeTerminalSafe(safe);
      ASSERT_EQ(safe, SafeByReference(text)) << "at " << at;
    }
  }
  std::string ending = plain + "\xC2";  // a lone lead byte at the very end is no control character
  MakeTerminalSafe(ending);
  EXPECT_EQ(ending, plain + "\xC2");
  EXPECT_EQ(TerminalSafe("赤\x1b[0m"), "赤\xEF\xBF\xBD[0m");
}

}  // namespace
}  // namespace tallimo

// Book text on its way to a terminal. A description may hold control characters (ESC [ 3 1 m
// turns a terminal red); everything but tab and newline becomes U+FFFD on the way out.
#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace tallimo {

// Length of the control character at text[i] (C0 but tab and newline, DEL, or the C1 range
// U+0080-U+009F, which UTF-8 writes 0xC2 0x80-0x9F), 0 when there is none.
inline std::size_t ControlCharacterAt(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return 1;
  if (c == 0xC2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

// In place; text without control characters (the usual case) is not copied.
inline void MakeTerminalSafe(std::string& text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t i = 0;
  while (i < text.size() && ControlCharacterAt(text, i) == 0) ++i;
  if (i == text.size()) return;
  std::string out(text, 0, i);
  while (i < text.size()) {
    if (const std::size_t length = ControlCharacterAt(text, i); length != 0) {
      out += kReplacement;
      i += length;
    } else {
      out += text[i++];
    }
  }
  text = std::move(out);
}

inline std::string TerminalSafe(std::string_view text) {
  std::string safe(text);
  MakeTerminalSafe(safe);
  return safe;
}

}  // namespace tallimo

// Book text on its way to a terminal. A description may hold control characters (ESC [ 3 1 m
// turns a terminal red); everything but tab and newline becomes U+FFFD on the way out.
#pragma once
#include <array>
#include <cstdio>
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

// Whether a byte may begin a control character: C0 but tab and newline, DEL, and 0xC2.
inline constexpr std::array<bool, 256> kMayBeginControl = [] {
  std::array<bool, 256> may{};
  for (int c = 0; c < 0x20; ++c) may[c] = c != '\t' && c != '\n';
  may[0x7F] = may[0xC2] = true;
  return may;
}();

// In place; text without control characters (the usual case) is not copied.
inline void MakeTerminalSafe(std::string& text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t i = 0;
  // Eight bytes at a time past those that cannot begin one: a report is megabytes of them.
  const auto mayBegin = [&](std::size_t at) { return kMayBeginControl[static_cast<unsigned char>(text[at])]; };
  while (i + 8 <= text.size() && !(mayBegin(i) | mayBegin(i + 1) | mayBegin(i + 2) | mayBegin(i + 3) | mayBegin(i + 4) |
                                   mayBegin(i + 5) | mayBegin(i + 6) | mayBegin(i + 7)))
    i += 8;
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

// A message of the command line, on one line of stream even when it quotes a text with a line
// break, and terminal-safe: it may quote a book, a CSV file or an argument.
inline void PrintMessageLine(std::FILE* stream, std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  MakeTerminalSafe(text);
  std::fputs(text.c_str(), stream);
  std::fputc('\n', stream);
}

}  // namespace tallimo

// Code page 932 for the book file's fields, one character at a time through tables that learn
// each character from the system converter once: a million fields then cost no converter calls.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tallimo {

// Whether every byte is below 0x80: such text is the same in code page 932 and UTF-8.
bool IsAsciiText(std::string_view text);

// One per read or write of a book; it is not shared between threads.
class FieldCodec {
 public:
  // Field bytes to UTF-8. A lead byte left alone at the end (a field cut in the middle of
  // a character by an older writer) is dropped with any blanks before it; bytes the code
  // page does not define become U+FFFD.
  std::string Decode(std::string_view cp932);
  // Same, and says whether encoding the text again gives back exactly these bytes. It does
  // not for undefined bytes or a character the code page holds twice (the second spelling
  // is written as the first). A dropped half character is no character and does not count.
  std::string Decode(std::string_view cp932, bool& faithful);
  // Same, written to out, which has room for three times cp932's size; returns the length.
  std::size_t DecodeInto(std::string_view cp932, char* out, bool& faithful);

  // UTF-8 to field bytes, appended to out. False when the text is not UTF-8 or holds a
  // character code page 932 does not have; out is then left partly written.
  bool Encode(std::string_view utf8, std::string& out);
  // Same, written to out with room bytes; the length, or kNoFit when the text is not UTF-8,
  // holds a character the code page lacks or needs more room (Encode then tells which).
  std::size_t EncodeInto(std::string_view utf8, char* out, std::size_t room);
  static constexpr std::size_t kNoFit = SIZE_MAX;

 private:
  // Packed entries: 0 not yet learned, 1 not in the code page, else length << 24 | bytes,
  // with kNotRoundTrip set on a decoding whose text encodes to other bytes.
  std::uint32_t LearnDecoding(std::string_view cp932);
  std::uint32_t LearnEncoding(std::string_view utf8);
  // The encoding of utf8 handed to put one packed character at a time; false at the first
  // character that has none, or when put answers false.
  template <typename Put>
  bool EncodeWith(std::string_view utf8, Put put);

  // 16-bit codes in pages of 256 entries, made when first touched: a book uses a few dozen.
  class PagedTable {
   public:
    std::uint32_t& At(std::uint32_t code);

   private:
    std::array<std::unique_ptr<std::array<std::uint32_t, 256>>, 256> pages_;
  };

  static constexpr std::size_t kLocalDecodeBytes = 320;

  PagedTable fromCp932_;  // by single byte or lead << 8 | trail
  PagedTable toCp932_;    // by code point (code page 932 lies in the BMP)
  std::string scratch_;
};

}  // namespace tallimo

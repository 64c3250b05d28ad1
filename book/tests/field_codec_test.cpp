/*
 * Checks FieldCodec against the converter in core/cp932.h. Every byte from 0x80 to 0xFF must
 * decode as Cp932ToUtf8 does, with every second byte 0x40 to 0xFC after a lead byte. Every BMP
 * character outside the surrogates must encode as Utf8ToCp932 does, or be refused where it
 * refuses. Each conversion runs twice on one codec. Malformed UTF-8 and characters outside the
 * code page are refused, and a lead byte cut off at the end is dropped.
 */
#include "book/field_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cp932.h"

namespace tallimo {
namespace {

// Builds UTF-8 of at most three bytes, so only code points below 0x10000 are meant; U+3042 gives
// E3 81 82.
std::string Utf8(char32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

// The tables learn from the system converter; every character must come out as it says.
TEST(FieldCodec, DecodesEveryCodeAsTheConverterDoes) {
  FieldCodec codec;
  for (unsigned first = 0x80; first <= 0xFF; ++first) {
    const bool lead = IsCp932LeadByte(static_cast<unsigned char>(first));
    // A byte that is not a lead byte runs this loop once with second 0, which is never appended,
    // so it is tested alone.
    for (unsigned second = lead ? 0x40 : 0; second <= (lead ? 0xFCU : 0U); ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (lead) bytes += static_cast<char>(second);
      // Where the converter refuses a code, the codec must give U+FFFD instead, and the a and b
      // around it must come through untouched.
      const auto expected = Cp932ToUtf8(bytes);
      // Twice: once learned, once from the table.
      for (int pass = 0; pass < 2; ++pass)
        ASSERT_EQ(codec.Decode("a" + bytes + "b"), "a" + expected.value_or("\xEF\xBF\xBD") + "b")
            << std::hex << first << " " << second;
    }
  }
}

TEST(FieldCodec, EncodesEveryCharacterAsTheConverterDoes) {
  FieldCodec codec;
  for (char32_t codePoint = 0x80; codePoint <= 0xFFFF; ++codePoint) {
    // Surrogates are not characters and have no UTF-8 form to test.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    const std::string text = "a" + Utf8(codePoint) + "b";
    const auto expected = Utf8ToCp932(text);
    for (int pass = 0; pass < 2; ++pass) {
      std::string out;
      const bool ok = codec.Encode(text, out);
      ASSERT_EQ(ok, expected.has_value()) << std::hex << static_cast<unsigned>(codePoint);
      if (ok) {
        ASSERT_EQ(out, *expected) << std::hex << static_cast<unsigned>(codePoint);
      }
    }
  }
}

TEST(FieldCodec, RefusesWhatIsNotUtf8OrOutsideTheCodePage) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"CharacterOutsideTheBmp", "\xF0\x9F\x98\x80"},
      {"LoneContinuationByte", "a\x80"},
      {"CutSequence", "\xE3\x81"},
      {"OverlongForm", "\xE0\x81\x81"},
      {"Surrogate", "\xED\xA0\x80"},
      {"AccentedLatin", "é"},
  };
  FieldCodec codec;
  for (const Case& c : cases) {
    std::string out;
    EXPECT_FALSE(codec.Encode(c.text, out)) << c.name;
  }
}

TEST(FieldCodec, DropsALeadByteLeftAtTheEndWithTheBlanksBeforeIt) {
  FieldCodec codec;
  EXPECT_EQ(codec.Decode("\x8c\xbb\x8b\xe0\x8c"), "現金");
  EXPECT_EQ(codec.Decode("ab  \x8c"), "ab");
  EXPECT_EQ(codec.Decode(" \x8c\xbb"), " 現");  // a leading blank stays
}

}  // namespace
}  // namespace tallimo

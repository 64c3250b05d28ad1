/*
 * Checks conversion between UTF-8 and the Windows Japanese code page, which refuses text it cannot
 * hold, and the byte measuring and cutting used for byte-limited fields, where a full-width
 * character takes two bytes.
 */
#include "core/cp932.h"

#include <gtest/gtest.h>

namespace tallimo {
namespace {

TEST(Cp932Test, UsesTheWindowsMappingNotPlainShiftJis) {
  // ① and ～ (U+FF5E) exist only in the Windows code page.
  EXPECT_EQ(Utf8ToCp932("①"), std::string("\x87\x40"));
  EXPECT_EQ(Utf8ToCp932("～"), std::string("\x81\x60"));
  EXPECT_EQ(Utf8ToCp932("現金"), std::string("\x8C\xBB\x8B\xE0"));
  EXPECT_EQ(Cp932ToUtf8("\x8C\xBB\x8B\xE0"), std::string("現金"));
  EXPECT_EQ(Utf8ToCp932("ｱ"), std::string("\xB1"));  // half-width katakana: one byte
}

TEST(Cp932Test, RefusesWhatCannotBeRepresented) {
  EXPECT_FALSE(IsCp932Representable("\xF0\x9F\x98\x80"));  // emoji
  EXPECT_FALSE(IsCp932Representable("\xE2\x82\xAC"));      // euro sign
  EXPECT_FALSE(Utf8ToCp932("\xFF"));                       // not UTF-8
  EXPECT_TRUE(IsCp932Representable("売上高 ABC 123"));
  EXPECT_FALSE(Cp932ToUtf8("\x81"));  // lone lead byte
  // The lossy form keeps "A" and substitutes the broken byte instead of failing.
  EXPECT_EQ(Cp932ToUtf8Lossy(std::string("A\x81", 2)), "A\xEF\xBF\xBD");
}

TEST(Cp932Test, MeasuresBytes) {
  EXPECT_EQ(Cp932Length("abc"), 3u);
  EXPECT_EQ(Cp932Length("あいう"), 6u);
  EXPECT_TRUE(FitsCp932("あいうえおかきくけこさしすせそ", 30));     // 15 full-width
  EXPECT_FALSE(FitsCp932("あいうえおかきくけこさしすせそた", 30));  // 16
  EXPECT_TRUE(FitsCp932(std::string(30, 'a'), 30));
  EXPECT_FALSE(FitsCp932("\xF0\x9F\x98\x80", 30));
}

TEST(Cp932Test, CutsWithoutSplittingADoubleByteCharacter) {
  const std::string bytes = *Utf8ToCp932("aあい");  // 1 + 2 + 2 bytes
  EXPECT_EQ(CutCp932(bytes, 5), bytes);
  // A cut at 4 bytes would split い, so it stops after あ at 3 bytes; a cut at 2 would split あ and
  // leaves only "a".
  EXPECT_EQ(CutCp932(bytes, 4), bytes.substr(0, 3));
  EXPECT_EQ(CutCp932(bytes, 3), bytes.substr(0, 3));
  EXPECT_EQ(CutCp932(bytes, 2), "a");
  EXPECT_EQ(CutCp932(bytes, 0), "");
}

}  // namespace
}  // namespace tallimo

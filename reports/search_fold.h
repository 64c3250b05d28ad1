// Folding of text for searching: the compatibility forms a Japanese keyboard or an old file
// produces (full-width ASCII, half-width katakana, circled numbers...) and Latin case made equal.
#pragma once
#include <string>
#include <string_view>

namespace tallimo {

// NFKC as it applies to the characters a book can hold (code page 932), then ASCII letters
// in lower case: "ＡＢＣ" and "Abc" fold to "abc", "ｻｸﾗ" and "ｶﾞ" to "サクラ" and "ガ".
// Invalid UTF-8 bytes are kept as they are.
std::string FoldForSearch(std::string_view utf8);

// What FoldForSearch would do to utf8: nothing, only lower its ASCII capitals, or more (a
// compatibility form, a kana mark, an invalid byte). Most descriptions need at most the case,
// and a search then reads them without folding.
enum class FoldNeed { None, CaseOnly, Full };
FoldNeed FoldNeededForSearch(std::string_view utf8);

}  // namespace tallimo

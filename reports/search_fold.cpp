// Search folding over UTF-8. Three rules cover the characters a book can hold: full-width ASCII
// and the ideographic space move to ASCII, half-width katakana to full-width (a following voiced
// or semi-voiced mark joins the kana before it, as NFC composes it), and a short table holds the
// other compatibility characters of code page 932 with their NFKC forms.
#include "reports/search_fold.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tallimo {

namespace {

struct Replacement {
  char32_t code;
  const char* text;
};

// Code page 932's remaining characters whose NFKC form differs from themselves.
constexpr Replacement kCompatibility[] = {
    {0x00A8, "\x20\xCC\x88"},
    {0x00B4, "\x20\xCC\x81"},
    {0x2025, ".."},
    {0x2026, "..."},
    {0x2033, "′′"},
    {0x2103, "°C"},
    {0x2116, "No"},
    {0x2121, "TEL"},
    {0x212B, "Å"},
    {0x2160, "I"},
    {0x2161, "II"},
    {0x2162, "III"},
    {0x2163, "IV"},
    {0x2164, "V"},
    {0x2165, "VI"},
    {0x2166, "VII"},
    {0x2167, "VIII"},
    {0x2168, "IX"},
    {0x2169, "X"},
    {0x2170, "i"},
    {0x2171, "ii"},
    {0x2172, "iii"},
    {0x2173, "iv"},
    {0x2174, "v"},
    {0x2175, "vi"},
    {0x2176, "vii"},
    {0x2177, "viii"},
    {0x2178, "ix"},
    {0x2179, "x"},
    {0x222C, "∫∫"},
    {0x2460, "1"},
    {0x2461, "2"},
    {0x2462, "3"},
    {0x2463, "4"},
    {0x2464, "5"},
    {0x2465, "6"},
    {0x2466, "7"},
    {0x2467, "8"},
    {0x2468, "9"},
    {0x2469, "10"},
    {0x246A, "11"},
    {0x246B, "12"},
    {0x246C, "13"},
    {0x246D, "14"},
    {0x246E, "15"},
    {0x246F, "16"},
    {0x2470, "17"},
    {0x2471, "18"},
    {0x2472, "19"},
    {0x2473, "20"},
    {0x309B, "\x20\xE3\x82\x99"},
    {0x309C, "\x20\xE3\x82\x9A"},
    {0x3231, "(株)"},
    {0x3232, "(有)"},
    {0x3239, "(代)"},
    {0x32A4, "上"},
    {0x32A5, "中"},
    {0x32A6, "下"},
    {0x32A7, "左"},
    {0x32A8, "右"},
    {0x3303, "アール"},
    {0x330D, "カロリー"},
    {0x3314, "キロ"},
    {0x3318, "グラム"},
    {0x3322, "センチ"},
    {0x3323, "セント"},
    {0x3326, "ドル"},
    {0x3327, "トン"},
    {0x332B, "パーセント"},
    {0x3336, "ヘクタール"},
    {0x333B, "ページ"},
    {0x3349, "ミリ"},
    {0x334A, "ミリバール"},
    {0x334D, "メートル"},
    {0x3351, "リットル"},
    {0x3357, "ワット"},
    {0x337B, "平成"},
    {0x337C, "昭和"},
    {0x337D, "大正"},
    {0x337E, "明治"},
    {0x338E, "mg"},
    {0x338F, "kg"},
    {0x339C, "mm"},
    {0x339D, "cm"},
    {0x339E, "km"},
    {0x33A1, "m2"},
    {0x33C4, "cc"},
    {0x33CD, "KK"},
    {0xF929, "朗"},
    {0xF9DC, "隆"},
    {0xFA10, "塚"},
    {0xFA12, "晴"},
    {0xFA15, "凞"},
    {0xFA16, "猪"},
    {0xFA17, "益"},
    {0xFA18, "礼"},
    {0xFA19, "神"},
    {0xFA1A, "祥"},
    {0xFA1B, "福"},
    {0xFA1C, "靖"},
    {0xFA1D, "精"},
    {0xFA1E, "羽"},
    {0xFA20, "蘒"},
    {0xFA22, "諸"},
    {0xFA25, "逸"},
    {0xFA26, "都"},
    {0xFA2A, "飯"},
    {0xFA2B, "飼"},
    {0xFA2C, "館"},
    {0xFA2D, "鶴"},
    {0xFFE0, "¢"},
    {0xFFE1, "£"},
    {0xFFE2, "¬"},
    {0xFFE3, "\x20\xCC\x84"},
    {0xFFE4, "¦"},
    {0xFFE5, "¥"},
};

// U+FF61..U+FF9F in order: the full-width form of each half-width katakana and mark.
constexpr char16_t kHalfWidthKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x3099, 0x309A,
};

constexpr char32_t kVoicedMark = 0x3099;
constexpr char32_t kSemiVoicedMark = 0x309A;

// The kana a combining mark composes with, and the result; 0 when it does not compose.
char32_t Compose(char32_t kana, char32_t mark) {
  // Hiragana and katakana share the pattern, 0x60 apart.
  const bool katakana = kana >= 0x30A1 && kana <= 0x30FE;
  const char32_t h = katakana ? kana - 0x60 : kana;
  if (mark == kVoicedMark) {
    // か..ぢ, つ..ど: every other code point takes the mark (the next one is the voiced form).
    if ((h >= 0x304B && h <= 0x3062 && (h - 0x304B) % 2 == 0) ||
        (h >= 0x3064 && h <= 0x3069 && (h - 0x3064) % 2 == 0)) {
      return kana + 1;
    }
    if (h >= 0x306F && h <= 0x307D && (h - 0x306F) % 3 == 0) return kana + 1;  // は..ほ
    if (kana == 0x3046) return 0x3094;                                         // う
    if (kana == 0x30A6) return 0x30F4;                                         // ウ
    if (kana == 0x309D) return 0x309E;                                         // ゝ
    if (kana == 0x30FD) return 0x30FE;                                         // ヽ
    if (kana >= 0x30EF && kana <= 0x30F2) return kana + 8;                     // ワ ヰ ヱ ヲ
    return 0;
  }
  if (mark == kSemiVoicedMark && h >= 0x306F && h <= 0x307D && (h - 0x306F) % 3 == 0) return kana + 2;
  return 0;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one code point at text[i], advancing i; an invalid byte comes back as itself
// with invalid set, so the caller copies it through.
char32_t Decode(std::string_view text, std::size_t& i, bool& invalid) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  invalid = false;
  std::size_t length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
  }
  if (length == 0 || i + length > text.size()) {
    invalid = true;
    ++i;
    return lead;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      invalid = true;
      ++i;
      return lead;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return c;
}

const Replacement* FindCompatibility(char32_t c) {
  const auto* end = std::end(kCompatibility);
  const auto* found =
      std::lower_bound(std::begin(kCompatibility), end, c, [](const Replacement& r, char32_t v) { return r.code < v; });
  return found != end && found->code == c ? found : nullptr;
}

// Kanji, and everything up to the compatibility ideographs, fold to themselves: the common
// case of a Japanese description is told without a table lookup.
constexpr char32_t kPlainFrom = 0x3400;
constexpr char32_t kPlainTo = 0xF900;  // exclusive
constexpr bool NoReplacementBetween(char32_t from, char32_t to) {
  for (const Replacement& r : kCompatibility)
    if (r.code >= from && r.code < to) return false;
  return true;
}
static_assert(NoReplacementBetween(kPlainFrom, kPlainTo));

}  // namespace

FoldNeed FoldNeededForSearch(std::string_view utf8) {
  FoldNeed need = FoldNeed::None;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      if (lead >= 'A' && lead <= 'Z') need = FoldNeed::CaseOnly;
      ++i;
      continue;
    }
    bool invalid = false;
    const char32_t c = Decode(utf8, i, invalid);
    if (invalid) return FoldNeed::Full;
    if (c >= kPlainFrom && c < kPlainTo) continue;
    if ((c >= 0xFF01 && c <= 0xFF5E) || c == 0x3000 || (c >= 0xFF61 && c <= 0xFF9F) || c == kVoicedMark ||
        c == kSemiVoicedMark || FindCompatibility(c) != nullptr)
      return FoldNeed::Full;
  }
  return need;
}

std::string FoldForSearch(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // The last code point written and where it starts, for composing a following mark with it.
  char32_t last = 0;
  std::size_t lastAt = 0;
  const auto put = [&](char32_t c) {
    if ((c == kVoicedMark || c == kSemiVoicedMark) && last != 0) {
      if (const char32_t composed = Compose(last, c)) {
        out.resize(lastAt);
        lastAt = out.size();
        AppendUtf8(out, composed);
        last = composed;
        return;
      }
      // Canonical order: the kana marks (class 8) go before the accents the table gives
      // (class 230), as after "¨" followed by "ﾞ".
      if (last == 0x0301 || last == 0x0304 || last == 0x0308) {
        const std::string accent = out.substr(lastAt);
        out.resize(lastAt);
        AppendUtf8(out, c);
        lastAt = out.size();
        out += accent;
        return;
      }
    }
    lastAt = out.size();
    AppendUtf8(out, c);
    last = c;
  };
  std::size_t i = 0;
  while (i < utf8.size()) {
    bool invalid = false;
    const char32_t c = Decode(utf8, i, invalid);
    if (invalid) {
      out.push_back(static_cast<char>(c));
      last = 0;
    } else if (c < 0x80) {
      // The common case: plain ASCII, lowered.
      lastAt = out.size();
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
      last = c;
    } else if (c >= 0xFF01 && c <= 0xFF5E) {
      put(c - 0xFEE0);
    } else if (c == 0x3000) {
      put(U' ');
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      put(kHalfWidthKana[c - 0xFF61]);
    } else if (const Replacement* r = FindCompatibility(c)) {
      std::size_t k = 0;
      const std::string_view text(r->text);
      while (k < text.size()) {
        bool bad = false;
        put(Decode(text, k, bad));
      }
    } else {
      put(c);
    }
  }
  return out;
}

}  // namespace tallimo

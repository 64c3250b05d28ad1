// The per-character tables behind FieldCodec. Each entry is filled from core's converter the
// first time its character is met, so the tables always agree with that converter.
#include "book/field_codec.h"

#include <cstring>

#include "core/cp932.h"

namespace tallimo {

bool IsAsciiText(std::string_view text) {
  // Eight bytes at a time: most fields are dates, amounts and keys.
  std::size_t i = 0;
  std::uint64_t high = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    high |= word;
  }
  for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & 0x8080808080808080ULL) == 0;
}
namespace {

constexpr std::uint32_t kUnknown = 0;
constexpr std::uint32_t kInvalid = 1;
constexpr std::uint32_t kNotRoundTrip = 1U << 31;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::uint32_t Pack(std::string_view bytes) {
  std::uint32_t packed = static_cast<std::uint32_t>(bytes.size()) << 24;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return packed;
}

void AppendPacked(std::uint32_t packed, std::string& out) {
  const std::size_t length = (packed >> 24) & 0x7F;
  for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<char>((packed >> (8 * i)) & 0xFF));
}

}  // namespace

std::uint32_t& FieldCodec::PagedTable::At(std::uint32_t code) {
  auto& page = pages_[(code >> 8) & 0xFF];
  if (!page) page = std::make_unique<std::array<std::uint32_t, 256>>();  // zeroed: kUnknown
  return (*page)[code & 0xFF];
}

std::uint32_t FieldCodec::LearnDecoding(std::string_view cp932) {
  const auto utf8 = Cp932ToUtf8(cp932);
  if (!utf8 || utf8->empty() || utf8->size() > 3) return kInvalid;
  const auto back = Utf8ToCp932(*utf8);
  return Pack(*utf8) | (back && *back == cp932 ? 0 : kNotRoundTrip);
}

std::uint32_t FieldCodec::LearnEncoding(std::string_view utf8) {
  const auto cp932 = Utf8ToCp932(utf8);
  if (!cp932 || cp932->empty() || cp932->size() > 2) return kInvalid;
  return Pack(*cp932);
}

std::string FieldCodec::Decode(std::string_view cp932) {
  bool faithful = true;
  return Decode(cp932, faithful);
}

std::string FieldCodec::Decode(std::string_view cp932, bool& faithful) {
  faithful = true;
  if (IsAsciiText(cp932)) return std::string(cp932);
  // Built in a buffer on the stack (a book field is at most 100 bytes, three times that as
  // UTF-8) or the reused scratch string, so the text costs one allocation of its final size.
  char local[kLocalDecodeBytes];
  const std::size_t limit = cp932.size() * 3;
  if (limit > sizeof local) scratch_.resize(limit);
  char* const out = limit > sizeof local ? scratch_.data() : local;
  return std::string(out, DecodeInto(cp932, out, faithful));
}

std::size_t FieldCodec::DecodeInto(std::string_view cp932, char* out, bool& faithful) {
  faithful = true;
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < cp932.size()) {
    const auto c = static_cast<unsigned char>(cp932[i]);
    if (c < 0x80) {
      out[length++] = static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t width = IsCp932LeadByte(c) ? 2 : 1;
    if (i + width > cp932.size()) {
      // The lone lead byte at the end goes, and so do the blanks it kept from being trimmed.
      while (length > 0 && out[length - 1] == ' ') --length;
      break;
    }
    const std::uint32_t code = width == 2 ? (c << 8 | static_cast<unsigned char>(cp932[i + 1])) : c;
    std::uint32_t& entry = fromCp932_.At(code);
    if (entry == kUnknown) entry = LearnDecoding(cp932.substr(i, width));
    if (entry == kInvalid) {
      kReplacement.copy(out + length, kReplacement.size());
      length += kReplacement.size();
      faithful = false;
    } else {
      // Up to three bytes, packed low byte first; all three are written, the length counts.
      out[length] = static_cast<char>(entry & 0xFF);
      out[length + 1] = static_cast<char>((entry >> 8) & 0xFF);
      out[length + 2] = static_cast<char>((entry >> 16) & 0xFF);
      length += (entry >> 24) & 0x7F;
      if (entry & kNotRoundTrip) faithful = false;
    }
    i += width;
  }
  return length;
}

template <typename Put>
bool FieldCodec::EncodeWith(std::string_view utf8, Put put) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      if (!put(std::uint32_t{1} << 24 | c)) return false;
      ++i;
      continue;
    }
    // Two- and three-byte sequences only: every character of the code page lies in the BMP.
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      codePoint = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      codePoint = c & 0x0F;
    } else {
      return false;
    }
    if (i + length > utf8.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    if ((length == 3 && codePoint < 0x800) || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
    std::uint32_t& entry = toCp932_.At(codePoint);
    if (entry == kUnknown) entry = LearnEncoding(utf8.substr(i, length));
    if (entry == kInvalid) return false;
    if (!put(entry)) return false;
    i += length;
  }
  return true;
}

bool FieldCodec::Encode(std::string_view utf8, std::string& out) {
  return EncodeWith(utf8, [&out](std::uint32_t packed) {
    AppendPacked(packed, out);
    return true;
  });
}

std::size_t FieldCodec::EncodeInto(std::string_view utf8, char* out, std::size_t room) {
  std::size_t used = 0;
  const bool encoded = EncodeWith(utf8, [&](std::uint32_t packed) {
    const std::size_t length = (packed >> 24) & 0x7F;
    if (length > room - used) return false;
    for (std::size_t k = 0; k < length; ++k) out[used++] = static_cast<char>((packed >> (8 * k)) & 0xFF);
    return true;
  });
  return encoded ? used : kNoFit;
}

}  // namespace tallimo

/*
 * Converts text between UTF-8 and CP932 through iconv, keeping one converter per direction and
 * thread. Every entry point passes pure ASCII through untouched. The strict conversions give
 * nullopt on any bad or unrepresentable character, and the lossy decode writes U+FFFD instead. The
 * length checks encode the text once and count the bytes.
 */
#include "core/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace tallimo {
namespace {

bool IsAscii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// One converter per direction and thread; iconv_open is too slow to call per field.
class Converter {
 public:
  // A failed iconv_open leaves cd_ as (iconv_t)-1, and Run answers that with nullopt.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole input; with lossy, undecodable input bytes become U+FFFD (UTF-8 target only).
  std::optional<std::string> Run(std::string_view in, bool lossy) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Resets the shift state, since the converter is reused and an earlier call may have stopped
    // midway.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::size_t written = 0;
    while (inLeft > 0) {
      char* outPtr = out.data() + written;
      std::size_t outLeft = out.size() - written;
      const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      written = out.size() - outLeft;
      if (rc != static_cast<std::size_t>(-1)) break;
      // Out of room: the buffer doubles and the loop resumes where iconv stopped, keeping what was
      // already written.
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else if (lossy && (errno == EILSEQ || errno == EINVAL)) {
        // A lead byte with a byte after it is dropped as a pair, so one broken double-byte
        // character gives one U+FFFD. A truncated tail (EINVAL) or a lone byte is dropped alone.
        const std::size_t skip =
            (errno == EINVAL || inLeft < 2 || !IsCp932LeadByte(static_cast<unsigned char>(*inPtr))) ? 1 : 2;
        const std::size_t n = skip < inLeft ? skip : inLeft;
        inPtr += n;
        inLeft -= n;
        if (out.size() - written < 3) out.resize(out.size() * 2 + 3);
        // The three UTF-8 bytes of U+FFFD, written in place over the reserved room.
        out.replace(written, 3, "\xEF\xBF\xBD");
        written += 3;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      } else {
        return std::nullopt;
      }
    }
    out.resize(written);
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& ToCp932() {
  // thread_local: each thread opens its own converter on first use, so no iconv state is shared
  // between threads.
  thread_local Converter c("CP932", "UTF-8");
  return c;
}
Converter& FromCp932() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}

}  // namespace

bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ToCp932().Run(utf8, false);
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  return FromCp932().Run(cp932, false);
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  // Empty only when the converter could not be opened.
  return FromCp932().Run(cp932, true).value_or(std::string());
}

bool IsCp932Representable(std::string_view utf8) { return Utf8ToCp932(utf8).has_value(); }

std::optional<std::size_t> Cp932Length(std::string_view utf8) {
  if (IsAscii(utf8)) return utf8.size();
  auto bytes = Utf8ToCp932(utf8);
  if (!bytes) return std::nullopt;
  return bytes->size();
}

bool FitsCp932(std::string_view utf8, std::size_t maxBytes) {
  auto n = Cp932Length(utf8);
  return n && *n <= maxBytes;
}

std::string CutCp932(std::string_view cp932, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < cp932.size()) {
    // A lead byte in the last position counts as one byte. Example: two double-byte characters
    // with maxBytes 3 keep only the first (2 bytes), since the second would end at 4.
    const std::size_t width = IsCp932LeadByte(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size() ? 2 : 1;
    if (i + width > maxBytes) break;
    i += width;
  }
  return std::string(cp932.substr(0, i));
}

}  // namespace tallimo

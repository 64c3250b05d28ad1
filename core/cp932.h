// Code page 932 (Windows Shift_JIS, glibc iconv "CP932") at the edges where bytes are read or written.
// Inside the program text is UTF-8; only the book file and the settings file hold CP932.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tallimo {

// nullopt when the text holds a character CP932 cannot represent (or invalid UTF-8).
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
// nullopt when the bytes are not valid CP932. Pure ASCII is passed through without iconv.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
// Lossy decode for reading files written elsewhere: undecodable bytes become U+FFFD.
std::string Cp932ToUtf8Lossy(std::string_view cp932);

bool IsCp932Representable(std::string_view utf8);
// Byte length in CP932, or nullopt when not representable.
std::optional<std::size_t> Cp932Length(std::string_view utf8);
bool FitsCp932(std::string_view utf8, std::size_t maxBytes);

// Cuts CP932 bytes to at most maxBytes without splitting a double-byte character.
std::string CutCp932(std::string_view cp932, std::size_t maxBytes);

// True when the byte is the lead byte of a CP932 double-byte character.
bool IsCp932LeadByte(unsigned char c);

}  // namespace tallimo

// UTF-8 at the boundaries, UTF-32 inside: the shaper works on code points so that a key of
// one to four characters is compared position by position. Bad input never throws: every
// ill-formed sequence becomes U+FFFD (one per maximal ill-formed subpart).
#pragma once

#include <string>
#include <string_view>

namespace VelkStandardArabic {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

std::u32string DecodeUtf8(std::string_view text);
// The same into `out`, whose storage is reused.
void DecodeUtf8(std::string_view text, std::u32string& out);
// Writes the UTF-8 of `c` (U+FFFD for a surrogate or a value past U+10FFFF) to `out`, which
// has room for 4 bytes; returns the number of bytes written.
size_t EncodeUtf8Char(char32_t c, char* out);
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace VelkStandardArabic

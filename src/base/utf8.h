// The one UTF-8 codec of the project: text enters as UTF-8 and is worked on as code points.
// Decoding is strict and never fails: overlong forms, surrogates, values past U+10FFFF, stray
// continuation bytes and truncated sequences become U+FFFD, one per maximal ill-formed
// subpart (so "\xE0\x80\x80" is three, and the byte after a broken sequence starts afresh).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

std::u32string DecodeUtf8(std::string_view text);
// The same into `out`, whose storage is reused.
void DecodeUtf8(std::string_view text, std::u32string& out);

// Writes the UTF-8 of `c` (U+FFFD for a surrogate or a value past U+10FFFF) to `out`, which
// has room for 4 bytes; returns the number of bytes written.
inline std::size_t EncodeUtf8Char(char32_t c, char* out) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace base

// UTF-8 to code points and back. Text enters as UTF-8; layout works on code points.
// Malformed sequences (stray continuation bytes, overlong forms, surrogates, truncation)
// each become U+FFFD instead of failing, so any byte string can be shown.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace platform

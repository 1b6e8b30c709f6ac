// UTF-8 at the boundaries, UTF-32 inside: the shaper works on code points so that a key of
// one to four characters is compared position by position. The codec is the project's one
// (base/utf8.h): bad input never throws, every ill-formed subpart becomes U+FFFD.
#pragma once

#include "base/utf8.h"

namespace VelkStandardArabic {

inline constexpr char32_t kReplacementChar = base::kReplacementChar;

using base::AppendUtf8;
using base::DecodeUtf8;
using base::EncodeUtf8;
using base::EncodeUtf8Char;

}  // namespace VelkStandardArabic

// UTF-8 to code points and back. Text enters as UTF-8; layout works on code points. The codec
// is the project's one (base/utf8.h), as strict as the shaper's: every ill-formed subpart
// (stray continuation byte, overlong form, surrogate, value past U+10FFFF, truncation) becomes
// U+FFFD, so any byte string can be shown.
#pragma once

#include "base/utf8.h"

namespace platform {

inline constexpr char32_t kReplacementCharacter = base::kReplacementChar;

using base::DecodeUtf8;
using base::EncodeUtf8;

}  // namespace platform

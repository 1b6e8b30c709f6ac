// Colours written as hexadecimal digits, the one reading of every colour text (scene fields,
// rich-text tags, theme and helper texts): "RGB", "RGBA", "RRGGBB" or "RRGGBBAA", without the
// "#", either case; the short forms double each digit and a missing alpha is opaque.
#pragma once

#include <optional>
#include <string_view>

#include "platform/geometry.h"

namespace platform {

std::optional<Color32> ParseHexDigits(std::string_view digits);

}  // namespace platform

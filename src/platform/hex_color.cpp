/*
 * Parses bare hex digits into a Color32, checking the length first and then each digit, so a bad
 * length or character gives nullopt and not a partial colour.
 */
#include "platform/hex_color.h"

#include <cstdint>

namespace platform {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color32> ParseHexDigits(std::string_view digits) {
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    const bool shortForm = n <= 4;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    const size_t width = shortForm ? 1 : 2;
    for (size_t at = 0, k = 0; at < n; at += width, ++k) {
        int value = 0;
        for (size_t i = 0; i < width; ++i) {
            const int d = HexDigit(digits[at + i]);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        // Multiplying by 17 doubles a digit, since d * 17 = d * 16 + d: "A" is 10 and becomes 170,
        // the same as "AA".
        channels[k] = static_cast<std::uint8_t>(shortForm ? value * 17 : value);
    }
    return Color32{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace platform

#include "lib/utils/color_utiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lib/utils/rounding.h"

namespace VelkStandardExt::COLORUTILES {
namespace {

uint8_t ToByte(float channel) {
    if (std::isnan(channel)) return 0;
    return static_cast<uint8_t>(RoundHalfEven(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return ch - 'A' + 10;  // the pattern has already checked the text
}

uint8_t Pair(std::string_view text, size_t at) {
    return static_cast<uint8_t>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
}

bool IsHex(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// The language of hexRegex, checked by hand: an optional "#" and 3, 4, 6, 7 or 8 hex digits.
bool MatchesHexPattern(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    const size_t n = text.size();
    if (n < 3 || n == 5 || n > 8) return false;
    for (char ch : text) {
        if (!IsHex(ch)) return false;
    }
    return true;
}

uint8_t Doubled(std::string_view text, size_t at) {
    return static_cast<uint8_t>(HexDigit(text[at]) * 17);
}

}  // namespace

Color32 ToColor32(const Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

std::string Coloring(std::string_view text, const Color32& color) {
    if (text.empty()) return std::string(text);
    return "<color=" + ToGUIHex(color) + ">" + std::string(text) + "</color>";
}

std::string ToGUIHex(const Color32& color) { return ColorToHex(color); }

std::string ToGUIHex(const Color& color) { return ToGUIHex(COLORUTILES::ToColor32(color)); }

std::string ColorToHex(const Color32& color) {
    char buffer[10];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", color.r, color.g, color.b, color.a);
    return buffer;
}

uint32_t ToArgb(const Color& color) {
    const Color32 c = COLORUTILES::ToColor32(color);
    return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
           static_cast<uint32_t>(c.g) << 8 | c.b;
}

float Distance(const Color& c1, const Color& c2) {
    const float dr = c1.r - c2.r, dg = c1.g - c2.g, db = c1.b - c2.b, da = c1.a - c2.a;
    return std::sqrt(dr * dr + dg * dg + db * db + da * da);
}

bool tryHexToColor(std::string_view text, Color32& color) {
    if (!MatchesHexPattern(text)) {
        color = {0, 0, 0, 0};
        return false;
    }
    const size_t s = text.starts_with('#') ? 1 : 0;
    const size_t length = text.size();
    if (length == s + 8) {
        color = {Pair(text, s), Pair(text, s + 2), Pair(text, s + 4), Pair(text, s + 6)};
    } else if (length == s + 6) {
        color = {Pair(text, s), Pair(text, s + 2), Pair(text, s + 4), 255};
    } else {
        const uint8_t a = length == s + 4 ? Doubled(text, s + 3) : 255;
        color = {Doubled(text, s), Doubled(text, s + 1), Doubled(text, s + 2), a};
    }
    return true;
}

Color32 HexToColor(std::string_view text, const Color32& defaultColor) {
    Color32 color;
    return tryHexToColor(text, color) ? color : defaultColor;
}

}  // namespace VelkStandardExt::COLORUTILES

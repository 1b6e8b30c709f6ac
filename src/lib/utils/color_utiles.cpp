/*
 * Turns float colours into bytes, packed integers and hex text, reads hex text back, and measures
 * and adjusts contrast. Float colours reach text and packed form through ToColor32, so both share
 * one clamping and rounding rule. ReadableOn searches with ContrastRatio, which compares the
 * Luminance of its two colours. No state is kept between calls.
 */
#include "lib/utils/color_utiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lib/utils/rounding.h"
#include "platform/hex_color.h"

namespace VelkStandardExt::COLORUTILES {
namespace {

uint8_t ToByte(float channel) {
    // std::clamp returns NaN unchanged because its comparisons are all false, so NaN must be
    // caught before the conversion to an integer.
    if (std::isnan(channel)) return 0;
    return static_cast<uint8_t>(RoundHalfEven(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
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
    // Exactly "#", eight digits and the terminating null.
    char buffer[10];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", color.r, color.g, color.b, color.a);
    return buffer;
}

uint32_t ToArgb(const Color& color) {
    const Color32 c = COLORUTILES::ToColor32(color);
    // Widened before shifting: a byte promotes to signed int, which cannot hold 255 << 24.
    return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
           static_cast<uint32_t>(c.g) << 8 | c.b;
}

float Distance(const Color& c1, const Color& c2) {
    const float dr = c1.r - c2.r, dg = c1.g - c2.g, db = c1.b - c2.b, da = c1.a - c2.a;
    return std::sqrt(dr * dr + dg * dg + db * db + da * da);
}

bool tryHexToColor(std::string_view text, Color32& color) {
    if (text.starts_with('#')) text.remove_prefix(1);
    // hexRegex also matches seven digits, which read as their first three; the rest must
    // still be hex digits.
    auto parsed = platform::ParseHexDigits(text.size() == 7 ? text.substr(0, 3) : text);
    if (parsed && text.size() == 7 && !platform::ParseHexDigits(text.substr(3, 4))) parsed.reset();
    color = parsed.value_or(Color32{0, 0, 0, 0});
    return parsed.has_value();
}

Color32 HexToColor(std::string_view text, const Color32& defaultColor) {
    Color32 color;
    return tryHexToColor(text, color) ? color : defaultColor;
}

namespace {

double Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const Color& c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

}  // namespace

double ContrastRatio(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so argument order does not matter; 0.05 keeps the divisor
    // above zero. White against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color ReadableOn(const Color& colour, const Color& ground, double ratio) {
    if (ContrastRatio(colour, ground) >= ratio) return colour;
    // Near luminance 0.18 both ends reach about the same ratio: white 1.05 / 0.23 = 4.57, black
    // 0.23 / 0.05 = 4.6.
    const float towards = Luminance(ground) < 0.18 ? 1.0f : 0.0f;
    auto mix = [&](float t) {
        auto m = [&](float c) { return c + (towards - c) * t; };
        return Color{m(colour.r), m(colour.g), m(colour.b), colour.a};
    };
    // The ratio grows with the mix; halve the interval down to a step too small to see.
    float lo = 0, hi = 1;
    // Twelve halvings narrow the interval to 1/4096.
    for (int i = 0; i < 12; ++i) {
        const float mid = (lo + hi) / 2;
        (ContrastRatio(mix(mid), ground) >= ratio ? hi : lo) = mid;
    }
    // hi only moves to a mix that passed, whereas lo may fall short. If none passed, hi is still 1
    // and the result is plain white or black, even below the ratio.
    return mix(hi);
}

}  // namespace VelkStandardExt::COLORUTILES

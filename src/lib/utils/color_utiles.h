// COLORUTILES: colours to and from the hexadecimal text "#RRGGBBAA" (upper case) that rich
// text markup and theme files use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace VelkStandardExt::COLORUTILES {

using platform::Color;
using platform::Color32;

inline constexpr const char* hexRegex = "^#?(?:[0-9a-fA-F]{3,4}){1,2}$";

// Each channel clamped to 0..1, times 255, rounded half to even.
Color32 ToColor32(const Color& color);

// "<color=#RRGGBBAA>text</color>"; an empty text is returned unchanged.
std::string Coloring(std::string_view text, const Color32& color);

std::string ToGUIHex(const Color32& color);
std::string ToGUIHex(const Color& color);
std::string ColorToHex(const Color32& color);

uint32_t ToArgb(const Color& color);  // a << 24 | r << 16 | g << 8 | b

float Distance(const Color& color1, const Color& color2);

// Accepts an optional "#" and 3, 4, 6, 7 or 8 hex digits (seven read as their first three);
// on failure the colour is set to (0, 0, 0, 0).
bool tryHexToColor(std::string_view text, Color32& color);
Color32 HexToColor(std::string_view text, const Color32& defaultColor);

// The contrast ratio of two opaque colours, 1 to 21 (relative luminance, as the web content
// accessibility guidelines measure it).
double ContrastRatio(const Color& a, const Color& b);
// `colour` mixed towards white (on a dark ground) or black (on a light one) just far enough
// to reach `ratio` against `ground`; a colour that reaches it already comes back unchanged.
Color ReadableOn(const Color& colour, const Color& ground, double ratio = 4.5);

}  // namespace VelkStandardExt::COLORUTILES

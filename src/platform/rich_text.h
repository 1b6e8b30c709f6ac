// Rich-text markup: <b>, <i>, <color=VALUE> and <size=N>, each closed by its own </b>,
// </i>, </color>, </size>, nested properly. VALUE is #RRGGBB, #RRGGBBAA (hex digits in
// either case) or a colour name (aqua, black, blue, brown, cyan, darkblue, fuchsia, green,
// grey, gray, lightblue, lime, magenta, maroon, navy, olive, orange, purple, red, silver,
// teal, white, yellow), optionally in double quotes. A tag colour replaces the base colour.
//
// Markup that is not understood, or not balanced (a closing tag with no matching open tag
// on top of the stack, or an open tag never closed), is ordinary text and shown as typed.
// Recognised tags produce no glyphs.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/geometry.h"

namespace platform {

struct StyledChar {
    char32_t codePoint = 0;
    bool isTag = false;  // part of recognised markup: laid out as nothing
    FontStyle style = FontStyle::Normal;
    int size = 0;
    Color color;
};

struct RichTextBase {
    FontStyle style = FontStyle::Normal;
    int size = 14;
    Color color = Color::White();
};

// One entry per code point of `text`, markup included.
std::vector<StyledChar> ParseRichText(std::u32string_view text, const RichTextBase& base);
// The same with every character plain, for text drawn with rich text off.
std::vector<StyledChar> PlainText(std::u32string_view text, const RichTextBase& base);

std::optional<Color> ParseColorValue(std::u32string_view value);

}  // namespace platform

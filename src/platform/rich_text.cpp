/*
 * Turns marked-up text into one styled entry per code point, so positions in the result match
 * positions in the input. The work takes two passes: BalancedTags reads the tags and keeps those
 * that pair up, then ParseRichText walks the text with a stack of styles, pushing at an opening
 * tag and popping at a closing one. Because the first pass drops unpaired tags, the second can pop
 * without checking. Markup that is dropped simply keeps its place as ordinary characters.
 */
#include "platform/rich_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/hex_color.h"

namespace platform {
namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    size_t begin = 0, end = 0;  // [begin, end) in the text, brackets included
    TagKind kind = TagKind::Bold;
    bool closing = false;
    // Set for an opening color tag only, as `size` is for an opening size tag; closing tags leave
    // both at their defaults.
    Color color;
    int size = 0;
};

struct NamedColor {
    std::u32string_view name;
    std::uint32_t rgba;
};

// Packed as 0xRRGGBBAA: orange, 0xffa500ff, is red 255, green 165, blue 0, alpha 255. Names must
// be lower case, because ParseColorValue lowers its input before comparing.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {U"aqua", 0x00ffffff},    {U"black", 0x000000ff},     {U"blue", 0x0000ffff},
    {U"brown", 0xa52a2aff},   {U"cyan", 0x00ffffff},      {U"darkblue", 0x0000a0ff},
    {U"fuchsia", 0xff00ffff}, {U"green", 0x008000ff},     {U"grey", 0x808080ff},
    {U"gray", 0x808080ff},    {U"lightblue", 0xadd8e6ff}, {U"lime", 0x00ff00ff},
    {U"magenta", 0xff00ffff}, {U"maroon", 0x800000ff},    {U"navy", 0x000080ff},
    {U"olive", 0x808000ff},   {U"orange", 0xffa500ff},    {U"purple", 0x800080ff},
    {U"red", 0xff0000ff},     {U"silver", 0xc0c0c0ff},    {U"teal", 0x008080ff},
    {U"white", 0xffffffff},   {U"yellow", 0xffff00ff},
}};

Color FromRgba(std::uint32_t v) {
    return ToColor(Color32{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

// Accepts digits only, without sign or spaces. The limit of four characters keeps n at 9999 or
// less, so it cannot overflow before the range check; "012" gives 12 and "0" is refused.
std::optional<int> ParseSize(std::u32string_view v) {
    if (v.empty() || v.size() > 4) return std::nullopt;
    int n = 0;
    for (char32_t c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<int>(c - '0');
    }
    if (n <= 0 || n > kMaxFontSize) return std::nullopt;
    return n;
}

// Quotes come off only as a pair. A single quote character has length 1 and stays, which also
// keeps the length passed to substr from going below zero.
std::u32string_view Unquote(std::u32string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

// Reads the tag whose '<' is at `at`; nothing when the text there is not a recognised tag.
std::optional<Tag> ReadTag(std::u32string_view text, size_t at) {
    const size_t close = text.find(U'>', at + 1);
    if (close == std::u32string_view::npos) return std::nullopt;
    std::u32string_view body = text.substr(at + 1, close - at - 1);
    Tag tag;
    tag.begin = at;
    tag.end = close + 1;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    const size_t eq = body.find(U'=');
    // Without '=' `eq` is npos, and substr then takes the whole body as the name.
    const std::u32string_view name = body.substr(0, eq);
    const std::u32string_view value =
        eq == std::u32string_view::npos ? U"" : Unquote(body.substr(eq + 1));
    // Told apart from an empty value: "<b=>" has a value and is refused, and "<color=>" passes
    // this test but fails in ParseColorValue. Closing tags may not carry a value at all.
    const bool hasValue = eq != std::u32string_view::npos;
    if (name == U"b" && !hasValue) {
        tag.kind = TagKind::Bold;
    } else if (name == U"i" && !hasValue) {
        tag.kind = TagKind::Italic;
    } else if (name == U"color" && (tag.closing ? !hasValue : hasValue)) {
        tag.kind = TagKind::Color;
        if (!tag.closing) {
            const std::optional<Color> c = ParseColorValue(value);
            if (!c) return std::nullopt;
            tag.color = *c;
        }
    } else if (name == U"size" && (tag.closing ? !hasValue : hasValue)) {
        tag.kind = TagKind::Size;
        if (!tag.closing) {
            const std::optional<int> s = ParseSize(value);
            if (!s) return std::nullopt;
            tag.size = *s;
        }
    } else {
        return std::nullopt;
    }
    return tag;
}

// Every recognised tag that has a partner, in text order.
std::vector<Tag> BalancedTags(std::u32string_view text) {
    std::vector<Tag> tags;
    std::vector<bool> keep;
    std::vector<size_t> open;  // indices into tags
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        std::optional<Tag> tag = ReadTag(text, i);
        // The scan goes on at the next character, not after the '>'. In "a < b <i>" the first '<'
        // reaches as far as the '>' of "<i>" and is no tag, yet "<i>" is still found.
        if (!tag) continue;
        const size_t index = tags.size();
        tags.push_back(*tag);
        keep.push_back(false);
        if (!tag->closing) {
            // Only the innermost open tag can be closed, and a closing tag that does not fit
            // leaves the stack alone. In "<b><i></b></i>" the "</b>" meets the open i and stays
            // text, "</i>" then pairs with "<i>", and "<b>" is never closed, so it stays text too.
            open.push_back(index);
        } else if (!open.empty() && tags[open.back()].kind == tag->kind) {
            keep[open.back()] = keep[index] = true;
            open.pop_back();
        }
        // Moves to the '>' so that the loop's own increment lands just behind the tag.
        i = tag->end - 1;
    }
    std::vector<Tag> balanced;
    for (size_t k = 0; k < tags.size(); ++k)
        if (keep[k]) balanced.push_back(tags[k]);
    return balanced;
}

struct State {
    bool bold, italic;
    int size;
    Color color;
};

}  // namespace

std::optional<Color> ParseColorValue(std::u32string_view value) {
    // A '#' commits to hex: a wrong length or digit fails here and is not tried as a name.
    if (!value.empty() && value.front() == '#') {
        value.remove_prefix(1);
        if (value.size() != 6 && value.size() != 8) return std::nullopt;
        std::string digits;
        for (char32_t c : value) {
            // Narrowing to char would turn U+0141 into 'A', a valid hex digit, so anything beyond
            // ASCII is refused first.
            if (c > 0x7f) return std::nullopt;
            digits += static_cast<char>(c);
        }
        auto parsed = ParseHexDigits(digits);
        if (!parsed) return std::nullopt;
        return ToColor(*parsed);
    }
    std::u32string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    for (const NamedColor& named : kNamedColors)
        if (named.name == lower) return FromRgba(named.rgba);
    return std::nullopt;
}

std::vector<StyledChar> PlainText(std::u32string_view text, const RichTextBase& base) {
    std::vector<StyledChar> out(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = {text[i], false, base.style, base.size, base.color};
    return out;
}

std::vector<StyledChar> ParseRichText(std::u32string_view text, const RichTextBase& base) {
    std::vector<StyledChar> out = PlainText(text, base);
    const std::vector<Tag> tags = BalancedTags(text);
    // The base style lies at the bottom and is never popped, as each closing tag left in `tags`
    // has its opening tag before it. back() therefore always has an entry.
    std::vector<State> stack{{IsBold(base.style), IsItalic(base.style), base.size, base.color}};
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The tags are in text order and do not overlap, so only the next one needs comparing.
        if (next < tags.size() && tags[next].begin == i) {
            const Tag& tag = tags[next++];
            if (tag.closing) {
                stack.pop_back();
            } else {
                // Starts from a copy of the enclosing style and changes one property. In
                // "<size=20>a<size=30>b</size>c</size>" the inner pop brings c back to 20.
                State s = stack.back();
                if (tag.kind == TagKind::Bold) s.bold = true;
                if (tag.kind == TagKind::Italic) s.italic = true;
                if (tag.kind == TagKind::Color) s.color = tag.color;
                if (tag.kind == TagKind::Size) s.size = tag.size;
                stack.push_back(s);
            }
            // Tag characters are only marked; their style stays the base style that PlainText gave
            // them.
            for (size_t k = tag.begin; k < tag.end; ++k) out[k].isTag = true;
            i = tag.end - 1;
            continue;
        }
        const State& s = stack.back();
        out[i].style = MakeFontStyle(s.bold, s.italic);
        out[i].size = s.size;
        out[i].color = s.color;
    }
    return out;
}

}  // namespace platform

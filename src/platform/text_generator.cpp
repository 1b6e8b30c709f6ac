/*
 * Lays text out into lines, character positions and glyph quads. Layout decodes and styles the
 * text, looks up a glyph per character, breaks the characters into spans, measures and perhaps
 * truncates the lines, then places them from the top down with y growing upwards. Populate wraps
 * this in a cache keyed by text, settings and the font's atlas generation, because quads hold
 * atlas coordinates. The preferred sizes run the same Layout in a scratch generator, so they agree
 * with what is drawn without disturbing the cache.
 */
#include "platform/text_generator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/rich_text.h"
#include "platform/text_utf8.h"

namespace platform {
namespace {

constexpr float kFitSlack = 0.001f;  // absorbs float noise when a run exactly fills the width

bool IsBreakingSpace(char32_t c) { return c == ' ' || c == '\t'; }
bool IsBlank(char32_t c) { return IsBreakingSpace(c) || c == '\n' || c == '\r'; }

// A character with its glyph. Tags, newlines and characters without a glyph keep an advance of 0.
struct Item {
    StyledChar styled;
    std::optional<GlyphInfo> glyph;
    float advance = 0;
};

struct Span {
    size_t begin = 0, end = 0;  // code points [begin, end)
};

std::vector<Item> Shapeless(std::u32string_view text, const TextGenerationSettings& s) {
    // The same clamp as baseSize in Layout, so an empty line is measured at the size its text
    // would have.
    const RichTextBase base{s.fontStyle, std::clamp(s.fontSize, 1, kMaxFontSize), s.color};
    const std::vector<StyledChar> styled =
        s.richText ? ParseRichText(text, base) : PlainText(text, base);
    std::vector<Item> items(styled.size());
    for (size_t i = 0; i < styled.size(); ++i) {
        items[i].styled = styled[i];
        if (styled[i].isTag || styled[i].codePoint == '\n') continue;
        items[i].glyph =
            s.font->GetCharacterInfo(styled[i].codePoint, styled[i].size, styled[i].style);
        if (items[i].glyph) items[i].advance = items[i].glyph->advance;
    }
    return items;
}

// Greedy breaking: see the header for the rules.
std::vector<Span> BreakLines(const std::vector<Item>& items, bool wrap, float width) {
    std::vector<Span> lines;
    size_t lineBegin = 0;
    size_t candidate = std::string::npos;  // where a line would start if broken at the last space
    size_t afterPrevious = 0;              // just past the previous laid-out character
    float x = 0;
    bool hasWord = false, prevWasSpace = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.styled.isTag) continue;
        const char32_t cp = item.styled.codePoint;
        if (cp == '\n') {
            // The newline belongs to the line it ends, so the spans cover the items without gaps.
            lines.push_back({lineBegin, i + 1});
            lineBegin = afterPrevious = i + 1;
            candidate = std::string::npos;
            x = 0;
            hasWord = prevWasSpace = false;
            continue;
        }
        const bool space = IsBreakingSpace(cp);
        if (!space) {
            // A word starts after a space. Since tags don't move afterPrevious, those between the
            // space and the word go with the word to the next line.
            if (prevWasSpace && hasWord) candidate = afterPrevious;
            // Only a non-space can cause a break, so spaces may hang past the edge. Requiring
            // hasWord lets a character wider than the whole width stand on a line alone.
            if (wrap && hasWord && x + item.advance > width + kFitSlack) {
                // Without a space to break at, the word itself is split: with advances of 1 and a
                // width of 3, "abcd" becomes "abc" and "d".
                const size_t next = candidate != std::string::npos ? candidate : afterPrevious;
                lines.push_back({lineBegin, next});
                lineBegin = next;
                candidate = std::string::npos;
                x = 0;
                hasWord = false;
                // Characters already passed that move to the new line must count towards its
                // width. In "a bcd" with a width of 3, the break comes at "c", and "b" is carried
                // over, so x restarts at 1.
                for (size_t k = next; k < i; ++k)
                    if (!items[k].styled.isTag) {
                        x += items[k].advance;
                        hasWord = hasWord || !IsBreakingSpace(items[k].styled.codePoint);
                    }
            }
            hasWord = true;
        }
        x += item.advance;
        prevWasSpace = space;
        afterPrevious = i + 1;
    }
    // Added even when nothing is left, so empty text has one line and "a\n" has two.
    lines.push_back({lineBegin, items.size()});
    return lines;
}

// Trailing blanks and tags are left out, so hanging spaces don't shift centred or right-aligned
// lines.
float LineWidth(const std::vector<Item>& items, Span span) {
    size_t end = span.end;
    while (end > span.begin &&
           (items[end - 1].styled.isTag || IsBlank(items[end - 1].styled.codePoint)))
        --end;
    float w = 0;
    for (size_t k = span.begin; k < end; ++k) w += items[k].advance;
    return w;
}

// The largest character sets the line's pitch and baseline; a line with only tags, or nothing,
// uses the fallback.
int LargestSize(const std::vector<Item>& items, Span span, int fallback) {
    int size = 0;
    for (size_t k = span.begin; k < span.end; ++k)
        if (!items[k].styled.isTag) size = std::max(size, items[k].styled.size);
    return size > 0 ? size : fallback;
}

// Anchors are numbered row by row, three to a row: 5, MiddleRight, gives column 2 and row 1.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

bool TextGenerator::Populate(std::string_view utf8, const TextGenerationSettings& settings) {
    if (!settings.font) {
        lines_.clear();
        characters_.clear();
        vertices_.clear();
        textSize_ = {};
        valid_ = false;
        return false;
    }
    // The generation is part of the key because a changed atlas makes the stored coordinates stale
    // even when the text is the same.
    if (valid_ && settings == lastSettings_ && utf8 == lastText_ &&
        generation_ == settings.font->AtlasGeneration())
        return true;
    // A layout can grow the atlas part-way and so stale its own earlier coordinates; the
    // glyphs are cached after one pass, so a second pass is stable.
    for (int pass = 0; pass < 3; ++pass) {
        const std::uint64_t before = settings.font->AtlasGeneration();
        Layout(utf8, settings);
        // If the first pass takes the generation from 4 to 5, its quads may be stale and a second
        // runs; that one starts and ends at 5, so the loop stops.
        if (settings.font->AtlasGeneration() == before) break;
    }
    generation_ = settings.font->AtlasGeneration();
    lastText_.assign(utf8);
    lastSettings_ = settings;
    valid_ = true;
    return true;
}

void TextGenerator::Layout(std::string_view utf8, const TextGenerationSettings& s) {
    lines_.clear();
    characters_.clear();
    vertices_.clear();
    const std::u32string text = DecodeUtf8(utf8);
    const std::vector<Item> items = Shapeless(text, s);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const std::vector<Span> spans = BreakLines(items, wrap, s.extents.width);
    const int baseSize = std::clamp(s.fontSize, 1, kMaxFontSize);

    struct Measured {
        Span span;
        int size;
        float pitch, width;
    };
    std::vector<Measured> kept;
    float total = 0, widest = 0;
    for (const Span& span : spans) {
        const int size = LargestSize(items, span, baseSize);
        const float pitch = s.font->Metrics(size).lineHeight * s.lineSpacing;
        // Drops the first line that doesn't fit and all after it. A height of 30 with a pitch of
        // 14 keeps two lines, 28 in all.
        if (s.verticalOverflow == VerticalWrapMode::Truncate &&
            total + pitch > s.extents.height + kFitSlack)
            break;
        kept.push_back({span, size, pitch, LineWidth(items, span)});
        total += pitch;
        widest = std::max(widest, kept.back().width);
    }
    textSize_ = {widest, total};

    const int row = Row(s.textAnchor), column = Column(s.textAnchor);
    // The top of the text block. In the middle row, with y 0, height 100 and total 40, it is 70,
    // leaving 30 above and below.
    float top = row == 0   ? s.extents.YMax()
                : row == 1 ? s.extents.y + (s.extents.height + total) / 2
                           : s.extents.y + total;
    top = std::nearbyint(top);
    int quads = 0;
    for (const Measured& line : kept) {
        // Both the first character and the first quad are stored, because tags count as characters
        // but have no quad.
        lines_.push_back({static_cast<int>(line.span.begin), quads, line.pitch, top});
        // Negative when an unwrapped line is too wide: centred text then sticks out on both sides,
        // right-aligned text on the left.
        const float slack = s.extents.width - line.width;
        float pen = std::nearbyint(s.extents.x + (column == 0   ? 0
                                                  : column == 1 ? slack / 2
                                                                : slack));
        const float baseline = std::nearbyint(top - s.font->Metrics(line.size).ascent);
        for (size_t k = line.span.begin; k < line.span.end; ++k) {
            const Item& item = items[k];
            characters_.push_back({{pen, top}, item.advance});
            if (item.styled.isTag) continue;
            const Color32 color = ToColor32(item.styled.color);
            // Spaces, newlines and missing glyphs keep this empty quad, so every non-tag character
            // placed has four vertices and quad n starts at vertex 4n.
            Vector2 tl{pen, baseline}, br{pen, baseline};
            Rect uv;
            if (item.glyph && item.glyph->width > 0) {
                tl = {pen + item.glyph->bearingX, baseline + item.glyph->bearingY};
                br = {tl.x + item.glyph->width, tl.y - item.glyph->height};
                uv = item.glyph->uv;
            }
            // Corners go top left, top right, bottom right, bottom left; the top ones take the
            // smaller uv.y.
            vertices_.push_back({tl, color, {uv.x, uv.y}});
            vertices_.push_back({{br.x, tl.y}, color, {uv.XMax(), uv.y}});
            vertices_.push_back({br, color, {uv.XMax(), uv.YMax()}});
            vertices_.push_back({{tl.x, br.y}, color, {uv.x, uv.YMax()}});
            ++quads;
            pen += item.advance;
        }
        top -= line.pitch;
    }
}

float TextGenerator::GetPreferredWidth(std::string_view utf8,
                                       const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    TextGenerationSettings s = settings;
    // Only newlines break lines now, so the result is the widest of them.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    TextGenerator scratch;
    scratch.Layout(utf8, s);
    return scratch.TextSize().x;
}

float TextGenerator::GetPreferredHeight(std::string_view utf8,
                                        const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    TextGenerationSettings s = settings;
    // The wrap mode is kept, so the height is that of the text wrapped to extents.width.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    TextGenerator scratch;
    // One pass is enough: an atlas change affects coordinates, and only the size is read.
    scratch.Layout(utf8, s);
    return scratch.TextSize().y;
}

}  // namespace platform

// Lays out a text for a font and a rectangle: line breaking, alignment and one glyph quad
// per character, in the layout space of the interface (units are pixels of the font size,
// y grows upwards, `extents` has its (x, y) at the bottom-left corner).
//
// Output of Populate(text):
//  - Characters(): one entry per code point of the text (markup included), up to the last
//    laid-out line: cursorPos is the pen position at the top of its line, charWidth its
//    advance (0 for markup and for code points no face maps).
//  - Vertices(): four per character that is not markup (see text_vertex.h for the corner
//    order). Blanks, line breaks and unmapped code points get a degenerate quad (four equal
//    corners on the baseline), so for text without markup quad i is character i.
//    Recognised rich-text tags produce no quads; with markup use Lines()[k].startQuadIdx.
//  - Lines(): startCharIdx (the code point where the line starts; markup between two
//    characters at a break belongs to the later line), startQuadIdx, height (line pitch:
//    the font's line height at the line's largest size times lineSpacing) and topY.
//
// Breaking: "\n" always breaks; with HorizontalWrapMode::Wrap a word that does not fit
// moves to the next line (spaces stay at the end of the line they follow and do not count
// for alignment), and a word wider than the whole width breaks between characters.
// With VerticalWrapMode::Truncate only lines that fit the height entirely are laid out.
// No shaping, no bidirectional reordering: the text is drawn in the order given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/geometry.h"
#include "platform/text_vertex.h"

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool richText = true;
    Color color = Color::White();
    Rect extents;
    friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

struct LineInfo {
    int startCharIdx = 0;
    int startQuadIdx = 0;
    float height = 0;
    float topY = 0;
};

struct CharInfo {
    Vector2 cursorPos;
    float charWidth = 0;
};

class TextGenerator {
  public:
    // Lays the text out unless the text, the settings and the font's atlas generation are
    // those of the last call. False without a font.
    bool Populate(std::string_view utf8, const TextGenerationSettings& settings);
    void Invalidate() { valid_ = false; }

    const std::vector<LineInfo>& Lines() const { return lines_; }
    const std::vector<CharInfo>& Characters() const { return characters_; }
    const std::vector<Vertex>& Vertices() const { return vertices_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    int QuadCount() const { return static_cast<int>(vertices_.size() / 4); }
    // Width of the widest line and the total height of the lines laid out.
    Vector2 TextSize() const { return textSize_; }
    // The atlas generation the quads' texture coordinates belong to.
    std::uint64_t AtlasGeneration() const { return generation_; }

    // The width the text needs unwrapped, and the height it needs wrapped to the settings'
    // width, with every line laid out.
    float GetPreferredWidth(std::string_view utf8, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view utf8, const TextGenerationSettings& settings);

  private:
    void Layout(std::string_view utf8, const TextGenerationSettings& settings);

    std::vector<LineInfo> lines_;
    std::vector<CharInfo> characters_;
    std::vector<Vertex> vertices_;
    Vector2 textSize_;
    std::uint64_t generation_ = 0;
    bool valid_ = false;
    std::string lastText_;
    TextGenerationSettings lastSettings_;
};

}  // namespace platform

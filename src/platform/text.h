// A label: text laid out by the text generator for this object's rectangle and drawn as one
// glyph quad per character over the font's atlas.
//
// The generator's result (lines, characters, quads) is kept for the rectangle the text was
// last laid out in; mesh modifiers on the object can rewrite the quads before drawing.
#pragma once

#include <string>
#include <string_view>

#include "platform/enum_codec.h"
#include "platform/graphic.h"
#include "platform/text_generator.h"

MIRELUNE_ENUM_NAMES(platform::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                    "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
MIRELUNE_ENUM_NAMES(platform::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic")
MIRELUNE_ENUM_NAMES(platform::HorizontalWrapMode, "Wrap", "Overflow")
MIRELUNE_ENUM_NAMES(platform::VerticalWrapMode, "Truncate", "Overflow")

namespace platform {

class Text : public Graphic {
    MIRELUNE_COMPONENT(Text)
  public:
    std::string text;
    std::string font;  // a font path; empty: defaultFont
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool supportRichText = true;

    // The font a text without one uses.
    static inline std::string defaultFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

    void SetText(std::string value) { text = std::move(value); }
    Font* fontAsset() const;
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;

    // Lays the text out for the current rectangle (cached while nothing changed) and returns
    // the generator with its lines, characters and quads.
    TextGenerator& cachedTextGenerator();
    float preferredWidth();
    // The height at the current width.
    float preferredHeight();

    const Texture* mainTexture() const override;
    DrawKind drawKind() const override { return DrawKind::Glyphs; }
    // Layout units per generator pixel; the generator already works in layout units.
    float pixelsPerUnit() const { return 1; }
    // The layout of what the last mesh showed (a drawing-time form of the text included),
    // for mesh modifiers that work line by line.
    const TextGenerator& drawnLayout() const { return generator_; }

    // Where an input caret before code point `index` of the text stands, in the rectangle's
    // space: its x, the top of its line and the line's height. False when nothing is laid out.
    struct CaretSpot {
        float x = 0, top = 0, height = 0;
    };
    virtual bool CaretAt(int index, CaretSpot& spot);
    // Whether the text is drawn right to left, so that the arrow keys move the other way.
    virtual bool ReadsRightToLeft() { return false; }
    // The caret spot at a boundary of a layout's characters: before character `index`, or
    // after the last one when `index` is past the end.
    static bool SpotInLayout(const TextGenerator& layout, int index, CaretSpot& spot);

  protected:
    void PopulateMesh(std::vector<Vertex>& mesh) override;
    // Lays out `shown` in place of the text (a drawing-time form of it, such as a case
    // change) with the same cache; false without a font.
    bool LayoutShown(std::string_view shown);
    // The same with settings already made for the current rectangle.
    bool LayoutShown(std::string_view shown, const TextGenerationSettings& settings);
    const TextGenerator& shownLayout() const { return generator_; }

  private:
    TextGenerator generator_;
    bool laidOut_ = false;   // false without a font: nothing to draw
    TextGenerator measure_;  // preferred sizes use their own, so the drawn layout stays cached
};

}  // namespace platform

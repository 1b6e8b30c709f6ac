/*
 * Turns a label's string and style fields into glyph quads, preferred sizes and caret positions.
 * The fields and the rectangle become generation settings, LayoutShown passes them to the
 * generator, and PopulateMesh copies the resulting quads. Drawing and caret queries share one
 * generator, while the preferred sizes use a second.
 */
#include "platform/text.h"

#include <algorithm>

#include "platform/font.h"
#include "platform/interface_assets.h"
#include "platform/layout_rect.h"

namespace platform {

MIRELUNE_REGISTER(Text, "Text", Graphic, t.Field("text", &Text::text); t.Field("font", &Text::font);
                  t.Field("fontSize", &Text::fontSize); t.Field("fontStyle", &Text::fontStyle);
                  t.Field("alignment", &Text::alignment);
                  t.Field("horizontalOverflow", &Text::horizontalOverflow);
                  t.Field("verticalOverflow", &Text::verticalOverflow);
                  t.Field("lineSpacing", &Text::lineSpacing);
                  t.Field("supportRichText", &Text::supportRichText);)

Font* Text::fontAsset() const {
    return InterfaceAssets::LoadFont(font.empty() ? defaultFont : font);
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = fontAsset();
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.textAnchor = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.richText = supportRichText;
    s.color = color;
    LayoutRect* r = rectTransform();
    Rect local = r ? r->rect() : Rect{};
    // The origin comes from the object's rectangle but the size from the caller, which lets the
    // preferred sizes pass zero for a side they leave open.
    s.extents = {local.x, local.y, extents.x, extents.y};
    return s;
}

TextGenerator& Text::cachedTextGenerator() {
    LayoutShown(text);
    return generator_;
}

bool Text::LayoutShown(std::string_view shown) {
    LayoutRect* r = rectTransform();
    Rect local = r ? r->rect() : Rect{};
    return LayoutShown(shown, GetGenerationSettings({local.width, local.height}));
}

bool Text::LayoutShown(std::string_view shown, const TextGenerationSettings& settings) {
    laidOut_ = generator_.Populate(shown, settings);
    return laidOut_;
}

float Text::preferredWidth() {
    auto s = GetGenerationSettings({0, 0});
    // The extents are zero wide here, so wrapping has to be off to measure the text's own width.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return s.font ? measure_.GetPreferredWidth(text, s) : 0;
}

float Text::preferredHeight() {
    LayoutRect* r = rectTransform();
    // The current width is kept because it decides where lines wrap; the zero height must not
    // truncate them, hence the overflow mode.
    auto s = GetGenerationSettings({r ? r->rect().width : 0, 0});
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s.font ? measure_.GetPreferredHeight(text, s) : 0;
}

bool Text::CaretAt(int index, CaretSpot& spot) {
    return SpotInLayout(cachedTextGenerator(), index, spot);
}

bool Text::SpotInLayout(const TextGenerator& layout, int index, CaretSpot& spot) {
    const auto& chars = layout.Characters();
    if (chars.empty() || layout.Lines().empty()) return false;
    const int last = static_cast<int>(chars.size()) - 1;
    const bool atEnd = index > last;
    // Past the end, the last character is used and its right edge gives x: with 5 characters,
    // index 5 takes character 4 plus its width. A negative index is treated as 0.
    const CharInfo& c = chars[static_cast<size_t>(atEnd ? last : std::max(index, 0))];
    spot.x = atEnd ? c.cursorPos.x + c.charWidth : c.cursorPos.x;
    spot.height = layout.Lines().front().height;
    for (const LineInfo& line : layout.Lines())
        if (line.startCharIdx <= (atEnd ? last : index)) spot.height = line.height;
    spot.top = c.cursorPos.y;
    return true;
}

const Texture* Text::mainTexture() const {
    Font* f = fontAsset();
    return f ? &f->AtlasTexture() : nullptr;
}

void Text::PopulateMesh(std::vector<Vertex>& mesh) {
    // The quads are copied, so changes to the mesh leave the cached ones intact. When the layout
    // fails, the mesh is left as it was.
    if (LayoutShown(text)) mesh.assign(generator_.Vertices().begin(), generator_.Vertices().end());
}

}  // namespace platform

/*
 * Helpers for screens: panel fading and alpha, rich-text styling, text measuring, alignment and
 * anchor mirroring, and setting label texts. Overloads lead to one function that does the work:
 * layout rectangles pass on their scene object, the styling variants end in the one that takes
 * this namespace's FontStyle, and a font is wrapped as a glyph lookup for measuring. SetText
 * offers the value to a localizer as its key first and writes it as plain text when that does not
 * succeed.
 */
#include "lib/utils/ui_util.h"

#include <algorithm>

#include "lib/utils/color_utiles.h"
#include "lib/utils/panel_alpha_effect.h"
#include "lib/utils/panel_fade_effect.h"
#include "platform/event_system.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/text_utf8.h"

namespace VelkStandardExt::UIUtil {

void SetFadeEnable(platform::SceneObject& panel, bool enabled) {
    // The effect is added when the panel has none, even if the call is to disable it.
    panel.GetOrAddComponent<PanelFadeEffect>()->SetEnabled(enabled);
}

// Accepts a null panel, which is logged and otherwise ignored.
void SetFadeEnable(platform::SceneObject* panel, bool enabled) {
    if (!panel) {
        platform::Log::Error("SetFadeEnable: no panel");
        return;
    }
    SetFadeEnable(*panel, enabled);
}

void SetPanelAlpha(platform::SceneObject& panel, float alphaValue) {
    panel.GetOrAddComponent<HUD::PanelAlphaEffect>()->SetAlpha(alphaValue);
}

void SetFadeEnable(platform::LayoutRect& panel, bool enabled) {
    SetFadeEnable(panel.gameObject(), enabled);
}

void SetPanelAlpha(platform::LayoutRect& panel, float alphaValue) {
    SetPanelAlpha(panel.gameObject(), alphaValue);
}

std::string Styling(const std::string& text, FontStyle style) {
    // An empty text gets no tags, so it stays empty for whoever tests it later.
    if (text.empty()) return text;
    switch (style) {
        case FontStyle::Bold:
            return "<b>" + text + "</b>";
        case FontStyle::Italic:
            return "<i>" + text + "</i>";
        case FontStyle::BoldAndItalic:
            // The tags close in reverse order to stay properly nested.
            return "<b><i>" + text + "</i></b>";
        case FontStyle::Normal:
            break;
    }
    return text;
}

std::string Styling(const std::string& text, bool bold, bool italic) {
    // Depends on the values of FontStyle: 1 for bold, 2 for italic and their sum 3 for both.
    return Styling(text, static_cast<FontStyle>((bold ? 1 : 0) + (italic ? 2 : 0)));
}

std::string Styling(const std::string& text, platform::FontStyle style) {
    // The cast needs both enums to number their styles alike.
    return Styling(text, static_cast<FontStyle>(static_cast<int>(style)));
}

std::string Styling(const std::string& text, platform::Color colour, bool bold, bool italic) {
    if (text.empty()) return text;
    // Colour is applied first, so the bold and italic tags end up outside it.
    return Styling(COLORUTILES::Coloring(text, platform::ToColor32(colour)), bold, italic);
}

float GetAlpha(const platform::Graphic& graphic) { return graphic.color.a; }

void SetAlpha(platform::Graphic& graphic, float alpha) { graphic.color.a = alpha; }

platform::TextAnchor RightAligned(platform::TextAnchor alignment) {
    using platform::TextAnchor;
    // The vertical part is kept. Centred and already right-aligned values come back unchanged, so
    // a second call has no effect.
    switch (alignment) {
        case TextAnchor::UpperLeft:
            return TextAnchor::UpperRight;
        case TextAnchor::MiddleLeft:
            return TextAnchor::MiddleRight;
        case TextAnchor::LowerLeft:
            return TextAnchor::LowerRight;
        default:
            return alignment;
    }
}

platform::TextAnchor LeftAligned(platform::TextAnchor alignment) {
    using platform::TextAnchor;
    switch (alignment) {
        case TextAnchor::UpperRight:
            return TextAnchor::UpperLeft;
        case TextAnchor::MiddleRight:
            return TextAnchor::MiddleLeft;
        case TextAnchor::LowerRight:
            return TextAnchor::LowerLeft;
        default:
            return alignment;
    }
}

void RightAlightText(platform::Text& text) { text.alignment = RightAligned(text.alignment); }
void LeftAlightText(platform::Text& text) { text.alignment = LeftAligned(text.alignment); }

namespace {

GlyphSource FontGlyphs(platform::Font& font, int size, platform::FontStyle style) {
    // The font is captured by reference, so the lookup must not outlive it.
    return [&font, size, style](char32_t cp) { return font.GetCharacterInfo(cp, size, style); };
}

// Lines end at "\r\n", "\r" or "\n"; a final break leaves a last, empty line.
template <class F>
void ForEachLine(const std::u32string& text, F&& line) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'\r' && text[i] != U'\n') continue;
        line(std::u32string_view(text).substr(start, i - start));
        // Skips the second half of "\r\n", which would otherwise count as another, empty line. In
        // "a\r\nb" the break is found at 1, i moves to 2 and the next line starts at 3.
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    line(std::u32string_view(text).substr(start));
}

}  // namespace

float GetTextWidth(std::string_view text, const GlyphSource& glyphs) {
    float width = 0;
    // A character without a glyph adds nothing here, whereas GetTextSize gives it a fixed advance.
    for (char32_t cp : platform::DecodeUtf8(text))
        if (auto info = glyphs(cp)) width += info->advance;
    return width;
}

float GetTextWidth(std::string_view text, platform::Font& font, int size,
                   platform::FontStyle style) {
    return GetTextWidth(text, FontGlyphs(font, size, style));
}

platform::Vector2 GetTextSize(std::string_view text, const GlyphSource& glyphs) {
    // The padding is added once to each line's width and once to its height. Two lines with
    // advances of 30 and 20 and glyph size 12 give 34 by 32, and an empty text still gives 4 by 4.
    constexpr float kMissingAdvance = 10, kPadding = 4;
    platform::Vector2 block{0, 0};
    ForEachLine(platform::DecodeUtf8(text), [&](std::u32string_view line) {
        float width = 0, height = 0;
        for (char32_t cp : line) {
            auto info = glyphs(cp);
            width += info ? info->advance : kMissingAdvance;
            if (info && info->size > height) height = static_cast<float>(info->size);
        }
        block.x = std::max(block.x, width + kPadding);
        block.y += height + kPadding;
    });
    return block;
}

platform::Vector2 GetTextSize(std::string_view text, platform::Font& font, int size,
                              platform::FontStyle style) {
    // Requested before measuring, because the glyph lookups follow at once.
    font.RequestCharactersInTexture(text, size, style);
    return GetTextSize(text, FontGlyphs(font, size, style));
}

platform::Vector2 WorldToCanvasPosition(const platform::LayoutRect& canvas,
                                        const platform::Camera& camera,
                                        platform::Vector3 position) {
    platform::Vector3 v = camera.WorldToViewportPoint(position);
    platform::Vector2 size = canvas.sizeDelta, pivot = canvas.pivot;
    // Scales the viewport point to the canvas size and moves the origin to the pivot: x 0.75 on a
    // width of 800 with pivot 0.5 gives 600 - 400 = 200.
    return {v.x * size.x - size.x * pivot.x, v.y * size.y - size.y * pivot.y};
}

bool IsPointerOverObject() {
    platform::EventSystem* events = platform::EventSystem::current();
    // Without a current event system the answer is false.
    return events && events->IsPointerOverObject();
}

namespace {

// The text localizer is a component of the localization layer, registered by name; it is
// reached through the registry so that this library does not depend on that layer.
platform::Component* TextLocalizerOf(const platform::Text& text) {
    const platform::TypeInfo* localizer = platform::TypeRegistry::Find("UITextLocalizer");
    // The type may not be registered; SetText then treats the text as having no localizer.
    if (!localizer) return nullptr;
    return text.gameObject().FindComponent(*localizer);
}

// Through its key setter when it has one (which applies the language at once), else the
// key field itself.
bool SetLocalizerKey(platform::Component& localizer, const std::string& key) {
    if (const auto* setKey = localizer.type().FindOperation("SetKey")) {
        platform::Result<platform::Task> ran = setKey->invoke(localizer, key);
        if (ran) return true;
        platform::Log::Error("SetText: " + localizer.gameObject().Path() + ": " + ran.error());
        // A setter that fails ends the attempt; the key field is not tried, and SetText writes the
        // plain text instead.
        return false;
    }
    if (const auto* field = localizer.type().FindField("m_key")) {
        platform::LoadContext context;
        platform::Status read = field->read(localizer, key, context);
        if (read) return true;
        platform::Log::Error("SetText: " + localizer.gameObject().Path() + ": " + read.error());
    }
    return false;
}

}  // namespace

void SetText(platform::Text& text, const std::string& value) {
    if (platform::Component* localizer = TextLocalizerOf(text))
        if (SetLocalizerKey(*localizer, value)) return;
    text.SetText(value);
}

void SetTextValue(platform::Text& text, const std::string& value) { SetText(text, value); }

void FlipAnchorHorizontaly(platform::LayoutRect& rect) {
    // Both old anchors are copied first, since each new x comes from the opposite old one.
    // Mirroring swaps the two, so 0.1 to 0.3 becomes 0.7 to 0.9 and the minimum stays the smaller.
    platform::Vector2 oldMin = rect.anchorMin, oldMax = rect.anchorMax;
    rect.anchorMin = {1 - oldMax.x, oldMin.y};
    rect.anchorMax = {1 - oldMin.x, oldMax.y};
}

}  // namespace VelkStandardExt::UIUtil

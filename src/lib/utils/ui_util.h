// Helpers for interface objects: panel fades and opacity, colour alpha, text alignment
// mirroring, rich-text styling, text measuring, world-to-canvas positions, localizable text
// writes and anchors.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/camera.h"
#include "platform/font.h"
#include "platform/geometry.h"
#include "platform/graphic.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"
#include "platform/text.h"

namespace VelkStandardExt::UIUtil {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// Fades the panel in (true) or out (false); a panel already showing or fading in is left
// alone, and a hidden panel asked to hide stays hidden.
void SetFadeEnable(platform::SceneObject& panel, bool enabled);
void SetFadeEnable(platform::SceneObject* panel, bool enabled);
void SetPanelAlpha(platform::SceneObject& panel, float alphaValue);
// The same through the panel's rectangle.
void SetFadeEnable(platform::LayoutRect& panel, bool enabled);
void SetPanelAlpha(platform::LayoutRect& panel, float alphaValue);

std::string Styling(const std::string& text, FontStyle style);
std::string Styling(const std::string& text, bool bold, bool italic);
std::string Styling(const std::string& text, platform::FontStyle style);
// Coloured first (COLORUTILES.Coloring, the colour in eight bits), then styled, so the style
// tags enclose the colour tag.
std::string Styling(const std::string& text, platform::Color colour, bool bold, bool italic);

// The alpha channel of the graphic's colour (not its renderer alpha).
float GetAlpha(const platform::Graphic& graphic);
void SetAlpha(platform::Graphic& graphic, float alpha);

// Mirror a left alignment to the right and a right one to the left; others stay.
void RightAlightText(platform::Text& text);
void LeftAlightText(platform::Text& text);
platform::TextAnchor RightAligned(platform::TextAnchor alignment);
platform::TextAnchor LeftAligned(platform::TextAnchor alignment);

// The glyph information of a character at the size and style asked for; nothing when the
// font has none.
using GlyphSource = std::function<std::optional<platform::GlyphInfo>(char32_t)>;

// The sum of the characters' advances; characters without glyph information add nothing.
float GetTextWidth(std::string_view text, platform::Font& font, int size,
                   platform::FontStyle style);
float GetTextWidth(std::string_view text, const GlyphSource& glyphs);
// The block of a text broken at "\r\n", "\r" and "\n": the widest line's advances + 4 by
// the sum of each line's largest glyph size + 4. A character without glyph information is 10
// wide and adds no height.
platform::Vector2 GetTextSize(std::string_view text, platform::Font& font, int size,
                              platform::FontStyle style);
platform::Vector2 GetTextSize(std::string_view text, const GlyphSource& glyphs);

// A world position as a point of the canvas rectangle, measured from its pivot.
platform::Vector2 WorldToCanvasPosition(const platform::LayoutRect& canvas,
                                        const platform::Camera& camera, platform::Vector3 position);

// Whether the pointer is over an interface object, as the current event system sees it.
bool IsPointerOverObject();

// Writes a text that may be localized: when the element carries a text localizer, the value
// becomes its key (and the element shows its translation); otherwise it is written as it is.
void SetText(platform::Text& text, const std::string& value);
void SetTextValue(platform::Text& text, const std::string& value);

void FlipAnchorHorizontaly(platform::LayoutRect& rect);

}  // namespace VelkStandardExt::UIUtil

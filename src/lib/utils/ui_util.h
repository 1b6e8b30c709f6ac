// Helpers for interface objects: panel fades and opacity, rich-text styling, anchors.
#pragma once

#include <string>

#include "platform/layout_rect.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::UIUtil {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// Fades the panel in (true) or out (false); a panel already showing or fading in is left
// alone, and a hidden panel asked to hide stays hidden.
void SetFadeEnable(platform::SceneObject& panel, bool enabled);
void SetFadeEnable(platform::SceneObject* panel, bool enabled);
void SetPanelAlpha(platform::SceneObject& panel, float alphaValue);

std::string Styling(const std::string& text, FontStyle style);
std::string Styling(const std::string& text, bool bold, bool italic);

void FlipAnchorHorizontaly(platform::LayoutRect& rect);

}  // namespace VelkStandardExt::UIUtil

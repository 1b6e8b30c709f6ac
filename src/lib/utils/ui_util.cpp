#include "lib/utils/ui_util.h"

#include "lib/utils/panel_alpha_effect.h"
#include "lib/utils/panel_fade_effect.h"
#include "platform/log.h"

namespace VelkStandardExt::UIUtil {

void SetFadeEnable(platform::SceneObject& panel, bool enabled) {
    panel.GetOrAddComponent<PanelFadeEffect>()->SetEnabled(enabled);
}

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

std::string Styling(const std::string& text, FontStyle style) {
    if (text.empty()) return text;
    switch (style) {
        case FontStyle::Bold:
            return "<b>" + text + "</b>";
        case FontStyle::Italic:
            return "<i>" + text + "</i>";
        case FontStyle::BoldAndItalic:
            return "<b><i>" + text + "</i></b>";
        case FontStyle::Normal:
            break;
    }
    return text;
}

std::string Styling(const std::string& text, bool bold, bool italic) {
    return Styling(text, static_cast<FontStyle>((bold ? 1 : 0) + (italic ? 2 : 0)));
}

void FlipAnchorHorizontaly(platform::LayoutRect& rect) {
    platform::Vector2 oldMin = rect.anchorMin, oldMax = rect.anchorMax;
    rect.anchorMin = {1 - oldMax.x, oldMin.y};
    rect.anchorMax = {1 - oldMin.x, oldMax.y};
}

}  // namespace VelkStandardExt::UIUtil

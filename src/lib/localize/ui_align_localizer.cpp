/*
 * Turns the direction of the current language into at most one mirroring of the layout. Enabling
 * applies the current language and then starts listening; both go through the same handler until
 * disabling stops the listener. `alignment` is the shared state: only a disagreement with the
 * wanted direction mirrors anything, and it is updated at once, so a second call for the same
 * direction changes nothing.
 */
#include "lib/localize/ui_align_localizer.h"

#include "lib/localize/language_code_util.h"
#include "lib/localize/localization.h"
#include "platform/portrait_layout.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::Localize {

MIRELUNE_REGISTER(UIAlignLocalizer, "UIAlignLocalizer", platform::Behaviour,
                  t.Field("alignment", &UIAlignLocalizer::alignment);
                  t.Field("rect", &UIAlignLocalizer::rect);
                  t.Field("childRects", &UIAlignLocalizer::childRects);
                  t.Field("localizedLanguage", &UIAlignLocalizer::localizedLanguage);)

void UIAlignLocalizer::Mirror(platform::LayoutRect& r) {
    // Both anchors are copied first because each new one is computed from the opposite old one.
    // Anchors 0.1 to 0.4 become 0.6 to 0.9, so the minimum stays below the maximum; a pivot of
    // 0.25 becomes 0.75.
    const platform::Vector2 oldMin = r.anchorMin, oldMax = r.anchorMax;
    r.anchorMin.x = 1 - oldMax.x;
    r.anchorMax.x = 1 - oldMin.x;
    r.pivot.x = 1 - r.pivot.x;
    r.anchoredPosition.x = -r.anchoredPosition.x;
    if (auto* portrait = r.gameObject().GetComponent<platform::PortraitLayout>())
        portrait->MirrorHorizontally();
}

void UIAlignLocalizer::OnPreLanguageChanged(LanguageCode language) {
    const bool rightToLeft = LanguageCodeUtil::GetLangDir(language) == LanguageDir::RightToLeft;
    localizedLanguage = rightToLeft ? LanguageDir::RightToLeft : LanguageDir::LeftToRight;
    const bool flip = (rightToLeft && alignment == Alignment::LeftToRight) ||
                      (!rightToLeft && alignment == Alignment::RightToLeft);
    if (!flip) return;
    alignment = rightToLeft ? Alignment::RightToLeft : Alignment::LeftToRight;
    // Listed children are mirrored instead of the own rectangle, never together with it.
    if (!childRects.empty()) {
        for (auto& child : childRects)
            if (auto* r = child.get()) Mirror(*r);
        return;
    }
    if (!rect) rect = platform::Ref<platform::LayoutRect>(GetComponent<platform::LayoutRect>());
    if (auto* own = rect.get()) Mirror(*own);
}

void UIAlignLocalizer::OnEnable() {
    OnPreLanguageChanged(Localization::Instance().CurrentLanguage());
    listener_.Listen([this](LanguageCode language) { OnPreLanguageChanged(language); });
}

void UIAlignLocalizer::OnDisable() { listener_.Stop(); }

}  // namespace VelkStandardExt::Localize

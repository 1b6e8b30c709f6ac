/*
 * Asks the localization table for the string under `key_` and puts it in the image's sprite, once
 * on enabling and again at each language change heard until the component is disabled.
 */
#include "lib/localize/ui_image_localizer.h"

#include "lib/localize/localization.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::Localize {

MIRELUNE_REGISTER(UIImageLocalizer, "UIImageLocalizer", platform::Behaviour,
                  t.Field("key_", &UIImageLocalizer::key_);)

void UIImageLocalizer::OnPreLanguageChanged(LanguageCode language) {
    auto* image = image_.get();
    if (!image) return;
    image->sprite = Localization::GetString(key_, gameObject().Path(), language);
}

void UIImageLocalizer::OnEnable() {
    if (!inited) {
        image_ = platform::Ref<platform::Image>(GetComponent<platform::Image>());
        // Set even when no image was found, so the search is not repeated.
        inited = true;
    }
    OnPreLanguageChanged(Localization::Instance().CurrentLanguage());
    listener_.Listen([this](LanguageCode language) { OnPreLanguageChanged(language); });
}

void UIImageLocalizer::OnDisable() { listener_.Stop(); }

}  // namespace VelkStandardExt::Localize

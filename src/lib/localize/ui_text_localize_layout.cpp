/*
 * Three components that adapt a text to the reading direction without translating it. Two of them
 * apply the current language when enabled and then listen until disabled; LocalizeLayout reads the
 * language on enabling and keeps no listener. UITextLocalizeLayout remembers the direction it last
 * applied, while UIDirectionalGlyph simply writes its string again each time.
 */
#include "lib/localize/ui_text_localize_layout.h"

#include "lib/localize/alignment_flip.h"
#include "lib/localize/language_code_util.h"
#include "lib/localize/localization.h"
#include "lib/utils/ui_util.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::Localize {

MIRELUNE_REGISTER(UITextLocalizeLayout, "UITextLocalizeLayout", platform::Behaviour,
                  t.Field("currentDir", &UITextLocalizeLayout::currentDir);)
MIRELUNE_REGISTER(LocalizeLayout, "LocalizeLayout", platform::Behaviour, )
MIRELUNE_REGISTER(UIDirectionalGlyph, "UIDirectionalGlyph", platform::Behaviour,
                  t.Field("leftToRight", &UIDirectionalGlyph::leftToRight);
                  t.Field("rightToLeft", &UIDirectionalGlyph::rightToLeft);)

void UITextLocalizeLayout::OnPreLanguageChanged(LanguageCode language) {
    auto* text = _text.get();
    const LanguageDir direction = LanguageCodeUtil::GetLangDir(language);
    // With no text, currentDir stays as it was, so it records only directions that were really
    // applied. An unchanged direction returns early, which leaves the alignment alone.
    if (!text || direction == currentDir) return;
    text->alignment = FlipAlignment(text->alignment, direction);
    currentDir = direction;
}

void UITextLocalizeLayout::OnEnable() {
    if (!init) {
        _text = platform::Ref<platform::Text>(GetComponent<platform::Text>());
        init = true;
    }
    // The language may have changed while the component was disabled and not listening, so it is
    // applied again on every enabling.
    OnPreLanguageChanged(Localization::Instance().CurrentLanguage());
    listener_.Listen([this](LanguageCode language) { OnPreLanguageChanged(language); });
}

void UITextLocalizeLayout::OnDisable() { listener_.Stop(); }

void UIDirectionalGlyph::OnPreLanguageChanged(LanguageCode language) {
    auto* text = GetComponent<platform::Text>();
    if (!text) return;
    const bool rightToLeft = LanguageCodeUtil::GetLangDir(language) == LanguageDir::RightToLeft;
    // The local flag hides the member of the same name, so `this->` is needed to reach the string.
    text->text = rightToLeft ? this->rightToLeft : leftToRight;
}

void UIDirectionalGlyph::OnEnable() {
    OnPreLanguageChanged(Localization::Instance().CurrentLanguage());
    listener_.Listen([this](LanguageCode language) { OnPreLanguageChanged(language); });
}

void UIDirectionalGlyph::OnDisable() { listener_.Stop(); }

void LocalizeLayout::OnEnable() {
    auto* text = GetComponent<platform::Text>();
    if (!text) return;
    const LanguageCode current = Localization::Instance().CurrentLanguage();
    if (LanguageCodeUtil::GetLangDir(current) == LanguageDir::RightToLeft)
        UIUtil::RightAlightText(*text);
    else
        UIUtil::LeftAlightText(*text);
}

}  // namespace VelkStandardExt::Localize

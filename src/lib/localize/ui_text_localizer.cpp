/*
 * Turns a text element's content into a key and shows that key's string for the language in use.
 * OnEnable takes the key from the element if none is set, applies the current language and starts
 * listening. OnPreLanguageChanged updates alignment, string and font, and keeps the string it
 * showed in `localizedStr`. Update compares the element with that copy to notice text set by other
 * code, and passes it to SetKey as a new key.
 */
#include "lib/localize/ui_text_localizer.h"

#include <utility>

#include "lib/arabic/text_helpers.h"
#include "lib/localize/alignment_flip.h"
#include "lib/localize/font_localizer.h"
#include "lib/localize/language_code_util.h"
#include "lib/localize/localization.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::Localize {

MIRELUNE_REGISTER(UITextLocalizer, "UITextLocalizer", platform::Behaviour,
                  t.Field("currentDir", &UITextLocalizer::currentDir);
                  t.Field("m_key", &UITextLocalizer::m_key);
                  t.Field("localizedStr", &UITextLocalizer::localizedStr);
                  t.Field("localizedLanguage", &UITextLocalizer::localizedLanguage);
                  t.Operation("SetKey", &UITextLocalizer::SetKey);)

platform::Text* UITextLocalizer::text() {
    if (!m_text) m_text = platform::Ref<platform::Text>(GetComponent<platform::Text>());
    return m_text.get();
}

std::string UITextLocalizer::currentFont() {
    platform::Text* element = text();
    return element ? element->font : std::string();
}

void UITextLocalizer::SetKey(std::string value) {
    if (value == m_key || !UTILES::IsLocalizable(value)) return;
    m_key = std::move(value);
    OnPreLanguageChanged(Localization::Instance().CurrentLanguage());
}

std::string UITextLocalizer::GetLocalizedString(LanguageCode language) {
    return Localization::GetString(m_key, gameObject().Path(), language);
}

void UITextLocalizer::OnPreLanguageChanged(LanguageCode language) {
    platform::Text* element = text();
    if (!element) return;
    // GetLocalizedFont is given the previous language, which the next line overwrites.
    const int old = localizedLanguage;
    localizedLanguage = static_cast<int>(language);
    const LanguageDir direction = LanguageCodeUtil::GetLangDir(language);
    if (direction != currentDir) {
        element->alignment = FlipAlignment(element->alignment, direction);
        currentDir = direction;
    }
    localizedStr = GetLocalizedString(language);
    element->font = FontLocalizer::GetLocalizedFont(language, *this, old);
    if (element->text != localizedStr) element->SetText(localizedStr);
}

void UITextLocalizer::OnEnable() {
    platform::Text* element = text();
    if (!element) return;
    if (m_key.empty()) SetKey(element->text);
    const LanguageCode current = Localization::Instance().CurrentLanguage();
    // If SetKey has just applied the key, localizedLanguage already equals the current language
    // and the work is not done twice.
    if (localizedLanguage != static_cast<int>(current)) OnPreLanguageChanged(current);
    listener_.Listen([this](LanguageCode language) { OnPreLanguageChanged(language); });
}

void UITextLocalizer::OnDisable() { listener_.Stop(); }

void UITextLocalizer::Update() {
    platform::Text* element = text();
    // As long as the element shows localizedStr nothing happens; a differing text reaches SetKey,
    // which drops it if it equals the key or is not localizable.
    if (element && element->text != localizedStr) SetKey(element->text);
}

}  // namespace VelkStandardExt::Localize

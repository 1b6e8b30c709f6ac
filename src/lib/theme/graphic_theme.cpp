/*
 * Keeps the current theme name in the preference store and reloads components when it or the
 * language changes. SetCurrent writes the name before it raises the shared event, so a listener
 * that calls Current reads the new one. Listeners are held only from OnEnable to OnDisable.
 */
#include "lib/theme/graphic_theme.h"

#include "lib/localize/localization.h"
#include "lib/theme/graphic_theme_set.h"
#include "platform/prefs.h"

namespace VelkStandardExt::Theme {

MIRELUNE_REGISTER(GraphicTheme, "GraphicTheme", platform::Behaviour, )

std::string GraphicTheme::ThemeDefaultValue() {
    const GraphicThemeSet* set = GraphicThemeSet::Instance();
    if (set && !set->AvailableThemes.empty()) return set->AvailableThemes.front();
    return _ThemeDefaultValue;
}

std::string GraphicTheme::Current() {
    return platform::Prefs::GetString(ThemePresKey, ThemeDefaultValue());
}

void GraphicTheme::SetCurrent(const std::string& theme) {
    if (theme == Current()) return;
    platform::Prefs::SetString(ThemePresKey, theme);
    OnThemeChanged().Invoke();
}

platform::Event<>& GraphicTheme::OnThemeChanged() {
    static platform::Event<> event;
    return event;
}

void GraphicTheme::Awake() { doLoad(); }

void GraphicTheme::OnEnable() {
    doLoad();
    themeListener_ = OnThemeChanged().AddListener([this] { doLoad(); });
    // Remembered so that OnDisable removes the listener from the store it was added to, even if
    // Instance() returns another by then.
    languageSource_ = &Localize::Localization::Instance();
    languageListener_ = languageSource_->OnLanguageChanged.AddListener([this] { doLoad(); });
}

void GraphicTheme::OnDisable() {
    OnThemeChanged().RemoveListener(themeListener_);
    if (languageSource_) languageSource_->OnLanguageChanged.RemoveListener(languageListener_);
    languageSource_ = nullptr;
}

}  // namespace VelkStandardExt::Theme

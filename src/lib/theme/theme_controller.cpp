/*
 * Passes theme requests to GraphicTheme and limits how often they are accepted. A request must
 * differ from the current theme; in the first second it is applied directly, later it must come
 * more than a second after the time in lastChangeTime and is announced first. While enabled, the
 * controller also forwards the language store's pre-change event.
 */
#include "lib/theme/theme_controller.h"

#include "lib/localize/localization.h"
#include "lib/theme/graphic_theme.h"
#include "platform/scene_object.h"
#include "platform/single_instance.h"
#include "platform/time.h"

namespace VelkStandardExt::Theme {

MIRELUNE_REGISTER(ThemeController, "ThemeController", platform::Behaviour,
                  t.Field("languageSelector", &ThemeController::languageSelector);)

ThemeController* ThemeController::instance_ = nullptr;

ThemeController* ThemeController::Instance() {
    if (instance_) return instance_;
    auto* object = platform::SceneObject::Create("ThemeController");
    return object->AddComponent<ThemeController>();
}

void ThemeController::Awake() { platform::ClaimInstance(instance_, this); }
void ThemeController::OnDestroy() { platform::ReleaseInstance(instance_, this); }

void ThemeController::changeTheme(const std::string& _nextThemeValue) {
    if (_nextThemeValue == GraphicTheme::Current()) return;
    const float now = static_cast<float>(platform::Time::realtimeSinceStartup());
    // The start-up choice (a stored or deployed theme) is no user request: no transition.
    if (now < 1) {
        GraphicTheme::SetCurrent(_nextThemeValue);
        return;
    }
    // A refused request is dropped and leaves lastChangeTime as it was: after a change at 1.5, one
    // at 2.2 is refused (0.7) and one at 2.7 accepted (1.2).
    if (now - lastChangeTime <= 1) return;
    nextThemeValue = _nextThemeValue;
    // Listeners run while Current still gives the old theme; the new name is already in
    // nextThemeValue.
    onPreThemeChanged.Invoke();
    GraphicTheme::SetCurrent(nextThemeValue);
    lastChangeTime = now;
}

void ThemeController::OnEnable() {
    auto& store = Localize::Localization::Instance();
    if (languageSelector) {
        const int current = store.LanguageIndex(store.CurrentLanguage());
        languageSelector->StartIndex = current;
        if (current != languageSelector->Index()) {
            languageSelector->index = current;
            languageSelector->IndexChanged();
        }
    }
    languageSource_ = &store;
    languageListener_ = store.OnPreLanguageChanged.AddListener(
        [this](Localize::LanguageCode) { onPreLanguageChanged.Invoke(); });
}

void ThemeController::OnDisable() {
    if (languageSource_) languageSource_->OnPreLanguageChanged.RemoveListener(languageListener_);
    languageSource_ = nullptr;
}

}  // namespace VelkStandardExt::Theme

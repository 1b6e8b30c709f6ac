// Switches the theme at the user's request, at most once a second, and passes the language
// store's pre-change notice on; it can also select the current language on a tab group.
#pragma once

#include <string>

#include "lib/hud/tab_buttons_group.h"
#include "lib/localize/language_code.h"
#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/ref.h"

namespace VelkStandardExt::Localize {
class Localization;
}

namespace VelkStandardExt::Theme {

class ThemeController : public platform::Behaviour {
    MIRELUNE_COMPONENT(ThemeController)
  public:
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> languageSelector;  // optional
    static ThemeController* instance_;
    platform::Event<> onPreThemeChanged;
    platform::Event<> onPreLanguageChanged;
    float lastChangeTime = 0;
    std::string nextThemeValue;

    // The existing controller, or a new one on an object "ThemeController".
    static ThemeController* Instance();
    void changeTheme(const std::string& _nextThemeValue);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    platform::ListenerId languageListener_ = 0;
    Localize::Localization* languageSource_ = nullptr;
};

}  // namespace VelkStandardExt::Theme

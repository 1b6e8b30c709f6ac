// Themed graphics: components that load their linked assets for the current theme and
// language when created, when activated, and after every change of either. The current
// theme is the folder name kept in the preference "CurrentTheme".
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/event.h"

namespace VelkStandardExt::Localize {
class Localization;
}

namespace VelkStandardExt::Theme {

class GraphicTheme : public platform::Behaviour {
    MIRELUNE_COMPONENT(GraphicTheme)
  public:
    static inline const std::string _ThemeDefaultValue = "Default";
    static constexpr const char* ThemePresKey = "CurrentTheme";

    // The first theme of the "GraphicThemeSet" asset, else "Default".
    static std::string ThemeDefaultValue();
    static std::string Current();
    // A new value is stored and raises OnThemeChanged; the present value does nothing.
    static void SetCurrent(const std::string& theme);
    static platform::Event<>& OnThemeChanged();

    // Applies the linked assets.
    virtual void doLoad() {}
    // Back to placeholder looks (authoring only).
    virtual void doClean() {}

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::ListenerId themeListener_ = 0;
    platform::ListenerId languageListener_ = 0;
    Localize::Localization* languageSource_ = nullptr;
};

}  // namespace VelkStandardExt::Theme

#include "lib/theme/graphic_theme.h"

#include "platform/prefs.h"

namespace VelkStandardExt::Theme {

std::string GraphicTheme::Current() {
    return platform::Prefs::GetString("CurrentTheme", ThemeDefaultValue);
}

void GraphicTheme::SetCurrent(const std::string& theme) {
    if (theme == Current()) return;
    platform::Prefs::SetString("CurrentTheme", theme);
    // FIXME: themed graphics and their asset sets are not built yet; nothing re-themes.
    onThemeChanged().Invoke();
}

platform::Event<>& GraphicTheme::onThemeChanged() {
    static platform::Event<> event;
    return event;
}

}  // namespace VelkStandardExt::Theme

// The current graphic theme, kept in the preference "CurrentTheme".
#pragma once

#include <string>

#include "platform/event.h"

namespace VelkStandardExt::Theme {

class GraphicTheme {
  public:
    static inline const std::string ThemeDefaultValue = "Default";

    static std::string Current();
    static void SetCurrent(const std::string& theme);
    // Raised after the theme has changed.
    static platform::Event<>& onThemeChanged();
};

}  // namespace VelkStandardExt::Theme

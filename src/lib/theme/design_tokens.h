// The look of the interface in one data asset, "DesignTokens": the type scale (font sizes by
// name) and, per theme, the palette (colours by role) and the button styles (a colour per
// control state and the role of the label's colour).
//
//   {"typeScale": {"body": 22, ...},
//    "themes": {"Default": {"colors": {"text": "#1B2330FF", ...},
//                           "buttons": {"primary": {"normal": ..., "highlighted": ...,
//                                                   "pressed": ..., "disabled": ...,
//                                                   "text": "onPrimary"}}}, ...}}
//
// A theme that lacks a role or a style takes the default theme's, so a new theme only lists
// what it changes.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/geometry.h"
#include "platform/result.h"

namespace VelkStandardExt::Theme {

struct ButtonStyle {
    platform::Color normal, highlighted, pressed, disabled;
    std::string text;  // colour role of the label
};

class DesignTokens {
  public:
    static constexpr const char* kAssetName = "DesignTokens";

    struct Palette {
        std::string theme;
        std::map<std::string, platform::Color> colors;
        std::map<std::string, ButtonStyle> buttons;
    };
    std::map<std::string, int> typeScale;
    std::map<std::string, Palette> themes;

    // The asset, loaded on first use and kept; null when the store has none (a damaged one
    // is logged once).
    static const DesignTokens* Instance();
    static platform::Result<DesignTokens> Parse(const std::string& jsonText);

    std::optional<platform::Color> color(const std::string& theme, const std::string& role) const;
    const ButtonStyle* button(const std::string& theme, const std::string& style) const;
    std::optional<int> fontSize(const std::string& style) const;

  private:
    const Palette* palette(const std::string& theme) const;
};

}  // namespace VelkStandardExt::Theme

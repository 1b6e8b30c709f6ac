/*
 * Parses the design tokens, a type scale plus colours and button styles for each theme, and
 * answers lookups in them. FromJson calls ReadPalette, which calls ReadButton and ReadColor, each
 * handing a dotted path down, so the first error ends the parse and says where it is. Instance
 * reads the shipped asset and Parse reads a given text, but both go through FromJson and so follow
 * the same rules. Colour and button lookups try the asked theme and then the default one.
 */
#include "lib/theme/design_tokens.h"

#include <nlohmann/json.hpp>

#include "lib/theme/graphic_theme.h"
#include "platform/field_codec.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace VelkStandardExt::Theme {

namespace {

using platform::Failure;
using platform::Result;

// An empty string means success, so callers test the returned text and not `out`.
std::string ReadColor(const nlohmann::json& json, const std::string& where, platform::Color& out) {
    if (!platform::ParseColor(json, out)) return where + ": expected a colour \"#RRGGBBAA\"";
    return {};
}

// All four state colours and the label's role are required. A bad value is reported with its full
// path, such as "themes.Dark.buttons.primary.pressed".
Result<ButtonStyle> ReadButton(const nlohmann::json& json, const std::string& where) {
    if (!json.is_object()) return Failure{where + ": expected an object"};
    ButtonStyle style;
    // Pairs each key with the field it fills, so one loop gives every state the same checks and
    // messages.
    const std::pair<const char*, platform::Color*> states[] = {{"normal", &style.normal},
                                                               {"highlighted", &style.highlighted},
                                                               {"pressed", &style.pressed},
                                                               {"disabled", &style.disabled}};
    for (auto [key, colour] : states) {
        auto it = json.find(key);
        if (it == json.end()) return Failure{where + ": no " + key + " colour"};
        if (auto error = ReadColor(*it, where + "." + key, *colour); !error.empty())
            return Failure{error};
    }
    auto text = json.find("text");
    if (text == json.end() || !text->is_string())
        return Failure{where + ": expected the label's colour role in \"text\""};
    // Kept as a role name and not looked up here, so parsing does not notice a role that no
    // palette defines.
    style.text = text->get<std::string>();
    return style;
}

Result<DesignTokens::Palette> ReadPalette(const std::string& theme, const nlohmann::json& json) {
    if (!json.is_object()) return Failure{"themes." + theme + ": expected an object"};
    DesignTokens::Palette palette{theme, {}, {}};
    // Both sections are optional: a theme without them gets empty maps, and its lookups then end
    // in the default theme.
    if (auto colors = json.find("colors"); colors != json.end()) {
        if (!colors->is_object()) return Failure{"themes." + theme + ".colors: expected an object"};
        for (auto& [role, value] : colors->items()) {
            platform::Color c;
            if (auto error = ReadColor(value, "themes." + theme + ".colors." + role, c);
                !error.empty())
                return Failure{error};
            palette.colors[role] = c;
        }
    }
    if (auto buttons = json.find("buttons"); buttons != json.end()) {
        if (!buttons->is_object())
            return Failure{"themes." + theme + ".buttons: expected an object"};
        for (auto& [name, value] : buttons->items()) {
            auto style = ReadButton(value, "themes." + theme + ".buttons." + name);
            if (!style) return Failure{style.error()};
            palette.buttons[name] = *style;
        }
    }
    return palette;
}

Result<DesignTokens> FromJson(const nlohmann::json& json) {
    if (!json.is_object()) return Failure{"expected an object"};
    DesignTokens tokens;
    if (auto scale = json.find("typeScale"); scale != json.end()) {
        if (!scale->is_object()) return Failure{"typeScale: expected an object"};
        for (auto& [name, size] : scale->items()) {
            // The type is tested first, so get<int> runs only on an integer. Values such as 14.5,
            // "14" and 0 are all refused.
            if (!size.is_number_integer() || size.get<int>() <= 0)
                return Failure{"typeScale." + name + ": expected a font size in points"};
            tokens.typeScale[name] = size.get<int>();
        }
    }
    if (auto themes = json.find("themes"); themes != json.end()) {
        if (!themes->is_object()) return Failure{"themes: expected an object"};
        for (auto& [theme, value] : themes->items()) {
            auto palette = ReadPalette(theme, value);
            if (!palette) return Failure{palette.error()};
            tokens.themes[theme] = std::move(*palette);
        }
    }
    return tokens;
}

}  // namespace

const DesignTokens* DesignTokens::Instance() {
    // Having no token file is a valid state and gives null without a log entry, unlike a file that
    // fails to load.
    if (!platform::Resources::Exists(std::string(kAssetName) + ".json")) return nullptr;
    auto tokens = platform::Resources::LoadAsset<DesignTokens>(kAssetName, FromJson);
    if (!tokens) {
        // Remembers the last error, so repeated calls on the same broken file log it once, while a
        // different error is logged again.
        static std::string reported;
        if (reported != tokens.error()) platform::Log::Error(tokens.error());
        reported = tokens.error();
        return nullptr;
    }
    return *tokens;
}

Result<DesignTokens> DesignTokens::Parse(const std::string& jsonText) {
    // The last argument turns exceptions off; malformed text then comes back as a discarded value.
    auto json = nlohmann::json::parse(jsonText, nullptr, false);
    if (json.is_discarded()) return Failure{"not JSON"};
    return FromJson(json);
}

// The pointer leads into this object's own map, so it must not be kept longer than the tokens.
const DesignTokens::Palette* DesignTokens::palette(const std::string& theme) const {
    auto it = themes.find(theme);
    return it == themes.end() ? nullptr : &it->second;
}

std::optional<platform::Color> DesignTokens::color(const std::string& theme,
                                                   const std::string& role) const {
    // If "Dark" has no "surface" colour, the default theme's one is returned. An unknown theme has
    // no palette and is skipped, so it behaves like the default theme.
    for (const Palette* p : {palette(theme), palette(GraphicTheme::ThemeDefaultValue())}) {
        if (!p) continue;
        if (auto it = p->colors.find(role); it != p->colors.end()) return it->second;
    }
    return std::nullopt;
}

// The style comes whole from one theme: states are not mixed between the asked theme and the
// default.
const ButtonStyle* DesignTokens::button(const std::string& theme, const std::string& style) const {
    for (const Palette* p : {palette(theme), palette(GraphicTheme::ThemeDefaultValue())}) {
        if (!p) continue;
        if (auto it = p->buttons.find(style); it != p->buttons.end()) return &it->second;
    }
    return nullptr;
}

// The scale belongs to no theme, so there is no fallback, and an unknown style gives no value
// rather than a default size.
std::optional<int> DesignTokens::fontSize(const std::string& style) const {
    auto it = typeScale.find(style);
    if (it == typeScale.end()) return std::nullopt;
    return it->second;
}

}  // namespace VelkStandardExt::Theme

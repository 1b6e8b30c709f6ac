/*
 * Turns the theme list asset into a GraphicThemeSet and checks its shape on the way. Stored assets
 * and plain text go through the same converter, so both obey the same rules. A failure travels as
 * a message, which Instance logs, unless it repeats the last one, before it answers null.
 */
#include "lib/theme/graphic_theme_set.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/resources.h"

namespace VelkStandardExt::Theme {

namespace {

platform::Result<GraphicThemeSet> FromJson(const nlohmann::json& json) {
    GraphicThemeSet set;
    if (!json.is_object()) return platform::Failure{"expected an object"};
    auto it = json.find("AvailableThemes");
    // Without the key the built-in names Default and Fancy stay; an empty array leaves an empty
    // list.
    if (it == json.end()) return set;
    if (!it->is_array()) return platform::Failure{"AvailableThemes: expected an array of texts"};
    set.AvailableThemes.clear();
    for (const auto& theme : *it) {
        if (!theme.is_string() || theme.get<std::string>().empty())
            return platform::Failure{"AvailableThemes: expected folder names"};
        set.AvailableThemes.push_back(theme.get<std::string>());
    }
    return set;
}

}  // namespace

const GraphicThemeSet* GraphicThemeSet::Instance() {
    if (!platform::Resources::Exists(std::string(kAssetName) + ".json")) return nullptr;
    auto set = platform::Resources::LoadAsset<GraphicThemeSet>(kAssetName, FromJson);
    if (!set) {
        // Every themed graphic asks on every load: say it once.
        static std::string reported;
        if (reported != set.error()) platform::Log::Error(set.error());
        reported = set.error();
        return nullptr;
    }
    return *set;
}

platform::Result<GraphicThemeSet> GraphicThemeSet::Parse(const std::string& jsonText) {
    // With false as the third argument bad text raises no exception but gives a discarded value.
    auto json = nlohmann::json::parse(jsonText, nullptr, false);
    if (json.is_discarded()) return platform::Failure{"not JSON"};
    return FromJson(json);
}

}  // namespace VelkStandardExt::Theme

/*
 * Finds the font a text should take when its language changes. The static calls pass the text's
 * present font to LocalizedFont on the shared instance, which Instance loads through FromJson on
 * first use. LocalizedFont looks for a family whose font for the old language is the present one
 * and returns that family's font for the new language.
 */
#include "lib/localize/font_localizer.h"

#include <nlohmann/json.hpp>

#include "lib/localize/language_code_util.h"
#include "lib/localize/localization.h"
#include "lib/localize/ui_text_localizer.h"
#include "platform/font.h"
#include "platform/interface_assets.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace VelkStandardExt::Localize {
namespace {

struct State {
    std::optional<FontLocalizer> instance;
};

State& TheState() {
    static State state;
    return state;
}

// The file a font path loads, so that two spellings of one font compare equal.
std::string FontFile(const std::string& path) {
    const std::string& wanted = path.empty() ? platform::Text::defaultFont : path;
    platform::Font* font = platform::InterfaceAssets::LoadFont(wanted);
    return font ? font->Path() : wanted;
}

// Equal paths skip the font loading that FontFile needs.
bool SameFont(const std::string& a, const std::string& b) {
    if (a == b) return true;
    return FontFile(a) == FontFile(b);
}

}  // namespace

std::optional<std::string> FontLocalizer::FontClassify::GetFont(int index) const {
    if (index < 0 || index >= static_cast<int>(fonts.size())) return std::nullopt;
    const std::string& font = fonts[static_cast<std::size_t>(index)];
    if (font.empty()) return std::nullopt;
    return font;
}

std::optional<FontLocalizer> FontLocalizer::FromJson(std::string_view text, std::string& error) {
    const std::string where = platform::Resources::DisplayName(std::string(kAssetName) + ".json");
    const auto json = nlohmann::json::parse(text, nullptr, false);
    // The key is checked before the list is read, because operator[] on a const JSON object
    // requires it to exist. The parser is told not to throw, so bad text arrives as a discarded
    // value.
    if (json.is_discarded() || !json.is_object() || !json.contains("fonts") ||
        !json["fonts"].is_array()) {
        error = where + ": not an object with a \"fonts\" list";
        return std::nullopt;
    }
    FontLocalizer families;
    for (const auto& entry : json["fonts"]) {
        FontClassify family;
        // One malformed family rejects the whole asset; is_object comes first because value()
        // throws on anything else.
        if (!entry.is_object() || !entry.value("fonts", nlohmann::json()).is_array()) {
            error = where + ": a family without a \"fonts\" list";
            return std::nullopt;
        }
        family.name = entry.value("name", std::string());
        // A new FontClassify starts with four empty entries; left in, they would push the first
        // font to position 4.
        family.fonts.clear();
        // An entry that is not a string becomes an empty path instead of being dropped, so later
        // fonts keep their language positions.
        for (const auto& font : entry["fonts"])
            family.fonts.push_back(font.is_string() ? font.get<std::string>() : std::string());
        families.fonts.push_back(std::move(family));
    }
    return families;
}

const FontLocalizer& FontLocalizer::Instance() {
    State& state = TheState();
    if (state.instance) return *state.instance;
    std::string error;
    auto text = platform::Resources::LoadText(std::string(kAssetName) + ".json");
    if (text)
        state.instance = FromJson(*text, error);
    else
        error = text.error();
    // The empty instance is kept, so a failed load is logged once and not tried again on each
    // call.
    if (!state.instance) {
        platform::Log::Error(error);
        state.instance.emplace();
        state.instance->fonts.clear();
    }
    return *state.instance;
}

// Passing nullopt makes the next Instance call load the asset again. References from earlier
// Instance calls do not survive a reset.
void FontLocalizer::SetInstanceForTests(std::optional<FontLocalizer> families) {
    TheState().instance = std::move(families);
}

std::string FontLocalizer::LocalizedFont(LanguageCode language, const std::string& presentFont,
                                         int oldLanguage) const {
    const Localization& store = Localization::Instance();
    const int n = store.LanguageIndex(language);
    int o = oldLanguage < 0 ? store.LanguageIndex(LanguageCode::EN)
                            : store.LanguageIndex(static_cast<LanguageCode>(oldLanguage));
    for (const FontClassify& family : fonts) {
        const auto old = family.GetFont(o);
        const auto next = family.GetFont(n);
        // The first family that matches decides. One without a font for either language is passed
        // over, and the search goes on.
        if (!old || !next || !SameFont(*old, presentFont)) continue;
        if (platform::InterfaceAssets::LoadFont(*next)) return *next;
        const auto latin = family.GetFont(store.LanguageIndex(LanguageCode::EN));
        platform::Log::Error("font " + *next + " of family " + family.name + " for " +
                             LanguageCodeUtil::ToLanguageString(language) +
                             " did not load; the family's Latin font stands in");
        // Without an English entry the text keeps its present font.
        return latin ? *latin : presentFont;
    }
    return presentFont;
}

std::string FontLocalizer::GetLocalizedFont(LanguageCode language, UITextLocalizer& textLocalizer,
                                            int oldLanguage) {
    return Instance().LocalizedFont(language, textLocalizer.currentFont(), oldLanguage);
}

std::string FontLocalizer::GetLocalizedFont(LanguageCode language, UITextLocalizer& textLocalizer) {
    return GetLocalizedFont(language, textLocalizer, textLocalizer.localizedLanguage);
}

}  // namespace VelkStandardExt::Localize

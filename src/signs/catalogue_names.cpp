/*
 * Turns an Arabic catalogue name into text for a label or for search matching. Each path asks the
 * localization table for the key behind the Arabic text, then for that key's string in the wanted
 * language. A missing or empty key falls back to the Arabic name, so an untranslated sign can
 * still be shown and found.
 */
#include "signs/catalogue_names.h"

#include <algorithm>

#include "lib/arabic/text_helpers.h"
#include "lib/localize/localization.h"
#include "lib/localize/universal_text.h"

using VelkStandardExt::Localize::LanguageCode;
using VelkStandardExt::Localize::Localization;

namespace catalogue_names {

std::string Display(const std::string& arabicName, const platform::SceneObject& element) {
    Localization& store = Localization::Instance();
    if (store.CurrentLanguage() != LanguageCode::AR) {
        const auto key = store.GetKeyFromArabic(arabicName);
        if (key && !key->empty()) return Localization::GetString(*key, element);
    }
    return arabicName;
}

std::string Searchable(const std::string& arabicName) {
    Localization& store = Localization::Instance();
    if (store.CurrentLanguage() == LanguageCode::AR) return arabicName;
    const auto key = store.GetKeyFromArabic(arabicName);
    if (!key || key->empty()) return arabicName;
    // The final false keeps a search from adding keys to the table, unlike the lookup in Display.
    return Localization::GetString(*key, "", store.CurrentLanguage(), false);
}

std::vector<std::string> SearchableInEveryLanguage(const std::string& arabicName) {
    // Seeding the list here puts the current language's name first; later names pass through add,
    // which drops empty ones and repeats.
    std::vector<std::string> names{Searchable(arabicName)};
    Localization& store = Localization::Instance();
    const auto key = store.GetKeyFromArabic(arabicName);
    auto add = [&names](std::string name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    // With Arabic current, or no key, this equals the first entry and is dropped; otherwise it
    // becomes the second.
    add(arabicName);
    if (key && !key->empty())
        for (LanguageCode language : store.languages())
            if (language != LanguageCode::AR)
                add(Localization::GetString(*key, "", language, false));
    return names;
}

void Show(platform::Text& label, const std::string& arabicName) {
    std::string shown = Display(arabicName, label.gameObject());
    if (auto* universal = dynamic_cast<VelkStandardExt::Arabize::UniversalText*>(&label)) {
        universal->charCase = VelkStandardExt::Arabize::CharCase::titleCase;
        label.SetText(std::move(shown));  // it shapes Arabic itself when drawn
    } else {
        // A plain text gets its Arabic shaped here, once; Display returns it unshaped.
        label.SetText(VelkStandardExt::UTILES::ToArabic(shown));
    }
}

}  // namespace catalogue_names

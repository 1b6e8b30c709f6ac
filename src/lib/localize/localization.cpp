/*
 * Builds the table in memory: the entries in order, plus two hash indexes that lead from a key or
 * an Arabic text to a position in that list. The constructor passes its items through AppendItem,
 * which keeps list and indexes in step.
 */
#include "lib/localize/localization.h"

#include <algorithm>
#include <utility>

namespace VelkStandardExt::Localize {

const std::vector<LanguageCode>& Localization::DefaultLanguages() {
    static const std::vector<LanguageCode> languages = {
        LanguageCode::EN, LanguageCode::AR, LanguageCode::UR, LanguageCode::HI, LanguageCode::FIL};
    return languages;
}

Localization::Localization() : languages_(DefaultLanguages()) {}

Localization::Localization(std::vector<LanguageCode> languages, std::vector<LocalizationItem> items)
    : languages_(std::move(languages)) {
    Items_.reserve(items.size());
    for (auto& item : items) AppendItem(std::move(item));
}

int Localization::LanguageIndex(LanguageCode language) const {
    const auto found = std::find(languages_.begin(), languages_.end(), language);
    return found == languages_.end() ? -1 : static_cast<int>(found - languages_.begin());
}

std::optional<std::string> Localization::GetKeyFromArabic(std::string_view arabicText) const {
    const auto found = arabicDic_.find(arabicText);
    if (found == arabicDic_.end()) return std::nullopt;
    return Items_[found->second].Key;
}

// Both indexes keep the first entry for a text, which is what a walk of Items in order
// would find.
void Localization::AppendItem(LocalizationItem item) {
    // This is the index the entry will have after push_back. The move comes last because both
    // indexes still read the item, and stored positions stay valid when the vector reallocates.
    const std::size_t position = Items_.size();
    itemDic_.emplace(item.Key, position);
    // Column 1 is the Arabic one; an entry with fewer than two strings is left out of this index.
    if (item.Strings.size() > 1) arabicDic_.emplace(item.Strings[1], position);
    Items_.push_back(std::move(item));
}

}  // namespace VelkStandardExt::Localize

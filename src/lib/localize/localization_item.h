// One entry of the localization table.
#pragma once

#include <string>
#include <vector>

namespace VelkStandardExt::Localize {

struct LocalizationItem {
    std::string Key;                   // unique in the table
    std::vector<std::string> Strings;  // one text per language, in the store's language order
    std::string Description;           // a note for translators, or who asked for a new key

    bool operator==(const LocalizationItem&) const = default;
};

}  // namespace VelkStandardExt::Localize

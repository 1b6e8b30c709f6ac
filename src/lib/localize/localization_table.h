// The authoring form of the localization table: tab-separated text, one row per key.
//
//   key <TAB> EN <TAB> AR <TAB> ... <TAB> description
//
// The header names the language columns by code identifier, in the order of the store's
// languages (AR must be the second). Blank lines and lines starting with "#" are ignored.
// In a cell, "\n", "\t" and "\\" stand for a line feed, a tab and a backslash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/localize/language_code.h"
#include "lib/localize/localization_item.h"

namespace VelkStandardExt::Localize {

struct TableProblem {
    int line = 0;  // 1-based line of the table
    std::string message;
    bool warning = false;  // reported, but the table is still usable
};

struct LocalizationTable {
    std::vector<LanguageCode> languages;
    std::vector<LocalizationItem> items;
    std::vector<TableProblem> problems;

    bool HasErrors() const;
};

LocalizationTable ParseLocalizationTable(std::string_view text);

}  // namespace VelkStandardExt::Localize

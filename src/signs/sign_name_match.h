// Matching a typed query against sign names the way people type them: letter case aside,
// and in Arabic without regard to vowel marks, tatweel, the alef forms, ta marbuta against
// ha, or alef maqsura against ya. A plain case-blind substring match always counts too.
#pragma once

#include <string>
#include <string_view>

struct SearchKey {
    std::u32string lowered;  // case folded only
    std::u32string folded;   // case folded and Arabic spelling variants merged
};

SearchKey MakeSearchKey(std::string_view utf8);

// Whether `name` contains `query` (both made by MakeSearchKey).
bool SearchKeyContains(const SearchKey& name, const SearchKey& query);

/*
 * Converts language codes to and from identifiers and stored integers, using the code's value as
 * its position in the identifier table.
 */
#include "lib/localize/language_code.h"

#include "lib/localize/language_code_tables.h"

namespace VelkStandardExt::Localize {

std::string_view LanguageCodeName(LanguageCode code) {
    const auto value = static_cast<std::int32_t>(code);
    if (value < 0 || value >= kLanguageCodeCount) return {};
    return detail::kCodeIdentifiers[value];
}

std::optional<LanguageCode> LanguageCodeFromName(std::string_view name) {
    // The match is exact, so "ar" does not find AR.
    for (int i = 0; i < kLanguageCodeCount; ++i) {
        if (detail::kCodeIdentifiers[i] == name) return static_cast<LanguageCode>(i);
    }
    return std::nullopt;
}

std::optional<LanguageCode> LanguageCodeFromInt(std::int64_t value) {
    // Checked at 64 bits, before narrowing: 4294967301 would otherwise turn into 5, the code AR.
    if (value < 0 || value >= kLanguageCodeCount) return std::nullopt;
    return static_cast<LanguageCode>(value);
}

}  // namespace VelkStandardExt::Localize

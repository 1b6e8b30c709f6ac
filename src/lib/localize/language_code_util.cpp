/*
 * Maps language codes to display names and back through one table indexed by the numeric code, and
 * derives the writing direction from the same numbers. Both conversions always answer: unusable
 * input gives "unknown" one way and EN the other.
 */
#include "lib/localize/language_code_util.h"

#include "lib/localize/language_code_tables.h"
#include "lib/localize/localize_log.h"

namespace VelkStandardExt::Localize {

std::string LanguageCodeUtil::ToLanguageString(LanguageCode code) {
    const auto value = static_cast<std::int32_t>(code);
    if (value < 0 || value >= kLanguageCodeCount) return "unknown";
    return std::string(detail::kCodeDisplayNames[value]);
}

LanguageDir LanguageCodeUtil::GetLangDir(LanguageCode code) {
    const auto value = static_cast<std::int32_t>(code);
    // This relies on the codes from AR to AR_QA being consecutive; a code inserted between them
    // would also become right to left.
    const bool arabic = value >= static_cast<std::int32_t>(LanguageCode::AR) &&
                        value <= static_cast<std::int32_t>(LanguageCode::AR_QA);
    return arabic || code == LanguageCode::UR ? LanguageDir::RightToLeft : LanguageDir::LeftToRight;
}

LanguageCode LanguageCodeUtil::ToLanguageCode(std::string_view name) {
    if (name != "unknown") {
        for (int i = 0; i < kLanguageCodeCount; ++i) {
            if (detail::kCodeDisplayNames[i] == name) return static_cast<LanguageCode>(i);
        }
    }
    LogError(std::string(" not able to find language ") + std::string(name));
    return LanguageCode::EN;
}

}  // namespace VelkStandardExt::Localize

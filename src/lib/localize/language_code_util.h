// Display names and writing directions of the language codes.
#pragma once

#include <string>
#include <string_view>

#include "lib/localize/language_code.h"

namespace VelkStandardExt::Localize {

class LanguageCodeUtil {
  public:
    // The display name of a code; "unknown" for any value outside the enumeration.
    static std::string ToLanguageString(LanguageCode code);

    // RightToLeft for the Arabic codes (AR to AR_QA) and for UR.
    static LanguageDir GetLangDir(LanguageCode code);

    // The lowest code with exactly this display name; EN, with an error logged, for a name
    // that no code has ("unknown" included).
    static LanguageCode ToLanguageCode(std::string_view name);
};

}  // namespace VelkStandardExt::Localize

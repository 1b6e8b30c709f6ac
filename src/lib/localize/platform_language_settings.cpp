#include "lib/localize/platform_language_settings.h"

#include <limits>

#include "platform/device.h"
#include "platform/prefs.h"

namespace VelkStandardExt::Localize {
namespace {

// Language codes are small; anything outside int is not one and falls back like one.
int ToInt(std::int64_t value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return -1;
    }
    return static_cast<int>(value);
}

}  // namespace

bool PlatformLanguageSettings::SystemLanguageIsArabic() const {
    return platform::Device::systemLanguage() == "ar";
}

std::int64_t PlatformLanguageSettings::GetInt(std::string_view key,
                                              std::int64_t defaultValue) const {
    return platform::Prefs::GetInt(key, ToInt(defaultValue));
}

void PlatformLanguageSettings::SetInt(std::string_view key, std::int64_t value) {
    platform::Prefs::SetInt(key, ToInt(value));
}

}  // namespace VelkStandardExt::Localize

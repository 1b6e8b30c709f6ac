// The language settings of the running application: the preference store and the device's
// system language.
#pragma once

#include "lib/localize/language_settings.h"

namespace VelkStandardExt::Localize {

class PlatformLanguageSettings : public LanguageSettings {
  public:
    bool SystemLanguageIsArabic() const override;
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue) const override;
    void SetInt(std::string_view key, std::int64_t value) override;
};

}  // namespace VelkStandardExt::Localize

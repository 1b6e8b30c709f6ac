// The device and preference services that the current language is read from and written
// to. The application passes its preference store and system language; tests pass a fake.
#pragma once

#include <cstdint>
#include <string_view>

namespace VelkStandardExt::Localize {

class LanguageSettings {
  public:
    virtual ~LanguageSettings() = default;

    virtual bool SystemLanguageIsArabic() const = 0;
    virtual std::int64_t GetInt(std::string_view key, std::int64_t defaultValue) const = 0;
    virtual void SetInt(std::string_view key, std::int64_t value) = 0;
};

}  // namespace VelkStandardExt::Localize

#include <utility>

#include "lib/localize/language_code_util.h"
#include "lib/localize/localization.h"
#include "platform/reading_direction.h"

namespace VelkStandardExt::Localize {

void Localization::SetLanguageSettings(std::shared_ptr<LanguageSettings> settings) {
    settings_ = std::move(settings);
}

LanguageCode Localization::CurrentLanguage() {
    if (LngInited_) return currentLanguage_;
    LngInited_ = true;
    LanguageCode system =
        settings_ && settings_->SystemLanguageIsArabic() ? LanguageCode::AR : LanguageCode::EN;
    if (LanguageIndex(system) < 0) system = DefaultLanguage_;
    const std::int64_t stored =
        settings_ ? settings_->GetInt(kLanguagePreference, static_cast<std::int64_t>(system))
                  : static_cast<std::int64_t>(system);
    const auto code = LanguageCodeFromInt(stored);
    // A stored code that is no offered language (an older table, a damaged file) gives way to
    // the system language, itself already checked against the table.
    currentLanguage_ = code && LanguageIndex(*code) >= 0 ? *code : system;
    PublishDirection();
    return currentLanguage_;
}

// The stored language is read first: comparing with a language that was never read would
// drop a change back to the default, and the listeners must see the old language.
void Localization::SetCurrentLanguage(LanguageCode value) {
    if (value == CurrentLanguage()) return;
    if (settings_) settings_->SetInt(kLanguagePreference, static_cast<std::int64_t>(value));
    OnPreLanguageChanged.Invoke(value);
    currentLanguage_ = value;
    PublishDirection();
    OnLanguageChanged.Invoke();
}

void Localization::PublishDirection() {
    if (!IsInstance(this)) return;
    const bool rightToLeft =
        LanguageCodeUtil::GetLangDir(currentLanguage_) == LanguageDir::RightToLeft;
    platform::InterfaceDirection::Set(rightToLeft ? platform::ReadingDirection::RightToLeft
                                                  : platform::ReadingDirection::LeftToRight);
}

int Localization::CurrentLanguageIndex() { return LanguageIndex(CurrentLanguage()); }

void Localization::SetCurrentLanguageIndex(int index) {
    if (index < 0 || index >= static_cast<int>(languages_.size())) return;
    SetCurrentLanguage(languages_[static_cast<std::size_t>(index)]);
}

}  // namespace VelkStandardExt::Localize

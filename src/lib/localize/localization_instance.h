// The application's one localization store: the "Localization" asset of the resource store,
// loaded on first use and kept for the whole run (an empty store in the default languages
// when the asset is missing or damaged, which is logged). Its current language lives in the
// preference "CurrentLanguage"; the change notices are events any number of listeners share.
#pragma once

#include "lib/localize/localization.h"
#include "platform/event.h"

namespace VelkStandardExt::Localize {

Localization& LocalizationInstance();
// Raised with the new language while the old one is still current.
platform::Event<LanguageCode>& OnPreLanguageChanged();
platform::Event<>& OnLanguageChanged();
// Drops the store so that the next use loads it again (tests).
void ResetLocalizationInstance();

}  // namespace VelkStandardExt::Localize

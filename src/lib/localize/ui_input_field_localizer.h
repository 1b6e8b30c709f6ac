// The localizer of an input field's text: the field keeps what the user typed, while its
// alignment and font still follow the language.
#pragma once

#include "lib/localize/ui_text_localizer.h"

namespace VelkStandardExt::Localize {

class UIInputFieldLocalizer : public UITextLocalizer {
    MIRELUNE_COMPONENT(UIInputFieldLocalizer)
  public:
    std::string GetLocalizedString(LanguageCode language) override;
};

}  // namespace VelkStandardExt::Localize

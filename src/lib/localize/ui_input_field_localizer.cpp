/*
 * Hands back the element's present text for whatever language is asked, so the base class finds
 * nothing to rewrite.
 */
#include "lib/localize/ui_input_field_localizer.h"

namespace VelkStandardExt::Localize {

MIRELUNE_REGISTER(UIInputFieldLocalizer, "UIInputFieldLocalizer", UITextLocalizer, )

std::string UIInputFieldLocalizer::GetLocalizedString(LanguageCode) {
    platform::Text* element = text();
    return element ? element->text : std::string();
}

}  // namespace VelkStandardExt::Localize

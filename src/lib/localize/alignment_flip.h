// The horizontal alignment flip of localized texts: for a right-to-left language a left
// alignment becomes the right one of its row, for a left-to-right language a right one
// becomes left; centred alignments stay.
#pragma once

#include "lib/localize/language_code.h"
#include "platform/text_generator.h"

namespace VelkStandardExt::Localize {

platform::TextAnchor FlipAlignment(platform::TextAnchor alignment, LanguageDir direction);

}  // namespace VelkStandardExt::Localize

// The engine's entry points for the rest of the library.
#pragma once

#include <string>
#include <string_view>

namespace VelkStandardArabic::UTILES {

// True when the text holds a letter from U+0627 to U+0649.
bool IsArabic(std::string_view text);
// The shaped, visual-order text (cached; see CharSetControl).
const std::string& ToArabic(std::string_view text);

}  // namespace VelkStandardArabic::UTILES

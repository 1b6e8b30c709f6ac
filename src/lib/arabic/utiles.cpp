#include "lib/arabic/utiles.h"

#include "lib/arabic/char_set_control.h"

namespace VelkStandardArabic::UTILES {

// U+0627..U+0649 is D8 A7..D8 BF and D9 80..D9 89 in UTF-8. Neither D8 nor D9 can continue a
// sequence, so the byte pairs are found exactly, even in damaged text.
bool IsArabic(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((lead == 0xD8 && next >= 0xA7 && next <= 0xBF) ||
            (lead == 0xD9 && next >= 0x80 && next <= 0x89)) {
            return true;
        }
    }
    return false;
}

const std::string& ToArabic(std::string_view text) {
    return CharSetControl::FixArabicSymbols(text);
}

}  // namespace VelkStandardArabic::UTILES

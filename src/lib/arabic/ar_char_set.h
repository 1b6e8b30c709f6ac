// One row of the shaping table: the input characters it stands for and its four forms.
#pragma once

#include <string>

#include "lib/arabic/char_link_and_direction.h"

namespace VelkStandardArabic {

struct ArCharSet {
    std::u32string sChar;  // the key: one, two or four input characters
    char32_t lChar = 0;    // initial form
    char32_t rChar = 0;    // final form
    char32_t rlChar = 0;   // medial form
    char32_t nChar = 0;    // isolated form; for a neutral, its substitute in Arabic context
    CharLinkAndDirection Direction = CharLinkAndDirection::NotLinkable;
    int charSize = 0;

    bool IsNeutral() const { return Has(Direction, CharLinkAndDirection::noDirection); }
    bool IsMark() const { return Has(Direction, CharLinkAndDirection::WidthLess); }
    bool IsLetter() const { return !IsNeutral() && !IsMark(); }
};

}  // namespace VelkStandardArabic

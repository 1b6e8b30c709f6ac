// The result of converting one text: the visual-order string and the pieces it is made of.
#pragma once

#include <string>
#include <vector>

namespace VelkStandardArabic {

// One output piece. Positions and sizes count characters (code points).
struct StrIndex {
    std::string str;
    bool leftToRight = false;
    int orginalSize = 0;  // input characters the piece stands for
    int strSize = 0;      // its length in the output
    int strPos = 0;       // position of its first input character
};

struct CsRes {
    std::string convStr;
    std::string orginalStr;
    std::vector<StrIndex> strIndexs;  // visual order
};

}  // namespace VelkStandardArabic

/*
 * Works on the anchor's integer value, which counts three columns to a row.
 */
#include "lib/localize/alignment_flip.h"

namespace VelkStandardExt::Localize {

platform::TextAnchor FlipAlignment(platform::TextAnchor alignment, LanguageDir direction) {
    const int anchor = static_cast<int>(alignment);
    // Column 0 is left and 2 is right, so 3 becomes 5 within its row.
    const int column = anchor % 3;
    if (direction == LanguageDir::RightToLeft && column == 0)
        return static_cast<platform::TextAnchor>(anchor + 2);
    if (direction == LanguageDir::LeftToRight && column == 2)
        return static_cast<platform::TextAnchor>(anchor - 2);
    return alignment;
}

}  // namespace VelkStandardExt::Localize

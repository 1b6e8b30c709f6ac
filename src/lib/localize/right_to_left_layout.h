// Arranges a text with Arabic letters for a renderer that draws strictly left to right: each
// word is shaped by itself, the lines are broken by the text generator with the element's
// real font and width, and the words of every line are put in right-to-left order.
//
// The generator is handed every word that holds right-to-left letters in reverse visual
// order (the shaped letters in reading order), so that a word too long for a line is cut
// with its beginning on the first line; glyph advances do not depend on order, so every
// other break is the one the visual order would get.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_generator.h"

namespace VelkStandardExt::Arabize {

// Whether the text holds an Arabic-script letter: the Arabic letters of the shaping test, and
// also the letters that only Urdu, Persian and the presentation forms use, so that an Urdu
// text without any of the Arabic ones is laid out right to left as well.
bool NeedsRightToLeftLayout(std::string_view text);

// The arranged text: its lines, first line first, separated by U+000A. Only the lines that
// the settings lay out are kept. `scratch` is the generator the lines are broken with.
std::string ArrangeRightToLeft(std::string_view text,
                               const platform::TextGenerationSettings& settings,
                               platform::TextGenerator& scratch);

// Where a caret stands in the arranged form of a one-line text: for every boundary of the
// text's code points (0 to its size), the boundary of the arranged line's code points that
// the caret after that many code points sits at (0 is the line's left edge), and how many
// trimmed spaces it sits past the line's ends (positive: right of it, negative: left).
// The caret follows the last character typed: left of it in right-to-left words and
// spaces, right of it in left-to-right words.
struct CaretStop {
    int visual = 0;
    int beyond = 0;
};
std::vector<CaretStop> RightToLeftCaretStops(std::string_view text);

}  // namespace VelkStandardExt::Arabize

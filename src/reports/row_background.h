// The alternate rows of the report lists. A row whose background follows the theme shows its
// alternation in the theme's well colour, so it changes with the theme; one without keeps its
// own alternate picture and colour.
#pragma once

#include "platform/image.h"

// Whether the background's theme style took the alternation.
bool ThemeAlternateRow(platform::Image& background);

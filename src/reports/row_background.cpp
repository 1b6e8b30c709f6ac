#include "reports/row_background.h"

#include "lib/theme/style_theme.h"

bool ThemeAlternateRow(platform::Image& background) {
    auto* style = background.GetComponent<VelkStandardExt::Theme::StyleTheme>();
    if (!style) return false;
    style->colorRole = "well";
    // The style loads again on every theme change, now with the alternate role.
    style->doLoad();
    return true;
}

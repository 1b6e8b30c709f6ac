// Colours and font sizes from the design tokens of the current theme: a graphic's colour by
// role, a button's state colours by style (its image then shows the sprite untinted, and
// the state colour tints it) and a text's size from the type scale. Names the tokens do not
// know leave the scene's own values.
#pragma once

#include <string>

#include "lib/theme/graphic_theme.h"
#include "platform/graphic.h"
#include "platform/ref.h"
#include "platform/selectable.h"

namespace VelkStandardExt::Theme {

class StyleTheme : public GraphicTheme {
    MIRELUNE_COMPONENT(StyleTheme)
  public:
    platform::Ref<platform::Graphic> m_Graphic;  // on the same element, found on first use
    platform::Ref<platform::Selectable> m_Selectable;
    std::string colorRole;
    std::string buttonStyle;
    std::string textStyle;

    void doLoad() override;
};

}  // namespace VelkStandardExt::Theme

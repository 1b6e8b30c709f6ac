/*
 * Copies colours and a font size from the design tokens to the components beside it. doLoad runs
 * at each theme or language change while active, looks the three names up independently and writes
 * only what it finds. Without tokens it changes nothing.
 */
#include "lib/theme/style_theme.h"

#include "lib/theme/design_tokens.h"
#include "platform/text.h"

namespace VelkStandardExt::Theme {

MIRELUNE_REGISTER(StyleTheme, "StyleTheme", GraphicTheme,
                  t.Field("colorRole", &StyleTheme::colorRole);
                  t.Field("buttonStyle", &StyleTheme::buttonStyle);
                  t.Field("textStyle", &StyleTheme::textStyle);)

void StyleTheme::doLoad() {
    const DesignTokens* tokens = DesignTokens::Instance();
    if (!tokens) return;
    if (!m_Graphic) m_Graphic = GetComponent<platform::Graphic>();
    if (!m_Selectable) m_Selectable = GetComponent<platform::Selectable>();
    const std::string theme = Current();
    if (!buttonStyle.empty() && m_Selectable)
        if (const ButtonStyle* style = tokens->button(theme, buttonStyle)) {
            // Selected is keyboard focus, which the focus ring already shows.
            m_Selectable->normalColor = m_Selectable->selectedColor = style->normal;
            m_Selectable->highlightedColor = style->highlighted;
            m_Selectable->pressedColor = style->pressed;
            m_Selectable->disabledColor = style->disabled;
            m_Selectable->colorMultiplier = 1;
            if (m_Graphic) m_Graphic->color = platform::Color::White();
        }
    // Runs after the button step, so a known colour role replaces the white set there when one
    // element has both names.
    if (!colorRole.empty() && m_Graphic)
        if (auto c = tokens->color(theme, colorRole)) m_Graphic->color = *c;
    // Only a graphic that is a Text takes the size; for others the cast gives null.
    if (!textStyle.empty())
        if (auto* text = dynamic_cast<platform::Text*>(m_Graphic.get()))
            if (auto size = tokens->fontSize(textStyle)) text->fontSize = *size;
}

}  // namespace VelkStandardExt::Theme

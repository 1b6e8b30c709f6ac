/*
 * Each doLoad finds its target component once, keeps the reference for later loads, and writes
 * what the theme's links yield into it: a path for images and control states, the loaded texture
 * for raw images. When the component is not found, the load changes nothing.
 */
#include "lib/theme/themed_graphics.h"

namespace VelkStandardExt::Theme {

MIRELUNE_REGISTER(ImageTheme, "ImageTheme", GraphicTheme, t.Field("sprite", &ImageTheme::sprite);)
MIRELUNE_REGISTER(RawImageTheme, "RawImageTheme", GraphicTheme,
                  t.Field("sprite", &RawImageTheme::sprite);)
MIRELUNE_REGISTER(SelectableTheme, "SelectableTheme", GraphicTheme,
                  t.Field("spriteState", &SelectableTheme::spriteState);)

void ImageTheme::doLoad() {
    if (!m_Image) m_Image = GetComponent<platform::Image>();
    if (m_Image) m_Image->sprite = sprite.Load().path;
}

void RawImageTheme::doLoad() {
    if (!m_RawImage) m_RawImage = GetComponent<platform::RawImage>();
    if (m_RawImage) m_RawImage->SetTexture(sprite.Load());
}

void SelectableTheme::doLoad() {
    if (!m_Selectable) m_Selectable = GetComponent<platform::Selectable>();
    if (!m_Selectable) return;
    // A link that yields no sprite leaves the control's current one in place, whereas ImageTheme
    // assigns the loaded path without such a test.
    auto replace = [](std::string& current, const SpriteLink& link) {
        if (SpriteAsset loaded = link.Load()) current = loaded.path;
    };
    replace(m_Selectable->highlightedSprite, spriteState.highlightedSprite);
    replace(m_Selectable->pressedSprite, spriteState.pressedSprite);
    replace(m_Selectable->disabledSprite, spriteState.disabledSprite);
}

}  // namespace VelkStandardExt::Theme

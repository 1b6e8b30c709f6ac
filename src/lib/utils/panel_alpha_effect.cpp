/*
 * Sets a panel's opacity through one fade group on its object, found or added on first use. The
 * group alone holds the opacity, so reads and writes both go through canvas().
 */
#include "lib/utils/panel_alpha_effect.h"

#include "platform/scene_object.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(PanelAlphaEffect, "VelkStandardExt.HUD.PanelAlphaEffect", platform::Behaviour,
                  t.Field("m_canvas", &PanelAlphaEffect::m_canvas);
                  t.Field("Duration", &PanelAlphaEffect::Duration);
                  t.Field("enabled", &PanelAlphaEffect::enabled);)

platform::FadeGroup& PanelAlphaEffect::canvas() {
    if (!m_canvas) m_canvas.Reset(gameObject().GetOrAddComponent<platform::FadeGroup>());
    return *m_canvas;
}

float PanelAlphaEffect::Alpha() { return canvas().Alpha(); }

void PanelAlphaEffect::SetAlpha(float value) {
    // Clamped before the comparison, so asking for 1.5 on a fully opaque panel writes nothing.
    value = value < 0 ? 0 : value > 1 ? 1 : value;
    if (canvas().Alpha() != value) canvas().SetAlpha(value);
}

void PanelAlphaEffect::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // Turning off changes neither the opacity nor the active state.
    if (!value) return;
    SetAlpha(0);
    gameObject().SetActive(true);
}

}  // namespace VelkStandardExt::HUD

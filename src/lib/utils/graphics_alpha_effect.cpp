/*
 * Holds one opacity and pushes it to a stored list of graphics, both when the value changes and in
 * every LateUpdate. The list is rebuilt in Start, or earlier by SetEnabled if it is still empty,
 * so graphics added to the subtree later are not in it.
 */
#include "lib/utils/graphics_alpha_effect.h"

#include <algorithm>

#include "platform/scene_object.h"

MIRELUNE_REGISTER(PanelAlphaEffect, "PanelAlphaEffect", platform::Behaviour,
                  t.Field("Duration", &PanelAlphaEffect::Duration);
                  t.Field("graphics", &PanelAlphaEffect::graphics);
                  t.Field("enabled", &PanelAlphaEffect::enabled);
                  t.Field("alpha", &PanelAlphaEffect::alpha);)

void PanelAlphaEffect::CollectGraphics() {
    graphics.clear();
    for (platform::Graphic* g : gameObject().GetComponentsInChildren<platform::Graphic>(true))
        graphics.emplace_back(g);
}

void PanelAlphaEffect::Apply() {
    for (auto& g : graphics)
        if (g) g->SetAlpha(alpha);
}

void PanelAlphaEffect::SetAlpha(float value) {
    value = std::clamp(value, 0.f, 1.f);
    if (value == alpha) return;
    alpha = value;
    Apply();
}

void PanelAlphaEffect::SetEnabled(bool value) {
    if (value == enabled) return;
    enabled = value;
    // Turning off only clears the flag; opacity and the object's active state stay as they were.
    if (!value) return;
    if (graphics.empty()) CollectGraphics();
    // Set before activation, so the panel does not appear at its previous opacity.
    SetAlpha(0);
    gameObject().SetActive(true);
}

void PanelAlphaEffect::Start() { CollectGraphics(); }

void PanelAlphaEffect::LateUpdate() { Apply(); }

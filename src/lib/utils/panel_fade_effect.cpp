#include "lib/utils/panel_fade_effect.h"

#include "platform/reduce_motion.h"
#include "platform/scene_object.h"
#include "platform/time.h"

MIRELUNE_REGISTER(PanelFadeEffect, "PanelFadeEffect", platform::Behaviour,
                  t.Field("enabled", &PanelFadeEffect::enabled);)

platform::FadeGroup& PanelFadeEffect::canvasGroup() {
    if (!_canvasGroup) _canvasGroup.Reset(gameObject().GetOrAddComponent<platform::FadeGroup>());
    return *_canvasGroup;
}

void PanelFadeEffect::SetEnabled(bool value) {
    if (enabled == value && gameObject().activeSelf() == value) return;
    if (value) canvasGroup().SetAlpha(0);
    // A fade-out needs the object active to run. Activating first, so that the activation's
    // "counts as enabled" cannot turn a requested fade-out of a hidden panel into a fade-in.
    gameObject().SetActive(true);
    enabled = value;
}

void PanelFadeEffect::OnEnable() { enabled = true; }

void PanelFadeEffect::Update() {
    auto& group = canvasGroup();
    const float duration = platform::ReduceMotion::FadeSeconds(Duration);
    float alpha = group.Alpha() + platform::Time::deltaTime() / (enabled ? duration : -duration);
    // Float steps that should land on 0 stop a hair above it; don't spend a frame on that.
    if (alpha < 1e-5f) alpha = 0;
    group.SetAlpha(alpha);
    if (!enabled && group.Alpha() <= 0) gameObject().SetActive(false);
}

// Fades a panel in (active, opacity 0 to 1) or out (opacity 1 to 0, then inactive) over
// `Duration` seconds of game time, through the panel's fade group.
//
// `Enabled` is the fade state, not the behaviour's own enabled flag (that one stays
// reachable through Behaviour).
#pragma once

#include "platform/behaviour.h"
#include "platform/fade_group.h"
#include "platform/ref.h"

class PanelFadeEffect : public platform::Behaviour {
    MIRELUNE_COMPONENT(PanelFadeEffect)
  public:
    static inline float Duration = 0.5f;

    bool enabled = false;
    platform::Ref<platform::FadeGroup> _canvasGroup;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    platform::FadeGroup& canvasGroup();

  protected:
    void OnEnable() override;
    void Update() override;
};

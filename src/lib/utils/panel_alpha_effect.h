// Opacity of a panel through its fade group, set by the caller (no animation of its own).
#pragma once

#include "platform/behaviour.h"
#include "platform/fade_group.h"
#include "platform/ref.h"

namespace VelkStandardExt::HUD {

class PanelAlphaEffect : public platform::Behaviour {
    MIRELUNE_COMPONENT(PanelAlphaEffect)
  public:
    platform::Ref<platform::FadeGroup> m_canvas;
    float Duration = 1;  // kept for authored data; the effect does not animate
    bool enabled = false;

    float Alpha();
    void SetAlpha(float value);
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);

  private:
    platform::FadeGroup& canvas();
};

}  // namespace VelkStandardExt::HUD

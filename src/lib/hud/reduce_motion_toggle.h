// The on-screen switch of "reduce motion": the toggle on the same object shows the stored
// choice whenever it comes on screen, and stores the user's change at once.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/toggle.h"

namespace VelkStandardExt::HUD {

class ReduceMotionToggle : public platform::Behaviour {
    MIRELUNE_COMPONENT(ReduceMotionToggle)
  public:
    platform::Ref<platform::Toggle> toggle;  // the toggle on the same object unless set

    void SetReduceMotion(bool on);

  protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace VelkStandardExt::HUD

// A panel whose showing and hiding is a recorded clip of the object's animation player,
// driven by hand: showing plays the clip forwards at fadeSpeed (real time), hiding plays it
// backwards and deactivates the object at its start. While motion is reduced the clip
// jumps to its end on showing and the object goes at once on hiding.
#pragma once

#include <string>

#include "lib/hud/hud_anim_controller.h"
#include "platform/animation.h"

namespace VelkStandardExt::HUD {

class AnimatedActiveHUDController : public HUDAnimController {
    MIRELUNE_COMPONENT(AnimatedActiveHUDController)
  public:
    std::string showAnimation;

    // Whether no clip state is held or the held one has reached the clip's end.
    bool fullVisible();

  protected:
    void OnEnable() override;
    void Update() override;
    void VisibilityChanged() override;

  private:
    platform::Animation* player();
    // The held state of showAnimation, or null when none is held.
    platform::AnimationState* animState();
    void Release();

    bool holding_ = false;
};

}  // namespace VelkStandardExt::HUD

// Tweens: a value moved from one end to another over a duration, shaped by an easing method.
// Tweener is the component that moves its object's world position; it runs on game time
// unless told to use real time, and removes nothing when done (it stays, finished).
#pragma once

#include "platform/behaviour.h"
#include "platform/enum_codec.h"
#include "platform/geometry.h"
#include "platform/scene_object.h"

namespace platform {

class SceneObject;

enum class EaseType { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };

// t in 0..1 → eased fraction.
float Ease(EaseType type, float t);

class Tweener : public Behaviour {
    MIRELUNE_COMPONENT(Tweener)
  public:
    Vector3 from;
    Vector3 to;
    float duration = 1;
    float delay = 0;
    EaseType method = EaseType::Linear;
    bool ignoreTimeScale = false;

    // Moves the object's world position from where it is to `to` (a tween already on the
    // object is restarted with the new values).
    static Tweener* MoveWorldPosition(SceneObject& object, Vector3 to, float duration,
                                      EaseType method);

    bool finished() const { return finished_; }
    void Restart();

  protected:
    void Update() override;

  private:
    float elapsed_ = 0;
    bool finished_ = true;
};

}  // namespace platform

MIRELUNE_ENUM_NAMES(platform::EaseType, "Linear", "EaseIn", "EaseOut", "EaseInOut", "BounceIn",
                    "BounceOut")

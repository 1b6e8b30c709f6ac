// The tween engine's own kinds that code starts on an object: its local position and its
// local rotation (about the view axis, along the shorter way round). Each starts from the
// object's present value.
#pragma once

#include "platform/geometry.h"
#include "platform/layout_rect.h"
#include "platform/ui_tweener.h"

namespace platform {

class TweenLocalPosition : public UITweener {
    MIRELUNE_COMPONENT(TweenLocalPosition)
  public:
    Vector3 from, to;
    static TweenLocalPosition* Begin(SceneObject& object, float duration, Vector3 pos);

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenLocalRotation : public UITweener {
    MIRELUNE_COMPONENT(TweenLocalRotation)
  public:
    float from = 0, to = 0;  // degrees about the view axis
    static TweenLocalRotation* Begin(SceneObject& object, float duration, float degrees);

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

// The angle between `from` and `to` along the shorter way, at factor f.
float LerpAngle(float from, float to, float f);

}  // namespace platform

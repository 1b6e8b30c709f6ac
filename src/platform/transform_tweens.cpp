/*
 * Animates an object's local position or rotation by blending two stored end values with the
 * factor passed to OnUpdate. Each Begin obtains the tween, records the present value as the start
 * and then sets the target; an object without a LayoutRect starts from zero and its updates do
 * nothing.
 */
#include "platform/transform_tweens.h"

#include <cmath>

#include "platform/reduce_motion.h"

namespace platform {

MIRELUNE_REGISTER(TweenLocalPosition, "TweenLocalPosition", UITweener,
                  t.Field("from", &TweenLocalPosition::from);
                  t.Field("to", &TweenLocalPosition::to);)
MIRELUNE_REGISTER(TweenLocalRotation, "TweenLocalRotation", UITweener,
                  t.Field("from", &TweenLocalRotation::from);
                  t.Field("to", &TweenLocalRotation::to);)

float LerpAngle(float from, float to, float f) {
    // From 350 to 10 the difference of -340 becomes 20, so halfway is 360 and the end is 370: the
    // result is not wrapped back.
    float delta = std::remainder(to - from, 360.f);  // in [-180, 180]
    return from + delta * f;
}

TweenLocalPosition* TweenLocalPosition::Begin(SceneObject& object, float duration, Vector3 pos) {
    // Adjusted first, because both the tween and the zero test below must use the same duration.
    duration = ReduceMotion::MoveSeconds(duration);
    auto* tween = BeginTween<TweenLocalPosition>(object, duration);
    auto* rect = object.GetComponent<LayoutRect>();
    Vector2 present = rect ? rect->localPosition() : Vector2{};
    tween->from = {present.x, present.y, rect ? rect->positionZ : 0};
    tween->to = pos;
    // Must come after from and to are set, since finishing applies them.
    if (duration <= 0) tween->FinishAtOnce();
    return tween;
}

void TweenLocalPosition::OnUpdate(float factor, bool) {
    if (auto* rect = GetComponent<LayoutRect>())
        rect->SetLocalPosition(from + (to - from) * factor);
}

TweenLocalRotation* TweenLocalRotation::Begin(SceneObject& object, float duration, float degrees) {
    duration = ReduceMotion::MoveSeconds(duration);
    auto* tween = BeginTween<TweenLocalRotation>(object, duration);
    auto* rect = object.GetComponent<LayoutRect>();
    tween->from = rect ? rect->rotation : 0;
    tween->to = degrees;
    if (duration <= 0) tween->FinishAtOnce();
    return tween;
}

void TweenLocalRotation::OnUpdate(float factor, bool) {
    if (auto* rect = GetComponent<LayoutRect>()) rect->rotation = LerpAngle(from, to, factor);
}

}  // namespace platform

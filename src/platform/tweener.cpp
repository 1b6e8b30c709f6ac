/*
 * Moves an object's LayoutRect between two world positions, computing each frame's place from the
 * elapsed time instead of adding up steps. MoveWorldPosition fills in the ends and calls Restart,
 * which rewinds the clock; Update then waits out the delay, eases the progress and stops after the
 * final position.
 */
#include "platform/tweener.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/layout_rect.h"
#include "platform/reduce_motion.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace platform {

MIRELUNE_REGISTER(Tweener, "Tweener", Behaviour, t.Field("from", &Tweener::from);
                  t.Field("to", &Tweener::to); t.Field("duration", &Tweener::duration);
                  t.Field("delay", &Tweener::delay); t.Field("method", &Tweener::method);
                  t.Field("ignoreTimeScale", &Tweener::ignoreTimeScale);
                  t.Operation("Restart", &Tweener::Restart);)

namespace {

// Four parabolas that meet at height 1, with low points at 0, 0.75, 0.9375 and 0.984375. The first
// one ends at t = 1 / d, where n / (d * d) is exactly 1.
float BounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Ease(EaseType type, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::EaseIn:
            return t * t;
        case EaseType::EaseOut:
            return t * (2 - t);
        case EaseType::EaseInOut:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case EaseType::BounceIn:
            return 1 - BounceOut(1 - t);
        case EaseType::BounceOut:
            return BounceOut(t);
    }
    return t;
}

Tweener* Tweener::MoveWorldPosition(SceneObject& object, Vector3 to, float duration,
                                    EaseType method) {
    auto* tween = object.GetOrAddComponent<Tweener>();
    auto* rect = object.GetComponent<LayoutRect>();
    tween->from = rect ? rect->position() : Vector3{};
    tween->to = to;
    tween->duration = ReduceMotion::MoveSeconds(duration);
    tween->method = method;
    tween->Restart();
    return tween;
}

void Tweener::Restart() {
    elapsed_ = 0;
    finished_ = false;
}

void Tweener::Update() {
    if (finished_) return;
    elapsed_ += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    // A duration of zero or less avoids the division and jumps to the end, skipping the delay too.
    float t = duration > 0 ? (elapsed_ - delay) / duration : 1;
    if (t < 0) {
        // Nothing moves during the delay: a window loop that sleeps meanwhile wakes for its end.
        const float scale = ignoreTimeScale ? 1 : Time::timeScale();
        // The remaining delay is in scaled seconds: 0.5 left at scale 0.5 takes 1 unscaled second.
        // At scale 0 the delay cannot run out, so no frame is requested.
        if (Engine* engine = Engine::Current(); engine && scale > 0)
            engine->RequestFrameAt(Time::unscaledTime() + (delay - elapsed_) / scale);
        return;
    }
    // Set before the write below, which still places the object at factor 1 in this last frame.
    if (t >= 1) finished_ = true;
    float k = Ease(method, t);
    if (auto* rect = GetComponent<LayoutRect>()) rect->SetPosition(from + (to - from) * k);
}

}  // namespace platform

/*
 * Drives a tween frame by frame and turns its raw factor into the value a component applies.
 * Update waits out the delay, moves the factor by Step, then wraps, turns or ends it according to
 * the style. Sample clamps that factor, eases it, maps it through the curve and calls OnUpdate.
 * Finish does the same for the last value, then disables the tween and notifies. The factor and
 * direction persist between calls, so playback can stop and resume midway.
 */
#include "platform/ui_tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {

MIRELUNE_REGISTER(UITweener, "UITweener", Behaviour, t.Field("method", &UITweener::method);
                  t.Field("style", &UITweener::style);
                  t.Field("animationCurve", &UITweener::animationCurve);
                  t.Field("ignoreTimeScale", &UITweener::ignoreTimeScale);
                  t.Field("delay", &UITweener::delay); t.Field("duration", &UITweener::duration);
                  t.Field("steeperCurves", &UITweener::steeperCurves);
                  t.Field("tweenGroup", &UITweener::tweenGroup);
                  t.Field("eventReceiver", &UITweener::eventReceiver);
                  t.Field("callWhenFinished", &UITweener::callWhenFinished);
                  t.Operation("PlayForward", &UITweener::PlayForward);
                  t.Operation("PlayReverse", &UITweener::PlayReverse);
                  t.Operation("ResetToBeginning", &UITweener::ResetToBeginning);)

float EvaluateCurve(const std::vector<Vector2>& keys, float t) {
    // Keys must be in ascending x order, because the first key at or beyond t closes the segment.
    // With keys (0,0), (0.5,1), (1,0), t = 0.75 lies halfway along the second segment and gives
    // 0.5.
    if (keys.empty()) return t;
    if (t <= keys.front().x) return keys.front().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].x) continue;
        float span = keys[i].x - keys[i - 1].x;
        float k = span > 0 ? (t - keys[i - 1].x) / span : 1;
        return keys[i - 1].y + (keys[i].y - keys[i - 1].y) * k;
    }
    return keys.back().y;
}

float EaseFactor(EaseType method, bool steeperCurves, float t) {
    float eased = Ease(method, t);
    return steeperCurves && method != EaseType::Linear ? Ease(method, eased) : eased;
}

// Listeners and the receiver are cleared here, so callers attach theirs after BeginTween, not
// before.
void UITweener::Rewind(float newDuration) {
    duration = newDuration;
    factor_ = 0;
    forward_ = true;
    started_ = false;
    style = TweenStyle::Once;
    animationCurve.clear();
    onFinished.RemoveAllListeners();
    eventReceiver = nullptr;
    callWhenFinished.clear();
    SetEnabled(true);
}

// Unlike Finish, this tells neither listeners nor the receiver.
void UITweener::FinishAtOnce() {
    Sample(1, true);
    SetEnabled(false);
}

float UITweener::Step() const {
    float delta = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    // A duration of 0.5 s gives a rate of 2 per second. With no duration, the rate of 1000 crosses
    // the whole range in a frame of 1/60 s.
    float rate = duration > 0 ? 1 / duration : 1000;
    return (forward_ ? rate : -rate) * delta;
}

void UITweener::Update() {
    double now = ignoreTimeScale ? Time::unscaledTime() : Time::time();
    if (!started_) {
        started_ = true;
        // The delay counts from the first Update after a rewind or reset, not from the call that
        // asked for it.
        startTime_ = now + delay;
    }
    if (now < startTime_) return;
    factor_ += Step();
    if (style == TweenStyle::Loop) {
        // Subtracting the floor keeps the overshoot, so the speed stays even across the wrap: 1.25
        // becomes 0.25, and -0.25 becomes 0.75.
        if (factor_ > 1) factor_ -= std::floor(factor_);
        if (factor_ < 0) factor_ -= std::floor(factor_);
    } else if (style == TweenStyle::PingPong) {
        if (factor_ > 1) {
            // The overshoot is reflected: 1.1 becomes 0.9, now moving backwards.
            factor_ = 1 - (factor_ - std::floor(factor_));
            forward_ = false;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            forward_ = true;
        }
    }
    if (style == TweenStyle::Once && (forward_ ? factor_ >= 1 : factor_ <= 0)) return Finish();
    Sample(factor_, false);
}

void UITweener::Finish() {
    factor_ = std::clamp(factor_, 0.f, 1.f);
    Sample(factor_, true);
    // Disabling comes before the notifications, so a listener that plays the tween again leaves it
    // enabled.
    SetEnabled(false);
    onFinished.Invoke();
    if (SceneObject* receiver = eventReceiver.get(); receiver && !callWhenFinished.empty()) {
        if (Status sent = receiver->SendMessage(callWhenFinished); !sent) Log::Error(sent.error());
    }
}

void UITweener::Sample(float factor, bool isFinished) {
    float eased = EaseFactor(method, steeperCurves, std::clamp(factor, 0.f, 1.f));
    OnUpdate(EvaluateCurve(animationCurve, eased), isFinished);
}

void UITweener::ResetToBeginning() {
    started_ = false;
    factor_ = forward_ ? 0 : 1;
    Sample(factor_, false);
}

// The factor is kept, so reversing midway runs back from the current value. ResetToBeginning after
// this call starts from the far end of the new direction.
void UITweener::Play(bool forward) {
    forward_ = forward;
    SetEnabled(true);
}

}  // namespace platform

// UITweener: the engine of tween components. A tween moves a factor from 0 to 1 over its
// duration (after its delay, measured from its first frame), eases it, maps it through its
// value curve and hands the result to the component's OnUpdate. Style Once stops at the end
// (1 forwards, 0 backwards), disables the tween and notifies; Loop wraps; PingPong turns at
// each end. Game time unless ignoreTimeScale.
//
//   auto* fade = UITweener::BeginTween<TweenCanvasAlpha>(panel, 0.5f);  // rewound, Once, enabled
//   fade->onFinished.AddListener([] { ... });
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/enum_codec.h"
#include "platform/event.h"
#include "platform/geometry.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/tweener.h"

namespace platform {

enum class TweenStyle { Once, Loop, PingPong };

// A value curve of (time, value) keys, linear between keys and flat beyond them; no keys is
// the identity.
float EvaluateCurve(const std::vector<Vector2>& keys, float t);
// The easing method's shape; steeper applies it twice, sharpening it.
float EaseFactor(EaseType method, bool steeperCurves, float t);

class UITweener : public Behaviour {
    MIRELUNE_COMPONENT(UITweener)
  public:
    EaseType method = EaseType::Linear;
    TweenStyle style = TweenStyle::Once;
    std::vector<Vector2> animationCurve;
    bool ignoreTimeScale = false;
    float delay = 0;
    float duration = 1;
    bool steeperCurves = false;
    int tweenGroup = 0;
    Event<> onFinished;
    Ref<SceneObject> eventReceiver;
    std::string callWhenFinished;

    float tweenFactor() const { return factor_; }
    bool playingForward() const { return forward_; }

    // Applies the factor at once (eased and through the curve).
    void Sample(float factor, bool isFinished);
    // Back to the start of the current direction; the delay runs again.
    void ResetToBeginning();
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);

    // Takes the object's tween of kind T or adds one, sets the duration, rewinds it forwards
    // and enables it with style Once, no curve and no finish notification. Easing, delay and
    // time base keep their values.
    template <class T>
    static T* BeginTween(SceneObject& object, float duration) {
        T* tween = object.GetOrAddComponent<T>();
        tween->Rewind(duration);
        return tween;
    }

    // For a Begin with no duration: the end applies now and the tween stays disabled.
    void FinishAtOnce();

  protected:
    virtual void OnUpdate(float factor, bool isFinished) {
        (void)factor;
        (void)isFinished;
    }
    void Update() override;

  private:
    void Rewind(float newDuration);
    void Finish();
    float Step() const;

    float factor_ = 0;
    bool forward_ = true;
    bool started_ = false;
    double startTime_ = 0;
};

}  // namespace platform

MIRELUNE_ENUM_NAMES(platform::TweenStyle, "Once", "Loop", "PingPong")

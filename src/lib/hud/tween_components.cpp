/*
 * Tweens for layout position, anchors, rotation, scale, alpha and an audio mixer value. Each Begin
 * attaches a tween to an object, reads the current value as the start, stores the target and
 * returns the tween; OnUpdate then writes the blend for the factor it receives. Movement and fade
 * durations first pass through the reduced-motion setting, and a duration of zero or less finishes
 * at once. Components are looked up lazily and cached, and a missing one makes the update do
 * nothing.
 */
#include "lib/hud/tween_components.h"

#include <algorithm>

#include "lib/utils/ui_util.h"
#include "platform/audio_mixer.h"
#include "platform/log.h"
#include "platform/reduce_motion.h"
#include "platform/transform_tweens.h"

using platform::LayoutRect;
using platform::Vector2;
using platform::Vector3;

MIRELUNE_REGISTER(TweenAnchoredPosition, "TweenAnchoredPosition", platform::UITweener,
                  t.Field("from", &TweenAnchoredPosition::from);
                  t.Field("to", &TweenAnchoredPosition::to);
                  t.Field("mTrans", &TweenAnchoredPosition::mTrans);)
MIRELUNE_REGISTER(TweenAnchorMaxMin, "TweenAnchorMaxMin", platform::UITweener,
                  t.Field("from1", &TweenAnchorMaxMin::from1);
                  t.Field("from2", &TweenAnchorMaxMin::from2);
                  t.Field("to1", &TweenAnchorMaxMin::to1); t.Field("to2", &TweenAnchorMaxMin::to2);
                  t.Field("mTrans", &TweenAnchorMaxMin::mTrans);)
MIRELUNE_REGISTER(TweenCanvasAlpha, "TweenCanvasAlpha", platform::UITweener,
                  t.Field("from", &TweenCanvasAlpha::from);
                  t.Field("to", &TweenCanvasAlpha::to);
                  t.Field("mTrans", &TweenCanvasAlpha::mTrans);
                  t.Field("mFadeGroup", &TweenCanvasAlpha::mFadeGroup);)
MIRELUNE_REGISTER(TweenAlpha, "TweenAlpha", platform::UITweener, t.Field("from", &TweenAlpha::from);
                  t.Field("to", &TweenAlpha::to); t.Field("mTrans", &TweenAlpha::mTrans);
                  t.Field("mPanel", &TweenAlpha::mPanel);)
MIRELUNE_REGISTER(TweenLocalARS, "TweenLocalARS", platform::UITweener,
                  t.Field("fromP", &TweenLocalARS::fromP);
                  t.Field("fromR", &TweenLocalARS::fromR); t.Field("fromS", &TweenLocalARS::fromS);
                  t.Field("toP", &TweenLocalARS::toP); t.Field("toR", &TweenLocalARS::toR);
                  t.Field("toS", &TweenLocalARS::toS);
                  t.Field("posEnabled", &TweenLocalARS::posEnabled);
                  t.Field("rotEnabled", &TweenLocalARS::rotEnabled);
                  t.Field("scaleEnabled", &TweenLocalARS::scaleEnabled);
                  t.Field("mTrans", &TweenLocalARS::mTrans);)
MIRELUNE_REGISTER(TweenLocalPRS, "TweenLocalPRS", platform::UITweener,
                  t.Field("fromP", &TweenLocalPRS::fromP);
                  t.Field("fromR", &TweenLocalPRS::fromR); t.Field("fromS", &TweenLocalPRS::fromS);
                  t.Field("toP", &TweenLocalPRS::toP); t.Field("toR", &TweenLocalPRS::toR);
                  t.Field("toS", &TweenLocalPRS::toS); t.Field("mTrans", &TweenLocalPRS::mTrans);)

namespace {

// The target component, fetched from the tween's own object on first use.
template <class C>
C* Target(platform::Ref<C>& field, const platform::Component& tween) {
    // A reference that is already set is kept. When the object has no such component the field
    // stays empty, so the lookup is repeated on the next call.
    if (!field) field.Reset(tween.GetComponent<C>());
    return field.get();
}

template <class T>
T Lerp(T from, T to, float f) {
    // The factor is not clamped, so a curve that overshoots carries the value past its end: from 0
    // to 100 at a factor of 1.1 gives 110.
    return from + (to - from) * f;
}

// The alpha tweens stay between their ends, whatever the value curve does.
float ClampedAlpha(float from, float to, float f) {
    // From 1 to 0.2 at a factor of 1.1 this stays at 0.2, where the plain blend would give 0.12.
    return from + (to - from) * std::clamp(f, 0.f, 1.f);
}

}  // namespace

TweenAnchoredPosition* TweenAnchoredPosition::Begin(platform::SceneObject& go, float duration,
                                                    Vector2 pos) {
    // Adjusted before the tween is made, so that BeginTween and the test for an instant finish see
    // the same duration.
    duration = platform::ReduceMotion::MoveSeconds(duration);
    auto* tween = BeginTween<TweenAnchoredPosition>(go, duration);
    LayoutRect* rect = Target(tween->mTrans, *tween);
    // Starting from the current position avoids a jump when the object is already partway through
    // a move. Without a LayoutRect the start is zero and updates change nothing.
    tween->from = rect ? rect->anchoredPosition : Vector2{};
    tween->to = pos;
    // Comes after both ends are stored, so a tween that finishes at once already has its target.
    // The other Begin functions keep the same order.
    if (duration <= 0) tween->FinishAtOnce();
    return tween;
}

void TweenAnchoredPosition::OnUpdate(float factor, bool) {
    if (LayoutRect* rect = Target(mTrans, *this)) rect->anchoredPosition = Lerp(from, to, factor);
}

TweenAnchorMaxMin* TweenAnchorMaxMin::Begin(platform::SceneObject& go, float duration, Vector2 pos1,
                                            Vector2 pos2) {
    duration = platform::ReduceMotion::MoveSeconds(duration);
    auto* tween = BeginTween<TweenAnchorMaxMin>(go, duration);
    LayoutRect* rect = Target(tween->mTrans, *tween);
    // Both anchors are read before anything is changed, and they travel as two independent pairs:
    // from1 to to1 for the minimum, from2 to to2 for the maximum.
    tween->from1 = rect ? rect->anchorMin : Vector2{};
    tween->from2 = rect ? rect->anchorMax : Vector2{};
    tween->to1 = pos1;
    tween->to2 = pos2;
    if (duration <= 0) tween->FinishAtOnce();
    return tween;
}

void TweenAnchorMaxMin::OnUpdate(float factor, bool) {
    if (LayoutRect* rect = Target(mTrans, *this)) {
        rect->anchorMin = Lerp(from1, to1, factor);
        rect->anchorMax = Lerp(from2, to2, factor);
    }
}

TweenCanvasAlpha* TweenCanvasAlpha::Begin(platform::SceneObject& go, float duration, float alpha) {
    // Fades ask for their own reduced-motion duration, separate from the one used for movement.
    duration = platform::ReduceMotion::FadeSeconds(duration);
    auto* tween = BeginTween<TweenCanvasAlpha>(go, duration);
    platform::FadeGroup* group = Target(tween->mFadeGroup, *tween);
    // Without a FadeGroup the start counts as fully opaque, though there is then nothing to write
    // to.
    tween->from = group ? group->Alpha() : 1;
    tween->to = alpha;
    if (duration <= 0) tween->FinishAtOnce();
    return tween;
}

void TweenCanvasAlpha::OnUpdate(float factor, bool) {
    if (platform::FadeGroup* group = Target(mFadeGroup, *this))
        group->SetAlpha(ClampedAlpha(from, to, factor));
}

// Fetches the panel early because alpha() and SetAlpha() use the cached reference without looking
// it up.
void TweenAlpha::Awake() { Target(mPanel, *this); }

// Without a panel this reads as 0, unlike TweenCanvasAlpha, which assumes 1.
float TweenAlpha::alpha() const { return mPanel ? VelkStandardExt::UIUtil::GetAlpha(*mPanel) : 0; }

void TweenAlpha::SetAlpha(float value) {
    if (mPanel) VelkStandardExt::UIUtil::SetAlpha(*mPanel, value);
}

TweenAlpha* TweenAlpha::Begin(platform::SceneObject& go, float duration, float alpha) {
    duration = platform::ReduceMotion::FadeSeconds(duration);
    auto* tween = BeginTween<TweenAlpha>(go, duration);
    // Must come before alpha() is read on the next line, or an unset panel would make the fade
    // start from 0.
    Target(tween->mPanel, *tween);
    tween->from = tween->alpha();
    tween->to = alpha;
    if (duration <= 0) tween->FinishAtOnce();
    return tween;
}

void TweenAlpha::OnUpdate(float factor, bool) { SetAlpha(ClampedAlpha(from, to, factor)); }

TweenLocalARS* TweenLocalARS::Begin(platform::SceneObject& go, float duration, Vector3 pos,
                                    float rot, Vector3 scale, bool posEnabled, bool rotEnabled,
                                    bool scaleEnabled) {
    duration = platform::ReduceMotion::MoveSeconds(duration);
    auto* tween = BeginTween<TweenLocalARS>(go, duration);
    // The start values are replaced only when a LayoutRect is found; otherwise the tween keeps
    // those it had.
    if (LayoutRect* rect = Target(tween->mTrans, *tween)) {
        // The anchored position has two axes, so z is 0 here and is dropped again in OnUpdate; a z
        // passed in pos has no effect.
        tween->fromP = {rect->anchoredPosition.x, rect->anchoredPosition.y, 0};
        tween->fromR = rect->rotation;
        tween->fromS = rect->localScale;
    }
    tween->toP = pos;
    tween->toR = rot;
    tween->toS = scale;
    // The flags matter only in OnUpdate: start and target are stored for all three parts, even
    // those switched off.
    tween->posEnabled = posEnabled;
    tween->rotEnabled = rotEnabled;
    tween->scaleEnabled = scaleEnabled;
    if (duration <= 0) tween->FinishAtOnce();
    return tween;
}

void TweenLocalARS::OnUpdate(float factor, bool) {
    LayoutRect* rect = Target(mTrans, *this);
    if (!rect) return;
    // A part that is switched off is not written, so other code can move, turn or scale the object
    // while this tween drives the rest.
    if (posEnabled) {
        Vector3 p = Lerp(fromP, toP, factor);
        rect->anchoredPosition = {p.x, p.y};
    }
    // Rotation is an angle, so it uses LerpAngle and not the plain blend used for position and
    // scale.
    if (rotEnabled) rect->rotation = platform::LerpAngle(fromR, toR, factor);
    if (scaleEnabled) rect->localScale = Lerp(fromS, toS, factor);
}

TweenLocalPRS* TweenLocalPRS::Begin(platform::SceneObject& go, float duration, Vector3 pos,
                                    float rot, Vector3 scale) {
    duration = platform::ReduceMotion::MoveSeconds(duration);
    auto* tween = BeginTween<TweenLocalPRS>(go, duration);
    if (LayoutRect* rect = Target(tween->mTrans, *tween)) {
        Vector2 local = rect->localPosition();
        // Unlike TweenLocalARS, this works on the local position and includes depth, so all three
        // components of pos count.
        tween->fromP = {local.x, local.y, rect->positionZ};
        tween->fromR = rect->rotation;
        tween->fromS = rect->localScale;
    }
    tween->toP = pos;
    tween->toR = rot;
    tween->toS = scale;
    if (duration <= 0) tween->FinishAtOnce();
    return tween;
}

void TweenLocalPRS::OnUpdate(float factor, bool) {
    LayoutRect* rect = Target(mTrans, *this);
    if (!rect) return;
    // Position, rotation and scale are all written on each update, so a change made elsewhere to
    // one of them is overwritten while the tween runs.
    rect->SetLocalPosition(Lerp(fromP, toP, factor));
    rect->rotation = platform::LerpAngle(fromR, toR, factor);
    rect->localScale = Lerp(fromS, toS, factor);
}

MIRELUNE_REGISTER(TweenMixerVolume, "TweenMixerVolume", platform::UITweener,
                  t.Field("from", &TweenMixerVolume::from);
                  t.Field("to", &TweenMixerVolume::to);
                  t.Field("mValueName", &TweenMixerVolume::mValueName);)

TweenMixerVolume* TweenMixerVolume::Begin(platform::SceneObject& go, platform::AudioMixer* mixer,
                                          const std::string& valueName, float duration,
                                          float value) {
    // The duration is used as given, because a volume change is neither movement nor a visual
    // fade.
    auto* tween = BeginTween<TweenMixerVolume>(go, duration);
    tween->mAudioMixer = mixer;
    tween->mValueName = valueName;
    tween->to = value;
    // Without a mixer the caller still gets a tween back, but a disabled one, with the object's
    // path in the log to help find it.
    if (!mixer) {
        platform::Log::Error(platform::ObjectPath(&go) +
                             ": TweenMixerVolume needs an AudioMixer to work with");
        tween->SetEnabled(false);
        return tween;
    }
    // A parameter the mixer does not expose has no start value: the tween stops.
    if (!mixer->GetFloat(valueName, tween->from)) {
        tween->SetEnabled(false);
        return tween;
    }
    if (duration <= 0) tween->FinishAtOnce();
    return tween;
}

void TweenMixerVolume::OnUpdate(float factor, bool) {
    // The blend is linear in the parameter's own units and is not clamped: from -80 to 0, a factor
    // of 0.5 writes -40.
    if (mAudioMixer) mAudioMixer->SetFloat(mValueName, Lerp(from, to, factor));
}

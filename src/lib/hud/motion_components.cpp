/*
 * Turns, moves and shuffles interface objects, and opens a scene on a double tap. Spinner adds to
 * the rotation it finds, whereas RotateAround and SpaceTunnel keep their own clock and work out
 * the whole pose from it in Angle and Distance. Both of these quantise the value first and fold or
 * wrap it afterwards. Reduced motion stops the clocks without resetting them, so movement resumes
 * where it stood.
 */
#include "lib/hud/motion_components.h"

#include <cmath>
#include <vector>

#include "lib/hud/reduce_motion.h"
#include "platform/layout_group.h"
#include "platform/layout_rect.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_loader.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(Spinner, "Spinner", platform::Behaviour, t.Field("stepSize", &Spinner::stepSize);)
MIRELUNE_REGISTER(LauncherLaunch, "LauncherLaunch", platform::Behaviour, )

void Spinner::Update() {
    if (ReduceMotion::On()) return;
    if (auto* rect = GetComponent<platform::LayoutRect>())
        rect->rotation += stepSize * platform::Time::deltaTime();
}

void LauncherLaunch::OnPointerClick(const platform::PointerEventData&) {
    float now = static_cast<float>(platform::Time::time());
    // With clicks at 3.0 and 3.6 the gap of 0.6 counts as a double tap. The initial -1000 keeps
    // the very first click from counting as a second one.
    if (now - lastClickTime < 1) {
        if (platform::Status loaded = platform::SceneLoader::LoadScene(kScene); !loaded)
            platform::Log::Error(loaded.error());
        Destroy();
        return;
    }
    lastClickTime = now;
}

}  // namespace VelkStandardExt::HUD

MIRELUNE_REGISTER(RotateAround, "RotateAround", platform::Behaviour,
                  t.Field("axis", &RotateAround::axis);
                  t.Field("speed", &RotateAround::speed);
                  t.Field("pingPong", &RotateAround::pingPong);
                  t.Field("stepSize", &RotateAround::stepSize);)
MIRELUNE_REGISTER(SpaceTunnel, "SpaceTunnel", platform::Behaviour,
                  t.Field("axis", &SpaceTunnel::axis);
                  t.Field("speed", &SpaceTunnel::speed);
                  t.Field("minValue", &SpaceTunnel::minValue);
                  t.Field("maxValue", &SpaceTunnel::maxValue);
                  t.Field("stepSize", &SpaceTunnel::stepSize);
                  t.Field("forceScale", &SpaceTunnel::forceScale);)
MIRELUNE_REGISTER(ChildrenRandom, "ChildrenRandom", platform::Behaviour, )

namespace {

// t folded back and forth over [0, length].
float PingPong(float t, float length) {
    float period = 2 * length;
    // fmod keeps the sign of t, so a negative remainder is moved up by one period. With length 60,
    // 75 folds to 45, and -10 becomes 110 and folds to 10.
    float m = std::fmod(t, period);
    if (m < 0) m += period;
    return m <= length ? m : period - m;
}

// Rounds towards zero: with step 15, 29 gives 15 and -29 gives -15. The step must not be 0, which
// both callers check.
float Stepped(float a, int step) { return step * std::trunc(a / step); }

}  // namespace

float RotateAround::Angle() const {
    float a = time * speed;
    if (stepSize >= 1) a = Stepped(a, stepSize);
    // The swing starts at its lower end: with pingPong 30, a = 0 gives -30, 30 gives 0 and 60
    // gives 30.
    if (pingPong > 0) a = PingPong(a, 2 * pingPong) - pingPong;
    return a;
}

void RotateAround::Update() {
    // With motion reduced it holds its pose.
    if (!platform::ReduceMotion::On()) time += platform::Time::deltaTime();
    // An interface object turns only about the view axis.
    if (auto* rect = GetComponent<platform::LayoutRect>()) rect->rotation = axis.z * Angle();
}

float SpaceTunnel::Distance() const {
    float a = time * speed;
    if (stepSize > 0) a = Stepped(a, stepSize);
    // Wrapping applies only with a positive maxValue; otherwise the distance grows without limit.
    if (maxValue > 0) {
        float span = maxValue - minValue;
        // An empty or reversed range skips fmod and holds the object at minValue.
        float wrapped = span > 0 ? std::fmod(a, span) : 0;
        // Needed for negative speeds: over 5 to 25, a = -5 wraps to 15 and yields 20.
        if (wrapped < 0) wrapped += span;
        a = minValue + wrapped;
    }
    return a;
}

void SpaceTunnel::Update() {
    auto* rect = GetComponent<platform::LayoutRect>();
    if (!rect) return;
    // A forced scale replaces the motion; the clock does not advance and the position is left
    // alone.
    if (forceScale > 0) {
        float s = static_cast<float>(forceScale);
        rect->localScale = {s, s, s};
        return;
    }
    if (!platform::ReduceMotion::On()) time += platform::Time::deltaTime();
    // The axis is not normalised, so its length multiplies the distance.
    rect->SetLocalPosition(axis * Distance());
}

void ChildrenRandom::OnEnable() {
    if (auto* layout = GetComponent<platform::VerticalLayoutGroup>()) layout->SetEnabled(true);
    std::vector<platform::SceneObject*> rows;
    // Rows are collected before any is moved, so reordering cannot disturb the walk.
    gameObject().VisitSubtree(true, [&](const platform::SceneObject& o) {
        if (&o != &gameObject() && o.GetComponent<platform::LayoutRect>())
            rows.push_back(const_cast<platform::SceneObject*>(&o));
        return true;
    });
    // Later moves can shift rows placed earlier.
    for (platform::SceneObject* row : rows)
        row->SetSiblingIndex(platform::Random::Range(0, static_cast<int>(rows.size())));
}

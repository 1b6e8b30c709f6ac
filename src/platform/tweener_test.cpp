/*
 * Checks the easing shapes alone, then a whole tween driven through the engine. The second test
 * builds an object, starts the tween and steps the engine at a fixed rate, so the positions depend
 * on simulated time. It looks once in mid-flight and once after the end.
 */
#include "platform/tweener.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"
#include "platform/time.h"

using namespace platform;

TEST(TweenerTest, EasingsStartAtZeroAndEndAtOne) {
    for (EaseType e : {EaseType::Linear, EaseType::EaseIn, EaseType::EaseOut, EaseType::EaseInOut,
                       EaseType::BounceIn, EaseType::BounceOut}) {
        EXPECT_NEAR(Ease(e, 0), 0, 1e-5) << static_cast<int>(e);
        EXPECT_NEAR(Ease(e, 1), 1, 1e-5) << static_cast<int>(e);
    }
    // BounceIn dips back before it leaves: small early values, below the straight line.
    EXPECT_LT(Ease(EaseType::BounceIn, 0.3f), 0.3f);
    // The two bounces mirror each other: in(t) is 1 - out(1 - t), and at 0.5 both sides use the
    // same t.
    EXPECT_NEAR(Ease(EaseType::BounceIn, 0.5f), 1 - Ease(EaseType::BounceOut, 0.5f), 1e-6);
}

TEST(TweenerTest, WorldPositionTweenReachesItsTargetOnGameTime) {
    Time::Reset();
    Engine engine;
    SceneObject* o = SceneObject::Create("image");
    auto* rect = o->AddComponent<LayoutRect>();
    rect->pivot = {0, 0};
    Tweener::MoveWorldPosition(*o, {1280, 0, 0}, 0.5f, EaseType::BounceIn);
    // 15 steps of 1/60 s make 0.25 s, half the tween.
    for (int i = 0; i < 15; ++i) engine.Step(1.0 / 60);
    EXPECT_GT(rect->position().x, 0);
    EXPECT_LT(rect->position().x, 1280);
    // 35 steps in all make about 0.58 s, past the 0.5 s duration.
    for (int i = 0; i < 20; ++i) engine.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(rect->position().x, 1280);
    EXPECT_TRUE(o->GetComponent<Tweener>()->finished());
}

/*
 * Runs tweens frame by frame in a live Engine and compares the animated properties with worked
 * values. The fixture gives one panel with a rect, a fade group and an image; tests start tweens
 * on it with Begin, set any options before the first step, advance time with Seconds and read the
 * panel. The mixer test builds its own host, since its tween changes a mixer parameter instead.
 */
#include "lib/hud/tween_components.h"

#include <gtest/gtest.h>

#include "platform/audio_mixer.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/transform_tweens.h"

using namespace platform;

namespace {

struct TweenTest : ::testing::Test {
    // Members are built in this order, so the engine exists before the scene objects and the panel
    // before its components.
    Engine engine;
    SceneObject* panel = SceneObject::Create("Panel");
    LayoutRect* rect = panel->AddComponent<LayoutRect>();
    FadeGroup* group = panel->AddComponent<FadeGroup>();
    Image* image = panel->AddComponent<Image>();

    // Frames of 0.1 s.
    void Seconds(float s) {
        // The 0.5 rounds to the nearest frame; a float product just under a whole number would
        // otherwise lose one.
        for (int i = 0, n = static_cast<int>(s * 10 + 0.5f); i < n; ++i) engine.Step(0.1);
    }
};

TEST_F(TweenTest, BeginWithoutDurationAppliesTheEndAndALaterBeginContinuesFromThere) {
    auto* tween = TweenAnchoredPosition::Begin(*panel, 0, {40, 10});
    EXPECT_EQ(rect->anchoredPosition, (Vector2{40, 10}));
    EXPECT_FALSE(tween->enabled());
    auto* again = TweenAnchoredPosition::Begin(*panel, 1, {0, 0});
    EXPECT_EQ(again, tween);
    EXPECT_TRUE(again->enabled());
    Seconds(0.5f);
    EXPECT_NEAR(rect->anchoredPosition.x, 20, 1e-3);
    // A new slide in the middle starts where the panel is: no jump.
    TweenAnchoredPosition::Begin(*panel, 1, {100, 10});
    EXPECT_NEAR(tween->from.x, 20, 1e-3);
    // One frame covers a tenth of the new way: 20 + 0.1 * (100 - 20) = 28.
    Seconds(0.1f);
    EXPECT_NEAR(rect->anchoredPosition.x, 28, 1e-3);
}

TEST_F(TweenTest, OnceFinishesDisablesAndNotifiesOnce) {
    SceneObject* receiver = SceneObject::Create("Receiver");
    auto* alpha = TweenCanvasAlpha::Begin(*panel, 0.5f, 0);
    alpha->eventReceiver.Reset(receiver);
    int finished = 0;
    alpha->onFinished.AddListener([&] { ++finished; });
    // 0.2 s of 0.5 s is a factor of 0.4, so alpha falls from 1 to 0.6. The further second runs
    // well past the end and must not notify again.
    Seconds(0.2f);
    EXPECT_NEAR(group->Alpha(), 0.6f, 1e-3);
    Seconds(1);
    EXPECT_EQ(group->Alpha(), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(alpha->enabled());
}

TEST_F(TweenTest, AlphaTweensStayBetweenTheirEndsPositionsFollowTheCurve) {
    // A curve that overshoots to 1.5 halfway.
    const std::vector<Vector2> overshoot{{0, 0}, {0.5f, 1.5f}, {1, 1}};
    auto* fade = TweenAlpha::Begin(*panel, 1, 0.2f);
    fade->animationCurve = overshoot;
    auto* move = TweenAnchoredPosition::Begin(*panel, 1, {100, 0});
    move->animationCurve = overshoot;
    // Halfway the curve gives 1.5: alpha would be 1 - 1.5 * 0.8 = -0.2 and is held at 0.2, while x
    // passes 100 and reaches 150.
    Seconds(0.5f);
    EXPECT_NEAR(image->color.a, 0.2f, 1e-3);
    EXPECT_NEAR(rect->anchoredPosition.x, 150, 1e-3);
}

TEST_F(TweenTest, ArsMovesOnlyItsEnabledPartsAndTurnsTheShortWay) {
    rect->anchoredPosition = {5, 6};
    rect->rotation = 350;
    TweenLocalARS::Begin(*panel, 1, {50, 60, 0}, 10, {2, 2, 2}, false, true, false);
    Seconds(0.5f);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{5, 6}));
    EXPECT_EQ(rect->localScale, (Vector3{1, 1, 1}));
    EXPECT_NEAR(rect->rotation, 360, 1e-3);  // through 0, not back through 180
    EXPECT_NEAR(LerpAngle(10, 350, 0.5f), 0, 1e-3);
}

TEST_F(TweenTest, StylesDelayAndTimeBase) {
    struct Case {
        const char* name;
        TweenStyle style;
        float delay;
        bool realTime;
        float timeScale;
        float seconds;
        float factor;
    } cases[] = {
        {"once", TweenStyle::Once, 0, false, 1, 0.3f, 0.3f},
        {"delay from the first frame", TweenStyle::Once, 0.45f, false, 1, 0.7f, 0.2f},
        {"loop wraps", TweenStyle::Loop, 0, false, 1, 1.3f, 0.3f},
        {"ping-pong turns", TweenStyle::PingPong, 0, false, 1, 1.3f, 0.7f},
        {"paused game time", TweenStyle::Once, 0, false, 0, 0.5f, 0},
        {"real time ignores the pause", TweenStyle::Once, 0, true, 0, 0.5f, 0.5f},
    };
    // In the delay case the wait runs from the first frame, at 0.1 s, to 0.55 s, so only the
    // frames at 0.6 and 0.7 s advance the tween: factor 0.2.
    for (const Case& c : cases) {
        Time::SetTimeScale(c.timeScale);
        rect->anchoredPosition = {0, 0};
        auto* tween = TweenAnchoredPosition::Begin(*panel, 1, {1, 0});
        // Begin hands back the same component in each case, so every option is set anew. As x runs
        // from 0 to 1, it equals the factor.
        tween->style = c.style;
        tween->delay = c.delay;
        tween->ignoreTimeScale = c.realTime;
        Seconds(c.seconds);
        EXPECT_NEAR(tween->tweenFactor(), c.factor, 1e-3) << c.name;
        EXPECT_NEAR(rect->anchoredPosition.x, c.factor, 1e-3) << c.name;
    }
    // The last case leaves the scale at 0, which would hold up later tweens that follow game time.
    Time::SetTimeScale(1);
}

TEST_F(TweenTest, EngineKindsStartFromThePresentValue) {
    rect->rotation = 90;
    auto* turn = TweenLocalRotation::Begin(*panel, 1, 180);
    Seconds(0.5f);
    EXPECT_NEAR(rect->rotation, 135, 1e-3);
    EXPECT_EQ(turn->from, 90);
    TweenLocalPosition::Begin(*panel, 0, {7, 8, 0});
    EXPECT_NEAR(rect->localPosition().x, 7, 1e-3);
    EXPECT_NEAR(rect->localPosition().y, 8, 1e-3);
}

}  // namespace

namespace {

TEST(TweenMixerVolumeTest, MovesAnExposedParameterAndStopsWithoutOne) {
    Engine engine;
    platform::LogCapture log;
    auto* host = SceneObject::Create("Host");
    AudioMixer mixer("Test");
    mixer.Expose("music", -20);
    auto* tween = TweenMixerVolume::Begin(*host, &mixer, "music", 1, 0);
    for (int i = 0; i < 5; ++i) engine.Step(0.1);
    float value = 0;
    ASSERT_TRUE(mixer.GetFloat("music", value));
    EXPECT_NEAR(value, -10, 1e-3);
    // No parameter "voices" is exposed, so there is no present value to start from.
    EXPECT_FALSE(TweenMixerVolume::Begin(*host, &mixer, "voices", 1, 0)->enabled());
    EXPECT_EQ(tween, TweenMixerVolume::Begin(*host, nullptr, "music", 1, 0));
    EXPECT_FALSE(tween->enabled());
    EXPECT_TRUE(log.Contains("TweenMixerVolume needs an AudioMixer to work with"));
}

}  // namespace

// When a real-time loop that sleeps while nothing changes needs its next frame.
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/input_field.h"
#include "platform/interface_test_scene.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/tweener.h"

using namespace platform;

namespace {

struct Host : Behaviour {};

Task Waits(int kind, float seconds) {
    switch (kind) {
        case 0:
            co_await WaitForSeconds{seconds};
            break;
        case 1:
            co_await WaitForSecondsRealtime{seconds};
            break;
        case 2:
            co_await NextFrame{};
            break;
        case 3: {
            WaitUntil never{[] { return false; }};
            co_await never;
            break;
        }
        default: {
            WaitUntilInput never{[] { return false; }};
            co_await never;
        }
    }
}

TEST(EngineWake, NextFrameFollowsTheEarliestWaitOnItsOwnClock) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        float scale;
        std::vector<std::pair<int, float>> waits;  // kind (as Waits), seconds
        double inSeconds;                          // from now; 0 at once
    };
    const Case cases[] = {
        {"nothing waits", 1, {}, kNever},
        {"game time", 1, {{0, 2}}, 2},
        {"game time at half speed", 0.5f, {{0, 2}}, 4},
        {"frozen game time", 0, {{0, 2}}, kNever},
        {"real time while frozen", 0, {{0, 2}, {1, 3}}, 3},
        {"the earliest of two", 1, {{1, 3}, {0, 1}}, 1},
        {"the next frame", 1, {{0, 5}, {2, 0}}, 0},
        {"a condition", 1, {{3, 0}}, 0},
        {"a condition only input changes", 1, {{4, 0}}, kNever},
        {"that beside a timed wait", 1, {{4, 0}, {1, 2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        auto* host = SceneObject::Create("host")->AddComponent<Host>();
        engine.Step(0.5);  // clocks away from zero
        Time::SetTimeScale(c.scale);
        for (auto [kind, seconds] : c.waits) host->StartCoroutine(Waits(kind, seconds));
        double now = Time::unscaledTime();
        double wanted = engine.NextFrameWanted();
        if (c.inSeconds == kNever) {
            EXPECT_EQ(wanted, kNever);
        } else if (c.inSeconds == 0) {
            EXPECT_LE(wanted, now);
        } else {
            EXPECT_NEAR(wanted - now, c.inSeconds, 1e-6);
        }
        Time::SetTimeScale(1);
    }
}

// A sequence waiting on input asks for no frame, yet sees the change on the first frame that
// runs after it, as a frame-by-frame wait does.
TEST(EngineWake, AWaitOnInputResumesOnTheFirstFrameAfterTheChange) {
    Engine engine;
    auto* host = SceneObject::Create("host")->AddComponent<Host>();
    bool pressed = false;
    int resumedAt = -1, frame = 0;
    host->StartCoroutine([](bool& flag, int& at, int& counter) -> Task {
        WaitUntilInput press{[&flag] { return flag; }};
        co_await press;
        at = counter;
    }(pressed, resumedAt, frame));
    for (frame = 1; frame <= 3; ++frame) engine.Step(1.0 / 60);
    EXPECT_EQ(resumedAt, -1);
    EXPECT_EQ(engine.NextFrameWanted(), std::numeric_limits<double>::infinity());
    pressed = true;
    engine.Step(1.0 / 60);
    EXPECT_EQ(resumedAt, 4);
}

// A focused field's caret blinks with nothing else changing: the frame of each blink is asked
// for, and a request lasts only for the frame that makes it.
TEST(EngineWake, ABlinkingCaretAsksForTheFrameOfItsNextBlink) {
    platform::testing::InterfaceScene scene;
    auto* box = scene.Box("field", nullptr, 100, 100, 300, 40);
    auto* field = box->AddComponent<InputField>();
    field->textComponent = SceneObject::Create("Text", box)->AddComponent<Text>();
    scene.Frame();
    EXPECT_EQ(scene.engine.NextFrameWanted(), std::numeric_limits<double>::infinity());
    field->Select();
    for (int frame = 0; frame < 100; ++frame) {  // 1.7 s: both halves of a 1 s blink
        scene.Frame();
        double wait = scene.engine.NextFrameWanted() - Time::unscaledTime();
        ASSERT_GE(wait, -1e-6) << frame;
        ASSERT_LE(wait, 0.5 + 1e-6) << frame;
    }
    field->DeactivateInputField();
    scene.events.SetSelectedGameObject(nullptr);
    scene.Frame();
    EXPECT_EQ(scene.engine.NextFrameWanted(), std::numeric_limits<double>::infinity());
}

}  // namespace

// A tween waiting out its delay changes nothing on screen, yet asks for the frame it starts.
TEST(EngineWake, ATweenDelayAsksForTheFrameItStarts) {
    Engine engine;
    auto* moved = SceneObject::Create("moved");
    moved->AddComponent<LayoutRect>();
    Tweener* tween = Tweener::MoveWorldPosition(*moved, {100, 0, 0}, 0.5f, EaseType::Linear);
    tween->delay = 0.4f;
    engine.Step(0.1);
    EXPECT_NEAR(engine.NextFrameWanted() - Time::unscaledTime(), 0.3, 1e-4);
    engine.Step(0.4);  // moving now: the moves themselves keep the frames coming
    EXPECT_EQ(engine.NextFrameWanted(), std::numeric_limits<double>::infinity());
}

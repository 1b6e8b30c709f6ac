/*
 * Steps a real Engine by hand with fixed frame lengths and checks when sequences started on a Host
 * resume, stop or fail. Each test starts a Task through the host, calls Step, and then looks at a
 * flag or a trace that the coroutine writes by reference. Those locals and the lambdas that create
 * the tasks must therefore outlive the running sequences.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/time.h"

using namespace platform;

namespace {

struct Host : Behaviour {};

struct TaskTest : ::testing::Test {
    Engine engine;
    // Members are initialised in declaration order, so the engine exists before the host object is
    // created.
    Host* host = SceneObject::Create("host")->AddComponent<Host>();

    // Steps until `done` or the frame cap; returns the frame count at which it became true.
    long RunUntil(const bool& done, double step, int cap = 1000) {
        for (int i = 0; i < cap && !done; ++i) engine.Step(step);
        return done ? Time::frameCount() : -1;
    }
};

// The first two arguments are copied into the coroutine frame, but `done` stays a reference to the
// caller's variable.
Task WaitThenSet(float seconds, bool realtime, bool& done) {
    if (realtime) {
        co_await WaitForSecondsRealtime{seconds};
    } else {
        co_await WaitForSeconds{seconds};
    }
    done = true;
}

}  // namespace

TEST_F(TaskTest, WaitsResumeOnTheFrameTheirClockReaches) {
    struct Case {
        float scale;
        double step;
        bool realtime;
        float seconds;
        long frame;  // -1: never within the cap
    };
    // With step 0.1 a wait of 0.25 ends on frame 3 (0.3 reached); scale 0.5 advances game time by
    // 0.05 a frame, so it takes 5. Scale 0 freezes game time but not real time, and a wait of 0
    // still costs one frame.
    const Case cases[] = {
        {1, 0.1, false, 0.25f, 3},  {1, 0.05, false, 0.25f, 5}, {0.5f, 0.1, false, 0.25f, 5},
        {0, 0.1, false, 0.25f, -1}, {0, 0.1, true, 0.25f, 3},   {1, 0.1, false, 0.f, 1},
    };
    for (const auto& c : cases) {
        Time::Reset();
        Time::SetTimeScale(c.scale);
        bool done = false;
        host->StartCoroutine(WaitThenSet(c.seconds, c.realtime, done));
        EXPECT_EQ(RunUntil(done, c.step, 50), c.frame)
            << "scale " << c.scale << " step " << c.step << " realtime " << c.realtime;
        // The scale 0 sequence is still waiting here and refers to this iteration's `done`, so it
        // must end before that variable does.
        host->StopAllCoroutines();
    }
}

TEST_F(TaskTest, RunsAtOnceUntilFirstWaitAndNestedTasksResumeTheCaller) {
    std::vector<std::string> trace;
    // The captures live in the closure, not in the coroutine frame, so the lambda is named to keep
    // it alive across the waits.
    auto inner = [&]() -> Task {
        trace.push_back("inner start");
        co_await NextFrame{};
        trace.push_back("inner end");
    };
    auto outer = [&]() -> Task {
        trace.push_back("outer start");
        co_await inner();
        trace.push_back("outer after");
        co_await EndOfFrame{};
        trace.push_back("end of frame");
    };
    host->StartCoroutine(outer());
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start"}));
    // One step covers both the update phase, which ends the inner wait, and the end of the same
    // frame, which ends the outer one.
    engine.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start", "inner end",
                                               "outer after", "end of frame"}));
    EXPECT_EQ(host->RunningCoroutines(), 0u);
}

TEST_F(TaskTest, DeactivatingOrDestroyingTheOwnerEndsTheSequence) {
    bool done = false;
    host->StartCoroutine(WaitThenSet(0.1f, false, done));
    host->gameObject().SetActive(false);
    // Reactivating shows that the sequence was ended by the deactivation and not merely paused.
    host->gameObject().SetActive(true);
    RunUntil(done, 0.1, 5);
    EXPECT_FALSE(done);

    host->StartCoroutine(WaitThenSet(0.1f, false, done));
    SceneObject::Destroy(&host->gameObject());
    for (int i = 0; i < 5; ++i) engine.Step(0.1);
    EXPECT_FALSE(done);
}

TEST_F(TaskTest, WaitUntilAndStopCoroutine) {
    bool flag = false, done = false;
    auto task = [&]() -> Task {
        WaitUntil raised{[&] { return flag; }};
        co_await raised;
        done = true;
    };
    host->StartCoroutine(task());
    engine.Step(0.1);
    EXPECT_FALSE(done);
    flag = true;
    engine.Step(0.1);
    EXPECT_TRUE(done);

    bool stopped = false;
    auto handle = host->StartCoroutine(WaitThenSet(0.1f, false, stopped));
    host->StopCoroutine(handle);
    RunUntil(stopped, 0.1, 5);
    EXPECT_FALSE(stopped);
}

TEST_F(TaskTest, StartingOnAnInactiveObjectLogsAndRunsNothing) {
    host->gameObject().SetActive(false);
    bool done = false;
    EXPECT_FALSE(host->StartCoroutine(WaitThenSet(0, false, done)));
    engine.Step(0.1);
    EXPECT_FALSE(done);
}

TEST_F(TaskTest, ANestedFailureFailsEveryCallerAndIsLoggedOnceAtTheTop) {
    LogCapture log;
    std::vector<std::string> trace;
    auto failing = [&]() -> Task {
        co_await NextFrame{};
        throw std::runtime_error("disk full");
    };
    auto middle = [&]() -> Task {
        co_await failing();
        trace.push_back("middle went on");
    };
    auto top = [&]() -> Task {
        co_await middle();
        trace.push_back("top went on");
    };
    auto catching = [&]() -> Task {
        try {
            co_await failing();
            trace.push_back("caller went on");
        } catch (const std::exception& e) {
            trace.push_back(std::string("caught ") + e.what());
        }
        // A further wait after the catch shows that the sequence can still suspend and resume
        // normally.
        co_await NextFrame{};
        trace.push_back("after catch");
    };
    host->StartCoroutine(top());
    host->StartCoroutine(catching());
    for (int i = 0; i < 5; ++i) engine.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"caught disk full", "after catch"}));
    int failures = 0;
    for (auto& line : log.lines) failures += line.text.find("disk full") != std::string::npos;
    // Two sequences meet the error, but the one caught inside `catching` is not logged; the other
    // passes through two callers and still gives one line.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(host->RunningCoroutines(), 0u);
}
